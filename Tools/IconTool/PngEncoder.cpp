#include "Tools/IconTool/PngEncoder.h"

#include "Tools/IconTool/IconToolError.h"

#include <png.h>

#include <new>

namespace vorla {
namespace {

void append(png_structp png, png_bytep data, size_t length) {
    bool appended = true;
    try {
        static_cast<QByteArray *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), qsizetype(length));
    } catch (const std::bad_alloc &) {
        appended = false;
    }
    // Outside the handler: png_error leaves by longjmp.
    if (!appended)
        png_error(png, "out of memory");
}

void flush(png_structp) {}

// libpng reports a failure by a longjmp back into this function, so nothing here needs destroying on the way out
// but libpng's own structures.
bool write(const QImage &rgba, QByteArray *bytes) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, bytes, append, flush);
    png_set_IHDR(png, info, png_uint_32(rgba.width()), png_uint_32(rgba.height()), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    for (int y = 0; y < rgba.height(); ++y)
        png_write_row(png, rgba.constScanLine(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

QByteArray PngEncoder::encode(const QImage &image) {
    // Bytes in the order red, green, blue, alpha, as PNG stores them.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    QByteArray bytes;
    if (rgba.isNull() || !write(rgba, &bytes))
        throw IconToolError(IconToolError::Case::output, QStringLiteral("cannot encode the PNG"));
    return bytes;
}

} // namespace vorla
