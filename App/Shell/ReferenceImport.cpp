/*
 * Takes a reference picture from the clipboard and brings it into the form it is stored in. read()
 * gives the first type that has data, with the matching extension and a fixed name; stored() goes
 * by that extension to turn TIFF into PNG, then measures the result.
 */
#include "App/Shell/ReferenceImport.h"

#include "App/Shell/ClipboardOffer.h"
#include "App/Shell/PasteboardArtwork.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace vorla {

std::optional<ReferenceImport> ReferenceImport::read(ClipboardOffer &offer) {
    const QString reference = QStringLiteral("Reference");
    // The order is the preference: when both SVG and PNG are offered, SVG is taken.
    const std::pair<const char *, const char *> types[] = {
        {"image/svg+xml", "svg"}, {"image/png", "png"},   {"application/pdf", "pdf"},
        {"image/jpeg", "jpg"},    {"image/heic", "heic"}, {"image/tiff", "tiff"},
    };
    for (const auto &[type, extension] : types)
        if (const QByteArray data = offer.data(QString::fromLatin1(type)); !data.isEmpty())
            return ReferenceImport{data, QString::fromLatin1(extension), reference};
    // SVG as plain text comes last here, after PNG too, unlike in PasteboardArtwork::read().
    if (const std::optional<QByteArray> text = PasteboardArtwork::svgText(offer))
        return ReferenceImport{*text, QStringLiteral("svg"), reference};
    return std::nullopt;
}

QStringList ReferenceImport::fileNameFilters() {
    return {QStringLiteral("*.png"),  QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.heic"),
            QStringLiteral("*.tiff"), QStringLiteral("*.tif"), QStringLiteral("*.svg"),  QStringLiteral("*.pdf")};
}

std::optional<std::pair<ReferenceImport, QSizeF>> ReferenceImport::stored(const Measure &measure) const {
    // Works on a copy, so this import keeps its own bytes.
    ReferenceImport result = *this;
    if (fileExtension == QLatin1String("tiff") || fileExtension == QLatin1String("tif")) {
        const QImage image = QImage::fromData(data);
        if (image.isNull())
            return std::nullopt;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!QImageWriter(&buffer, "png").write(image))
            return std::nullopt;
        result.data = png;
        result.fileExtension = QStringLiteral("png");
    }
    // Measures the bytes that are kept: for a TIFF, those of the new PNG.
    const std::optional<QSizeF> size = measure(result.data);
    if (!size)
        return std::nullopt;
    return std::pair{result, *size};
}

} // namespace vorla
