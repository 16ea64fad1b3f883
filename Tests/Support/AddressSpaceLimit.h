#pragma once

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

#include <sys/resource.h>
#include <sys/wait.h>

namespace vorla::test {

// Whether `work` succeeds in a child process that may map at most `headroom` bytes more than it already has: what
// it reserves shows as a failure, whether or not it ever touches those pages. The child ends without running any
// destructor or exit handler of the test process.
inline bool succeedsWithinAddressSpace(qint64 headroom, const std::function<bool()> &work) {
    const pid_t child = ::fork();
    if (child == 0) {
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly))
            ::_exit(3);
        const qint64 mapped = statm.readAll().split(' ').value(0).toLongLong() * ::sysconf(_SC_PAGESIZE);
        const rlimit limit{rlim_t(mapped + headroom), rlim_t(mapped + headroom)};
        if (mapped <= 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(3);
        bool succeeded = false;
        try {
            succeeded = work();
        } catch (...) {
        }
        ::_exit(succeeded ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "no child process";
        return false;
    }
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "the child could not limit its address space";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// AddressSanitizer maps its own shadow and allocator regions as it goes, which an address-space limit breaks.
inline bool addressSpaceIsSanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

} // namespace vorla::test
