# pagefold: the two commands a newcomer needs are `make demo` and `make check`.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# Extra CMake options for the first configure, e.g. -DPAGEFOLD_WERROR=ON (CI).
CMAKE_FLAGS ?=
# Ninja where it is installed: one progress line instead of pages of make's.
GENERATOR := $(if $(shell command -v ninja),-G Ninja,)
MAKEFLAGS += --no-print-directory

.PHONY: all build deps check check-sanitize check-tsan check-options check-windows demo demo-windows fuzz bench install clean

all: build

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

build: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j$(JOBS)

deps:
	scripts/install-deps

# Installs what is missing, builds (from scratch in a fresh clone) and runs
# every test through CTest.
check: deps
	$(MAKE) build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j$(JOBS)

# Builds, paints a dozen pictures, makes them into an album and opens it.
demo: deps
	$(MAKE) build
	cmake --build $(BUILD_DIR) --target demo-album
	BUILD_DIR=$(BUILD_DIR) scripts/run-demo

# The level-1 and level-2 tests, the fuzz inputs kept, a long soak
# (SOAK_TURNS, 3000 by default: what CI's half hour leaves room for under the
# sanitizers beside the Windows build; 8000 when there is time) and the
# desktop matrix's GNOME row, built with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer. GLib's
# own allocator keeps freed objects for reuse, out of the sanitizer's sight:
# it runs on plain malloc here, so a widget used after it went is caught.
SANITIZE_ENV = G_SLICE=always-malloc G_DEBUG=gc-friendly \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
  PAGEFOLD_SOAK_TURNS=$(SOAK_TURNS)
SOAK_TURNS ?= 3000
check-sanitize: deps
	cmake -S . -B build-sanitize $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAGEFOLD_SANITIZE=ON -DPAGEFOLD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build build-sanitize -j$(JOBS)
	$(SANITIZE_ENV) ctest --test-dir build-sanitize -L 'core|gtk|regression|soak|e2e-sanitized' --output-on-failure -j$(JOBS)

# The core tests under ThreadSanitizer: pictures decoded on worker threads and
# handed to the window, the export and the save dialog's column.
TSAN_ENV = TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
check-tsan: deps
	cmake -S . -B build-tsan $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAGEFOLD_TSAN=ON -DPAGEFOLD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build build-tsan -j$(JOBS) --target pagefold_core_tests
	$(TSAN_ENV) ctest --test-dir build-tsan -L core --output-on-failure -j$(JOBS)

# The other option sets (without GTK, the fuzz targets) configure and build.
check-options: deps
	scripts/check-build-options $(CMAKE_FLAGS)

# The Windows parts alone, as make check runs them: pagefold.exe and the
# core built for Windows (mingw-w64, with libjpeg-turbo and libexif
# cross-built from Debian's source packages), the core tests under Wine, and
# the Windows album under Wine on a private Xvfb.
check-windows: deps
	$(MAKE) build
	ctest --test-dir $(BUILD_DIR) -L windows --output-on-failure

# The demo album made for Windows, opened under Wine.
demo-windows: deps
	$(MAKE) build
	cmake --build $(BUILD_DIR) --target demo-album
	BUILD_DIR=$(BUILD_DIR) scripts/run-demo --windows

# Fuzzing with libFuzzer (clang): every target for FUZZ_SECONDS each.
FUZZ_SECONDS ?= 60
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAGEFOLD_FUZZ=ON \
	  -DPAGEFOLD_GTK=OFF -DBUILD_TESTING=OFF -DPAGEFOLD_BENCH=OFF
	cmake --build build-fuzz -j$(JOBS)
	scripts/run-fuzz build-fuzz $(FUZZ_SECONDS)

# Installs pagefold-make (the viewer under the maker's name), its manual
# pages and bash completion under PREFIX.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

bench: deps
	$(MAKE) build
	bench/run-all

clean:
	rm -rf $(BUILD_DIR) build-fuzz build-sanitize build-tsan build-options
