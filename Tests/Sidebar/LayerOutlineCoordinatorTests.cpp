/*
 * Drives the layer sidebar through its harness and checks how the coordinator keeps the outline,
 * the selection, the context menu and the hover in step. Clicks and pointer moves go to the real
 * viewport, while selections and hovers from the rest of the app are pushed in, so both directions
 * are covered, including that a pushed change does not come back as a user's choice. The outcome
 * is read from the harness's selection and recorded calls, from the rows selected in the view, and
 * from the background the coordinator gives each row.
 */
#include "App/Sidebar/LayerOutlineCoordinator.h"

#include "SidebarHarness.h"

#include "Editor/Operations/Arrangement.h"
#include "Editor/Operations/Deletion.h"

#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vorla {
namespace {

using test::named;
using test::SidebarHarness;
using Block = LayerRowBackground::Block;
using Sender = LayerOutlineCoordinator::Sender;

// The view allows combinations that the selection does not, such as a group together with its own
// layers. A Shift range from Front to b covers Front, a and b, and must come out as "a b"; a
// single picked group or layer instead pushes out the one it conflicts with.
TEST(LayerOutlineCoordinator, RowsPickedByTheUserMergeIntoTheSelection) {
    const struct {
        const char *name;
        QStringList before;
        // Rows clicked in turn, each with Ctrl unless it is the first of a plain click.
        QStringList clicks;
        Qt::KeyboardModifiers modifiers;
        const char *after;
    } cases[] = {
        {"a Ctrl-click adds a layer after the first, as the focus", {"a"}, {"d"}, Qt::ControlModifier, "a d"},
        {"a group picked while its layer is selected replaces it", {"a"}, {"Front"}, Qt::ControlModifier, "Front"},
        {"a layer picked while its group is selected replaces it", {"Front"}, {"b"}, Qt::ControlModifier, "b"},
        {"a plain click selects that row alone", {"a", "d"}, {"c"}, Qt::NoModifier, "c"},
        {"a Shift range over a group and its layers ends with the layers", {}, {"Front", "b"}, Qt::ShiftModifier,
         "a b"},
        {"the References header is never selected", {"a"}, {"References"}, Qt::NoModifier, "a"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SidebarHarness harness;
        harness.select(c.before);
        for (const QString &row : c.clicks) {
            // The References header is not an element, so its row is found through the model and
            // not by name.
            const QRect rect = row == "References" ? harness.outline()->visualRect(
                                                         harness.outline()->outlineModel()->headerIndex())
                                                   : harness.rowRect(row);
            // A Shift range needs an anchor, so the first click of a Shift case is sent plain. The
            // first click is recognised by its row name, so a Shift case must not name that row
            // twice.
            QTest::mouseClick(harness.outline()->viewport(), Qt::LeftButton,
                              row == c.clicks.front() && c.modifiers == Qt::ShiftModifier ? Qt::NoModifier : c.modifiers,
                              rect.center());
        }
        EXPECT_EQ(harness.selected().toStdString(), c.after);
        // The window's update brings the rows into line with the selection.
        EXPECT_EQ(harness.selectedRows().toStdString(), c.after);
    }
}

TEST(LayerOutlineCoordinator, APushedSelectionSelectsItsShownRowsWithoutWritingBack) {
    SidebarHarness harness;
    // The spy starts after the harness is built, so signals from the setup are not counted.
    QSignalSpy changes(harness.outline()->selectionModel(), &QItemSelectionModel::selectionChanged);
    harness.select({"a", "d"});
    EXPECT_EQ(harness.selectedRows(), "a d");
    // The last element of the selection is the focus, and its row becomes the current one.
    EXPECT_EQ(harness.outline()->currentIndex(), harness.indexOf("d"));
    EXPECT_EQ(harness.chosen, 0);
    // Both rows must be selected in one step; selecting "a" and then "d" would signal twice.
    EXPECT_EQ(changes.count(), 1);
    // The same selection again touches nothing.
    harness.update();
    EXPECT_EQ(changes.count(), 1);
    // A selection inside a collapsed group selects no row.
    harness.outline()->collapse(harness.indexOf("Varies"));
    // The group stays closed and no row is selected, yet the selection itself must survive, as the
    // last check shows: the empty view is not written back.
    harness.select({"d"});
    EXPECT_EQ(harness.selectedRows(), "");
    EXPECT_EQ(harness.chosen, 0);
    EXPECT_EQ(harness.selected(), "d");
}

// A block joins an open group's row with the rows of its layers, so each row has to know its place
// in it: top, middle or bottom.
TEST(LayerOutlineCoordinator, ASelectedOpenGroupAndItsLayersFormOneBlock) {
    SidebarHarness harness;
    auto blocks = [&](const QStringList &names) {
        QList<Block> found;
        for (const QString &name : names)
            found.append(harness.coordinator()->background(harness.indexOf(name)).block);
        return found;
    };
    harness.select({"Front"});
    // Hidden is the row right after b and shows that the block ends with the group's last layer.
    EXPECT_EQ(blocks({"Front", "a", "b", "Hidden"}), (QList<Block>{Block::top, Block::middle, Block::bottom, Block::none}));
    harness.outline()->collapse(harness.indexOf("Front"));
    // A collapsed group shows no layers to join, and an empty one has none, so neither forms a
    // block.
    EXPECT_EQ(blocks({"Front"}), QList<Block>{Block::none});
    harness.select({"Empty"});
    EXPECT_EQ(blocks({"Empty"}), QList<Block>{Block::none});
    harness.select({"a"});
    // Selecting a layer does not draw its group into a block.
    EXPECT_EQ(blocks({"Front", "a"}), (QList<Block>{Block::none, Block::none}));
}

TEST(LayerOutlineCoordinator, TheDropTargetIsHighlightedWithItsLayersOrAlone) {
    SidebarHarness harness;
    // dropBlock is kept apart from the selection's block, and no selection is made here, so the
    // results come from the drop target alone.
    auto dropBlock = [&](const QString &name) { return harness.coordinator()->background(harness.indexOf(name)).dropBlock; };
    harness.coordinator()->setDropTarget(named(harness.document, "Front"));
    EXPECT_EQ(dropBlock("Front"), Block::top);
    EXPECT_EQ(dropBlock("a"), Block::middle);
    EXPECT_EQ(dropBlock("b"), Block::bottom);
    EXPECT_EQ(dropBlock("c"), Block::none);
    harness.coordinator()->setDropTarget(named(harness.document, "Empty"));
    // An empty group as the drop target is a block of its own, single, whereas the same group when
    // selected has none.
    EXPECT_EQ(dropBlock("Empty"), Block::single);
    // Setting a new target must also clear the rows of the old one.
    EXPECT_EQ(dropBlock("Front"), Block::none);
    harness.coordinator()->setDropTarget(std::nullopt);
    EXPECT_EQ(dropBlock("Empty"), Block::none);
}

// A reset of the model makes a tree view forget which rows were open, so the collapsed groups have
// to be remembered outside the view and applied again.
TEST(LayerOutlineCoordinator, CollapsedGroupsStayCollapsedThroughResetsUntilTheyLeave) {
    SidebarHarness harness;
    harness.outline()->collapse(harness.indexOf("Hidden"));
    harness.outline()->collapse(harness.outline()->outlineModel()->headerIndex());
    EditorDocument reordered = harness.document;
    // Moving Varies to the front changes the order of the groups, which the model answers with a
    // reset and not with single row changes.
    reordered.apply(*moveGroupsCommand(reordered, {*named(reordered, "Varies").groupID()}, 0));
    harness.document = reordered;
    harness.update();
    EXPECT_FALSE(harness.outline()->isExpanded(harness.indexOf("Hidden")));
    // Checks the other side as well: a group that was open must not come back collapsed.
    EXPECT_TRUE(harness.outline()->isExpanded(harness.indexOf("Front")));
    EXPECT_FALSE(harness.outline()->isExpanded(harness.outline()->outlineModel()->headerIndex()));
    // A deleted group is forgotten.
    harness.document.apply(*deleteCommand(harness.document, named(harness.document, "Hidden")));
    harness.update();
    // The ID is looked up in the older copy, since the harness's document no longer holds the
    // group.
    EXPECT_FALSE(harness.coordinator()->isCollapsed(named(reordered, "Hidden")));
    // The References header has no element, so nullopt stands for it. It stays collapsed although
    // a group was forgotten in the same update.
    EXPECT_TRUE(harness.coordinator()->isCollapsed(std::nullopt));
}

// The sender decides the targets: the menu goes by the clicked row, the keyboard by the selection,
// even while a row is still marked as clicked.
TEST(LayerOutlineCoordinator, ARightClickedUnselectedRowIsTheSoleTargetAndStaysUnselected) {
    SidebarHarness harness;
    harness.select({"a", "d"});
    LayerOutlineCoordinator *coordinator = harness.coordinator();
    coordinator->setClickedRow(harness.indexOf("c"));
    EXPECT_EQ(test::namesOf(harness.document, coordinator->targets(Sender::menu)), "c");
    EXPECT_EQ(test::namesOf(harness.document, coordinator->targets(Sender::keyboard)), "a d");
    // Delete is expected last in the menu; the assertion stops the test before some other action
    // could be triggered in its place.
    QAction *remove = coordinator->menu()->actions().back();
    ASSERT_EQ(remove->text(), "Delete");
    remove->trigger();
    EXPECT_EQ(harness.calls, QStringList{"delete c"});
    EXPECT_EQ(harness.selected(), "a d");
    // A clicked row that is part of the selection stands for the whole selection, so the same
    // action now deletes "a" and "d". The action is not fetched again, which shows that it finds
    // its targets when it is triggered.
    coordinator->setClickedRow(harness.indexOf("d"));
    remove->trigger();
    EXPECT_EQ(harness.calls.last(), "delete a d");
    // The header is no target of its own; rename takes the clicked row, else the focus.
    coordinator->setClickedRow(harness.outline()->outlineModel()->headerIndex());
    EXPECT_EQ(test::namesOf(harness.document, coordinator->targets(Sender::menu)), "a d");
    // With the header clicked the menu falls back to the selection, but a rename by click has no
    // such fallback and gets nothing.
    EXPECT_FALSE(coordinator->renameTarget(Sender::click).has_value());
    coordinator->setClickedRow(harness.indexOf("c"));
    EXPECT_EQ(coordinator->renameTarget(Sender::click), named(harness.document, "c"));
    // The keyboard ignores the clicked "c" and takes "d", the last selected element.
    EXPECT_EQ(coordinator->renameTarget(Sender::keyboard), named(harness.document, "d"));
}

// "Title+" for an enabled item, "Title-" for a disabled one, submenu items after their title.
QString menuState(QMenu *menu) {
    // Separators are left out, so regrouping the menu does not change the result, but the order of
    // the items does. A submenu is written by the same function within parentheses.
    QStringList items;
    for (QAction *item : menu->actions()) {
        if (item->isSeparator())
            continue;
        items.append(item->text() + (item->isEnabled() ? u'+' : u'-'));
        if (item->menu())
            items.append(u'(' + menuState(item->menu()) + u')');
    }
    return items.join(u' ');
}

// Rename, Show/Hide, Delete and the two submenu titles stay enabled in each case, even with no
// target; what varies is the grouping, the arranging and the items inside the submenus.
TEST(LayerOutlineCoordinator, TheMenuEnablesWhatItsTargetsAllow) {
    const struct {
        const char *name;
        QStringList selection;
        QString clicked;
        const char *expected;
    } cases[] = {
        {"the front group alone can only go back",
         {"Front"},
         "Front",
         "Rename+ Show/Hide+ Group Selection- Bring Forward- Send Backward+ Bring to Front- Send to Back+ "
         "Align Objects+ (Left+ Center+ Right+ Top+ Middle+ Bottom+) Distribute Objects+ (Horizontally- Vertically-) "
         "Delete+"},
        {"three layers can be distributed; the back layer of a group only goes forward",
         {"b", "c", "d"},
         "b",
         "Rename+ Show/Hide+ Group Selection+ Bring Forward+ Send Backward- Bring to Front+ Send to Back- "
         "Align Objects+ (Left+ Center+ Right+ Top+ Middle+ Bottom+) Distribute Objects+ (Horizontally+ Vertically+) "
         "Delete+"},
        {"a reference neither arranges, groups nor aligns while references stay put",
         {},
         "One",
         "Rename+ Show/Hide+ Group Selection- Bring Forward- Send Backward- Bring to Front- Send to Back- "
         "Align Objects+ (Left+ Center+ Right+ Top+ Middle+ Bottom+) Distribute Objects+ (Horizontally- Vertically-) "
         "Delete+"},
        {"nothing selected and no row clicked",
         {},
         "",
         "Rename+ Show/Hide+ Group Selection- Bring Forward- Send Backward- Bring to Front- Send to Back- "
         "Align Objects+ (Left- Center- Right- Top- Middle- Bottom-) Distribute Objects+ (Horizontally- Vertically-) "
         "Delete+"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SidebarHarness harness;
        harness.select(c.selection);
        // An empty name gives an invalid index, which means that no row was clicked.
        harness.coordinator()->setClickedRow(c.clicked.isEmpty() ? QModelIndex() : harness.indexOf(c.clicked));
        // Must come after the selection and the clicked row are set, since the enabled states are
        // worked out from both.
        harness.coordinator()->updateMenu();
        EXPECT_EQ(menuState(harness.coordinator()->menu()).toStdString(), c.expected);
    }
}

// A hover may come from the canvas or from the pointer over the outline. Only the second kind is
// sent on, otherwise the two sides would keep answering each other.
TEST(LayerOutlineCoordinator, HoverIsSharedWithTheCanvasWithoutEcho) {
    SidebarHarness harness;
    QSignalSpy sent(harness.sidebar, &LayerSidebar::hovered);
    harness.sidebar->showHover(named(harness.document, "c"));
    EXPECT_EQ(sent.count(), 0);
    EXPECT_TRUE(harness.coordinator()->background(harness.indexOf("c")).isHovered);
    QTest::mouseMove(harness.outline()->viewport(), harness.rowRect("a").center());
    // A second move inside the same row must not send again, so the count below stays at one.
    QTest::mouseMove(harness.outline()->viewport(), harness.rowRect("a").center() + QPoint(3, 1));
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.front().front().value<std::optional<ElementID>>(), named(harness.document, "a"));
    // The pointer's row replaces the one shown for the canvas, so there is one hovered row at a
    // time.
    EXPECT_FALSE(harness.coordinator()->background(harness.indexOf("c")).isHovered);
    EXPECT_TRUE(harness.coordinator()->background(harness.indexOf("a")).isHovered);
    // The leave event is sent by hand to the viewport, which got the moves too. The empty value it
    // causes tells the canvas that no element is hovered any more.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(harness.outline()->viewport(), &leave);
    ASSERT_EQ(sent.count(), 2);
    EXPECT_FALSE(sent.back().front().value<std::optional<ElementID>>().has_value());
}

} // namespace
} // namespace vorla
