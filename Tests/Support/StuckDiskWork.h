#pragma once

#include "Platform/DiskWork.h"
#include "Platform/FileName.h"
#include "Support/DiskGate.h"

#include <QString>

#include <chrono>

namespace vorla::test {

// Stands in, while it lives, for a disk under a folder that stops answering as a document is read or written there:
// every DiskWork on a path in the folder (the folder itself included) waits before it starts, until the disk answers
// again (answerAgain()), or `limit` passes, or the stand-in goes, which lets every wait go so that no test can hang on
// it. Work on other paths goes on at once.
class StuckDiskWork {
public:
    explicit StuckDiskWork(const QString &folder, std::chrono::milliseconds limit = std::chrono::seconds(20))
        : m_gate(limit), m_previous(DiskWork::replaceHold(
                             [folder = FileName::absolute(folder), gate = m_gate.passage()](const QString &path) {
                                 if (FileName::isWithin(FileName::absolute(path), folder))
                                     gate.hold();
                             })) {}
    ~StuckDiskWork() {
        m_gate.drain(std::chrono::seconds(5));
        DiskWork::replaceHold(std::move(m_previous));
    }
    StuckDiskWork(const StuckDiskWork &) = delete;
    StuckDiskWork &operator=(const StuckDiskWork &) = delete;

    void answerAgain() { m_gate.answerAgain(); }
    // Whether `count` pieces of work have come to wait for the disk within `bound`.
    bool waitsFor(int count, std::chrono::milliseconds bound = std::chrono::seconds(5)) const {
        return m_gate.waitsFor(count, bound);
    }

private:
    DiskGate m_gate;
    DiskWork::Hold m_previous;
};

} // namespace vorla::test
