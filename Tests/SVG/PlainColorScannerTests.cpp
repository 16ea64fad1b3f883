// The colour rewrite scans UTF-8 bytes by hand; it must find exactly what the regular expression it replaces found
// in the decoded text. That expression, and the rewrite built on it, are kept here as the oracle.
#include "SVG/PlainColor.h"

#include "Support/TestPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <random>

namespace vorla {
namespace {

// Counts the bytes a stretch of decoded text took in UTF-8, so that positions in the text can be
// turned back into positions in the bytes. Each half of a surrogate pair counts 2, giving 4 for
// the pair; U+00E9 counts 2 and U+2028 counts 3. The sum holds just for text that decoded without
// error: a replacement character would count 3 where the bad input may have been one byte.
qsizetype utf8Length(QStringView text) {
    qsizetype length = 0;
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        length += unit < 0x80 ? 1 : unit < 0x800 || QChar::isSurrogate(unit) ? 2 : 3;
    }
    return length;
}

// Matches on decoded text but copies from the original bytes, so whatever lies between colours
// comes through untouched. Two positions move in step, one in UTF-16 units and one in bytes, and
// both must point just past the last replaced colour.
QByteArray rewrittenByPattern(const QByteArray &data) {
    // Group 2 is the colour and the part that gets replaced; group 1 stays as it is. The name is
    // not anchored on its left, so the end of "background-color" matches too. The lookahead stops
    // a run of nine hex digits from matching by its first eight. A function runs to the first ")",
    // across line breaks and other properties.
    static const QRegularExpression pattern(
        QStringLiteral(R"(((?:fill|stroke|stop-color|flood-color|lighting-color|color)\s*(?:=\s*["']|:)\s*))"
                       R"((#[0-9a-fA-F]{3,8}(?![0-9a-fA-F])|rgba?\([^)]*\)))"));
    // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
    // input. ConvertInitialBom keeps a byte order mark in the text, where it counts 3 bytes; if it
    // were dropped, the byte positions after it would be 3 too small.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(data);
    if (decoder.hasError())
        return data;
    QByteArray result;
    qsizetype textPosition = 0;
    qsizetype bytePosition = 0;
    bool replaced = false;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const auto colour = PlainColor::fromText(match.capturedView(2));
        // Neither position moves for a refused colour, so its bytes become part of the next kept
        // stretch or of the tail.
        if (!colour)
            continue;
        // For "é fill:#fff;" the colour starts at unit 7 but byte 8, because é takes two bytes.
        // Eight bytes are copied, bytePosition becomes 8 + 4 = 12 and textPosition 11, and both
        // then point at the ";".
        const qsizetype kept = utf8Length(QStringView(text).sliced(textPosition, match.capturedStart(2) - textPosition));
        result += data.sliced(bytePosition, kept);
        result += colour->displayP3().toLatin1();
        bytePosition += kept + utf8Length(match.capturedView(2));
        textPosition = match.capturedEnd(2);
        replaced = true;
    }
    return replaced ? result + data.sliced(bytePosition) : data;
}

// Reports without ending the test, so later rounds still run. The input is percent-encoded because
// control characters and broken UTF-8 would make the message unreadable.
void expectSameAsPattern(const QByteArray &input, const std::string &description) {
    const QByteArray expected = rewrittenByPattern(input);
    const QByteArray found = svgReadingPlainColorsAsDisplayP3(input);
    if (found != expected) {
        ADD_FAILURE() << description << "\ninput:    " << input.toPercentEncoding(" #:=\"'()<>/,;").toStdString()
                      << "\nscanner:  " << found.toStdString() << "\npattern:  " << expected.toStdString();
    }
}

// Pieces that make and break matches: every property name, parts and look-alikes of them, each separator and
// blank, colours of every length and form, components and alphas around the limits of their quick reading
// (255, 1, fifteen decimals), unbalanced parentheses, non-ASCII text and broken UTF-8.
const char *const pieces[] = {
    "fill", "stroke", "stop-color", "flood-color", "lighting-color", "color", "colour", "Fill", "fil", "stop-",
    "background-", "-", "=", ":", "\"", "'", " ", "\t", "\n", "\r", "\v", "\f", "#", "#f", "#fff", "#FFFF", "#12345",
    "#abcdef", "#1234567", "#aabbccdd", "#123456789", "0", "9", "a", "G", "rgb(", "rgba(", "RGB(", "rgb", ")", "(",
    ",", "%", "/", "255", "256", "0012", "100%", "1e999", "nan", "0.5", ".5", "00.5", "0.", "1.0",
    "0.999999999999999", "0.99999999999999999999", "-3", ";", "<", ">", "\xC3\xA9", "\xE2\x80\xA8",
    "\xF0\x9F\x8E\xA8", "\xEF\xBB\xBF", "\xFF", "\xC3", "\xED\xA0\x80", "\xC0\xAF", "\xEF\xBF\xBE", "\x00",
};

// Joins 1 to 24 pieces with nothing between them, so neighbours can merge into new tokens: "stop-"
// and "color" make a property name, "#fff" and "9" a run of four digits.
QByteArray generated(std::mt19937 &random) {
    std::uniform_int_distribution<int> count(1, 24);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    QByteArray text;
    for (int n = count(random); n > 0; --n) {
        // The last piece is a zero byte, which as a C string has length 0 and would add nothing,
        // so it is built with an explicit length. It has to stay last in the list.
        const std::size_t index = piece(random);
        text += index + 1 == std::size(pieces) ? QByteArray(1, '\0') : QByteArray(pieces[index]);
    }
    return text;
}

QByteArray mutated(QByteArray text, std::mt19937 &random) {
    std::uniform_int_distribution<int> edits(1, 6);
    // The upper bound leaves out the final zero-byte piece, since inserting it as a C string would
    // change nothing.
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 2);
    for (int n = edits(random); n > 0; --n) {
        // The position may equal the size, which lets an insertion append and keeps the range
        // valid for empty text. Removing there does nothing, and overwriting needs the check
        // below.
        const qsizetype at = std::uniform_int_distribution<qsizetype>(0, text.size())(random);
        switch (random() % 3) {
        case 0:
            text.insert(at, pieces[piece(random)]);
            break;
        case 1:
            text.remove(at, std::uniform_int_distribution<qsizetype>(1, 8)(random));
            break;
        default:
            if (at < text.size())
                text[at] = char(random() % 256);
        }
    }
    return text;
}

// Searches all subdirectories and leaves out files that cannot be opened. QDirIterator does not
// sort, so the asset numbers in failure messages follow the order the file system gives.
QList<QByteArray> realAssets() {
    QList<QByteArray> assets;
    QDirIterator files(test::realIconsPath(), {"*.svg"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            assets.append(file.readAll());
    }
    return assets;
}

TEST(PlainColorScanner, FindsWhatThePatternFindsInEveryRealAsset) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QList<QByteArray> assets = realAssets();
    // Without a minimum count, a wrong path would give an empty list and the loop would pass
    // having compared nothing.
    ASSERT_GE(assets.size(), 40) << "real icons not found under " << test::realIconsPath().toStdString();
    for (qsizetype i = 0; i < assets.size(); ++i)
        expectSameAsPattern(assets[i], "real asset " + std::to_string(i));
}

TEST(PlainColorScanner, FindsWhatThePatternFindsInGeneratedText) {
    // The fixed seed repeats the same texts on each run, but the distributions' results are left
    // to the standard library, so a round number may mean another text on another toolchain.
    std::mt19937 random(1402);
    for (int round = 0; round < 20000; ++round)
        expectSameAsPattern(generated(random), "generated text " + std::to_string(round));
}

TEST(PlainColorScanner, FindsWhatThePatternFindsInMutatedRealAssets) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QList<QByteArray> assets = realAssets();
    // Also guards the remainder below, which would divide by zero for an empty list.
    ASSERT_FALSE(assets.isEmpty());
    std::mt19937 random(1403);
    for (int round = 0; round < 3000; ++round) {
        const QByteArray &asset = assets[qsizetype(random() % assets.size())];
        // The asset is passed by value, so edits do not pile up: each round starts from the file
        // as read.
        expectSameAsPattern(mutated(asset, random), "mutation " + std::to_string(round));
    }
}

TEST(PlainColorScanner, FindsWhatThePatternFindsInLongAndBrokenText) {
    // In the unclosed function the search for ")" fails, yet the later "fill:#fff" must still be
    // found. In the nested case the outer function is matched up to its ")", so the "#fff" inside
    // it is not looked at separately. In the packed case each 4-byte "#fff" grows to the 23 bytes
    // of "color(display-p3 1 1 1)".
    const struct {
        const char *name;
        QByteArray text;
    } cases[] = {
        {"a colour function that never closes", "<a fill=\"rgb(1, 2, 3" + QByteArray(100000, ' ') + "fill:#fff"},
        {"a huge number", "<a fill=\"rgb(" + QByteArray(5000, '9') + ", 0, 0)\" stroke=\"#000\"/>"},
        {"a long hex run", "<a fill=\"#" + QByteArray(100000, 'f') + "\" stroke='#000'/>"},
        {"blanks everywhere", "<a fill" + QByteArray(5000, ' ') + "=" + QByteArray(5000, '\n') + "'" +
                                  QByteArray(5000, '\t') + "#123'/>"},
        {"invalid UTF-8 far after a colour", "<a fill=\"#fff\"/>" + QByteArray(100000, 'x') + "\xFF"},
        {"a sequence cut at the end", "<a fill=\"#fff\"/>\xF0\x9F\x8E"},
        {"a colour inside a colour function", "<a color=\"rgb(fill:#fff, 0, 0)\" fill=\"#000\"/>"},
        {"colours packed so tightly that the rewrite outgrows its first buffer",
         "<a style=\"" + QByteArray("fill:#fff;stroke:rgb(1,2,3);color:#0a0b0c;").repeated(2000) + "\"/>"},
    };
    for (const auto &c : cases)
        expectSameAsPattern(c.text, c.name);
}

TEST(PlainColorScanner, ReadsColourFunctionsAsThePatternsRewriteDoes) {
    // Whole components up to 255 and short translucent alphas are read quickly; everything around them must
    // still come out as the general reading gives it.
    const char *const functions[] = {
        "rgb(255,255,255)", "rgb(0, 128, 7)", "rgb(256,0,0)", "rgb(0012, 1, 2)", "rgb(99999999999, 1, 2)",
        "rgba(1,2,3,0.999999999999999)", "rgba(1,2,3,0.99999999999999999999)", "rgba(1,2,3,.5)",
        "rgba(1,2,3,00.5)", "rgba(1,2,3,0.)", "rgba(1,2,3,1.0)", "rgba(1,2,3,1)", "rgba(1,2,3,0)",
        "rgb(1 2 3 / 0.5)", "rgb(1 2 3 / 50%)", "rgb(1,2,3,4,5)", "rgb(1,2,3,0.5,6)", "rgb(1\v2\f3\r)",
        "rgb(1,2,3%)", "rgb(1,2,3e0)", "rgb(+1,2,3)", "rgb(1,2,-3)", "rgb(1,,2,,3)", "rgb(,1,2,3,)",
        "rgb(1,2,\u00A03)", "rgb(1,2,3\xE2\x80\xA8)", "rgb()", "rgba(1,2,3,0.5.5)",
    };
    for (const char *function : functions) {
        // Using the function twice checks both kinds of quote, and also that scanning resumes at
        // the right byte after the first one was replaced or refused.
        const QByteArray text = QByteArray("<a fill=\"") + function + "\" stroke='" + function + "'/>";
        expectSameAsPattern(text, function);
    }
}

} // namespace
} // namespace vorla
