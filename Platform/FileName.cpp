/*
 * Converts names between the disk's bytes and QString so that decoding and then encoding gives the
 * same bytes back, and answers questions about names by their text. decode takes one well-formed
 * UTF-8 sequence at a time, and one escape for each byte that starts none; encode reverses this
 * and runs decode over its own result as proof. Only absolute asks the system for anything, the
 * current folder, whose bytes go through decode before the path is joined on.
 */
#include "Platform/FileName.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace vorla {

namespace {

// Escapes start at byte 0x80, as a lower byte is always valid by itself. They lie among the low
// surrogates, which well-formed UTF-8 never yields alone.
constexpr char16_t firstEscape = 0xDC80;
constexpr char16_t lastEscape = 0xDCFF;

bool isEscape(QChar c) {
    return c.unicode() >= firstEscape && c.unicode() <= lastEscape;
}

// The code point of the well-formed UTF-8 sequence at the start of `bytes` and its length, or none (a stray
// continuation byte, a cut-off or overlong sequence, a surrogate, beyond U+10FFFF).
std::optional<std::pair<char32_t, qsizetype>> utf8Sequence(QByteArrayView bytes) {
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    // Needs at least one byte, which the loop in decode ensures.
    const unsigned char lead = byte(0);
    qsizetype length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (lead < 0x80)
        return std::pair<char32_t, qsizetype>{lead, 1};
    // 0xC0 and 0xC1 could only begin overlong forms, so they are no lead bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        least = 0x10000;
    } else {
        return std::nullopt;
    }
    if (bytes.size() < length)
        return std::nullopt;
    for (qsizetype i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return std::nullopt;
        // Each continuation byte adds six bits: C3 A9 starts with 3 and gives 3 * 64 + 0x29 =
        // 0xE9.
        value = (value << 6) | (byte(i) & 0x3F);
    }
    // Surrogates must fail here: ED B2 80 would give U+DC80, the very escape that stands for the
    // single byte 0x80.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return std::pair<char32_t, qsizetype>{value, length};
}

} // namespace

QString FileName::decode(QByteArrayView native) {
    QString name;
    name.reserve(native.size());
    while (!native.isEmpty()) {
        if (const auto sequence = utf8Sequence(native)) {
            const char32_t codePoint = sequence->first;
            name.append(QStringView(QChar::fromUcs4(codePoint)));
            native = native.sliced(sequence->second);
        } else {
            // Only one byte is used up, so what follows is tried afresh: E2 82 41 becomes U+DCE2,
            // U+DC82 and "A".
            name.append(QChar(char16_t(0xDC00 + static_cast<unsigned char>(native.front()))));
            native = native.sliced(1);
        }
    }
    return name;
}

std::optional<QByteArray> FileName::encode(QStringView name) {
    QByteArray native;
    native.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (isEscape(c)) {
            native.append(char(c.unicode() - 0xDC00));
            continue;
        }
        if (c.isLowSurrogate() || (c.isHighSurrogate() && (i + 1 == name.size() || !name[i + 1].isLowSurrogate())))
            return std::nullopt;
        // A pair is converted as a whole, since neither half has a UTF-8 form of its own.
        const qsizetype length = c.isHighSurrogate() ? 2 : 1;
        native.append(name.sliced(i, length).toUtf8());
        i += length - 1;
    }
    // U+DCC3 U+DCA9 would write C3 A9, which decode reads as U+00E9, so that name is refused.
    if (decode(native) != name)
        return std::nullopt;
    return native;
}

QString FileName::absolute(const QString &path) {
    if (QDir::isAbsolutePath(path))
        return QDir::cleanPath(path);
    const std::unique_ptr<char, decltype(&::free)> current(::getcwd(nullptr, 0), ::free);
    // Without a current folder (removed meanwhile) the path cannot be resolved: it stays as given.
    if (!current)
        return path;
    return QDir::cleanPath(decode(current.get()) + QLatin1Char('/') + path);
}

QString FileName::displayed(QStringView name) {
    QString shown = name.toString();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // The low half of a pair is a character's, not an escape.
        if (shown[i].isHighSurrogate())
            ++i;
        else if (isEscape(shown[i]))
            shown[i] = QChar::ReplacementCharacter;
    }
    return shown;
}

std::optional<QString> FileName::refusalText(QStringView name, int error) {
    if (error == ENAMETOOLONG)
        return QCoreApplication::translate("FileName", "The name is too long for this disk.");
    // Both errors have other causes too, so the name's characters decide.
    if (error != ENOENT && error != EINVAL)
        return std::nullopt;
    return reservedCharacterRefusal(name);
}

std::optional<QString> FileName::reservedCharacterRefusal(QStringView name) {
    static constexpr QStringView refused = u"\"*:<>?\\|";
    if (std::none_of(name.begin(), name.end(), [](QChar c) { return refused.contains(c); }))
        return std::nullopt;
    return QCoreApplication::translate("FileName", "The name can't be used on this disk, which doesn't allow "
                                                   "\" * : < > ? \\ | in names");
}

QByteArray FileName::cut(const QByteArray &name, qsizetype bytes) {
    // name[end] is the first byte dropped: cutting 61 C3 A9 to two bytes meets A9, steps back once
    // and keeps 61 alone.
    qsizetype end = std::clamp<qsizetype>(bytes, 0, name.size());
    // A byte 10xxxxxx continues a character; a character is at most four bytes.
    if (end < name.size())
        for (int step = 0; step < 3 && end > 0 && (uchar(name[end]) & 0xc0) == 0x80; ++step)
            --end;
    return name.left(end);
}

// The added slash keeps "/a/bc" out of "/a/b"; the root already ends in one.
bool FileName::isWithin(const QString &path, const QString &folder) {
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

} // namespace vorla
