/*
 * Finds asset names without regard to case and makes new ones that are still free and fit the byte
 * limit. Lookups go through a hash keyed by the lower-cased name. A new name is tried with rising
 * numbers, shortened to fit each time, and then checked against that hash. It is not added to the
 * hash, so a caller inserts it before asking for the next one.
 */
#include "Editor/AssetNameIndex.h"

#include "Platform/NumberText.h"

namespace vorla {

namespace {

// Counts the bytes without converting: a surrogate pair takes four, and a surrogate without its
// partner counts as three like other units from 0x800 up.
qsizetype utf8Size(QStringView text) {
    qsizetype size = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            size += 4;
            ++i;
        } else {
            size += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        }
    }
    return size;
}

// The text without trailing characters worth at least `excess` bytes of UTF-8, keeping at least `keep` code
// points; a surrogate pair is never split.
QString shortened(const QString &text, qsizetype excess, qsizetype keep) {
    QString result = text;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < result.size(); ++i, ++kept) {
        if (QChar::isHighSurrogate(result[i].unicode()) && i + 1 < result.size() &&
            QChar::isLowSurrogate(result[i + 1].unicode()))
            ++i;
    }
    // Whole characters go, so more than the excess may be lost: "aé" with an excess of 1 becomes
    // "a", two bytes shorter. An excess of zero or less leaves the text as it is.
    while (excess > 0 && kept > keep && !result.isEmpty()) {
        const qsizetype last = result.size() - 1;
        const qsizetype width = QChar::isLowSurrogate(result[last].unicode()) && last > 0 &&
                                        QChar::isHighSurrogate(result[last - 1].unicode())
                                    ? 2
                                    : 1;
        excess -= utf8Size(QStringView(result).sliced(last + 1 - width));
        result.chop(width);
        --kept;
    }
    return result;
}

// base + middle + extension within the byte limit: the base loses characters first, down to one, then the
// extension. The middle (" 2." or ".") is always kept whole.
QString fittedName(const QString &base, const QString &middle, const QString &extension) {
    const qsizetype excess = utf8Size(base) + utf8Size(middle) + utf8Size(extension) - AssetNameIndex::maximumNameBytes;
    if (excess <= 0)
        return base + middle + extension;
    // For a base of 300 ASCII letters, " 2." and "png", the excess is 306 - 255 = 51: the base
    // keeps 249 letters, nothing remains to cut, and the extension stays whole.
    const QString shortBase = shortened(base, excess, 1);
    const qsizetype remaining = excess - (utf8Size(base) - utf8Size(shortBase));
    return shortBase + middle + shortened(extension, remaining, 0);
}

} // namespace

AssetNameIndex::AssetNameIndex(const std::map<AssetName, QByteArray> &assets) {
    m_byLowerCase.reserve(qsizetype(assets.size()));
    for (const auto &[name, data] : assets)
        insert(name);
}

AssetNameIndex::SplitName AssetNameIndex::split(const QString &name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return SplitName{name, QString()};
    return SplitName{name.first(dot), name.sliced(dot + 1)};
}

std::optional<AssetName> AssetNameIndex::find(const QString &name) const {
    const auto found = m_byLowerCase.constFind(name.toLower());
    if (found == m_byLowerCase.cend())
        return std::nullopt;
    return *found;
}

void AssetNameIndex::insert(const AssetName &name) {
    // The first spelling inserted wins; a later one that differs only in case is ignored, which
    // lets find return the first in map order.
    const QString key = name.rawValue.toLower();
    if (!m_byLowerCase.contains(key))
        m_byLowerCase.insert(key, name);
}

AssetName AssetNameIndex::unique(const QString &base, const QString &extension) {
    // The NUL between the parts keeps pairs such as ("ab", "c") and ("a", "bc") from sharing a
    // counter.
    const QString key = base.toLower() + QChar(u'\0') + extension.toLower();
    for (qsizetype number = m_nextNumber.value(key, 1);; ++number) {
        const QString middle = number == 1 ? QStringLiteral(".") : u' ' + NumberText::shortest(double(number)) + u'.';
        const QString candidate = fittedName(base, middle, extension);
        // The check comes after the shortening, since two long bases may become the same name only
        // once they are cut.
        if (!m_byLowerCase.contains(candidate.toLower())) {
            m_nextNumber.insert(key, number);
            return AssetName(candidate);
        }
    }
}

} // namespace vorla
