/*
 * Checks the tree of rows that the sidebar shows, built as a plain value from a document, the
 * soloed elements, an appearance and, where given, the reasons why pictures are not drawn. Most
 * tests start from the fourGroups fixture, whose elements are looked up by name, and the others
 * write their own small JSON document. A tree does not follow later edits, so a test that changes
 * the document builds a new tree and compares the two.
 */
#include "App/Sidebar/LayerTree.h"

#include "SidebarFixtures.h"

#include "Editor/EditorDocument.h"
#include "Editor/Operations/Arrangement.h"
#include "Editor/Operations/Deletion.h"
#include "Editor/Operations/Renaming.h"
#include "Shapes/ParametricShape.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

using test::documentFrom;
using test::fourGroups;
using test::named;
using test::namedList;

// "name:hd" per row in outline order, h for hidden and d for dimmed, "-" where not.
QString summary(const LayerTree &tree) {
    QStringList rows;
    // Both marks are independent: "b:hd" is hidden and dimmed, "c:-d" is dimmed but not hidden
    // itself.
    auto add = [&](const LayerTree::Row &row) {
        rows.append(row.name + u':' + (row.isHidden ? u'h' : u'-') + (row.isDimmed ? u'd' : u'-'));
    };
    // Each group comes before its layers and the references come last. The expected strings rely
    // on this order.
    for (const LayerTree::Group &group : tree.groups) {
        add(group.row);
        for (const LayerTree::Row &layer : group.layers)
            add(layer);
    }
    for (const LayerTree::Row &reference : tree.references)
        add(reference);
    return rows.join(u' ');
}

struct DimmingCase {
    const char *name;
    // Names of groups, layers or references. One may occur twice, as in the case that solos Empty.
    QStringList soloed;
    Appearance::Kind appearance;
    const char *expected;
};

TEST(LayerTree, HiddenAndDimmedFollowTheGroupTheAppearanceAndSolo) {
    const EditorDocument document = fourGroups();
    // A hidden group dims its layers instead of marking them hidden, so c reads "-d" under
    // Hidden's "h-". With a soloed, Front stays undimmed because it holds a, while b and all other
    // groups get the d. With Hidden soloed its own dimming goes, but c stays dimmed because its
    // group is still hidden. The references are not dimmed in any case here.
    const DimmingCase cases[] = {
        {"no solo: only a hidden group dims its layers", {}, Appearance::Kind::light,
         "Front:-- a:-- b:h- Hidden:h- c:-d Empty:-- Varies:-- d:-- One:-- Two:--"},
        {"the dark appearance hides Varies and dims its layer", {}, Appearance::Kind::dark,
         "Front:-- a:-- b:h- Hidden:h- c:-d Empty:-- Varies:h- d:-d One:-- Two:--"},
        {"a soloed layer keeps its group and dims its siblings and every other group", {"a"}, Appearance::Kind::light,
         "Front:-- a:-- b:hd Hidden:hd c:-d Empty:-d Varies:-d d:-d One:-- Two:--"},
        {"a soloed group frees its layers", {"Front"}, Appearance::Kind::light,
         "Front:-- a:-- b:h- Hidden:hd c:-d Empty:-d Varies:-d d:-d One:-- Two:--"},
        {"a soloed hidden group still dims its layers", {"Hidden"}, Appearance::Kind::light,
         "Front:-d a:-d b:hd Hidden:h- c:-d Empty:-d Varies:-d d:-d One:-- Two:--"},
        {"a soloed empty group is not dimmed", {"Empty", "Empty"}, Appearance::Kind::light,
         "Front:-d a:-d b:hd Hidden:hd c:-d Empty:-- Varies:-d d:-d One:-- Two:--"},
        {"a soloed reference alone dims every group", {"One"}, Appearance::Kind::light,
         "Front:-d a:-d b:hd Hidden:hd c:-d Empty:-d Varies:-d d:-d One:-- Two:--"},
    };
    for (const DimmingCase &c : cases) {
        SCOPED_TRACE(c.name);
        const LayerTree tree(document, namedList(document, c.soloed), Appearance(c.appearance));
        EXPECT_EQ(summary(tree).toStdString(), c.expected);
    }
}

TEST(LayerTree, RowsCarrySoloVariesAndLocksWhereTheyBelong) {
    const EditorDocument document = fourGroups();
    const LayerTree tree(document, {named(document, "a")}, Appearance(Appearance::Kind::light));
    // An assertion rather than an expectation: the lines below index into the groups and must not
    // run if the count is wrong.
    ASSERT_EQ(tree.groups.size(), 4);
    EXPECT_TRUE(tree.groups[0].layers[0].isSoloed);
    // Solo is marked on the element that was soloed, not on the group around it.
    EXPECT_FALSE(tree.groups[0].row.isSoloed);
    // The per-appearance hidden value shows in every appearance, the one where it is false included.
    EXPECT_TRUE(tree.groups[3].row.varies);
    EXPECT_FALSE(tree.groups[1].row.varies);
    // No value means that the row has no lock at all, which differs from the false of an unlocked
    // reference.
    EXPECT_FALSE(tree.groups[0].row.isLocked.has_value());
    EXPECT_FALSE(tree.groups[0].layers[0].isLocked.has_value());
    ASSERT_EQ(tree.references.size(), 2);
    // Comparing with false also proves that a value is there, since an empty optional does not
    // equal false.
    EXPECT_EQ(tree.references[0].isLocked, false);
    EXPECT_EQ(tree.references[1].isLocked, true);
    // A lookup by element has to find layers inside groups too; d sits in the last one.
    EXPECT_EQ(tree.row(named(document, "d"))->name, "d");
}

TEST(LayerTree, ShapeLayersShowTheSymbolOfTheirKind) {
    using Kind = ParametricShape::Kind;
    auto shape = [](Kind kind) {
        return ParametricShape(std::move(kind), {100, 100}, ParametricShape::Stroke{}, std::nullopt, std::nullopt)
            .sanitized();
    };
    // The closed and the open path share these points, so only their two flags can account for the
    // different symbols.
    const QList<PathPoint> points = {PathPoint({0, 0}), PathPoint({1, 0}), PathPoint({1, 1})};
    // A chart of two values takes the same symbol as a line, and from the third value on the list
    // expects the chart symbol. Artwork without a shape expects no symbol.
    const struct {
        const char *name;
        std::optional<ParametricShape> shape;
        std::optional<QString> symbol;
    } cases[] = {
        {"rectangle", shape(Kind::Rectangle{}), "rectangle"},
        {"line", shape(Kind::Line{{0, 0}, {1, 1}}), "line.diagonal"},
        {"chart of two values", shape(Kind::Chart{{0, 1}}), "line.diagonal"},
        {"chart of three values", shape(Kind::Chart{{0, 1, 0.5}}), "chart.xyaxis.line"},
        {"arc", shape(Kind::Arc{0, 0.5}), "circle.dashed"},
        {"closed path", shape(Kind::Path{points, true, false}), "pentagon"},
        {"open path", shape(Kind::Path{points, false, true}), "point.bottomleft.forward.to.point.topright.scurvepath"},
        {"ellipse", shape(Kind::Ellipse{}), "circle"},
        {"capsule", shape(Kind::Capsule{}), "capsule"},
        {"ring", shape(Kind::Ring{}), "circle.circle"},
        {"imported artwork", std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The document receives only SVG bytes, never the shape itself, so the kind has to be
        // recognized from the file's content. The last case uses a handwritten rectangle, which
        // must not be taken for a parametric one.
        const QByteArray bytes =
            c.shape ? c.shape->svg()
                    : QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)");
        const EditorDocument document =
            documentFrom(R"({"groups": [{"layers": [{"name": "x", "image-name": "x.svg"}]}]})", {{"x.svg", bytes}});
        const LayerTree tree(document, {}, Appearance(Appearance::Kind::light));
        EXPECT_EQ(tree.groups[0].layers[0].shapeSymbol, c.symbol);
        // The symbol belongs to the layer; the group around it gets none, even when this is its
        // only layer.
        EXPECT_FALSE(tree.groups[0].row.shapeSymbol.has_value());
    }
}

TEST(LayerTree, ARenameChangesOnlyThatRowsName) {
    EditorDocument document = fourGroups();
    const LayerTree before(document, {}, Appearance(Appearance::Kind::light));
    document.apply(*renameCommand(document, named(document, "c"), "see"));
    const LayerTree after(document, {}, Appearance(Appearance::Kind::light));
    EXPECT_NE(before, after);
    // The old name is put back by hand in a copy of the new tree. If that copy equals the first
    // tree, the name was the only thing that changed.
    LayerTree renamedBack = after;
    renamedBack.groups[1].layers[0].name = "c";
    EXPECT_EQ(renamedBack, before);
    // Building again from the same document gives an equal tree, so comparing trees tells whether
    // anything shown has changed.
    EXPECT_EQ(LayerTree(document, {}, Appearance(Appearance::Kind::light)), after);
}

TEST(LayerTree, ManyGroupsAndOddNamesBuildWithoutTrouble) {
    QByteArray groups;
    // Every group but the first is preceded by a comma. In the raw string \n stays a backslash and
    // an n, which is JSON's own escape, and reading the document turns it into a real line break
    // in the name.
    for (int i = 0; i < 300; ++i)
        groups += QByteArray(i ? "," : "") + R"({"name": "line one\nline two )" + QByteArray::number(i) + R"("})";
    const QByteArray longName(5000, 'x');
    const EditorDocument document = documentFrom(R"({"groups": [)" + groups + R"(, {"name": ")" + longName + R"("}]})");
    const LayerTree tree(document, {}, Appearance(Appearance::Kind::light));
    // The 300 numbered groups and the one with the long name.
    ASSERT_EQ(tree.groups.size(), 301);
    EXPECT_EQ(tree.groups[0].row.name, "line one\nline two 0");
    // The name is kept at full length; the tree does not shorten it.
    EXPECT_EQ(tree.groups.back().row.name.size(), 5000);
}

// Why a layer's picture is not drawn reaches that layer's row only.
TEST(LayerTree, WhyALayersPictureIsNotDrawnGoesToItsRow) {
    const EditorDocument document = fourGroups();
    const ElementID a = named(document, "a");
    const QString why = QStringLiteral("This layer's picture is too large to draw.");
    // The reasons are keyed by layer ID, so a must be a layer for layerID() to hold a value.
    const LayerTree tree(document, {}, Appearance(Appearance::Kind::light), {{*a.layerID(), why}});
    QStringList told;
    for (const LayerTree::Group &group : tree.groups) {
        // Group rows stay without a reason, Front included, although it holds the layer concerned.
        EXPECT_EQ(group.row.notDrawn, QString());
        for (const LayerTree::Row &layer : group.layers)
            if (!layer.notDrawn.isEmpty())
                told.append(layer.name + u'=' + layer.notDrawn);
    }
    // The whole list is compared, so a reason that also reached another layer would fail as an
    // extra entry.
    EXPECT_EQ(told, QStringList({QStringLiteral("a=") + why}));
}

} // namespace
} // namespace vorla
