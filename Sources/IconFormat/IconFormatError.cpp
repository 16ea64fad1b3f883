/*
 * Turns an error case and its optional text into two strings for the Error base: a sentence for
 * text() and a compact form for what().
 */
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
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // when a new case is not handled.
    return "IconFormatError";
}

// A given text wins even for the two cases with a fixed sentence; the other four keep an empty
// text empty.
QString caseText(IconFormatError::Case which, const QString &text) {
    if (!text.isEmpty())
        return text;
    switch (which) {
    case IconFormatError::Case::missingDocument:
        return QStringLiteral("The icon has no \"icon.json\" file.");
    case IconFormatError::Case::notABundle:
        return QStringLiteral("The item is not an icon folder.");
    default:
        return text;
    }
}

// Works from the text as passed, not the fixed sentence: malformedColor with "x" gives
// "malformedColor(x)", missingDocument without text just its name.
QByteArray caseWhat(IconFormatError::Case which, const QString &text) {
    QByteArray what = caseName(which);
    if (!text.isEmpty())
        what += "(" + text.toUtf8() + ")";
    return what;
}

} // namespace

IconFormatError::IconFormatError(Case which, const QString &text)
    : Error(caseText(which, text), caseWhat(which, text)), m_case(which) {}

// Uses the two values equality compares; newVersionKept is in neither.
size_t qHash(const IconFormatError &error, size_t seed) noexcept {
    return qHashMulti(seed, int(error.errorCase()), error.text());
}

} // namespace vorla
