#include "Platform/SafeRaster.h"

#include "Platform/ArtworkDrawer.h"
#include "Platform/HelperProgram.h"
#include "Platform/Raster.h"

namespace vorla {
namespace {

using Protocol = ArtworkDrawingProtocol;

// Never destroyed: worker threads may still be drawing while the process exits. Its helpers end by themselves when
// their socket closes with our process.
ArtworkDrawer &sharedDrawer() {
    static ArtworkDrawer *const drawer = new ArtworkDrawer(SafeRaster::helperPath(), ArtworkDrawer::standardLimits());
    return *drawer;
}

QImage drawn(Protocol::Request request, std::stop_token stop) {
    if (request.bytes.size() > Raster::maximumByteCount)
        return {};
    // Bitmaps are decoded here; SVG and PDF, whose renderers can crash on hostile input, go to the helper.
    if (const Raster::Format format = Raster::format(request.bytes);
        format != Raster::Format::svg && format != Raster::Format::pdf) {
        switch (request.kind) {
        case Protocol::Kind::naturalSize:
            return Raster::image(request.bytes);
        case Protocol::Kind::stretched:
            return Raster::image(request.bytes, request.size);
        case Protocol::Kind::framed:
            return Raster::image(request.bytes, request.size, request.frame);
        case Protocol::Kind::measure:
            return {};
        }
    }
    if (request.kind != Protocol::Kind::naturalSize && !Raster::fits(request.size))
        return {};
    return sharedDrawer().draw(request, std::move(stop));
}

} // namespace

QImage SafeRaster::image(const QByteArray &bytes, std::stop_token stop) {
    return drawn({Protocol::Kind::naturalSize, {}, {}, bytes}, std::move(stop));
}

QImage SafeRaster::image(const QByteArray &bytes, QSize size, std::stop_token stop) {
    return drawn({Protocol::Kind::stretched, size, {}, bytes}, std::move(stop));
}

QImage SafeRaster::image(const QByteArray &bytes, QSize size, const QRectF &frame, std::stop_token stop) {
    return drawn({Protocol::Kind::framed, size, frame, bytes}, std::move(stop));
}

std::optional<QSizeF> SafeRaster::naturalSize(const QByteArray &bytes, std::stop_token stop) {
    if (bytes.size() > Raster::maximumByteCount)
        return std::nullopt;
    // Reading the size of SVG or PDF already runs their parsers, which hostile files can crash.
    if (const Raster::Format format = Raster::format(bytes);
        format != Raster::Format::svg && format != Raster::Format::pdf)
        return Raster::naturalSize(bytes);
    return sharedDrawer().measure(bytes, std::move(stop));
}

QString SafeRaster::helperPath() {
    return HelperProgram::path(QStringLiteral("vorla-draw"));
}

} // namespace vorla
