/*
 * Checks how one row of the layer tree, together with whether the pointer is over it and whether
 * it is emphasized, turns into what its cell shows: eye, lock, tone, icon, name and tool tip. Each
 * test fills LayerTree::Row values by hand around element IDs taken from the four-group document
 * and constructs a LayerCell directly, so no view or model takes part. The button states are
 * flattened to one string, which lets a failure print the whole state at once.
 */
#include "App/Sidebar/LayerCell.h"

#include "SidebarFixtures.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

// "eye <symbol>" or "no eye", then "lock <symbol>", "no lock" or "lock hidden", then the tone.
QString describe(const LayerCell &cell) {
    // The star marks the accent colour: a soloed row reads "eye eye.circle.fill*", and the same
    // row when emphasized loses the star.
    const QString eye = cell.showsEye ? QStringLiteral("eye ") + cell.eyeSymbol + (cell.eyeInAccent ? "*" : "")
                                      : QStringLiteral("no eye");
    // hasLock is asked first, so a layer reads "no lock", while a reference whose open lock is out
    // of sight reads "lock hidden".
    const QString lock = !cell.hasLock ? QStringLiteral("no lock")
                         : cell.showsLock ? QStringLiteral("lock ") + cell.lockSymbol
                                          : QStringLiteral("lock hidden");
    // The tone's numeric value picks the word, so this order must match the order of the
    // enumerators, and a new tone needs a word here.
    const char *tones[] = {"plain", "quiet", "emphasized"};
    return eye + u',' + lock + u',' + tones[int(cell.tone)];
}

TEST(LayerCell, ButtonsShowByStateAndPointer) {
    const EditorDocument document = test::fourGroups();
    const ElementID layer = test::named(document, "a"), reference = test::named(document, "One");
    // The fields are filled by position, so this list must follow the member order of
    // LayerTree::Row. The copies below then set a single flag by name, which ties each expected
    // string to that flag.
    auto row = [](const ElementID &id) { return LayerTree::Row{id, "x", false, false, false, false, std::nullopt, std::nullopt, {}}; };
    LayerTree::Row hidden = row(layer);
    hidden.isHidden = true;
    LayerTree::Row dimmed = row(layer);
    dimmed.isDimmed = true;
    LayerTree::Row soloed = row(layer);
    soloed.isSoloed = true;
    LayerTree::Row open = row(reference);
    open.isLocked = false;
    LayerTree::Row locked = row(reference);
    locked.isLocked = true;
    const struct {
        const char *name;
        LayerTree::Row row;
        bool hovering;
        bool emphasized;
        const char *expected;
    } cases[] = {
        {"a visible row shows no eye", row(layer), false, false, "no eye,no lock,plain"},
        {"under the pointer it shows the eye", row(layer), true, false, "eye eye,no lock,plain"},
        {"a hidden row always shows the crossed eye", hidden, false, false, "eye eye.slash,no lock,quiet"},
        {"a dimmed row is quiet", dimmed, false, false, "no eye,no lock,quiet"},
        {"a soloed row shows the accent eye", soloed, false, false, "eye eye.circle.fill*,no lock,plain"},
        {"a soloed selected row takes the selected colour", soloed, false, true,
         "eye eye.circle.fill,no lock,emphasized"},
        {"an open lock shows only under the pointer", open, false, false, "no eye,lock hidden,plain"},
        {"an open lock under the pointer", open, true, false, "eye eye,lock lock.open,plain"},
        {"a closed lock always shows", locked, false, false, "no eye,lock lock.fill,plain"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(LayerCell(c.row, c.hovering, c.emphasized)).toStdString(), c.expected);
    }
}

TEST(LayerCell, IconsFollowTheKindOfRow) {
    const EditorDocument document = test::fourGroups();
    // Without a symbol the icon follows the kind of element: "a" gives the dashed squares, but "a"
    // with "circle" gives the circle.
    auto icon = [&](const QString &name, std::optional<QString> symbol = std::nullopt) {
        LayerTree::Row row{test::named(document, name), name, false, false, false, false, std::nullopt, symbol, {}};
        return LayerCell(row, false, false).icon;
    };
    EXPECT_EQ(icon("Front"), "folder");
    EXPECT_EQ(icon("a"), "square.on.square.dashed");
    EXPECT_EQ(icon("a", "circle"), "circle");
    EXPECT_EQ(icon("One"), "photo");
}

// A layer whose picture is not drawn shows a warning sign in place of its kind's symbol, and tells why when the
// pointer rests on it; other rows have no such words.
TEST(LayerCell, ALayerWhosePictureIsNotDrawnShowsAWarningThatTellsWhy) {
    const EditorDocument document = test::fourGroups();
    LayerTree::Row row{test::named(document, "a"), "a", false, false, false, false, std::nullopt, std::nullopt, {}};
    EXPECT_EQ(LayerCell(row, false, false).toolTip, QString());
    EXPECT_FALSE(LayerCell(row, false, false).iconInWarning);
    row.notDrawn = QStringLiteral("This layer's picture is too large to draw.");
    // Emphasis takes the accent from a soloed eye, but it must leave the warning as it is, so both
    // states are tried.
    for (const bool emphasized : {false, true}) {
        SCOPED_TRACE(emphasized);
        const LayerCell cell(row, false, emphasized);
        EXPECT_EQ(cell.icon, "exclamationmark.triangle.fill");
        EXPECT_TRUE(cell.iconInWarning);
        EXPECT_EQ(cell.toolTip, row.notDrawn);
        EXPECT_EQ(cell.name, "a");
    }
}

} // namespace
} // namespace vorla
