#pragma once

#include "App/Shell/SingleShotTimer.h"
#include "App/Window/WindowAlerts.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace vorla {

class DocumentController;
class IconFileDocument;
class WindowState;

// The file commands of a document window's title: rename the bundle (or name a document never saved and save
// it), duplicate the document, move it to the trash. Name problems go to the window's banner; other failures to
// an alert. The disk is touched off the GUI thread, a rename on a thread that quitting does not wait for: a rename
// whose disk has not answered in a moment is said to be waiting for it, and the title keeps the name on the disk
// until the rename lands there.
class DocumentFileActions : public QObject {
    Q_OBJECT
public:
    DocumentFileActions(WindowState &state, DocumentController *controller, std::unique_ptr<WindowAlerts> alerts,
                        QObject *parent = nullptr);

    // The finished text of the title's field.
    void rename(const QString &typed);
    // An untitled copy whose window opens with its name ready for editing.
    void duplicate();
    // Asks, then moves the bundle to the trash (a document never saved is only discarded) and closes the window.
    void trash();

    WindowAlerts &alerts() { return *m_alerts; }

signals:
    // A rename of a saved document has ended, moved or not.
    void renameFinished();

private:
    void move(const QString &from, const QString &to);
    void moved(const QString &from, const QString &to);
    // The export folder remembered for the document follows it.
    void moveExportFolder(const QString &from, const QString &to);
    void moveToTrash();
    // Moves the document's bundle at `path` to the Trash on a thread of its own, waited for as a save is, and closes
    // the window once it is there; a disk that does not answer by then is said to, and the window closes when it lands,
    // unless the document was edited meanwhile.
    void trashBundle(IconFileDocument *document, const QString &path);

    WindowState &m_state;
    QPointer<DocumentController> m_controller;
    std::unique_ptr<WindowAlerts> m_alerts;
    std::unique_ptr<SingleShotTimer> m_renameWait = SingleShotTimer::make();
    // While a rename waits for its disk: what the window says of it. Another rename is refused until it ends.
    std::optional<QString> m_renaming;
    // While a move to the Trash waits for its disk: what the window says of it.
    std::optional<QString> m_trashing;
};

} // namespace vorla
