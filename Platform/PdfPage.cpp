/*
 * Parses the PDF afresh on each call and draws its first page with poppler. The two shorter image
 * overloads only pick a size and frame; the three-argument one checks them, renders the visible
 * part of the page at the resolution that fills the frame, and paints it onto a transparent image.
 */
#include "Platform/PdfPage.h"

#include "Platform/ImageBands.h"
#include "Platform/Raster.h"

#include <QPainter>

#include <poppler-qt6.h>

#include <cmath>
#include <memory>
#include <mutex>

namespace vorla {
namespace {

bool isReadablePdf(const QByteArray &bytes) {
    return bytes.size() <= Raster::maximumByteCount && Raster::format(bytes) == Raster::Format::pdf;
}

// Files from other programs are often damaged; poppler's complaints about them are no news to anyone.
std::unique_ptr<Poppler::Document> pdfDocument(const QByteArray &bytes) {
    static std::once_flag quiet;
    // The error function is global to the process, so it is set just once, before the first
    // document loads, even when several threads arrive together.
    std::call_once(quiet, [] { Poppler::setDebugErrorFunction([](const QString &, const QVariant &) {}, {}); });
    return Poppler::Document::loadFromData(bytes);
}

std::unique_ptr<Poppler::Page> firstPage(const std::unique_ptr<Poppler::Document> &document) {
    // A document still locked by a password counts as having no page, like one that failed to
    // load.
    if (!document || document->isLocked() || document->numPages() < 1)
        return nullptr;
    return document->page(0);
}

// A page's size in points; none for an empty or unreadable one.
std::optional<QSizeF> pageSize(const Poppler::Page &page) {
    const QSizeF size = page.pageSizeF();
    // Written as !(x > 0) so that NaN is refused too; the sizes are divided by later.
    if (!(size.width() > 0) || !(size.height() > 0) || !std::isfinite(size.width()) || !std::isfinite(size.height()))
        return std::nullopt;
    return size;
}

} // namespace

std::optional<QSizeF> PdfPage::naturalSize(const QByteArray &bytes) {
    if (!isReadablePdf(bytes))
        return std::nullopt;
    const std::unique_ptr<Poppler::Document> document = pdfDocument(bytes);
    const std::unique_ptr<Poppler::Page> page = firstPage(document);
    return page ? pageSize(*page) : std::nullopt;
}

QImage PdfPage::image(const QByteArray &bytes) {
    const std::optional<QSizeF> natural = naturalSize(bytes);
    // Checked before the conversion to int below, which keeps the rounded sides in range.
    if (!natural || natural->width() > Raster::maximumSide || natural->height() > Raster::maximumSide)
        return {};
    const QSize size(int(std::ceil(natural->width())), int(std::ceil(natural->height())));
    // The frame keeps the fractional size: a page of 595.3 by 841.9 points gets a 596 by 842 image
    // but is still drawn at exactly 72 dpi, not stretched to the edge.
    return image(bytes, size, QRectF(QPointF(0, 0), *natural));
}

QImage PdfPage::image(const QByteArray &bytes, QSize size) {
    return image(bytes, size, QRectF(QPointF(0, 0), QSizeF(size)));
}

QImage PdfPage::image(const QByteArray &bytes, QSize size, const QRectF &frame) {
    if (!isReadablePdf(bytes) || !Raster::isDrawableFrame(frame) || !(frame.width() > 0) || !(frame.height() > 0))
        return {};
    QImage image = Raster::transparentImage(size);
    const std::unique_ptr<Poppler::Document> document = pdfDocument(bytes);
    const std::unique_ptr<Poppler::Page> page = firstPage(document);
    const std::optional<QSizeF> points = page ? pageSize(*page) : std::nullopt;
    if (image.isNull() || !points)
        return {};
    // Clipped as floating point first, so a huge frame never reaches integer coordinates; rounding
    // outwards then keeps partly covered pixels.
    const QRect shown = frame.intersected(QRectF(image.rect())).toAlignedRect().intersected(image.rect());
    // A frame wholly outside the image is no failure: the result is transparent, not null.
    if (shown.isEmpty())
        return image;
    document->setRenderHint(Poppler::Document::IgnorePaperColor);
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    // A point is 1/72 inch, so a page 144 points wide in a frame 288 pixels wide renders at 144
    // dpi. Each axis has its own resolution, which does the stretching.
    const double xResolution = 72 * frame.width() / points->width();
    const double yResolution = 72 * frame.height() / points->height();
    // The page's own pixels start at the frame's corner.
    const QImage rendered = page->renderToImage(xResolution, yResolution, int(std::floor(shown.x() - frame.x())),
                                                int(std::floor(shown.y() - frame.y())), shown.width(), shown.height());
    if (rendered.isNull())
        return {};
    QPainter painter(&image);
    painter.drawImage(shown.topLeft(), ImageBands::converted(rendered, QImage::Format_ARGB32_Premultiplied));
    return image;
}

} // namespace vorla
