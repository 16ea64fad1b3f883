#pragma once

#include <QByteArrayView>
#include <QString>

namespace vorla {

// Whether bytes hold a whole PNG file, judged from its chunk structure without decoding: the signature, an
// image header first, image data, and the end chunk, every chunk length within the bytes. A tool that was
// cut off or wrote something else fails this, so its output is never taken for a rendered image.
class PngStructure {
public:
    static bool isComplete(QByteArrayView bytes);
    // The same for a file, read through a memory map; false when it cannot be read.
    static bool isCompleteFile(const QString &path);
};

} // namespace vorla
