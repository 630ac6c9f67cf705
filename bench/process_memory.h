// The peak resident set of a process, read from /proc, for the benchmarks
// that start the album and report what it took.
#pragma once

#include <sys/types.h>

#include <cstdlib>
#include <fstream>
#include <string>

// The peak resident set of process `pid` so far, in kB (-1: unknown).
inline long PeakRss(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}
