#pragma once

#include "App/Shell/SingleShotTimer.h"
#include "Platform/DiskProbe.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vorla {

// Watches the disk that holds a path while long work goes on there (an export, a large picture read), which a disk
// that answers may take its time over: the disk is asked after every moment, and said to be silent once a question
// has gone a moment without an answer, until it answers again. A disk that stays silent is asked once. GUI thread only.
class DiskWatch : public QObject {
    Q_OBJECT
public:
    // `changed` is told each time the disk falls silent (true) or answers again (false).
    explicit DiskWatch(std::function<void(bool silent)> changed, QObject *parent = nullptr);

    // Watches the disk holding `path` from now on, as answering.
    void start(const QString &path);
    // Watches no more, telling nothing.
    void stop();
    bool isSilent() const { return m_silent; }

private:
    void ask();

    std::function<void(bool)> m_changed;
    std::unique_ptr<SingleShotTimer> m_timer = SingleShotTimer::make();
    QString m_path;
    std::optional<DiskProbe::Pending> m_asked;
    bool m_silent = false;
    // Tells the answers of an earlier watch apart.
    quint64 m_watching = 0;
};

} // namespace vorla
