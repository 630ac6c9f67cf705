// The program's entry on Linux. Started as an album it reads no command
// line: it shows the pictures appended to its own executable. Started under
// the maker's name (or with --make first) it is pagefold-make.
#include <csignal>

#include "app/program_main.h"
#include "base/running_program.h"

int main(int argc, char** argv) {
    // A file-size limit makes a write fail ("Stream write error"), not the
    // process die.
    std::signal(SIGXFSZ, SIG_IGN);
    return pagefold::ProgramMain(argc, argv, pagefold::OwnExecutable());
}
