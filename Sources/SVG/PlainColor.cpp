#include "SVG/PlainColor.h"

#include "Platform/NumberText.h"
#include "SVG/SVGNumber.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vorla {

namespace {

// Group 1 is the property and its separator, group 2 the colour. Not anchored at a word start, so
// "background-color:" and "data-fill=" match through their ends.
const QRegularExpression &plainColorPattern() {
    static const QRegularExpression pattern = [] {
        QRegularExpression compiled(
            QStringLiteral(R"(((?:fill|stroke|stop-color|flood-color|lighting-color|color)\s*(?:=\s*["']|:)\s*))"
                           R"((#[0-9a-fA-F]{3,8}(?![0-9a-fA-F])|rgba?\([^)]*\)))"));
        compiled.optimize();
        return compiled;
    }();
    return pattern;
}

std::optional<PlainColor> hexColor(QStringView digits) {
    if (digits.size() != 3 && digits.size() != 6)
        return std::nullopt;
    const auto isHexDigit = [](QChar character) {
        return character.unicode() < 0x80 && std::isxdigit(character.unicode());
    };
    if (!std::all_of(digits.begin(), digits.end(), isHexDigit))
        return std::nullopt;
    QByteArray hex = digits.toLatin1();
    if (hex.size() == 3)
        hex = QByteArray(2, hex[0]) + QByteArray(2, hex[1]) + QByteArray(2, hex[2]);
    const QByteArray bytes = QByteArray::fromHex(hex);
    return PlainColor{quint8(bytes[0]) / 255.0, quint8(bytes[1]) / 255.0, quint8(bytes[2]) / 255.0};
}

// A percentage is of 100; anything else is of `scale`.
std::optional<double> componentNumber(QStringView piece, double scale) {
    if (piece.endsWith(u'%')) {
        const auto percent = NumberText::parseDouble(piece.chopped(1));
        return percent ? std::optional(*percent / 100) : std::nullopt;
    }
    const auto number = NumberText::parseDouble(piece);
    return number ? std::optional(*number / scale) : std::nullopt;
}

double clampedComponent(double value) {
    if (std::isnan(value) || value < 0)
        return 0;
    return std::min(value, 1.0);
}

QList<QStringView> functionArguments(QStringView inside) {
    QList<QStringView> pieces;
    qsizetype begin = 0;
    for (qsizetype position = 0; position <= inside.size(); ++position) {
        if (position < inside.size() && inside[position] != u',' && inside[position] != u'/' &&
            !inside[position].isSpace())
            continue;
        if (position > begin)
            pieces.append(inside.sliced(begin, position - begin));
        begin = position + 1;
    }
    return pieces;
}

std::optional<PlainColor> functionalColor(QStringView text) {
    const qsizetype open = text.indexOf(u'(');
    if (open < 0 || !text.endsWith(u')'))
        return std::nullopt;
    const QList<QStringView> pieces = functionArguments(text.sliced(open + 1, text.size() - open - 2));
    if (pieces.size() != 3 && pieces.size() != 4)
        return std::nullopt;
    double components[3];
    for (int index = 0; index < 3; ++index) {
        const auto number = componentNumber(pieces[index], 255);
        if (!number)
            return std::nullopt;
        components[index] = clampedComponent(*number);
    }
    // The replacement carries no alpha, so a translucent colour must stay as written.
    if (pieces.size() == 4) {
        const auto alpha = componentNumber(pieces[3], 1);
        if (!alpha || std::isnan(*alpha) || *alpha < 1)
            return std::nullopt;
    }
    return PlainColor{components[0], components[1], components[2]};
}

// The UTF-8 length of a stretch of text that came from valid UTF-8 (so surrogates come in pairs).
qsizetype utf8Length(QStringView text) {
    qsizetype length = 0;
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        length += unit < 0x80 ? 1 : unit < 0x800 || QChar::isSurrogate(unit) ? 2 : 3;
    }
    return length;
}

} // namespace

std::optional<PlainColor> PlainColor::fromText(QStringView text) {
    if (text.startsWith(u'#'))
        return hexColor(text.sliced(1));
    return functionalColor(text);
}

QString PlainColor::displayP3() const {
    return QStringLiteral("color(display-p3 ") + svgNumber(red, 4) + u' ' + svgNumber(green, 4) + u' ' +
           svgNumber(blue, 4) + u')';
}

QByteArray svgReadingPlainColorsAsDisplayP3(const QByteArray &data) {
    const QRegularExpression pattern = plainColorPattern();
    if (!pattern.isValid())
        return data;
    // Keeps a byte order mark as a character, so that byte positions of the text and of the data agree.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(data);
    if (decoder.hasError())
        return data;

    // Replaced colours by their place in the text; the output is built from slices of the input bytes.
    struct Replacement {
        qsizetype begin;
        qsizetype end;
        QByteArray colour;
    };
    QList<Replacement> replacements;
    // Artwork repeats a handful of colours many times over; each distinct text is read once.
    QHash<QStringView, QByteArray> replacementOf;
    qsizetype matchCount = 0;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(
        text, 0, QRegularExpression::NormalMatch, QRegularExpression::DontCheckSubjectStringMatchOption);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        ++matchCount;
        const QStringView colourText = match.capturedView(2);
        auto known = replacementOf.find(colourText);
        if (known == replacementOf.end()) {
            const auto colour = PlainColor::fromText(colourText);
            known = replacementOf.insert(colourText, colour ? colour->displayP3().toLatin1() : QByteArray());
        }
        if (!known->isEmpty())
            replacements.append({match.capturedStart(2), match.capturedEnd(2), *known});
    }
    if (replacements.isEmpty())
        return data;

    // Every character beyond ASCII takes more bytes than UTF-16 units, so equal lengths mean plain ASCII, where
    // positions in the text are positions in the bytes.
    const bool isAscii = text.size() == data.size();
    const auto byteLength = [&text, isAscii](qsizetype begin, qsizetype end) {
        return isAscii ? end - begin : utf8Length(QStringView(text).sliced(begin, end - begin));
    };
    const QByteArrayView bytes(data);
    QByteArray result;
    result.reserve(data.size() + 32 * matchCount);
    qsizetype textPosition = 0;
    qsizetype bytePosition = 0;
    for (const Replacement &replacement : replacements) {
        const qsizetype keptBytes = byteLength(textPosition, replacement.begin);
        result += bytes.sliced(bytePosition, keptBytes);
        result += replacement.colour;
        bytePosition += keptBytes + byteLength(replacement.begin, replacement.end);
        textPosition = replacement.end;
    }
    result += bytes.sliced(bytePosition);
    return result;
}

} // namespace vorla
