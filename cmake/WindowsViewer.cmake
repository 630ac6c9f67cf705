# The Windows viewer, pagefold.exe, built beside the Linux programs when the
# cross compiler is installed: a build of this same source tree for Windows
# (cmake/mingw-w64.cmake), with libjpeg-turbo and libexif cross-built from
# Debian's source packages (scripts/build-windows-libraries). pagefold.exe
# lands beside pagefold-make, where `pagefold-make --for windows` finds it;
# the Windows build's own tests run under Wine from this build's CTest.
find_program(PAGEFOLD_MINGW_CXX x86_64-w64-mingw32-g++-posix)
set(windows_default OFF)
if(PAGEFOLD_MINGW_CXX AND NOT PAGEFOLD_SANITIZE AND NOT PAGEFOLD_TSAN AND NOT PAGEFOLD_FUZZ AND PAGEFOLD_GTK)
  set(windows_default ON)
endif()
option(PAGEFOLD_WINDOWS "Build the Windows viewer too (needs mingw-w64)" ${windows_default})
if(NOT PAGEFOLD_WINDOWS)
  if(NOT PAGEFOLD_MINGW_CXX)
    message(STATUS "pagefold: no Windows viewer: the cross compiler x86_64-w64-mingw32-g++-posix is not installed "
                   "(scripts/install-deps installs it)")
  endif()
  return()
endif()

include(ExternalProject)
set(PAGEFOLD_WINDOWS_BUILD ${PROJECT_BINARY_DIR}/windows)
find_program(PAGEFOLD_NINJA ninja)
set(windows_generator)
if(PAGEFOLD_NINJA)
  set(windows_generator -G Ninja)
endif()
ExternalProject_Add(pagefold_windows
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${PAGEFOLD_WINDOWS_BUILD}/build
  STAMP_DIR ${PAGEFOLD_WINDOWS_BUILD}/stamp
  CONFIGURE_COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-windows-libraries ${PAGEFOLD_WINDOWS_BUILD}/deps
    COMMAND ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B <BINARY_DIR> ${windows_generator}
      -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake
      -DPAGEFOLD_WINDOWS_DEPS=${PAGEFOLD_WINDOWS_BUILD}/deps/prefix
      -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG"
      -DPAGEFOLD_WERROR=${PAGEFOLD_WERROR}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR>
  INSTALL_COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/pagefold.exe ${PROJECT_BINARY_DIR}/pagefold.exe
  # Its sources are this tree's: the inner build decides what is out of date.
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON)
# Where the installed maker looks for it: lib/pagefold beside bin.
install(PROGRAMS ${PROJECT_BINARY_DIR}/pagefold.exe DESTINATION lib/pagefold)
