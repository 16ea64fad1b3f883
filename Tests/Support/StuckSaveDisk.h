#pragma once

#include "Platform/FileName.h"
#include "Platform/StagingCopies.h"
#include "Platform/Volume.h"
#include "Support/DiskGate.h"
#include "Support/OpenFolderPath.h"
#include "Support/WritesInThisProcess.h"

#include <QFileInfo>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <utility>

namespace vorla::test {

// Stands in for the disk under a folder that stops answering, as a stick whose FUSE daemon is stopped or a share whose
// server went away: while it is stuck, asking which volume a path or an open folder in the folder lies on, and a save
// putting its copy in place there, wait until the test lets the disk go. The folder must exist. Every wait ends by
// itself after `limit`, so that a test that fails never hangs the run; the disk is let go, and its stand-ins put back,
// as it goes out of scope. Saves are written in this process meanwhile, where the stand-ins reach them.
class StuckSaveDisk {
public:
    enum class At { volume, exchange };

    explicit StuckSaveDisk(const QString &folder, std::chrono::milliseconds limit = std::chrono::seconds(20))
        : m_limit(limit), m_gate(limit), m_stuckAt(std::make_shared<std::atomic<At>>(At::volume)) {
        m_gate.answerAgain();
        const auto hang = [gate = m_gate.passage(), stuckAt = m_stuckAt](At at) {
            if (*stuckAt == at)
                gate.hold();
        };
        // By the path asked about, or, for a save's folder known only by its descriptor, the path with links resolved.
        const auto isInside = [absolute = FileName::absolute(folder),
                               canonical = QFileInfo(folder).canonicalFilePath()](const QString &path) {
            for (const QString &inside : {absolute, canonical})
                if (!inside.isEmpty() && FileName::isWithin(path, inside))
                    return true;
            return false;
        };
        m_previousProbe = Volume::replaceProbe([hang, isInside, system = Volume::probe()](const QString &path) {
            if (isInside(FileName::absolute(path)))
                hang(At::volume);
            return system(path);
        });
        m_previousFolderProbe =
            Volume::replaceFolderProbe([hang, isInside, system = Volume::folderProbe()](int folder) {
                if (isInside(openFolderPath(folder)))
                    hang(At::volume);
                return system(folder);
            });
        StagingCopies::Steps steps = StagingCopies::steps();
        m_previousSteps = steps;
        steps.exchange = [hang, isInside, exchange = steps.exchange](int folder, const QByteArray &a,
                                                                     const QByteArray &b) {
            if (isInside(openFolderPath(folder)))
                hang(At::exchange);
            return exchange(folder, a, b);
        };
        StagingCopies::replaceSteps(std::move(steps));
    }
    ~StuckSaveDisk() {
        // Nothing may still be inside a stand-in as it goes.
        m_gate.drain(m_limit);
        Volume::replaceProbe(std::move(m_previousProbe));
        Volume::replaceFolderProbe(std::move(m_previousFolderProbe));
        StagingCopies::replaceSteps(std::move(m_previousSteps));
    }
    StuckSaveDisk(const StuckSaveDisk &) = delete;
    StuckSaveDisk &operator=(const StuckSaveDisk &) = delete;

    // From now on, what reaches the disk at `at` waits.
    void stick(At at) {
        *m_stuckAt = at;
        m_gate.stopAnswering();
    }
    void letGo() { m_gate.answerAgain(); }
    // How many are waiting for the disk now.
    int waiting() const { return m_gate.waiting(); }

private:
    const std::chrono::milliseconds m_limit;
    DiskGate m_gate;
    // Shared with the stand-ins, which a save may still hold after this is gone.
    const std::shared_ptr<std::atomic<At>> m_stuckAt;
    const WritesInThisProcess m_writesHere;
    Volume::Probe m_previousProbe;
    Volume::FolderProbe m_previousFolderProbe;
    StagingCopies::Steps m_previousSteps;
};

} // namespace vorla::test
