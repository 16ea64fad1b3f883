#include "Platform/Raster.h"

#include "Platform/ImageBands.h"
#include "Platform/PictureCost.h"
#include "Platform/PlatformColor.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QLibrary>
#include <QPainter>
#include <QRegularExpression>

#include <cairo.h>
#include <libheif/heif.h>
// GLib names a struct member after one of Qt's keywords.
#pragma push_macro("signals")
#undef signals
#include <librsvg/rsvg.h>
#pragma pop_macro("signals")

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <mutex>

namespace vorla {
namespace {

// Frames beyond this many pixels from the image are refused: the drawing surface works in 24.8 fixed point.
constexpr double maximumFrameCoordinate = 1.0e6;

bool startsWith(const QByteArray &bytes, std::string_view prefix) {
    return bytes.size() >= qsizetype(prefix.size()) && std::equal(prefix.begin(), prefix.end(), bytes.constData());
}

bool looksLikeXml(const QByteArray &bytes) {
    qsizetype index = startsWith(bytes, "\xEF\xBB\xBF") ? 3 : 0;
    while (index < bytes.size() && QChar::isSpace(uchar(bytes[index])))
        ++index;
    return index < bytes.size() && bytes[index] == '<';
}

bool isHeifBrand(const QByteArray &brand) {
    static const QByteArray brands[] = {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1"};
    return std::find(std::begin(brands), std::end(brands), brand) != std::end(brands);
}

// Pictures are shown in sRGB; a picture that says nothing about its colours is taken as sRGB. Both conversions work
// in the decoded picture's own pixels where they can, so that an 8-bit picture costs its decoding alone.
QImage inSRGB(QImage image) {
    if (image.isNull())
        return {};
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb))
        image.convertToColorSpace(QColorSpace::SRgb);
    ImageBands::convert(image, QImage::Format_ARGB32_Premultiplied);
    image.setColorSpace(QColorSpace::SRgb);
    return image;
}

// --- SVG through librsvg ---

struct RsvgHandleDeleter {
    void operator()(RsvgHandle *handle) const { g_object_unref(handle); }
};
using SvgHandle = std::unique_ptr<RsvgHandle, RsvgHandleDeleter>;

// No base file is given, so librsvg loads nothing from outside the bytes.
SvgHandle svgHandle(const QByteArray &bytes) {
    const QByteArray text = Raster::svgWithDisplayP3ColorsAsSRGB(bytes);
    GError *error = nullptr;
    RsvgHandle *handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8 *>(text.constData()), gsize(text.size()), &error);
    if (error)
        g_error_free(error);
    if (handle)
        rsvg_handle_set_dpi(handle, 96);
    return SvgHandle(handle);
}

std::optional<QSizeF> svgNaturalSize(RsvgHandle *handle) {
    double width = 0, height = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 && height > 0 &&
        std::isfinite(width) && std::isfinite(height))
        return QSizeF(width, height);
    gboolean hasViewBox = false;
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
    if (hasViewBox && viewBox.width > 0 && viewBox.height > 0 && std::isfinite(viewBox.width) &&
        std::isfinite(viewBox.height))
        return QSizeF(viewBox.width, viewBox.height);
    return std::nullopt;
}

// librsvg draws straight into the image's pixels: Qt's premultiplied ARGB32 is cairo's ARGB32 layout.
bool drawSvg(RsvgHandle *handle, QImage &image, const QRectF &frame) {
    if (image.bytesPerLine() != cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, image.width()))
        return false;
    cairo_surface_t *surface = cairo_image_surface_create_for_data(image.bits(), CAIRO_FORMAT_ARGB32, image.width(),
                                                                   image.height(), int(image.bytesPerLine()));
    bool drawn = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    if (drawn) {
        cairo_t *cr = cairo_create(surface);
        const RsvgRectangle viewport{frame.x(), frame.y(), frame.width(), frame.height()};
        GError *error = nullptr;
        drawn = rsvg_handle_render_document(handle, cr, &viewport, &error) && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        if (error)
            g_error_free(error);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(surface);
    return drawn;
}

// --- PNG, JPEG and TIFF through Qt ---

QByteArray qtFormatName(Raster::Format format) {
    switch (format) {
    case Raster::Format::png:
        return "png";
    case Raster::Format::jpeg:
        return "jpeg";
    case Raster::Format::tiff:
        return "tiff";
    default:
        return {};
    }
}

// The reader is told the format, so it never guesses one (QtSvg in particular never sees artwork).
std::optional<QSizeF> qtNaturalSize(const QByteArray &bytes, Raster::Format format) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, qtFormatName(format));
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (size.isEmpty())
        return std::nullopt;
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return QSizeF(size);
}

// Qt's readers refuse pictures above 128 MiB by default, which a phone's photo exceeds. Sizes are checked
// against our own limit before anything is decoded, so let Qt go as far as that limit in the deepest pixels it
// decodes into: 16 bytes for a floating-point TIFF, 8 for a 16-bit PNG such as design tools write.
void widenQtAllocationLimit() {
    static std::once_flag widened;
    std::call_once(widened, [] {
        const qint64 megabytes = Raster::maximumPixelCount * 16 / (1024 * 1024) + 1;
        if (QImageReader::allocationLimit() < megabytes)
            QImageReader::setAllocationLimit(int(megabytes));
    });
}

// The picture turned and mirrored as its file says, in Qt's order: a quarter turn back alone, else the mirroring (in
// its own pixels) and then a quarter turn.
QImage oriented(QImage picture, QImageIOHandler::Transformations orientation) {
    if (picture.isNull() || orientation == QImageIOHandler::TransformationNone)
        return picture;
    if (orientation == QImageIOHandler::TransformationRotate270)
        return picture.transformed(QTransform().rotate(270));
    picture.mirror(orientation & QImageIOHandler::TransformationMirror,
                   orientation & QImageIOHandler::TransformationFlip);
    if (orientation & QImageIOHandler::TransformationRotate90)
        return picture.transformed(QTransform().rotate(90));
    return picture;
}

// A picture larger than `longestSide` is scaled down by the reader itself, which JPEG does while decoding. Its
// orientation is applied once it is 8-bit: turned as decoded, a floating-point picture took a second copy of its
// 16 bytes a pixel.
QImage qtImage(const QByteArray &bytes, Raster::Format format, int longestSide = 0) {
    if (!PictureCost::isBoundedByPixels(bytes))
        return {};
    widenQtAllocationLimit();
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, qtFormatName(format));
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    const QImageIOHandler::Transformations orientation = reader.transformation();
    if (!Raster::fits(size))
        return {};
    if (longestSide > 0 && std::max(size.width(), size.height()) > longestSide) {
        reader.setScaledSize(size.scaled(longestSide, longestSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        // The JPEG reader smooths only at a high quality: below it, it picks pixels and decodes coarsely.
        reader.setQuality(100);
    }
    QImage image;
    if (!reader.read(&image))
        return {};
    return oriented(inSRGB(std::move(image)), orientation);
}

// --- HEIC through libheif ---

// libheif is opened on the first HEIC picture instead of being linked: it brings its codecs along (x265, aom,
// dav1d, de265), and loading those would cost every process that uses Raster at its start, the renderer tool at
// every image, though few pictures are HEIC. The functions are taken by their declared types, so a call through
// them is checked as a direct one would be.
#define VORLA_HEIF_FUNCTIONS(X)                                                                                        \
    X(heif_init)                                                                                                       \
    X(heif_context_alloc)                                                                                              \
    X(heif_context_free)                                                                                               \
    X(heif_context_set_maximum_image_size_limit)                                                                       \
    X(heif_context_read_from_memory_without_copy)                                                                      \
    X(heif_context_get_primary_image_handle)                                                                           \
    X(heif_image_handle_release)                                                                                       \
    X(heif_image_handle_get_width)                                                                                     \
    X(heif_image_handle_get_height)                                                                                    \
    X(heif_image_handle_get_color_profile_type)                                                                        \
    X(heif_image_handle_get_raw_color_profile_size)                                                                    \
    X(heif_image_handle_get_raw_color_profile)                                                                         \
    X(heif_image_handle_get_nclx_color_profile)                                                                        \
    X(heif_nclx_color_profile_free)                                                                                    \
    X(heif_decode_image)                                                                                               \
    X(heif_image_release)                                                                                              \
    X(heif_image_get_plane_readonly)                                                                                   \
    X(heif_image_get_width)                                                                                            \
    X(heif_image_get_height)

struct HeifLibrary {
#define VORLA_HEIF_POINTER(name) decltype(&::name) name = nullptr;
    VORLA_HEIF_FUNCTIONS(VORLA_HEIF_POINTER)
#undef VORLA_HEIF_POINTER
};

// Null when libheif cannot be opened or lacks a function: HEIC pictures then give no image.
const HeifLibrary *heif() {
    static const std::optional<HeifLibrary> library = []() -> std::optional<HeifLibrary> {
        // Never unloaded: the functions stay valid for the life of the process.
        QLibrary file(QStringLiteral("heif"), 1);
        if (!file.load())
            return std::nullopt;
        HeifLibrary functions;
        bool complete = true;
#define VORLA_HEIF_RESOLVE(name)                                                                                       \
    functions.name = reinterpret_cast<decltype(functions.name)>(file.resolve(#name));                                  \
    complete = complete && functions.name;
        VORLA_HEIF_FUNCTIONS(VORLA_HEIF_RESOLVE)
#undef VORLA_HEIF_RESOLVE
        if (!complete)
            return std::nullopt;
        functions.heif_init(nullptr);
        return functions;
    }();
    return library ? &*library : nullptr;
}
#undef VORLA_HEIF_FUNCTIONS

// Only what heif() made is ever released, so the library is there.
struct HeifContextDeleter {
    void operator()(heif_context *context) const { heif()->heif_context_free(context); }
};
struct HeifHandleDeleter {
    void operator()(heif_image_handle *handle) const { heif()->heif_image_handle_release(handle); }
};
struct HeifImageDeleter {
    void operator()(heif_image *image) const { heif()->heif_image_release(image); }
};
using HeifContext = std::unique_ptr<heif_context, HeifContextDeleter>;
using HeifHandle = std::unique_ptr<heif_image_handle, HeifHandleDeleter>;
using HeifImage = std::unique_ptr<heif_image, HeifImageDeleter>;

// The context keeps pointers into `bytes`, which must outlive it.
std::pair<HeifContext, HeifHandle> heifPrimaryImage(const QByteArray &bytes) {
    if (!PictureCost::isBoundedByPixels(bytes))
        return {};
    const HeifLibrary *library = heif();
    HeifContext context(library ? library->heif_context_alloc() : nullptr);
    if (!context)
        return {};
    const int largestSide = int(std::sqrt(double(Raster::maximumPixelCount)));
    library->heif_context_set_maximum_image_size_limit(context.get(), largestSide);
    const heif_error read = library->heif_context_read_from_memory_without_copy(context.get(), bytes.constData(),
                                                                                size_t(bytes.size()), nullptr);
    heif_image_handle *handle = nullptr;
    if (read.code != heif_error_Ok ||
        library->heif_context_get_primary_image_handle(context.get(), &handle).code != heif_error_Ok)
        return {};
    return {std::move(context), HeifHandle(handle)};
}

QColorSpace heifColorSpace(const HeifLibrary &library, const heif_image_handle *handle) {
    const size_t iccSize = library.heif_image_handle_get_raw_color_profile_size(handle);
    if (library.heif_image_handle_get_color_profile_type(handle) != heif_color_profile_type_not_present &&
        iccSize > 0) {
        QByteArray icc(qsizetype(iccSize), Qt::Uninitialized);
        if (library.heif_image_handle_get_raw_color_profile(handle, icc.data()).code == heif_error_Ok) {
            const QColorSpace space = QColorSpace::fromIccProfile(icc);
            if (space.isValid())
                return space;
        }
    }
    heif_color_profile_nclx *nclx = nullptr;
    if (library.heif_image_handle_get_nclx_color_profile(handle, &nclx).code == heif_error_Ok && nclx) {
        const bool displayP3 = nclx->color_primaries == heif_color_primaries_SMPTE_EG_432_1;
        library.heif_nclx_color_profile_free(nclx);
        if (displayP3)
            return QColorSpace::DisplayP3;
    }
    return QColorSpace::SRgb;
}

std::optional<QSizeF> heifNaturalSize(const QByteArray &bytes) {
    const auto [context, handle] = heifPrimaryImage(bytes);
    if (!handle)
        return std::nullopt;
    const HeifLibrary &library = *heif();
    const QSize size(library.heif_image_handle_get_width(handle.get()),
                     library.heif_image_handle_get_height(handle.get()));
    if (size.isEmpty())
        return std::nullopt;
    return QSizeF(size);
}

QImage heifImage(const QByteArray &bytes) {
    const auto [context, handle] = heifPrimaryImage(bytes);
    if (!handle)
        return {};
    const HeifLibrary &library = *heif();
    const QSize size(library.heif_image_handle_get_width(handle.get()),
                     library.heif_image_handle_get_height(handle.get()));
    if (!Raster::fits(size))
        return {};
    heif_image *decoded = nullptr;
    if (library.heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr)
            .code != heif_error_Ok)
        return {};
    const HeifImage pixels(decoded);
    int stride = 0;
    const uint8_t *plane = library.heif_image_get_plane_readonly(pixels.get(), heif_channel_interleaved, &stride);
    const QSize decodedSize(library.heif_image_get_width(pixels.get(), heif_channel_interleaved),
                            library.heif_image_get_height(pixels.get(), heif_channel_interleaved));
    if (!plane || !Raster::fits(decodedSize) || stride < decodedSize.width() * 4)
        return {};
    QImage image(plane, decodedSize.width(), decodedSize.height(), stride, QImage::Format_RGBA8888);
    image.setColorSpace(heifColorSpace(library, handle.get()));
    // The one copy, made by the conversion, outlives libheif's buffer; the rest is done in its pixels.
    return inSRGB(ImageBands::converted(image, QImage::Format_ARGB32));
}

// --- Pictures of any kind ---

QImage pictureImage(const QByteArray &bytes, Raster::Format format) {
    if (format == Raster::Format::heic)
        return heifImage(bytes);
    return qtImage(bytes, format);
}

// How many times a side of `natural` pixels halves and still covers `drawn` pixels.
int halvings(int natural, double drawn) {
    int count = 0;
    while (natural >= 2 * drawn && natural > 1) {
        natural = (natural + 1) / 2;
        ++count;
    }
    return count;
}

// The picture's pixels to draw over a frame of `drawn` pixels, and the part of them that holds the whole picture: a
// side halved from an odd count of pixels ends in a pixel that holds only half a pixel's worth of it.
struct ShrunkPicture {
    QImage pixels;
    QRectF whole;
};

// Drawing a picture many times larger than its frame samples a few of its pixels and aliases its fine detail, so it is
// first halved, averaging its pixels, along each side that stays at least as large as the frame's: what is left to
// the drawing's filtering is less than a halving. JPEG takes the halvings both sides share while it decodes, at a
// fraction of the cost.
ShrunkPicture shrunkPicture(const QByteArray &bytes, Raster::Format format, QSizeF drawn) {
    ShrunkPicture picture;
    if (const auto natural = format == Raster::Format::jpeg ? qtNaturalSize(bytes, format) : std::nullopt) {
        const int both =
            std::min(halvings(int(natural->width()), drawn.width()), halvings(int(natural->height()), drawn.height()));
        const int longestSide = int(std::max(natural->width(), natural->height()));
        picture.pixels = qtImage(bytes, format, both > 0 ? (longestSide + (1 << both) - 1) >> both : 0);
    } else {
        picture.pixels = pictureImage(bytes, format);
    }
    picture.whole = QRectF(picture.pixels.rect());
    for (;;) {
        Qt::Orientations sides;
        if (halvings(picture.pixels.width(), drawn.width()) > 0)
            sides |= Qt::Horizontal;
        if (halvings(picture.pixels.height(), drawn.height()) > 0)
            sides |= Qt::Vertical;
        if (!sides || picture.pixels.isNull())
            return picture;
        picture.pixels = ImageBands::halved(picture.pixels, sides);
        picture.whole.setWidth(picture.whole.width() / (sides & Qt::Horizontal ? 2 : 1));
        picture.whole.setHeight(picture.whole.height() / (sides & Qt::Vertical ? 2 : 1));
    }
}

QImage drawnPicture(const ShrunkPicture &picture, QSize size, const QRectF &frame) {
    QImage image = Raster::transparentImage(size);
    if (image.isNull() || picture.pixels.isNull())
        return {};
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    ImageBands::draw(painter, frame, picture.pixels, picture.whole);
    return image;
}

// --- Display P3 colour functions ---

// A CSS number or percentage, read without the user's locale; percentages are fractions of one.
std::optional<double> cssFraction(QStringView text) {
    const QByteArray latin = text.toLatin1();
    const char *begin = latin.constData();
    const char *end = begin + latin.size();
    double scale = 1;
    if (begin != end && end[-1] == '%') {
        --end;
        scale = 0.01;
    }
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0;
    const auto [rest, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || rest != end || begin == end || !std::isfinite(value))
        return std::nullopt;
    return value * scale;
}

QString hexByte(double fraction) {
    const int value = int(std::lround(std::clamp(fraction, 0.0, 1.0) * 255));
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0'));
}

std::optional<QString> srgbHex(const QRegularExpressionMatch &match) {
    double p3[3];
    for (int i = 0; i < 3; ++i) {
        const auto component = cssFraction(match.capturedView(i + 1));
        if (!component)
            return std::nullopt;
        p3[i] = *component;
    }
    double alpha = 1;
    if (match.hasCaptured(4)) {
        const auto value = cssFraction(match.capturedView(4));
        if (!value)
            return std::nullopt;
        alpha = std::clamp(*value, 0.0, 1.0);
    }
    const auto color = PlatformColor::make(PlatformColor::Space::extendedDisplayP3, {p3[0], p3[1], p3[2], 1});
    if (!color)
        return std::nullopt;
    const QList<double> srgb = color->converted(PlatformColor::Space::sRGB).components();
    QString hex = QStringLiteral("#") + hexByte(srgb[0]) + hexByte(srgb[1]) + hexByte(srgb[2]);
    if (alpha < 1)
        hex += hexByte(alpha);
    return hex;
}

} // namespace

Raster::Format Raster::format(const QByteArray &bytes) {
    if (startsWith(bytes, "\x89PNG\r\n\x1A\n"))
        return Format::png;
    if (startsWith(bytes, "\xFF\xD8\xFF"))
        return Format::jpeg;
    if (startsWith(bytes, std::string_view("II*\0", 4)) || startsWith(bytes, std::string_view("MM\0*", 4)))
        return Format::tiff;
    if (bytes.size() >= 12 && bytes.mid(4, 4) == "ftyp" && isHeifBrand(bytes.mid(8, 4)))
        return Format::heic;
    if (startsWith(bytes, "%PDF-"))
        return Format::pdf;
    if (looksLikeXml(bytes))
        return Format::svg;
    return Format::unknown;
}

bool Raster::isPicture(Format format) {
    return format == Format::png || format == Format::jpeg || format == Format::tiff || format == Format::heic;
}

QImage Raster::transparentImage(QSize size) {
    if (!fits(size))
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    image.setColorSpace(QColorSpace::SRgb);
    return image;
}

bool Raster::isDrawableFrame(const QRectF &frame) {
    const double values[] = {frame.x(), frame.y(), frame.width(), frame.height()};
    return std::all_of(std::begin(values), std::end(values),
                       [](double v) { return std::isfinite(v) && std::abs(v) <= maximumFrameCoordinate; });
}

bool Raster::fits(QSize size) {
    return size.width() > 0 && size.height() > 0 && size.width() <= maximumSide && size.height() <= maximumSide &&
           qint64(size.width()) * size.height() <= maximumPixelCount;
}

std::optional<QSizeF> Raster::naturalSize(const QByteArray &bytes) {
    if (bytes.size() > maximumByteCount || !PictureCost::isBoundedByPixels(bytes))
        return std::nullopt;
    switch (const Format kind = format(bytes)) {
    case Format::svg: {
        const SvgHandle handle = svgHandle(bytes);
        return handle ? svgNaturalSize(handle.get()) : std::nullopt;
    }
    case Format::heic:
        return heifNaturalSize(bytes);
    case Format::pdf:
    case Format::unknown:
        return std::nullopt;
    default:
        return qtNaturalSize(bytes, kind);
    }
}

QImage Raster::image(const QByteArray &bytes) {
    if (bytes.size() > maximumByteCount)
        return {};
    const Format kind = format(bytes);
    if (kind == Format::unknown || kind == Format::pdf)
        return {};
    if (kind != Format::svg)
        return pictureImage(bytes, kind);
    const SvgHandle handle = svgHandle(bytes);
    if (!handle)
        return {};
    const auto natural = svgNaturalSize(handle.get());
    if (!natural || natural->width() > maximumSide || natural->height() > maximumSide)
        return {};
    const QSize size(int(std::ceil(natural->width())), int(std::ceil(natural->height())));
    QImage image = transparentImage(size);
    if (image.isNull() || !drawSvg(handle.get(), image, QRectF(QPointF(0, 0), *natural)))
        return {};
    return image;
}

QImage Raster::picture(const QByteArray &bytes, int longestSide) {
    if (bytes.size() > maximumByteCount || longestSide <= 0)
        return {};
    const Format kind = format(bytes);
    if (kind == Format::heic) {
        const QImage full = heifImage(bytes);
        if (full.isNull() || std::max(full.width(), full.height()) <= longestSide)
            return full;
        return full.scaled(longestSide, longestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (kind == Format::svg || kind == Format::pdf || kind == Format::unknown)
        return {};
    return qtImage(bytes, kind, longestSide);
}

QImage Raster::image(const QByteArray &bytes, QSize size) {
    return image(bytes, size, QRectF(QPointF(0, 0), QSizeF(size)));
}

QImage Raster::image(const QByteArray &bytes, QSize size, const QRectF &frame) {
    if (bytes.size() > maximumByteCount || !fits(size) || !isDrawableFrame(frame))
        return {};
    const Format kind = format(bytes);
    if (kind == Format::unknown || kind == Format::pdf)
        return {};
    if (kind != Format::svg)
        return drawnPicture(shrunkPicture(bytes, kind, frame.normalized().size().expandedTo(QSizeF(1, 1))), size,
                            frame);
    const SvgHandle handle = svgHandle(bytes);
    if (!handle)
        return {};
    QImage image = transparentImage(size);
    if (image.isNull() || !drawSvg(handle.get(), image, frame))
        return {};
    return image;
}

QByteArray Raster::svgWithDisplayP3ColorsAsSRGB(const QByteArray &svg) {
    static const QRegularExpression colorFunction(
        QStringLiteral(R"(color\(\s*display-p3\s+([^\s/)]+)\s+([^\s/)]+)\s+([^\s/)]+)\s*(?:/\s*([^\s/)]+)\s*)?\))"),
        QRegularExpression::CaseInsensitiveOption);
    if (format(svg) != Format::svg || !(svg.contains("p3") || svg.contains("P3")))
        return svg;
    // Read as Latin-1 so that every character is one byte: offsets stay byte offsets and bytes that are not
    // UTF-8 pass through untouched.
    const QString text = QString::fromLatin1(svg);
    QByteArray result;
    qsizetype copied = 0;
    for (auto it = colorFunction.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const auto hex = srgbHex(match);
        if (!hex)
            continue;
        result += QByteArrayView(svg).sliced(copied, match.capturedStart() - copied);
        result += hex->toLatin1();
        copied = match.capturedEnd();
    }
    if (copied == 0)
        return svg;
    result += QByteArrayView(svg).sliced(copied);
    return result;
}

} // namespace vorla
