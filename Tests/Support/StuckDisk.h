#pragma once

#include "Platform/DiskProbe.h"
#include "Platform/FileName.h"
#include "Support/DiskGate.h"

#include <QString>

namespace vorla::test {

// Stands in, while it lives, for a disk under a folder that does not answer: every question about a path in the
// folder (the folder itself included) waits until the disk answers again (answerAgain()), or until the stand-in goes,
// which always lets every question still waiting go, so that no test can hang on it. Other paths are asked of the
// disks they are on.
class StuckDisk {
public:
    explicit StuckDisk(const QString &folder)
        : m_previous(
              DiskProbe::replaceQuestion([folder = FileName::absolute(folder), gate = m_gate.passage(),
                                          system = DiskProbe::Question(&DiskProbe::ofSystem)](const QString &path) {
                  if (FileName::isWithin(FileName::absolute(path), folder))
                      gate.hold();
                  return system(path);
              })) {}
    ~StuckDisk() {
        answerAgain();
        DiskProbe::replaceQuestion(std::move(m_previous));
    }
    StuckDisk(const StuckDisk &) = delete;
    StuckDisk &operator=(const StuckDisk &) = delete;

    // The disk answers from now on, the questions waiting first.
    void answerAgain() { m_gate.answerAgain(); }
    // How many questions the disk has been asked.
    int asked() const { return m_gate.asked(); }

private:
    DiskGate m_gate;
    DiskProbe::Question m_previous;
};

} // namespace vorla::test
