/*
 * Checks the reading of plain colours at two levels: svgReadingPlainColorsAsDisplayP3 takes the
 * bytes of a whole document, and PlainColor::fromText takes the text of one colour. Each test
 * walks a table of inputs with the expected result written out, and a null output or an empty
 * optional stands for input that is left alone or refused. The document table fixes the exact text
 * of the result and what surrounds it, while the colour table fixes the numbers before they are
 * printed.
 */
#include "SVG/PlainColor.h"

#include <gtest/gtest.h>

#include <optional>

namespace vorla {
namespace {

// One document and its expected rewrite. The input is a C string, so it ends at its first zero
// byte and a case containing one would need a type with a length.
struct RewriteCase {
    const char *name;
    const char *input;
    const char *output; // nullptr: the input comes back unchanged
};

TEST(PlainColorRewrite, RewritesPlainOpaqueColoursOfPaintProperties) {
    // Components are scaled to 0..1 and appear with at most four decimals: "#f80" doubles its
    // digits, so 0x88 / 255 gives 0.5333. Values out of range are clamped, which turns rgb(300,
    // -5, 50%) into 1 0 0.5. An alpha must amount to 1 or 100% for the colour to be rewritten. The
    // rows with broken UTF-8 place a good colour before the bad bytes, so they show that one bad
    // sequence leaves the entire document as it was.
    const RewriteCase cases[] = {
        {"attribute with apostrophes", "<rect fill='#FF0000'/>", "<rect fill='color(display-p3 1 0 0)'/>"},
        {"style declarations", R"~(<rect style="fill:#f00;stroke: rgb(0,0,255)"/>)~",
         R"~(<rect style="fill:color(display-p3 1 0 0);stroke: color(display-p3 0 0 1)"/>)~"},
        {"stop colour", "<stop stop-color='#808080'/>", "<stop stop-color='color(display-p3 0.502 0.502 0.502)'/>"},
        {"style sheet rule", "<style>.a { fill: #0f0 }</style>", "<style>.a { fill: color(display-p3 0 1 0) }</style>"},
        {"end of a longer property name", "<style>p { background-color: #fff }</style>",
         "<style>p { background-color: color(display-p3 1 1 1) }</style>"},
        {"end of a longer attribute name", R"~(<g data-fill="#fff"/>)~",
         R"~(<g data-fill="color(display-p3 1 1 1)"/>)~"},
        {"short hex", R"~(<path fill="#f80"/>)~", R"~(<path fill="color(display-p3 1 0.5333 0)"/>)~"},
        {"rgb of bytes", R"~(<path fill="rgb(255, 128, 0)"/>)~", R"~(<path fill="color(display-p3 1 0.502 0)"/>)~"},
        {"rgb of percentages", R"~(<path fill="rgb(100%, 50%, 0%)"/>)~",
         R"~(<path fill="color(display-p3 1 0.5 0)"/>)~"},
        {"opaque rgba", R"~(<path fill="rgba(255, 0, 0, 1)"/>)~", R"~(<path fill="color(display-p3 1 0 0)"/>)~"},
        {"slash alpha of 100%", R"~(<path fill="rgb(255 0 0 / 100%)"/>)~",
         R"~(<path fill="color(display-p3 1 0 0)"/>)~"},
        {"components clamped", R"~(<path fill="rgb(300, -5, 50%)"/>)~",
         R"~(<path fill="color(display-p3 1 0 0.5)"/>)~"},
        {"blank after the quote stays", "<path fill=' #fff'/>", "<path fill=' color(display-p3 1 1 1)'/>"},
        {"blanks around the equals sign", R"~(<path fill = "#fff"/>)~",
         R"~(<path fill = "color(display-p3 1 1 1)"/>)~"},
        {"flood, lighting and plain colour", R"~(<f flood-color="#000" lighting-color="#fff" color="#123456"/>)~",
         R"~(<f flood-color="color(display-p3 0 0 0)" lighting-color="color(display-p3 1 1 1)" )~"
         R"~(color="color(display-p3 0.0706 0.2039 0.3373)"/>)~"},
        {"unreadable colour before a readable one", R"~(<a fill="rgb(1, 2)" stroke="#000"/>)~",
         R"~(<a fill="rgb(1, 2)" stroke="color(display-p3 0 0 0)"/>)~"},
        {"non-ASCII text around", "<title>Caf\xC3\xA9 \xE2\x98\x95 \xF0\x9D\x84\x9E</title><a fill=\"#fff\"/>\xC3\xA9",
         "<title>Caf\xC3\xA9 \xE2\x98\x95 \xF0\x9D\x84\x9E</title><a fill=\"color(display-p3 1 1 1)\"/>\xC3\xA9"},
        {"byte order mark kept", "\xEF\xBB\xBF<svg fill=\"#000\"/>",
         "\xEF\xBB\xBF<svg fill=\"color(display-p3 0 0 0)\"/>"},

        {"four hex digits", R"~(<a fill="#abcd"/>)~", nullptr},
        {"eight hex digits", R"~(<a fill="#aabbccdd"/>)~", nullptr},
        {"ten hex digits", R"~(<a fill="#0123456789"/>)~", nullptr},
        {"translucent rgba", R"~(<a fill="rgba(255, 0, 0, 0.5)"/>)~", nullptr},
        {"translucent slash alpha", R"~(<a fill="rgb(255 0 0 / 50%)"/>)~", nullptr},
        {"two components", R"~(<a fill="rgb(1, 2)"/>)~", nullptr},
        {"words as components", R"~(<a fill="rgb(a, b, c)"/>)~", nullptr},
        {"paint server", R"~(<a fill="url(#grad)"/>)~", nullptr},
        {"keywords", R"~(<a fill="none" stroke="currentColor" color="red" stop-color="transparent"/>)~", nullptr},
        {"upper-case property", R"~(<a FILL="#fff"/>)~", nullptr},
        {"upper-case function", R"~(<a fill="RGB(1, 2, 3)"/>)~", nullptr},
        {"other property", R"~(<a opacity="#fff" href="#fff"/>)~", nullptr},
        {"not valid UTF-8", "<a fill=\"#fff\"/>\xFF", nullptr},
        {"truncated UTF-8 sequence", "<a fill=\"#fff\"/>\xC3", nullptr},
        {"encoded surrogate", "<a fill=\"#fff\"/>\xED\xA0\x80", nullptr},
        {"overlong encoding", "<a fill=\"#fff\"/>\xC0\x80", nullptr},
        {"empty", "", nullptr},
    };
    // These checks do not end the test on failure, so one bad row does not hide the rows after it.
    for (const RewriteCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray input(c.input);
        const QByteArray output = svgReadingPlainColorsAsDisplayP3(input);
        if (c.output) {
            EXPECT_EQ(output.toStdString(), std::string(c.output));
        } else {
            EXPECT_EQ(output.toStdString(), input.toStdString());
            // Equal bytes are not enough here: the result must share the input's buffer, which
            // shows that no copy was made. Empty input is exempt because it has no bytes to share.
            EXPECT_TRUE(output.isSharedWith(input) || input.isEmpty()) << "unchanged data must not be re-encoded";
        }
    }
}

// A colour's text and its components in 0..1, or nullopt where the text must be refused.
struct ColourCase {
    const char *text;
    std::optional<PlainColor> colour;
};

TEST(PlainColor, ReadsHexAndFunctionalForms) {
    // Odd numbers are treated differently by place. As components, 1e3 and inf clamp to 1 while
    // nan and -inf become 0. As alpha, 2 counts as opaque, but nan and 0.999 make the whole colour
    // unreadable. Empty parts between commas are dropped, so "rgb( 0 ,, 0 , 0 )" still has three
    // components, whereas a fifth value is refused.
    const ColourCase cases[] = {
        {"#f80", PlainColor{1, 0x88 / 255.0, 0}},
        {"#FfA0a0", PlainColor{1, 0xA0 / 255.0, 0xA0 / 255.0}},
        {"#12345", std::nullopt},
        {"#1234567", std::nullopt},
        {"#ggg", std::nullopt},
        {"#", std::nullopt},
        {"rgb(50%,50%,50%)", PlainColor{0.5, 0.5, 0.5}},
        {"rgb(+255 0 1e3)", PlainColor{1, 0, 1}},
        {"rgb(inf, nan, -inf)", PlainColor{1, 0, 0}},
        {"rgba(0, 0, 0, 2)", PlainColor{0, 0, 0}},
        {"rgba(0, 0, 0, nan)", std::nullopt},
        {"rgba(0, 0, 0, 0.999)", std::nullopt},
        {"rgb(0, 0, 0, 1, 1)", std::nullopt},
        {"rgb( 0 ,, 0 , 0 )", PlainColor{0, 0, 0}},
        {"rgb(0%%, 0, 0)", std::nullopt},
        {"rgb(0, 0, 0", std::nullopt},
        {"rgb", std::nullopt},
        {"", std::nullopt},
    };
    for (const ColourCase &c : cases) {
        SCOPED_TRACE(c.text);
        const auto colour = PlainColor::fromText(QString::fromUtf8(c.text));
        // Has to end the test on a mismatch, because the lines below read the expected colour
        // whenever one was found, and an empty optional must not be dereferenced.
        ASSERT_EQ(colour.has_value(), c.colour.has_value());
        if (colour) {
            // Compared with a tolerance of a few units in the last place, since values such as
            // 0x88 / 255.0 are rounded and may be reached by another order of operations.
            EXPECT_DOUBLE_EQ(colour->red, c.colour->red);
            EXPECT_DOUBLE_EQ(colour->green, c.colour->green);
            EXPECT_DOUBLE_EQ(colour->blue, c.colour->blue);
        }
    }
}

} // namespace
} // namespace vorla
