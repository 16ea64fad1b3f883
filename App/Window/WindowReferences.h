#pragma once

#include "App/Shell/DiskWatch.h"
#include "App/Shell/ReferenceImport.h"
#include "App/Window/ReferenceChooser.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFuture>
#include <QObject>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace vorla {

class WindowState;

// Adds reference images to a window's document, from a chosen file or from the clipboard: the picture is read on a
// thread that quitting does not wait for (its disk may stop answering, which the banner tells while it lasts) and
// prepared on the pool, then inserted as one undo entry and selected alone. Each failure posts its message to the
// window's banner and changes nothing; answers from the background are used only while this object lives.
class WindowReferences {
    Q_DECLARE_TR_FUNCTIONS(WindowReferences)

public:
    // The import as stored with its natural size, or the words that refuse it.
    using Prepared = std::variant<std::pair<ReferenceImport, QSizeF>, QString>;
    // The chosen file's bytes, or the words that refuse it.
    using Read = std::variant<QByteArray, QString>;
    // The background work, a file read on a thread of its own and the preparing on the pool, unless a test answers it
    // itself.
    struct Workers {
        std::function<QFuture<Read>(const QString &path)> readFile;
        std::function<QFuture<Prepared>(const ReferenceImport &)> prepare;
    };

    WindowReferences(WindowState &state, std::unique_ptr<ReferenceChooser> chooser, Workers workers = pool());

    // Asks for a file, then adds it named after the file.
    void chooseReference();
    // Where the file dialog opens: the folder of the last picture added in this window, else the document's own
    // folder, else (never saved) the folder the last reference came from in any window, else Pictures, else home.
    QString startFolder() const;
    // Adds the picture on the clipboard, named "Reference".
    void pasteReference();
    void addReference(const ReferenceImport &import);

    // The bytes of a regular file of at most TreeLimits::largestFile bytes, the most one file of a bundle may
    // have; for anything else (a folder, a pipe, a device, a file that cannot be opened or is too large) the words
    // that refuse it, a file too large with its size. Never blocks on a pipe. Worker threads only.
    static Read readFile(const QString &path);

    static Workers pool();

private:
    // Says, or stops saying, that the last read waits for its disk.
    void showReadWaiting(bool waiting);

    WindowState &m_state;
    std::unique_ptr<ReferenceChooser> m_chooser;
    Workers m_workers;
    QString m_lastFolder;
    // The last read started, what the banner says while its disk does not answer, and that disk.
    quint64 m_reads = 0;
    QString m_readNotice;
    std::unique_ptr<DiskWatch> m_readDisk;
    // Answers of the pool come back only while this lives.
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
};

} // namespace vorla
