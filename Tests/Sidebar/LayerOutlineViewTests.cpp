/*
 * Drives the layer outline with synthesized key, mouse, menu and tooltip events and compares what
 * comes out with plain strings. Each test builds its own SidebarHarness: its calls list records
 * the requests the outline makes, in order, and canvas->keys records the keys passed on to the
 * canvas. State set on the harness, such as document, soloed or notDrawn, is handed to the outline
 * by harness.update(). Mouse and help events go to the outline's viewport, keys to the outline
 * itself or to its open editor. Closing an editor takes effect only after posted events run, so
 * several tests flush them before they look again.
 */
#include "App/Sidebar/LayerOutlineView.h"

#include "SidebarHarness.h"

#include "Editor/Operations/Renaming.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTextDocument>
#include <QToolTip>

#include <gtest/gtest.h>

namespace vorla {
namespace {

using test::named;
using test::SidebarHarness;

TEST(LayerOutlineView, KeysActOnTheSelectionWhateverModifiersAreHeld) {
    const struct {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        // The requests recorded, as a verb followed by the selected names. Align and distribute
        // add a number at the end: 0 for aligning left, 1 for distributing vertically.
        const char *call;
        // What the canvas got, "" for nothing.
        const char *canvas;
    } cases[] = {
        {"Delete deletes the selection", Qt::Key_Delete, Qt::NoModifier, "delete a d", ""},
        {"Shift+Delete deletes too", Qt::Key_Delete, Qt::ShiftModifier, "delete a d", ""},
        {"Backspace deletes", Qt::Key_Backspace, Qt::NoModifier, "delete a d", ""},
        {"Down goes to the canvas", Qt::Key_Down, Qt::NoModifier, "", "Down"},
        {"Shift+Down goes to the canvas with Shift", Qt::Key_Down, Qt::ShiftModifier, "", "Shift+Down"},
        {"Tab goes to the canvas", Qt::Key_Tab, Qt::NoModifier, "", "Tab"},
        {"Shift+Tab goes to the canvas", Qt::Key_Backtab, Qt::ShiftModifier, "", "Shift+Backtab"},
        {"Left goes to the canvas", Qt::Key_Left, Qt::NoModifier, "", "Left"},
        {"Alt+A aligns left", Qt::Key_A, Qt::AltModifier, "align a d 0", ""},
        {"Meta+Alt+V distributes vertically", Qt::Key_V, Qt::MetaModifier | Qt::AltModifier, "distribute a d 1", ""},
        {"Alt+Shift+A is not an align key", Qt::Key_A, Qt::AltModifier | Qt::ShiftModifier, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for every case, since calls and keys only grow and a leftover entry would
        // show up in the next comparison.
        SidebarHarness harness;
        harness.select({"a", "d"});
        QTest::keyClick(harness.outline(), Qt::Key(c.key), c.modifiers);
        // Both lists are checked in every case, so a key that acts and is also passed on fails.
        // Alt+Shift+A expects both empty: it neither aligns nor reaches the canvas.
        EXPECT_EQ(harness.calls.join(u',').toStdString(), c.call);
        EXPECT_EQ(harness.canvas->keys.join(u',').toStdString(), c.canvas);
        // The rows are never walked with the keys.
        EXPECT_EQ(harness.selected(), "a d");
    }
}

TEST(LayerOutlineView, EscapeClearsTheSelectionAndSelectAllTakesTheGroupsOnly) {
    SidebarHarness harness;
    harness.select({"a", "d"});
    QTest::keyClick(harness.outline(), Qt::Key_Escape);
    EXPECT_EQ(harness.selected(), "");
    // Select all is asked for through the edit action, not a key. With nothing selected it takes
    // the four top-level groups and leaves out their layers and the references.
    harness.outline()->perform(EditTarget::Action::selectAll);
    EXPECT_EQ(harness.selected(), "Front Hidden Empty Varies");
    // The same names read a second way, so both readings of the selection have to agree.
    EXPECT_EQ(harness.selectedRows(), "Front Hidden Empty Varies");
}

TEST(LayerOutlineView, TheEditMenuReachesTheActions) {
    SidebarHarness harness;
    // Copy needs a selection and is refused here, while paste is offered with nothing selected.
    EXPECT_FALSE(harness.outline()->canPerform(EditTarget::Action::copy));
    EXPECT_TRUE(harness.outline()->canPerform(EditTarget::Action::paste));
    harness.select({"c"});
    // The order of this list is the order expected in calls. Cut only records its request here, so
    // c is still selected when delete comes last. Paste carries no names.
    for (EditTarget::Action action : {EditTarget::Action::copy, EditTarget::Action::cut, EditTarget::Action::paste,
                                      EditTarget::Action::deleteSelection}) {
        EXPECT_TRUE(harness.outline()->canPerform(action));
        harness.outline()->perform(action);
    }
    EXPECT_EQ(harness.calls.join(u','), "copy c,cut c,paste,delete c");
    EXPECT_FALSE(harness.outline()->canPerform(EditTarget::Action::undo));
}

// Finds the first line edit anywhere below the outline, or null. An editor that has closed is
// still found until its deferred deletion has run, so a caller that expects none must flush that
// event or test isVisible().
QLineEdit *openEditor(SidebarHarness &harness) { return harness.outline()->findChild<QLineEdit *>(); }

TEST(LayerOutlineView, ReturnRenamesTheFocusOnceWithWhatWasTyped) {
    SidebarHarness harness;
    // Two rows are selected but only one is renamed: the editor opens on c, the last name given,
    // which has the focus.
    harness.select({"a", "c"});
    QTest::keyClick(harness.outline(), Qt::Key_Return);
    QLineEdit *field = openEditor(harness);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "c");
    // The whole name is selected on opening, so typing replaces it: the result is "Sea", not
    // "cSea".
    EXPECT_EQ(field->selectedText(), "c");
    QTest::keyClicks(field, "Sea");
    // Keys the field does not use stay away from the canvas while renaming.
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_TRUE(harness.canvas->keys.isEmpty());
    // A refresh while typing keeps the typed text.
    EditorDocument renamedElsewhere = harness.document;
    renamedElsewhere.apply(*renameCommand(renamedElsewhere, named(renamedElsewhere, "a"), "A"));
    harness.document = renamedElsewhere;
    harness.update();
    EXPECT_EQ(field->text(), "Sea");
    QTest::keyClick(field, Qt::Key_Return);
    // The field commits Return in a queued call.
    QCoreApplication::processEvents();
    // Exactly one entry is expected. If closing the editor committed a second time, the list would
    // be longer and the test would fail.
    EXPECT_EQ(harness.calls, QStringList{"rename c to Sea"});
    // The editor may still exist while it waits to be deleted, so a hidden one counts as closed.
    EXPECT_FALSE(openEditor(harness) && openEditor(harness)->isVisible());
}

TEST(LayerOutlineView, EscapeRestoresTheNameAndRenamesNothing) {
    SidebarHarness harness;
    harness.select({"d"});
    // The keypad's Enter opens the editor just as Return does in the tests around this one.
    QTest::keyClick(harness.outline(), Qt::Key_Enter);
    QLineEdit *field = openEditor(harness);
    ASSERT_TRUE(field);
    QTest::keyClicks(field, "Other");
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(harness.calls.isEmpty());
    // Read from the model, so the typed "Other" must not have been written there either.
    EXPECT_EQ(harness.indexOf("d").data().toString(), "d");
}

TEST(LayerOutlineView, TabEndsTheRenameWithoutOpeningTheNextRow) {
    SidebarHarness harness;
    harness.select({"a"});
    QTest::keyClick(harness.outline(), Qt::Key_Return);
    QLineEdit *field = openEditor(harness);
    ASSERT_TRUE(field);
    QTest::keyClicks(field, "x");
    // By default a Qt item view answers Tab in an editor by committing and then editing the next
    // item. Here only the commit is wanted.
    QTest::keyClick(field, Qt::Key_Tab);
    // Deferred deletions are sent explicitly, so the null expected below means no editor exists at
    // all, rather than one that is closed but not yet deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(harness.calls, QStringList{"rename a to x"});
    EXPECT_FALSE(openEditor(harness));
}

TEST(LayerOutlineView, DoubleClickRenamesTheRowClickedAndNothingOnTheHeader) {
    SidebarHarness harness;
    harness.select({"a"});
    // The row a is selected while d is double-clicked, so the editor must follow the pointer and
    // not the earlier selection.
    QTest::mouseDClick(harness.outline()->viewport(), Qt::LeftButton, Qt::NoModifier, harness.rowRect("d").center());
    QLineEdit *field = openEditor(harness);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "d");
    QTest::keyClick(field, Qt::Key_Escape);
    // The first editor has to be gone before the header is tried, or openEditor would find it and
    // the last check would fail for the wrong reason.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QRect header = harness.outline()->visualRect(harness.outline()->outlineModel()->headerIndex());
    QTest::mouseDClick(harness.outline()->viewport(), Qt::LeftButton, Qt::NoModifier, header.center());
    EXPECT_FALSE(openEditor(harness));
}

TEST(LayerOutlineView, RenamingARowInsideACollapsedGroupDoesNothing) {
    SidebarHarness harness;
    // Collapsed before the selection is made, so a is selected while its row has no place on
    // screen for an editor.
    harness.outline()->collapse(harness.indexOf("Front"));
    harness.select({"a"});
    QTest::keyClick(harness.outline(), Qt::Key_Return);
    EXPECT_FALSE(openEditor(harness));
}

// The centre of a row's eye or lock, as the cell lays them out under the pointer.
QPoint buttonCentre(SidebarHarness &harness, const QString &name, bool eye) {
    // The rectangle is in viewport coordinates, and so is the point returned. Callers must send
    // their events to the viewport, not to the outline.
    const QRect row = harness.rowRect(name);
    // The row is dereferenced below, so the name must belong to a group, layer or reference. Ask
    // for the lock on references only: groups and layers carry no lock value.
    const LayerTree::Row *found = harness.outline()->outlineModel()->row(harness.indexOf(name));
    const LayerCellDelegate::Layout layout =
        LayerCellDelegate::layoutOf(LayerCellDelegate::cellRect(row), LayerCell(*found, true, false));
    return (eye ? layout.eye : layout.lock).center();
}

TEST(LayerOutlineView, TheEyeTogglesOrSolosAndTheLockTogglesWithoutSelecting) {
    SidebarHarness harness;
    harness.select({"a"});
    // The three clicks fall on three different rows, none of them the selected a, so any click
    // that also selected its row would show in the last check.
    QTest::mouseClick(harness.outline()->viewport(), Qt::LeftButton, Qt::NoModifier, buttonCentre(harness, "c", true));
    QTest::mouseClick(harness.outline()->viewport(), Qt::LeftButton, Qt::AltModifier, buttonCentre(harness, "d", true));
    QTest::mouseClick(harness.outline()->viewport(), Qt::LeftButton, Qt::NoModifier, buttonCentre(harness, "Two", false));
    EXPECT_EQ(harness.calls.join(u',').toStdString(), "toggleVisibility c,solo d,toggleLock Two");
    EXPECT_EQ(harness.selected(), "a");
}

TEST(LayerOutlineView, ARightClickedUnselectedRowIsTheMenusSoleTargetAndStaysUnselected) {
    SidebarHarness harness;
    harness.select({"a"});
    // The right press comes first, as with a real pointer, and must not select c. The context menu
    // event is then sent by hand at the same point.
    QTest::mouseClick(harness.outline()->viewport(), Qt::RightButton, Qt::NoModifier, harness.rowRect("c").center());
    const QPoint at = harness.rowRect("c").center();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, harness.outline()->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(harness.outline()->viewport(), &menuEvent);
    QMenu *menu = harness.sidebar->coordinator()->menu();
    // The popup is closed before its actions are used. They stay in the menu and can still be
    // triggered.
    menu->hide();
    EXPECT_EQ(harness.selected(), "a");
    // The item is found by its text. If no item reads "Delete", nothing is triggered and the check
    // of calls fails.
    for (QAction *item : menu->actions())
        if (item->text() == "Delete")
            item->trigger();
    EXPECT_EQ(harness.calls.join(u',').toStdString(), "delete c");
}

TEST(LayerOutlineView, TheEyeAndLockExplainThemselves) {
    SidebarHarness harness;
    // Soloing d makes its tip speak of the solo instead of offering Hide or Show.
    harness.soloed = {named(harness.document, "d")};
    harness.update();
    const struct {
        const char *row;
        bool eye;
        const char *tip;
    } cases[] = {
        {"a", true, "Hide. Alt-click to solo."},
        {"b", true, "Show. Alt-click to solo."},
        {"Varies", true, "Hide in the appearance shown; it differs per appearance. Alt-click to solo."},
        {"d", true, "Soloed. Alt-click to show everything."},
        {"Two", false, "Locked: it can't be clicked or moved on the canvas. Click to unlock."},
        {"One", false, "Lock"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        const QPoint at = buttonCentre(harness, c.row, c.eye);
        QHelpEvent help(QEvent::ToolTip, at, harness.outline()->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(harness.outline()->viewport(), &help);
        EXPECT_EQ(QToolTip::text().toStdString(), c.tip);
        // QToolTip keeps one text for the whole application, so it is dismissed before the next
        // case.
        QToolTip::hideText();
    }
}

} // namespace
} // namespace vorla

namespace vorla {
namespace {

TEST(LayerOutlineView, APointerProposesARowOrTheGapNearItsEdge) {
    SidebarHarness harness;
    LayerOutlineModel *model = harness.outline()->outlineModel();
    const QRect header = harness.outline()->visualRect(model->headerIndex());
    const struct {
        const char *name;
        QString row;
        // How far down the row the pointer is, as a fraction of the row's height.
        double at;
        // "parent index" with "top" for the top level, then "lower" and "header" flags.
        const char *expected;
    } cases[] = {
        {"near a layer's top edge: before it", "a", 0.1, "Front 0"},
        {"a layer's upper half: onto it", "a", 0.4, "a -1"},
        {"a layer's lower half: onto it, lower", "a", 0.6, "a -1 lower"},
        {"near the last layer's bottom edge: the gap after it", "b", 0.9, "Front 2"},
        {"near an open group's bottom edge: its first place", "Front", 0.9, "Front 0"},
        {"near an empty group's bottom edge: after it", "Empty", 0.9, "top 3"},
        {"onto a group row", "Empty", 0.5, "Empty -1"},
        {"onto the header", "References", 0.5, "top -1 header"},
        {"above the header: the end of the groups", "References", 0.1, "top 4"},
        {"among the references", "One", 0.1, "top 0 header"},
    };
    // A child index of -1 means onto the row, any other a gap. The row b is at index 1 of Front,
    // so the gap after it is "Front 2". Empty is the third group, so the gap after it is "top 3",
    // and 4 is the gap behind all four groups.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect row = c.row == "References" ? header : harness.rowRect(c.row);
        // The offset is cut to whole pixels: in a row 28 high, 0.1 lands 2 pixels below the top
        // and 0.9 lands 25 below it.
        const LayerOutlineView::Proposal proposal =
            harness.outline()->proposalAt(QPoint(row.center().x(), row.top() + int(c.at * row.height())));
        QString described = (proposal.parent ? harness.document.displayName(*proposal.parent) : QStringLiteral("top")) +
                            u' ' + QString::number(proposal.childIndex);
        if (proposal.lowerHalf)
            described += " lower";
        if (proposal.onHeader)
            described += " header";
        EXPECT_EQ(described.toStdString(), c.expected);
    }
    // With rows 28 high this is 94 pixels below the header, while the two references take 56, so
    // the point is in the empty space under the last row.
    const LayerOutlineView::Proposal below = harness.outline()->proposalAt(QPoint(50, header.bottom() + 3 * 28 + 10));
    EXPECT_FALSE(below.parent.has_value());
    EXPECT_EQ(below.childIndex, model->rowCount());
}

TEST(LayerOutlineView, OnlyThisOutlinesDragDropsAndTheReceivingGroupLightsUp) {
    SidebarHarness harness;
    LayerOutlineCoordinator *coordinator = harness.coordinator();
    const ElementID front = named(harness.document, "Front");
    // A drag that began elsewhere carries the same type but is no drag of this outline.
    EXPECT_FALSE(coordinator->validateDrop(front, -1, false, false).has_value());
    EXPECT_FALSE(coordinator->acceptDrop(front, 0));

    // Until a drag has begun here both calls refuse, as just checked. From now on the same
    // coordinator answers for c.
    coordinator->beginDrag({named(harness.document, "c")});
    // Dropping onto the layer a is accepted, but the group that lights up is the one holding it,
    // Front.
    ASSERT_TRUE(coordinator->validateDrop(named(harness.document, "a"), -1, false, false).has_value());
    EXPECT_EQ(coordinator->dropTarget(), front);
    // Past the References section: refused, and nothing lights up.
    EXPECT_FALSE(coordinator->validateDrop(std::nullopt, 5, false, false).has_value());
    // A refusal also clears the target left by the accepted proposal before it.
    EXPECT_FALSE(coordinator->dropTarget().has_value());
    EXPECT_FALSE(coordinator->validateDrop(std::nullopt, -1, false, true).has_value());
    // Index 4 is the gap after the last of the four groups. The drop is allowed, yet no group
    // receives it, so nothing lights up.
    const std::optional<LayerDrop> atEnd = coordinator->validateDrop(std::nullopt, 4, false, false);
    ASSERT_TRUE(atEnd.has_value());
    EXPECT_FALSE(coordinator->dropTarget().has_value());
    EXPECT_TRUE(coordinator->acceptDrop(front, 0));
    // Only the accepted drop asks for a move; the validations before it leave no entry.
    EXPECT_EQ(harness.calls, QStringList{"move c"});
    coordinator->endDrag();
    EXPECT_FALSE(coordinator->dragged().has_value());
}

// A layer whose picture is not drawn tells why when the pointer rests on its row, in a tip that wraps its long
// words instead of running one line across the screen.
TEST(LayerOutlineView, ALayerWhosePictureIsNotDrawnTellsWhyInAWrappedTip) {
    SidebarHarness harness;
    // 12000 × 10000 is 120 million pixels, over the 104 million named, though each side is under
    // 32767.
    const QString why = QStringLiteral("This layer's picture is too large to draw, so it is not shown or exported: it "
                                       "has 12000 × 10000 pixels, and a picture can have up to 104 million pixels "
                                       "and 32767 on a side. The file keeps it unchanged.");
    harness.notDrawn = {{*named(harness.document, "a").layerID(), why}};
    harness.update();
    const auto tipAt = [&](const QString &name) {
        const QPoint at = harness.rowRect(name).center();
        QHelpEvent help(QEvent::ToolTip, at, harness.outline()->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(harness.outline()->viewport(), &help);
        const QString text = QToolTip::text();
        QToolTip::hideText();
        return text;
    };
    // Asked first, before any tip has been shown, so an empty text really means that c has none.
    EXPECT_EQ(tipAt(QStringLiteral("c")), QString());
    const QString tip = tipAt(QStringLiteral("a"));
    EXPECT_TRUE(Qt::mightBeRichText(tip)) << "Qt wraps only a rich tip";
    // The markup is turned back into plain text, which must match the reason exactly, its
    // apostrophe and × sign included.
    QTextDocument shown;
    shown.setHtml(tip);
    EXPECT_EQ(shown.toPlainText(), why);
}

// The sign of a layer whose picture is not drawn is the warning yellow, as the inspector's is, selected or not: drawn
// in the row's text colour it read as one more kind of layer.
TEST(LayerOutlineView, ALayerWhosePictureIsNotDrawnShowsAYellowSign) {
    SidebarHarness harness;
    harness.notDrawn = {{*named(harness.document, "a").layerID(), QStringLiteral("This layer's picture can't be read.")}};
    // Counts the warning-yellow pixels in the left half of a row, from a fresh picture of the
    // viewport.
    const auto yellowIn = [&](const QString &name) {
        const QImage shown = harness.outline()->viewport()->grab().toImage();
        const QRect row = harness.rowRect(name);
        int yellow = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x < row.left() + row.width() / 2; ++x) {
                // The picture is in device pixels and the row in widget coordinates. At a ratio of
                // 2 the point (10, 20) is read at (20, 40).
                const QColor pixel = shown.pixelColor(shown.devicePixelRatio() * QPoint(x, y));
                // Strong red and green with little blue. White text passes the first two tests but
                // fails the third.
                if (pixel.red() > 200 && pixel.green() > 150 && pixel.blue() < 90)
                    ++yellow;
            }
        return yellow;
    };
    // Unselected comes first because nothing clears the selection between the two rounds.
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        if (selected)
            harness.select({QStringLiteral("a")});
        harness.update();
        EXPECT_GT(yellowIn(QStringLiteral("a")), 10);
        // The row c has no reason set, so it shows that the count picks up the sign and not
        // something every row draws.
        EXPECT_EQ(yellowIn(QStringLiteral("c")), 0);
    }
}

} // namespace
} // namespace vorla
