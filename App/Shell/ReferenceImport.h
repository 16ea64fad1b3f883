#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace vorla {

class ClipboardOffer;

// A picture on its way to becoming a reference image: read from the clipboard (always named "Reference") or
// from a chosen file (named after it), then made ready to store.
struct ReferenceImport {
    QByteArray data;
    // Lower case.
    QString fileExtension;
    QString name;

    // The first of SVG, PNG, PDF, JPEG, HEIC and TIFF data, else plain text that reads as SVG; none otherwise.
    // GUI thread: it reads the clipboard.
    static std::optional<ReferenceImport> read(ClipboardOffer &offer);
    // The file name patterns the chooser offers: PNG, JPEG, HEIC, TIFF, SVG and PDF.
    static QStringList fileNameFilters();

    // Measures a picture as the canvas places it; none when it cannot.
    using Measure = std::function<std::optional<QSizeF>(const QByteArray &)>;
    // The import as stored, a TIFF turned into a PNG, with its natural size; none when the TIFF cannot be
    // converted or the size cannot be measured. Blocking: worker threads only.
    std::optional<std::pair<ReferenceImport, QSizeF>> stored(const Measure &measure) const;

    friend bool operator==(const ReferenceImport &, const ReferenceImport &) = default;
};

} // namespace vorla
