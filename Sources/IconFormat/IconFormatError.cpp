#include "IconFormat/IconFormatError.h"

#include <QHashFunctions>

namespace vorla {

namespace {

const char *caseName(IconFormatError::Case which) {
    switch (which) {
    case IconFormatError::Case::malformedColor:
        return "malformedColor";
    case IconFormatError::Case::missingDocument:
        return "missingDocument";
    case IconFormatError::Case::malformedDocument:
        return "malformedDocument";
    case IconFormatError::Case::unencodableDocument:
        return "unencodableDocument";
    case IconFormatError::Case::notABundle:
        return "notABundle";
    case IconFormatError::Case::fileSystem:
        return "fileSystem";
    }
    return "IconFormatError";
}

} // namespace

IconFormatError::IconFormatError(Case which, const QString &text) : m_case(which), m_text(text) {
    m_what = caseName(which);
    if (!text.isEmpty())
        m_what += "(" + text.toUtf8() + ")";
}

size_t qHash(const IconFormatError &error, size_t seed) noexcept {
    return qHashMulti(seed, int(error.errorCase()), error.text());
}

} // namespace vorla
