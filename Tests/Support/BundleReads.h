#pragma once

#include "Platform/DiskAccess.h"

#include <atomic>
#include <cstring>

namespace vorla::test {

// Counts, while it lives, the reads of a bundle's contents made on any thread: its fingerprint taken, or its files
// read. Every question a disk is asked still goes on to the watch it stands in front of (the one that fails a test
// whose window's code asks a disk on the window's thread). One at a time.
class BundleReads {
public:
    BundleReads() : m_previous(DiskAccess::replaceWatch(&asked)) {
        previous() = m_previous;
        count() = 0;
    }
    ~BundleReads() { DiskAccess::replaceWatch(m_previous); }
    BundleReads(const BundleReads &) = delete;
    BundleReads &operator=(const BundleReads &) = delete;

    int made() const { return count(); }

private:
    static std::atomic<int> &count() {
        static std::atomic<int> reads = 0;
        return reads;
    }
    static std::atomic<DiskAccess::Watch> &previous() {
        static std::atomic<DiskAccess::Watch> watch = nullptr;
        return watch;
    }
    static void asked(const char *question) {
        if (std::strcmp(question, "FileTreeFingerprint::of") == 0 ||
            std::strcmp(question, "FileWrapper::fromPath") == 0)
            ++count();
        if (const DiskAccess::Watch watch = previous())
            watch(question);
    }

    DiskAccess::Watch m_previous;
};

} // namespace vorla::test
