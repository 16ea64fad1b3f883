#pragma once

#include "App/Shell/BundleSave.h"
#include "Editor/EditorDocument.h"
#include "Platform/DiskProgress.h"
#include "Platform/DiskWork.h"
#include "Platform/FileTreeFingerprint.h"
#include "Platform/Volume.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace vorla {

// One read of a bundle for Open or Revert, away from the GUI thread on DiskWork: a disk that stops answering holds the
// read's thread, never the window. The read ends (ended()) at once or long after; it may never end.
class BundleRead : public QObject {
    Q_OBJECT
public:
    // What the disk gave.
    struct Found {
        // Why there is no bundle to open there, for the alert; none when it was read.
        std::optional<QString> refusal;
        // The path of an open document that is this very bundle under another name; none when it was read.
        std::optional<QString> openAs;
        // The folder a symbolic link at the path leads to.
        std::optional<QString> linkTarget;
        // The bundle as it was just before it was read.
        FileTreeFingerprint disk;
        std::optional<EditorDocument> editor;
        // The volume holding the bundle's folder, and the one holding the folder of the link to it.
        std::optional<Volume> volume;
        std::optional<Volume> linkVolume;
        // Where a revert found the bundle: it is read only where it is still where the document read it, never on
        // another disk mounted in its disk's place.
        SaveChecks::Whereabouts whereabouts = SaveChecks::Whereabouts::here;
        // The bundle's folder as its disk lists it, links resolved: the same for every way to it (ListedPath).
        std::optional<QString> listed;
    };
    // The read itself, on the worker: it asks the disk, never the user.
    using Work = std::function<Found()>;

    // Starts `work` on a thread of its own.
    explicit BundleRead(Work work, QObject *parent = nullptr);
    ~BundleRead() override;

    // Waits until the read ends, handling no user input meanwhile, for at most `bound`. Whether it ended.
    bool wait(std::chrono::milliseconds bound);
    bool hasEnded() const { return m_outcome.has_value(); }
    // How far the read has come: a read whose disk answers goes on counting, however long it takes.
    const DiskProgress &progress() const { return m_progress; }
    // Once ended: what it found, or what it threw thrown again.
    Found take() { return m_outcome->take(); }

signals:
    void ended();

private:
    DiskProgress m_progress;
    QFutureWatcher<DiskWork::Outcome<Found>> m_reading;
    std::optional<DiskWork::Outcome<Found>> m_outcome;
};

} // namespace vorla
