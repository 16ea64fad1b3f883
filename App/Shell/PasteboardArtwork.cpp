/*
 * Finds SVG or PNG artwork on the clipboard and turns it into artwork ready to paste, or into a
 * failure that can be told. read() only picks the bytes and their kind; decode() takes such a
 * pair, checks the limits, measures it and draws it once. A failure carries the pixels or byte
 * count of an oversized picture, so that message() can rebuild the refusal later without the
 * bytes.
 */
#include "App/Shell/PasteboardArtwork.h"

#include "App/Shell/ClipboardOffer.h"
#include "App/Shell/OversizedPicture.h"
#include "Platform/SafeRaster.h"
#include "Platform/Signposter.h"

#include <QObject>
#include <QTextBoundaryFinder>

namespace vorla {

namespace {

const Signposter &signposter() {
    // Built at the first call and then shared; the language has it initialised once even when
    // several workers decode at the same moment.
    static const Signposter canvas(QStringLiteral("com.drumwettle.Vorla"), QStringLiteral("Canvas"));
    return canvas;
}

// The first `count` user-perceived characters.
QString leadingCharacters(const QString &text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    // Counting graphemes keeps the cut from splitting a surrogate pair or a combined character. A
    // text that ends early, say after 40 of 512, is returned whole.
    while (seen < count && finder.toNextBoundary() != -1)
        ++seen;
    return seen < count ? text : text.left(finder.position());
}

} // namespace

bool PasteboardArtwork::isSVGText(const QString &text) {
    const QString head = leadingCharacters(text, 512).trimmed();
    if (head.startsWith(QLatin1String("<svg")))
        return true;
    // An XML declaration can open any XML document, so "<svg" must also appear.
    return head.startsWith(QLatin1String("<?xml")) && head.contains(QLatin1String("<svg"));
}

std::optional<QByteArray> PasteboardArtwork::svgText(ClipboardOffer &offer) {
    const QString text = QString::fromUtf8(offer.data(QStringLiteral("text/plain")));
    if (!isSVGText(text))
        return std::nullopt;
    // Encoded anew from the decoded text: a sequence that was no valid UTF-8 comes out as a
    // replacement character.
    return text.toUtf8();
}

std::optional<PasteboardArtwork::Found> PasteboardArtwork::read(ClipboardOffer &offer) {
    // Empty data counts as not offered, so the next form gets its turn.
    if (const QByteArray svg = offer.data(QStringLiteral("image/svg+xml")); !svg.isEmpty())
        return Found{PastedArtwork::Kind::svg, svg};
    if (const std::optional<QByteArray> text = svgText(offer))
        return Found{PastedArtwork::Kind::svg, *text};
    if (const QByteArray png = offer.data(QStringLiteral("image/png")); !png.isEmpty())
        return Found{PastedArtwork::Kind::png, png};
    return std::nullopt;
}

std::variant<PastedArtwork, PasteboardArtwork::Failure> PasteboardArtwork::decode(PastedArtwork::Kind kind,
                                                                                  const QByteArray &bytes) {
    const Signposter::Interval interval = signposter().beginInterval(QStringLiteral("Decode pasted artwork"));
    const Failure unreadable{Failure::Case::unreadable, kind};
    // Before measuring: a file too large to read would otherwise be told as unreadable.
    if (const std::optional<OversizedPicture> oversized = OversizedPicture::of(bytes))
        return Failure{Failure::Case::tooLarge, kind, oversized->pixels, oversized->fileBytes};
    std::optional<PastedArtwork> artwork = PastedArtwork::fromKind(kind, bytes);
    if (!artwork)
        return unreadable;
    // Drawn only to learn whether it can be; the image is dropped, and a null one fails artwork
    // that was measured without trouble.
    if (SafeRaster::image(bytes).isNull())
        return unreadable;
    return *artwork;
}

QString PasteboardArtwork::message(const Failure &failure) {
    // The case goes before the kind, which is svg by default and means nothing when there was
    // nothing to paste.
    if (failure.which == Failure::Case::nothingToPaste)
        return QObject::tr("The clipboard has no SVG or PNG to paste.");
    if (failure.which == Failure::Case::tooLarge)
        return OversizedPicture{failure.pixels, failure.fileBytes}.refusal();
    if (failure.kind == PastedArtwork::Kind::svg)
        return QObject::tr("This SVG can't be drawn. It needs a width and height.");
    return QObject::tr("This image can't be read.");
}

} // namespace vorla
