/*
 * Walks the chunks of a PNG from the signature to the end chunk, checking each length against the
 * bytes left before stepping over it. The file variant maps the file and hands the bytes to the
 * same walk.
 */
#include "Rendering/PngStructure.h"

#include <QFile>
#include <QtEndian>

namespace vorla {

namespace {

constexpr char signature[] = "\x89PNG\r\n\x1a\n";
// Leaves out the literal's closing zero byte, the ninth in the array.
constexpr qsizetype signatureLength = 8;
// Length, type and checksum around every chunk's data.
constexpr qsizetype chunkOverhead = 12;
constexpr quint32 imageHeaderLength = 13;

} // namespace

bool PngStructure::isComplete(QByteArrayView bytes) {
    if (bytes.size() < signatureLength || bytes.first(signatureLength) != QByteArrayView(signature, signatureLength))
        return false;
    qsizetype offset = signatureLength;
    bool first = true;
    bool sawImageData = false;
    while (bytes.size() - offset >= chunkOverhead) {
        const quint32 length = qFromBigEndian<quint32>(bytes.data() + offset);
        const QByteArrayView type = bytes.sliced(offset + 4, 4);
        // The loop condition keeps the right side from going negative. In 60 bytes, the chunk at
        // offset 8 may hold at most 40 bytes of data.
        if (qsizetype(length) > bytes.size() - offset - chunkOverhead)
            return false;
        if (first) {
            if (type != "IHDR" || length != imageHeaderLength)
                return false;
            const quint32 width = qFromBigEndian<quint32>(bytes.data() + offset + 8);
            const quint32 height = qFromBigEndian<quint32>(bytes.data() + offset + 12);
            if (width == 0 || height == 0)
                return false;
            first = false;
        }
        if (type == "IDAT")
            sawImageData = true;
        if (type == "IEND")
            return sawImageData;
        // After the 13-byte header at offset 8, the next chunk starts at 33.
        offset += chunkOverhead + qsizetype(length);
    }
    return false;
}

bool PngStructure::isCompleteFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // An empty file cannot be mapped and is no PNG.
    if (file.size() == 0)
        return false;
    const uchar *mapped = file.map(0, file.size());
    if (!mapped)
        return isComplete(file.readAll());
    // The mapping lasts only as long as `file`, so the check finishes before returning.
    return isComplete(QByteArrayView(mapped, file.size()));
}

} // namespace vorla
