#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QMimeData;

namespace vorla {

// What the clipboard offers, asked for sparingly. On X11 each question goes to the application that owns the
// clipboard, and Qt waits up to 5 seconds on the GUI thread for an owner that does not answer (a stopped one). So
// the list of types is asked for once, when the offer is made, and the data of a type only when a reader is about
// to use it; after an empty answer for a listed type, most likely a time-out, nothing more is asked.
// One offer per paste; GUI thread only.
class ClipboardOffer {
public:
    // Asks for the list of types: when the owner does not answer, one time-out and then no types.
    explicit ClipboardOffer(const QMimeData *mime);

    bool has(const QString &type) const { return m_types.contains(type); }
    // The bytes of a listed type, asked for now; empty for a type not listed, one not answered, and every type
    // once an answer was empty.
    QByteArray data(const QString &type);

private:
    const QMimeData *m_mime;
    QStringList m_types;
    bool m_unanswered = false;
};

} // namespace vorla
