#include "App/Shell/BundleRead.h"

#include <QEventLoop>
#include <QTimer>

#include <utility>

namespace vorla {

BundleRead::BundleRead(Work work, QObject *parent) : QObject(parent) {
    connect(&m_reading, &QFutureWatcherBase::finished, this, [this] {
        m_outcome = m_reading.result();
        emit ended();
    });
    // No thread to be had fails the read, nothing asked of the disk.
    m_reading.setFuture(DiskWork::run([work = std::move(work), progress = m_progress] {
        const DiskProgress::Counting counting(progress);
        return work();
    }));
}

// The watcher lets go of its future; a worker still at the disk finishes into a future nobody reads.
BundleRead::~BundleRead() = default;

bool BundleRead::wait(std::chrono::milliseconds bound) {
    if (m_outcome)
        return true;
    QEventLoop loop;
    connect(this, &BundleRead::ended, &loop, &QEventLoop::quit);
    QTimer::singleShot(bound, &loop, &QEventLoop::quit);
    // Keys and clicks wait for the document, or for the notice that its disk does not answer; drawing goes on.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return m_outcome.has_value();
}

} // namespace vorla
