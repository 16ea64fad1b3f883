#pragma once

#include "Editor/ElementClip.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QClipboard;

namespace vorla {

class ClipboardOffer;

// Copies elements between windows and documents over the system clipboard. A write returns at once: a single
// copied artwork goes on the clipboard as plain SVG or PNG straight away, for other applications, and the clip
// itself, which carries every copied asset's bytes, is encoded on the pool and added when that is done, unless
// something else has been copied meanwhile. Reading and asking take a pending write into account.
// One per application, GUI thread only.
class ElementClipboard : public QObject {
    Q_OBJECT
public:
    static constexpr const char *mimeType = "application/x-com.drumwettle.vorla.elements";

    explicit ElementClipboard(QClipboard *clipboard, QObject *parent = nullptr);

    void write(const ElementClip &clip);
    // Whether Paste would find a clip: a write of ours is pending, or the clipboard offers one.
    bool hasClip(const ClipboardOffer &offer) const;
    // Gives the clip on the clipboard, or none, to `done` on the GUI thread, after a pending write has ended;
    // nothing is called once `context` is gone.
    void read(QObject *context, std::function<void(std::optional<ElementClip>)> done);

    // Rises whenever the clipboard's contents are replaced, by us or by another application.
    quint64 changeCount() const { return m_changeCount; }

signals:
    // A pending write has ended, with the clip added or dropped.
    void writeFinished();

private:
    struct Waiting {
        QPointer<QObject> context;
        std::function<void(std::optional<ElementClip>)> done;
    };

    void finishWrite(quint64 changeCount, const std::optional<QByteArray> &json);
    void readNow(const Waiting &waiting);

    QPointer<QClipboard> m_clipboard;
    quint64 m_changeCount = 0;
    bool m_settingOwnData = false;
    // The change count our pending write produced, while it is pending.
    std::optional<quint64> m_writing;
    QList<Waiting> m_waiting;
};

} // namespace vorla
