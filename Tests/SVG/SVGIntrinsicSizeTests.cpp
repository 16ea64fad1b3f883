/*
 * Checks how a document's natural size is found, from single lengths up to whole files. A size
 * comes from width and height when both are usable, otherwise from the last two numbers of the
 * viewBox, and otherwise there is none. The tables drive svgIntrinsicSize and userUnits, and a
 * separate test looks at the attributes svgRootAttributes reads from the root. Many of the
 * documents are damaged or unusual on purpose, to fix how much of a file has to be well formed
 * before a size is given.
 */
#include "SVG/SVGIntrinsicSize.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

// The document is a QByteArray rather than a C string because the UTF-16 and PNG cases contain
// zero bytes. An empty size means that none may be found.
struct SizeCase {
    const char *name;
    QByteArray svg;
    std::optional<QSizeF> size;
};

// Turns both sides of the comparison into text, so a failure reads "5.000000 x 6.000000" or "no
// size". Sizes are thereby compared to six decimals.
std::string describe(const std::optional<QSizeF> &size) {
    if (!size)
        return "no size";
    return std::to_string(size->width()) + " x " + std::to_string(size->height());
}

// The text as UTF-16 in the machine's byte order.
QByteArray utf16(const QString &text) {
    // The length is given in bytes, two for each UTF-16 unit. Without it the copy would stop at
    // the first zero byte, which ASCII text in UTF-16 has in every unit.
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// The root starts commentLength + 7 bytes in, after the comment's own marks. With 16 * 1024 - 12
// it starts at byte 16379, so "<svg " fills the first 16 KiB exactly and the attributes come after
// it; a reader fed in blocks of that size sees the tag split.
QByteArray rootAfterComment(qsizetype commentLength) {
    return "<!--" + QByteArray(commentLength, 'c') + "-->" + R"~(<svg width="7" height="9"/>)~";
}

TEST(SVGIntrinsicSize, ReadsLengthsThenViewBox) {
    // Width and height count as a pair: if one is missing, zero, negative, infinite or in another
    // unit, both give way to the viewBox, so width="10" alone with "0 0 3 4" gives 3 x 4. In a
    // viewBox, pieces that are not numbers are dropped before counting, so "0 0 x 24 24" still has
    // its four while "0 0 24 24 24" has one too many. The root's start tag must be complete and
    // well formed, but the element need not be closed.
    const SizeCase cases[] = {
        {"lengths win over the viewBox", R"~(<svg width="48" height="48" viewBox="0 0 24 24"/>)~", QSizeF(48, 48)},
        {"percentages leave it to the viewBox", R"~(<svg width="100%" height="100%" viewBox="0 0 24 24"/>)~",
         QSizeF(24, 24)},
        {"px and blanks around", "<svg width=\" 120px\" height=\"\t80 \" viewBox=\"0 0 1 1\"/>", QSizeF(120, 80)},
        {"blank before the unit", R"~(<svg width="120 px" height="80" viewBox="0 0 10 20"/>)~", QSizeF(10, 20)},
        {"other units", R"~(<svg width="10mm" height="10pt" viewBox="0 0 30 40"/>)~", QSizeF(30, 40)},
        {"em", R"~(<svg width="2em" height="2em"/>)~", std::nullopt},
        {"exponent and sign", R"~(<svg width="1e2" height="+5"/>)~", QSizeF(100, 5)},
        {"zero width", R"~(<svg width="0" height="10" viewBox="0 0 3 4"/>)~", QSizeF(3, 4)},
        {"missing height", R"~(<svg width="10" viewBox="0 0 3 4"/>)~", QSizeF(3, 4)},
        {"infinite height", R"~(<svg width="10" height="inf" viewBox="0 0 3 4"/>)~", QSizeF(3, 4)},
        {"negative width", R"~(<svg width="-10" height="10" viewBox="0 0 3 4"/>)~", QSizeF(3, 4)},
        {"viewBox with commas", R"~(<svg viewBox="0,0,24,24"/>)~", QSizeF(24, 24)},
        {"viewBox with commas and blanks", R"~(<svg viewBox="0, 0, 24, 24"/>)~", QSizeF(24, 24)},
        {"viewBox origin ignored", R"~(<svg viewBox="-5 7 24 12"/>)~", QSizeF(24, 12)},
        {"viewBox of three numbers", R"~(<svg viewBox="0 0 24"/>)~", std::nullopt},
        {"viewBox of five numbers", R"~(<svg viewBox="0 0 24 24 24"/>)~", std::nullopt},
        {"piece that is not a number dropped", R"~(<svg viewBox="0 0 x 24 24"/>)~", QSizeF(24, 24)},
        {"viewBox of zero width", R"~(<svg viewBox="0 0 0 10"/>)~", std::nullopt},
        {"viewBox of negative height", R"~(<svg viewBox="0 0 10 -10"/>)~", std::nullopt},
        {"viewBox of infinite width", R"~(<svg viewBox="0 0 inf 10"/>)~", std::nullopt},
        {"nothing", R"~(<svg/>)~", std::nullopt},
        {"prolog before the root",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by hand -->\n"
         "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"5\" height=\"6\"/>",
         QSizeF(5, 6)},
        {"byte order mark", "\xEF\xBB\xBF<svg width=\"5\" height=\"6\"/>", QSizeF(5, 6)},
        {"UTF-16 with a byte order mark", utf16(QStringLiteral("\uFEFF<svg width=\"5\" height=\"6\"/>")), QSizeF(5, 6)},
        {"UTF-16 without one", utf16(QStringLiteral("<svg width=\"5\" height=\"6\"/>")), QSizeF(5, 6)},
        {"white space before the root", "\r\n\t <svg width=\"5\" height=\"6\"/>", QSizeF(5, 6)},
        {"prefixed root", R"~(<svg:svg xmlns:svg="http://www.w3.org/2000/svg" width="5" height="6"/>)~", QSizeF(5, 6)},
        {"undeclared prefix", R"~(<svg:svg width="5" height="6"/>)~", QSizeF(5, 6)},
        {"upper-case root", R"~(<SVG width="5" height="6"/>)~", std::nullopt},
        {"root with a longer name", R"~(<svgx width="5" height="6"/>)~", std::nullopt},
        {"svg inside another element", R"~(<g><svg width="5" height="6"/></g>)~", std::nullopt},
        {"internal entity in a length", R"~(<!DOCTYPE svg [<!ENTITY w "32">]><svg width="&w;" height="8"/>)~",
         QSizeF(32, 8)},
        {"entities for namespaces",
         R"~(<!DOCTYPE svg [<!ENTITY ns_svg "http://www.w3.org/2000/svg">]><svg xmlns="&ns_svg;" width="5" height="6"/>)~",
         QSizeF(5, 6)},
        {"a thousand short entity references",
         "<!DOCTYPE svg [<!ENTITY a \"a\">]><svg id=\"" + QByteArray("&a;").repeated(1000) +
             "\" width=\"5\" height=\"6\"/>",
         QSizeF(5, 6)},
        {"character reference in a length", R"~(<svg width="&#x33;2" height="8"/>)~", QSizeF(32, 8)},
        {"root never closes", R"~(<svg width="5" height="6"><rect/><g>)~", QSizeF(5, 6)},
        {"root start tag never ends", R"~(<svg width="5" height="6")~", std::nullopt},
        {"repeated attribute", R"~(<svg width="5" width="6" height="6"/>)~", std::nullopt},
        {"root after a long comment", rootAfterComment(100000), QSizeF(7, 9)},
        {"root tag across a feed boundary", rootAfterComment(16 * 1024 - 12), QSizeF(7, 9)},
        {"PNG signature", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), std::nullopt},
        {"JPEG signature", "\xFF\xD8\xFF\xE0", std::nullopt},
        {"text", "width=5 height=6", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const SizeCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(svgIntrinsicSize(c.svg)), describe(c.size));
    }
}

// Names keep their prefixes, the namespace declaration is listed as an attribute, and blanks at
// the ends of a value stay. The tab inside the width arrives as a space because XML normalises
// white space in attribute values. The child's id must not appear.
TEST(SVGRootAttributes, GivesTheFirstElementsAttributesAsWritten) {
    const auto attributes = svgRootAttributes(
        R"~(<svg:svg xmlns:svg="http://www.w3.org/2000/svg" xlink:href="a" width=" 1	2 "><svg:g id="x"/></svg:svg>)~");
    // Ends the test if nothing was read, since the result is dereferenced below.
    ASSERT_TRUE(attributes);
    const QHash<QString, QString> expected{
        {"xmlns:svg", "http://www.w3.org/2000/svg"}, {"xlink:href", "a"}, {"width", " 1 2 "}};
    EXPECT_EQ(*attributes, expected);
}

// The text of one length and its value, or nullopt where it cannot be read as user units.
struct UnitsCase {
    const char *text;
    std::optional<double> value;
};

TEST(SVGIntrinsicSize, UserUnits) {
    // Spaces and tabs at the ends are ignored, but a line break is not, and "px" has to follow the
    // number directly. The sign is accepted here: "-3" reads as -3, although a negative width
    // gives no size in the table above.
    const UnitsCase cases[] = {
        {"12", 12},
        {"12.5px", 12.5},
        {" \t12\t ", 12},
        {" 12px ", 12},
        {"12 px", std::nullopt},
        {"12px ", 12},
        {"-3", -3},
        {"12\n", std::nullopt},
        {"12mm", std::nullopt},
        {"50%", std::nullopt},
        {"px", std::nullopt},
        {"", std::nullopt},
        {"12pxpx", std::nullopt},
    };
    for (const UnitsCase &c : cases) {
        SCOPED_TRACE(c.text);
        // Exact comparison works because 12, 12.5 and -3 have exact binary forms; a value such as
        // 0.1 would depend on how it was rounded.
        EXPECT_EQ(userUnits(QString::fromUtf8(c.text)), c.value);
    }
}

} // namespace
} // namespace vorla
