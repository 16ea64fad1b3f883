#include "SVG/PlainColor.h"
#include "SVG/SVGIntrinsicSize.h"
#include "SVG/Stretchability.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace vorla {
namespace {

QByteArray randomBytes(qsizetype size, quint32 seed) {
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

QByteArray entityBomb() {
    QByteArray doctype = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY e0 \"lol\">\n";
    for (int level = 1; level <= 12; ++level) {
        doctype += "<!ENTITY e" + QByteArray::number(level) + " \"";
        for (int copy = 0; copy < 10; ++copy)
            doctype += "&e" + QByteArray::number(level - 1) + ";";
        doctype += "\">\n";
    }
    return doctype + "]>\n";
}

// Many references to one long entity: each expands in full, so a small file could take gigabytes.
QByteArray manyReferences(const QByteArray &declaration, const QByteArray &reference, int count,
                          const QByteArray &root) {
    QByteArray svg = "<!DOCTYPE svg [" + declaration;
    const bool inDocumentType = reference.startsWith('%');
    if (inDocumentType)
        svg += reference.repeated(count);
    svg += "]><svg viewBox=\"0 0 1 1\" " + root;
    if (!inDocumentType)
        svg += reference.repeated(count);
    return svg + "\"/>";
}

struct BadCase {
    const char *name;
    QByteArray svg;
    bool coloursRewritten; // only text that is valid UTF-8 is rewritten
    bool stretchable;      // the byte scanner reads a root tag whatever bytes follow it
};

// Each utility gives its quiet answer (colours unchanged, no size, no stretch) where the input stops being
// something it can read, and never crashes or hangs.
TEST(SVGBadInput, GivesTheQuietAnswer) {
    const BadCase cases[] = {
        {"binary garbage", randomBytes(1 << 20, 7), false, false},
        {"invalid UTF-8 after a colour", "<svg viewBox=\"0 0 1 1\"><rect fill=\"#fff\"/>\xFE\xFF</svg>", false, true},
        {"invalid UTF-8 in the root tag", "<svg viewBox=\"0 0 1 1\" fill=\"#fff\" id=\"\xC0\xAF\"/>", false, true},
        {"entity bomb in a root attribute", entityBomb() + "<svg viewBox=\"&e12;\" fill=\"rgba(0,0,0,0.5)\"/>", false,
         false},
        {"external entity in a root attribute",
         "<!DOCTYPE svg [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><svg viewBox=\"&x;\" fill=\"#fff\"/>", true, false},
        {"root start tag that never ends", "<svg viewBox=\"0 0 1 1\" fill=\"#fff\" d=\"" + QByteArray(1 << 20, 'M'),
         true, false},
        {"many references to a long entity",
         manyReferences("<!ENTITY e \"" + QByteArray(4000, 'x') + "\">", "&e;", 100000, "id=\""), false, false},
        {"many references to a long parameter entity",
         manyReferences("<!ENTITY % p \"<!ENTITY x '" + QByteArray(4000, 'x') + "'>\">", "%p;", 100000, "id=\"x"),
         false, false},
        {"comment that never ends", "<!-- " + QByteArray(1 << 20, 'x'), false, false},
        {"only a document type", "<!DOCTYPE svg [" + QByteArray(1 << 20, '['), false, false},
    };
    for (const BadCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(svgReadingPlainColorsAsDisplayP3(c.svg) != c.svg, c.coloursRewritten);
        EXPECT_FALSE(svgIntrinsicSize(c.svg));
        EXPECT_FALSE(svgCanStretch(c.svg));
        const auto stretched = svgStretched(c.svg, QSizeF(10, 10));
        EXPECT_EQ(stretched.has_value(), c.stretchable);
        if (stretched) {
            EXPECT_TRUE(stretched->endsWith(c.svg.sliced(c.svg.indexOf('>') + 1)));
        }
    }
}

TEST(SVGBadInput, ExternalEntitiesAreNeverFetched) {
    const QByteArray svg = "<!DOCTYPE svg SYSTEM \"file:///dev/zero\" [<!ENTITY x SYSTEM \"file:///dev/zero\">]>"
                           "<svg width=\"4\" height=\"2\"><text>&x;</text></svg>";
    EXPECT_EQ(svgIntrinsicSize(svg), QSizeF(4, 2));
    EXPECT_TRUE(svgCanStretch(svg));
}

// A 50 MB document whose root never closes: the size and the stretch look at its start only, and the colour
// rewrite goes through all of it once.
TEST(SVGBadInput, HugeDocumentWithUnclosedRoot) {
    const QByteArray element = "<rect x=\"1\" y=\"2\" width=\"3\" height=\"4\" fill=\"#102030\"/>\n";
    const QByteArray head = "<svg width=\"10\" height=\"20\" viewBox=\"0 0 10 20\">\n";
    QByteArray svg = head;
    svg.reserve(50 << 20);
    while (svg.size() < (50 << 20) - element.size())
        svg += element;

    EXPECT_EQ(svgIntrinsicSize(svg), QSizeF(10, 20));
    EXPECT_TRUE(svgCanStretch(svg));
    const auto stretched = svgStretched(svg, QSizeF(5, 10));
    ASSERT_TRUE(stretched);
    EXPECT_EQ(stretched->sliced(stretched->indexOf('\n')), svg.sliced(head.size() - 1));

    const QByteArray rewritten = svgReadingPlainColorsAsDisplayP3(svg);
    const qsizetype elements = (svg.size() - head.size()) / element.size();
    EXPECT_EQ(rewritten.count("fill=\"color(display-p3 0.0627 0.1255 0.1882)\""), elements);
    EXPECT_EQ(rewritten.count("#102030"), 0);
}

} // namespace
} // namespace vorla
