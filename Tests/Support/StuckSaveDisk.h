#pragma once

#include "Platform/FileName.h"
#include "Platform/StagingCopies.h"
#include "Platform/Volume.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace vorla::test {

// Stands in for the disk under a folder that stops answering, as a stick whose FUSE daemon is stopped or a share whose
// server went away: while it is stuck, asking which volume a path in the folder lies on, and a save putting its copy in
// place there, wait until the test lets the disk go. The folder must exist. Every wait ends by itself after `limit`, so that a test that
// fails never hangs the run; the disk is let go, and its stand-ins put back, as it goes out of scope.
class StuckSaveDisk {
public:
    enum class At { volume, exchange };

    explicit StuckSaveDisk(const QString &folder, std::chrono::milliseconds limit = std::chrono::seconds(20))
        : m_folder(FileName::absolute(folder)), m_canonicalFolder(QFileInfo(folder).canonicalFilePath()),
          m_limit(limit) {
        m_previousProbe = Volume::replaceProbe([this, system = Volume::probe()](const QString &path) {
            if (isInside(FileName::absolute(path)))
                hang(At::volume);
            return system(path);
        });
        StagingCopies::Steps steps = StagingCopies::steps();
        m_previousSteps = steps;
        steps.exchange = [this, exchange = steps.exchange](int folder, const QByteArray &a, const QByteArray &b) {
            if (isInside(QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(folder))))
                hang(At::exchange);
            return exchange(folder, a, b);
        };
        StagingCopies::replaceSteps(std::move(steps));
    }
    ~StuckSaveDisk() {
        letGo();
        // Nothing may still be inside a stand-in as it goes.
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, m_limit, [this] { return m_waiting == 0; });
        lock.unlock();
        Volume::replaceProbe(std::move(m_previousProbe));
        StagingCopies::replaceSteps(std::move(m_previousSteps));
    }
    StuckSaveDisk(const StuckSaveDisk &) = delete;
    StuckSaveDisk &operator=(const StuckSaveDisk &) = delete;

    // From now on, what reaches the disk at `at` waits.
    void stick(At at) {
        const std::lock_guard lock(m_mutex);
        m_stuckAt = at;
        m_stuck = true;
    }
    void letGo() {
        const std::lock_guard lock(m_mutex);
        m_stuck = false;
        m_changed.notify_all();
    }
    // How many are waiting for the disk now.
    int waiting() {
        const std::lock_guard lock(m_mutex);
        return m_waiting;
    }

private:
    // By the path asked about, or, for a save's folder known only by its descriptor, the path with links resolved.
    bool isInside(const QString &path) const {
        for (const QString &folder : {m_folder, m_canonicalFolder})
            if (!folder.isEmpty() && (path == folder || path.startsWith(folder + u'/')))
                return true;
        return false;
    }

    void hang(At at) {
        std::unique_lock lock(m_mutex);
        if (!m_stuck || m_stuckAt != at)
            return;
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait_for(lock, m_limit, [this] { return !m_stuck; });
        --m_waiting;
        m_changed.notify_all();
    }

    const QString m_folder;
    const QString m_canonicalFolder;
    const std::chrono::milliseconds m_limit;
    Volume::Probe m_previousProbe;
    StagingCopies::Steps m_previousSteps;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stuck = false;
    At m_stuckAt = At::volume;
    int m_waiting = 0;
};

} // namespace vorla::test
