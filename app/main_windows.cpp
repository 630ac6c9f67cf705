// The program's entry on Windows: a program of the graphical subsystem, so
// that no console window appears when an album starts. Its command line
// comes in UTF-16 and goes on in UTF-8. The maker (pagefold-make.exe, or an
// album started with --make) writes to the console it was started from.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/program_main.h"
#include "base/running_program.h"
#include "base/windows/wide_text.h"
#include "tools/make_tool.h"

namespace {

// Output to the Command Prompt or PowerShell that started the maker; none
// when it was started otherwise.
// Output redirected to a file or a pipe stays there.
void WriteToParentConsole() {
    auto missing = [](DWORD which) {
        const HANDLE handle = GetStdHandle(which);
        return handle == nullptr || handle == INVALID_HANDLE_VALUE;
    };
    const bool out = missing(STD_OUTPUT_HANDLE), error = missing(STD_ERROR_HANDLE);
    if ((!out && !error) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    // Where the console cannot be written, the exit code still tells.
    auto reopen = [](FILE* stream) {
        FILE* reopened = nullptr;
        return freopen_s(&reopened, "CONOUT$", "w", stream) == 0;
    };
    if (out && !reopen(stdout)) return;
    if (error) reopen(stderr);
}

}  // namespace

int wmain(int argc, wchar_t** wideArgv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) arguments.push_back(pagefold::Narrow(wideArgv[i]));
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (pagefold::IsMakeToolStart(argc, argv.data())) WriteToParentConsole();
    const int code = pagefold::ProgramMain(argc, argv.data(), pagefold::OwnExecutable());
    std::fflush(stdout);
    std::fflush(stderr);
    return code;
}
