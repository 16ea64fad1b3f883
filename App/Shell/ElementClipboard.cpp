/*
 * Puts a clip on the clipboard in two steps and reads it back, with the JSON work done on a worker
 * pool. write() sets the plain artwork at once and finishWrite() adds the JSON when it is encoded;
 * a read() in between waits for that. The change count ties the steps together: a write remembers
 * its own count, and a different current count means the clipboard has since changed hands.
 */
#include "App/Shell/ElementClipboard.h"

#include "App/Shell/ClipboardOffer.h"
#include "Platform/Signposter.h"
#include "Platform/WorkPool.h"

#include <QClipboard>
#include <QFileInfo>
#include <QMimeData>
#include <QtConcurrent>

namespace vorla {

namespace {

const Signposter &signposter() {
    static const Signposter canvas(QStringLiteral("com.drumwettle.Vorla"), QStringLiteral("Canvas"));
    return canvas;
}

// A clip that can't be encoded gives none; finishWrite() then leaves the plain artwork alone and
// still serves the waiting readers.
std::optional<QByteArray> encode(const ElementClip &clip) {
    const Signposter::Interval interval = signposter().beginInterval(QStringLiteral("Encode clip"));
    try {
        return clip.jsonData();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<ElementClip> decode(const QByteArray &json) {
    const Signposter::Interval interval = signposter().beginInterval(QStringLiteral("Decode clip"));
    try {
        return ElementClip::fromJsonData(json);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The single artwork as other applications read it: SVG or PNG by the file's extension, else nothing.
void addPlainArtwork(QMimeData &mime, const ElementClip &clip) {
    const std::optional<ElementClip::Artwork> artwork = clip.singleArtwork();
    if (!artwork)
        return;
    const QString extension = QFileInfo(artwork->name).suffix().toLower();
    if (extension == QLatin1String("svg"))
        mime.setData(QStringLiteral("image/svg+xml"), artwork->data);
    else if (extension == QLatin1String("png"))
        mime.setData(QStringLiteral("image/png"), artwork->data);
}

// The clipboard owns the data it hands out and takes ownership of what it is given, so the same
// object can't be set again.
QMimeData *copyOf(const QMimeData *mime) {
    auto *copy = new QMimeData;
    if (mime)
        for (const QString &format : mime->formats())
            copy->setData(format, mime->data(format));
    return copy;
}

} // namespace

ElementClipboard::ElementClipboard(QClipboard *clipboard, QObject *parent) : QObject(parent), m_clipboard(clipboard) {
    connect(clipboard, &QClipboard::dataChanged, this, [this] {
        // Changes made under the flag are not counted here: write() counts its own once, and
        // finishWrite() must leave the count as it is, being part of the same copy.
        if (!m_settingOwnData)
            ++m_changeCount;
    });
}

void ElementClipboard::write(const ElementClip &clip) {
    if (!m_clipboard)
        return;
    auto *mime = new QMimeData;
    addPlainArtwork(*mime, clip);
    m_settingOwnData = true;
    m_clipboard->setMimeData(mime);
    m_settingOwnData = false;
    const quint64 count = ++m_changeCount;
    m_writing = count;
    auto *watcher = new QFutureWatcher<std::optional<QByteArray>>(this);
    connect(watcher, &QFutureWatcher<std::optional<QByteArray>>::finished, this, [this, watcher, count] {
        watcher->deleteLater();
        finishWrite(count, watcher->future().result());
    });
    // The clip is captured by value, as the caller's reference may not outlive the encoding.
    watcher->setFuture(QtConcurrent::run(&WorkPool::computing(), [clip] { return encode(clip); }));
}

void ElementClipboard::finishWrite(quint64 changeCount, const std::optional<QByteArray> &json) {
    // If write() took count 5 and another program copied since, the count is 6 and the late JSON
    // is dropped rather than put over the newer content.
    if (json && m_clipboard && m_changeCount == changeCount) {
        // Qt replaces the whole content: the artwork already there goes on again beside the clip.
        QMimeData *mime = copyOf(m_clipboard->mimeData());
        mime->setData(QString::fromLatin1(mimeType), *json);
        m_settingOwnData = true;
        m_clipboard->setMimeData(mime);
        m_settingOwnData = false;
    }
    // A newer write has taken over m_writing, and the readers still waiting are served when that
    // one finishes.
    if (m_writing != changeCount)
        return;
    m_writing.reset();
    // The list is emptied before anyone is called, so a callback that calls read() again can't
    // change the list being walked.
    const QList<Waiting> waiting = std::exchange(m_waiting, {});
    for (const Waiting &reader : waiting)
        readNow(reader);
    emit writeFinished();
}

bool ElementClipboard::hasClip(const ClipboardOffer &offer) const {
    // The clip counts as there while its JSON is still being encoded, before the clipboard offers
    // the format.
    if (m_writing && *m_writing == m_changeCount)
        return true;
    return offer.has(QString::fromLatin1(mimeType));
}

void ElementClipboard::read(QObject *context, std::function<void(std::optional<ElementClip>)> done) {
    const Waiting reader{context, std::move(done)};
    if (m_writing && *m_writing == m_changeCount)
        m_waiting.append(reader);
    else
        readNow(reader);
}

void ElementClipboard::readNow(const Waiting &reader) {
    const QMimeData *mime = m_clipboard ? m_clipboard->mimeData() : nullptr;
    const QByteArray json = mime ? mime->data(QString::fromLatin1(mimeType)) : QByteArray();
    if (json.isEmpty()) {
        if (reader.context)
            reader.done(std::nullopt);
        return;
    }
    if (!reader.context)
        return;
    QtConcurrent::run(&WorkPool::computing(), [json] {
        // The continuation runs in the context's thread, and not at all if the context is
        // destroyed first. With no JSON to decode, done was called above, before readNow()
        // returned.
        return decode(json);
    }).then(reader.context.data(), [done = reader.done](const std::optional<ElementClip> &clip) { done(clip); });
}

} // namespace vorla
