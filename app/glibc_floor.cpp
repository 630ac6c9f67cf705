// The viewer runs on every desktop of the last years, so it asks for no glibc
// newer than 2.35. The C++ runtime linked into it names arc4random (new in
// glibc 2.36) for std::random_device, which the program never uses; this
// definition, over getrandom (glibc 2.25), answers that name instead.
#include <sys/random.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

extern "C" uint32_t arc4random(void) {
    uint32_t value = 0;
    for (;;) {
        const ssize_t got = ::getrandom(&value, sizeof value, 0);
        if (got == static_cast<ssize_t>(sizeof value)) return value;
        if (got < 0 && errno == EINTR) continue;
        break;  // a kernel without getrandom
    }
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    const bool read = fd >= 0 && ::read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
    if (fd >= 0) ::close(fd);
    if (read) return value;
    std::abort();  // no randomness to be had: never answer with a constant
}
