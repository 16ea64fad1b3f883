#include "App/Shell/ClipboardOffer.h"

#include <QMimeData>

namespace vorla {

ClipboardOffer::ClipboardOffer(const QMimeData *mime) : m_mime(mime) {
    if (mime)
        m_types = mime->formats();
}

QByteArray ClipboardOffer::data(const QString &type) {
    if (m_unanswered || !has(type))
        return {};
    // Where a paste may freeze the window: for Qt's clipboard time-out at most, once, since an owner that did not
    // answer is not asked again.
    const QByteArray bytes = m_mime->data(type);
    m_unanswered = bytes.isEmpty();
    return bytes;
}

} // namespace vorla
