/*
 * Pins down how an SVG's root tag is rewritten so that the drawing fills a given size without
 * keeping its proportions. RootTag finds the tag in the raw bytes and notes its name, attributes
 * and range, Stretchability judges from the root's lengths, viewBox and preserveAspectRatio
 * whether stretching is possible, and svgStretched returns the new bytes or nothing. svgCanStretch
 * answers the yes or no question separately, so the two can differ on one input. Most tests run
 * through a table of named inputs, where a null or false expectation stands for a refusal.
 */
#include "SVG/RootTag.h"
#include "SVG/Stretchability.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

struct StretchCase {
    // Shown by SCOPED_TRACE when a check fails, so it should tell the rows apart.
    const char *name;
    QByteArray svg;
    // The size asked for. Zero, negative, infinite and NaN sides must all be refused, whatever the
    // SVG holds.
    QSizeF size;
    const char *stretched; // nullptr: cannot be stretched to the size
};

// Follows the root tag in most rows. The rect has a width and height of its own, so a rewrite that
// went beyond the root tag would change these bytes and fail the comparison.
const QByteArray body = "<rect width=\"3\" height=\"3\"/>\n</svg>\n";

TEST(SVGStretched, RewritesOnlyTheRootTag) {
    // Lengths and viewBox must agree in aspect unless preserveAspectRatio is none: 100 by 50 is 2,
    // a viewBox of 24 by 24 is 1, so that row is refused. Percentages are not compared, so 100% by
    // 100% passes with a 24 by 12 viewBox. In the row of repeated attributes the first width and
    // height, 10 and 5, match the viewBox's 2, while the later 99 and 1 would not.
    const StretchCase cases[] = {
        {"kept attributes first, viewBox kept",
         R"~(<svg width="24" height="24" viewBox="0 0 24 24" xmlns="http://www.w3.org/2000/svg">)~" + body,
         QSizeF(48, 24),
         R"~(<svg viewBox="0 0 24 24" xmlns="http://www.w3.org/2000/svg" width="48" height="24" )~"
         R"~(preserveAspectRatio="none">)~"},
        {"viewBox made from the lengths", R"~(<svg width="100" height="50">)~" + body, QSizeF(30.5, 10),
         R"~(<svg width="30.5" height="10" viewBox="0 0 100 50" preserveAspectRatio="none">)~"},
        {"viewBox from px lengths, rounded sizes", R"~(<svg width="10.00004px" height="20">)~" + body,
         QSizeF(1.23456, 2.00001),
         R"~(<svg width="1.2346" height="2" viewBox="0 0 10 20" preserveAspectRatio="none">)~"},
        {"aspect mismatch", R"~(<svg width="100" height="50" viewBox="0 0 24 24">)~" + body, QSizeF(10, 10), nullptr},
        {"aspect mismatch allowed by none",
         R"~(<svg width="100" height="50" viewBox="0 0 24 24" preserveAspectRatio=" none	">)~" + body,
         QSizeF(10, 10), R"~(<svg viewBox="0 0 24 24" width="10" height="10" preserveAspectRatio="none">)~"},
        {"aspect mismatch with meet",
         R"~(<svg width="100" height="50" viewBox="0 0 24 24" preserveAspectRatio="xMidYMid meet">)~" + body,
         QSizeF(10, 10), nullptr},
        {"matching aspect replaces the old preserveAspectRatio",
         R"~(<svg width="48" height="24" viewBox="0 0 24 12" preserveAspectRatio="xMinYMin slice">)~" + body,
         QSizeF(10, 10), R"~(<svg viewBox="0 0 24 12" width="10" height="10" preserveAspectRatio="none">)~"},
        {"viewBox only", R"~(<svg viewBox="0 0 24 24">)~" + body, QSizeF(5, 6),
         R"~(<svg viewBox="0 0 24 24" width="5" height="6" preserveAspectRatio="none">)~"},
        {"percentages with a viewBox", R"~(<svg width="100%" height="100%" viewBox="0 0 24 12">)~" + body, QSizeF(5, 6),
         R"~(<svg viewBox="0 0 24 12" width="5" height="6" preserveAspectRatio="none">)~"},
        {"neither viewBox nor lengths", R"~(<svg width="100">)~" + body, QSizeF(5, 6), nullptr},
        {"lengths in other units", R"~(<svg width="10mm" height="10mm">)~" + body, QSizeF(5, 6), nullptr},
        {"infinite lengths without viewBox", R"~(<svg width="inf" height="10" preserveAspectRatio="none">)~" + body,
         QSizeF(5, 6), nullptr},
        {"viewBox of zero width", R"~(<svg width="10" height="10" viewBox="0 0 0 10">)~" + body, QSizeF(5, 6), nullptr},
        {"viewBox of three numbers", R"~(<svg width="10" height="10" viewBox="0 0 10">)~" + body, QSizeF(5, 6),
         nullptr},
        {"empty viewBox", R"~(<svg width="10" height="10" viewBox="">)~" + body, QSizeF(5, 6), nullptr},
        {"viewBox with an infinite origin", R"~(<svg width="10" height="10" viewBox="inf 0 10 10">)~" + body,
         QSizeF(5, 6), nullptr},
        {"self-closing root", R"~(<svg viewBox="0 0 1 1"/>)~", QSizeF(2, 3),
         R"~(<svg viewBox="0 0 1 1" width="2" height="3" preserveAspectRatio="none"/>)~"},
        {"repeated attributes: the first is read, all are dropped",
         R"~(<svg width="10" viewBox="0 0 10 5" width="99" height="5" height="1">)~" + body, QSizeF(2, 3),
         R"~(<svg viewBox="0 0 10 5" width="2" height="3" preserveAspectRatio="none">)~"},
        {"white space between attributes becomes one blank",
         "<svg\n\tviewBox = '0 0 1 1'\r\n  id=\"a\"class=\"b\"  >" + body, QSizeF(2, 3),
         R"~(<svg viewBox = '0 0 1 1' id="a" class="b" width="2" height="3" preserveAspectRatio="none">)~"},
        {"prefixed root", R"~(<svg:svg xmlns:svg="http://www.w3.org/2000/svg" viewBox="0 0 1 1">)~" + body,
         QSizeF(2, 3),
         R"~(<svg:svg xmlns:svg="http://www.w3.org/2000/svg" viewBox="0 0 1 1" width="2" height="3" )~"
         R"~(preserveAspectRatio="none">)~"},
        {"character references in the viewBox", R"~(<svg viewBox="0&#32;0&#x20;24&#9;24">)~" + body, QSizeF(2, 3),
         R"~(<svg viewBox="0&#32;0&#x20;24&#9;24" width="2" height="3" preserveAspectRatio="none">)~"},
        {"an ampersand piece is dropped", R"~(<svg viewBox="0 0 24 24 &">)~" + body, QSizeF(2, 3),
         R"~(<svg viewBox="0 0 24 24 &" width="2" height="3" preserveAspectRatio="none">)~"},
        {"non-ASCII bytes kept", "<svg aria-label=\"Caf\xC3\xA9\" viewBox=\"0 0 1 1\">" + body, QSizeF(2, 3),
         "<svg aria-label=\"Caf\xC3\xA9\" viewBox=\"0 0 1 1\" width=\"2\" height=\"3\" "
         "preserveAspectRatio=\"none\">"},
        {"unquoted value", R"~(<svg width=10 height="10">)~" + body, QSizeF(2, 3), nullptr},
        {"attribute without value", R"~(<svg hidden viewBox="0 0 1 1">)~" + body, QSizeF(2, 3), nullptr},
        {"unterminated value", R"~(<svg viewBox="0 0 1 1)~", QSizeF(2, 3), nullptr},
        {"unterminated tag", R"~(<svg viewBox="0 0 1 1" )~", QSizeF(2, 3), nullptr},
        {"root named svgx", R"~(<svgx viewBox="0 0 1 1">)~" + body, QSizeF(2, 3), nullptr},
        {"root named SVG", R"~(<SVG viewBox="0 0 1 1">)~" + body, QSizeF(2, 3), nullptr},
        {"zero width asked", R"~(<svg viewBox="0 0 1 1">)~" + body, QSizeF(0, 3), nullptr},
        {"negative height asked", R"~(<svg viewBox="0 0 1 1">)~" + body, QSizeF(2, -3), nullptr},
        {"infinite width asked", R"~(<svg viewBox="0 0 1 1">)~" + body,
         QSizeF(std::numeric_limits<double>::infinity(), 3), nullptr},
        {"NaN height asked", R"~(<svg viewBox="0 0 1 1">)~" + body, QSizeF(2, std::numeric_limits<double>::quiet_NaN()),
         nullptr},
    };
    for (const StretchCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto stretched = svgStretched(c.svg, c.size);
        if (!c.stretched) {
            // The message is only evaluated when the check fails, which is when the optional holds
            // a value, so the dereference is valid there.
            EXPECT_FALSE(stretched) << stretched->toStdString();
            continue;
        }
        // A failure here leaves the whole test, not just this row, since the lines below
        // dereference the result.
        ASSERT_TRUE(stretched);
        const auto tag = RootTag::fromBytes(c.svg);
        ASSERT_TRUE(tag);
        // A row spells out only the new tag. The bytes before and after it are taken from the
        // input by the tag's range, whose end is exclusive, so the comparison also proves that
        // they were copied unchanged.
        const QByteArray expected = c.svg.first(tag->range.begin) + c.stretched + c.svg.sliced(tag->range.end);
        EXPECT_EQ(stretched->toStdString(), expected.toStdString());
    }
}

TEST(SVGStretched, CopiesWhatComesBeforeTheRoot) {
    // Each piece holds something that could be mistaken for the root or for its own end: a byte
    // order mark, "<svg" inside a comment and a processing instruction, and declarations whose ">"
    // comes before the one that closes the DOCTYPE.
    const QByteArray prolog = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- a <svg> in a comment -->\n"
                              "<?pi <svg ?>\n<!DOCTYPE svg [\n  <!ENTITY a \"b\">\n  <!ELEMENT svg ANY>\n]>\n";
    const auto stretched = svgStretched(prolog + R"~(<svg viewBox="0 0 1 1"/>)~", QSizeF(2, 2));
    ASSERT_TRUE(stretched);
    EXPECT_EQ(stretched->toStdString(),
              (prolog + R"~(<svg viewBox="0 0 1 1" width="2" height="2" preserveAspectRatio="none"/>)~").toStdString());
}

TEST(SVGStretched, FindsOnlyARootTagEndingWithinTheFirst64KiB) {
    // Pads the document with a comment, so that the length alone decides where the root tag ends.
    const auto withCommentOf = [](qsizetype length) {
        return "<!--" + QByteArray(length, 'c') + "-->" + R"~(<svg viewBox="0 0 1 1"/>)~";
    };
    // The comment's opening takes 4 bytes, its closing 3 and the root tag 24, which leaves 65,505
    // for the padding. The tag's last byte is then the last of the 65,536.
    const QByteArray fits = withCommentOf(64 * 1024 - 4 - 3 - 24);
    // Guards the sum above: if the tag's text changes without the 24, this fails instead of the
    // limit being tested at the wrong place.
    ASSERT_EQ(fits.size(), 64 * 1024);
    EXPECT_TRUE(svgStretched(fits, QSizeF(2, 2)));
    // One byte more of padding makes 65,537 bytes, so only the tag's closing ">" falls outside the
    // limit.
    const QByteArray tooLate = withCommentOf(64 * 1024 - 4 - 3 - 23);
    // The limit binds svgStretched but not svgCanStretch, so a true answer does not promise a
    // result. Callers must still check the optional.
    EXPECT_TRUE(svgCanStretch(tooLate));
    EXPECT_FALSE(svgStretched(tooLate, QSizeF(2, 2)));
}

struct CanStretchCase {
    const char *name;
    QByteArray svg;
    bool canStretch;
};

// The entity row needs a real XML parser: &n; is declared in the DOCTYPE and expands to none,
// which allows aspects of 2 and 1 to differ. The tolerance lies between 0.00009 and 0.00011 for an
// aspect of 1. A viewBox of "auto" counts as present but unusable and does not fall back to the
// lengths, which alone would do.
TEST(SVGCanStretch, ReadsTheRootWithTheXMLParser) {
    const CanStretchCase cases[] = {
        {"matching lengths and viewBox", R"~(<svg width="24" height="12" viewBox="0 0 48 24"/>)~", true},
        {"aspect just within tolerance", R"~(<svg width="1.00009" height="1" viewBox="0 0 1 1"/>)~", true},
        {"aspect just beyond tolerance", R"~(<svg width="1.00011" height="1" viewBox="0 0 1 1"/>)~", false},
        {"entity in preserveAspectRatio",
         R"~(<!DOCTYPE svg [<!ENTITY n "none">]><svg width="2" height="1" viewBox="0 0 1 1" preserveAspectRatio="&n;"/>)~",
         true},
        {"lengths only", R"~(<svg width="2" height="1"/>)~", true},
        {"infinite lengths have no aspect", R"~(<svg width="inf" height="inf" viewBox="0 0 1 1"/>)~", false},
        {"viewBox present but unusable", R"~(<svg width="2" height="1" viewBox="auto"/>)~", false},
        {"not XML", "\x89PNG\r\n", false},
        {"nested svg", R"~(<g><svg viewBox="0 0 1 1"/></g>)~", false},
    };
    for (const CanStretchCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(svgCanStretch(c.svg), c.canStretch);
    }
}

TEST(Stretchability, WritesAViewBoxOnlyWhenThereIsNone) {
    // 10 by 20 and 1 by 2 are both an aspect of 0.5, so this is accepted, and the existing viewBox
    // needs no replacement.
    const auto withViewBox = Stretchability::fromWidth(QString("10"), QString("20"), QString("0 0 1 2"), {});
    ASSERT_TRUE(withViewBox);
    EXPECT_FALSE(withViewBox->viewBoxToWrite);
    // A px suffix and surrounding blanks are both accepted in lengths.
    const auto withoutViewBox = Stretchability::fromWidth(QString("10px"), QString(" 20 "), {}, {});
    ASSERT_TRUE(withoutViewBox);
    // The made viewBox starts at the origin and takes the lengths as its size. The parentheses
    // keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(withoutViewBox->viewBoxToWrite, (std::array<double, 4>{0, 0, 10, 20}));
}

TEST(RootTag, ScansNameAttributesAndRange) {
    // Mixes both kinds of quotes, a double blank, a line break as separator and a second height,
    // with text after the tag that the range must leave out.
    const QByteArray svg = "<!-- x --> <svg:svg  width='1' height=\"2\"\nviewBox=\"0 0 1 2\" height=\"9\"/>tail";
    const auto tag = RootTag::fromBytes(svg);
    ASSERT_TRUE(tag);
    EXPECT_EQ(svg.sliced(tag->name.begin, tag->name.end - tag->name.begin), "svg:svg");
    EXPECT_EQ(svg.sliced(tag->range.begin, tag->range.end - tag->range.begin),
              "<svg:svg  width='1' height=\"2\"\nviewBox=\"0 0 1 2\" height=\"9\"/>");
    // True because the tag closes itself with "/>".
    EXPECT_TRUE(tag->isEmpty);
    QStringList attributes;
    QList<bool> replaced;
    for (const RootTag::Attribute &attribute : tag->attributes) {
        attributes.append(
            QString::fromUtf8(svg.sliced(attribute.text.begin, attribute.text.end - attribute.text.begin)));
        replaced.append(attribute.isReplaced);
    }
    // An attribute's text runs from its name through its closing quote, without the white space
    // around it.
    EXPECT_EQ(attributes, (QStringList{"width='1'", "height=\"2\"", "viewBox=\"0 0 1 2\"", "height=\"9\""}));
    // Marks what a rewrite drops. Both heights are marked, not just the one that is read, or the
    // new tag would carry height twice. The viewBox stays.
    EXPECT_EQ(replaced, (QList<bool>{true, true, false, true}));
    EXPECT_EQ(tag->width, "1");
    // The first height counts, not the later 9.
    EXPECT_EQ(tag->height, "2");
    EXPECT_EQ(tag->viewBox, "0 0 1 2");
    EXPECT_FALSE(tag->preserveAspectRatio);
}

// Covers input that is empty or blank, text or an end tag before the root, prologs that never
// close or close a bracket they did not open, and tags that are cut off, lack an attribute's name
// or value, or have a blank between "/" and ">".
TEST(RootTag, NothingBeforeARootItCannotSkip) {
    const char *cases[] = {
        "",
        "   ",
        "text<svg/>",
        "<?xml version='1.0'",
        "<!-- never closed <svg/>",
        "<!DOCTYPE svg [ <svg/>",
        "<!DOCTYPE svg ]> <svg/>",
        "</svg><svg/>",
        "<svg",
        "<svg =\"1\"/>",
        "<svg / >",
        "<svg width = >",
    };
    for (const char *svg : cases) {
        SCOPED_TRACE(svg);
        EXPECT_FALSE(RootTag::fromBytes(QByteArray(svg)));
    }
}

struct EntityCase {
    const char *text;
    const char *resolved;
};

// Whatever cannot be resolved stays as written, so no text is lost. That holds for unknown names,
// a capital X, surrogates (55296 is 0xD800) and numbers above 0x10FFFF. 4294967296 is 2 to the
// 32nd and would wrap to 0 in 32 bits, so it checks overflow. A plus sign before the digits is
// accepted, a minus sign is not.
TEST(RootTag, ResolvesCharacterReferences) {
    const EntityCase cases[] = {
        {"plain", "plain"},
        {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        {"a&#32;b&#x20;c&#x4A;&#X4A;", "a b cJ&#X4A;"},
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
        {"&#x110000;&#xD800;&#55296;", "&#x110000;&#xD800;&#55296;"},
        {"&#4294967296;&#xFFFFFFFFF;", "&#4294967296;&#xFFFFFFFFF;"},
        {"&#-1;&#x;&#;&#xg;&# 32;", "&#-1;&#x;&#;&#xg;&# 32;"},
        {"&#+65;", "A"},
        {"&nbsp;&AMP;", "&nbsp;&AMP;"},
        {"a & b", "a & b"},
        {"&amp; and &", "& and &"},
        {"&#65;&", "A&"},
        {"&", "&"},
    };
    for (const EntityCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RootTag::resolvingEntities(QString::fromUtf8(c.text)).toStdString(), std::string(c.resolved));
    }
}

} // namespace
} // namespace vorla
