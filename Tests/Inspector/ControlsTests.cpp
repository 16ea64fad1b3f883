/*
 * Drives the inspector's pop-ups, text fields, switches, buttons and rows with keys, wheel events
 * and signals, and checks which callbacks answer. Values set by the program stay silent, and only
 * what a user does is reported, so the tests set a state first and then count. Key tests wait for
 * an active window and send each key to whichever widget has the focus at that moment. The delayed
 * reset of a commit field runs on timers that the test advances by hand. The last tests ask rows
 * directly for their click target and height, without showing them.
 */
#include "App/Inspector/ColorButton.h"
#include "App/Inspector/CommitField.h"
#include "App/Inspector/GroupLink.h"
#include "App/Inspector/InspectorPanel.h"
#include "App/Inspector/InspectorRow.h"
#include "App/Inspector/NumberFieldView.h"
#include "App/Inspector/PopUpControl.h"
#include "App/Inspector/RowLabelView.h"
#include "App/Inspector/SwitchControl.h"
#include "Support/ManualTimers.h"
#include "Support/UndoKeys.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace vorla;

TEST(PopUpControl, ReportsOnlyTheUsersChoicesAndNeverMixed) {
    PopUpControl popUp(QStringLiteral("Blend Mode"));
    std::vector<int> chosen;
    popUp.onSelect = [&](int index) { chosen.push_back(index); };
    popUp.setChoices({QStringLiteral("Normal"), QStringLiteral("Multiply")});
    // Two choices and one more entry for "Mixed", which comes last, at index 2. Choice indices
    // therefore match the positions in the list without any shift.
    EXPECT_EQ(popUp.count(), 3);
    EXPECT_EQ(popUp.currentText(), QStringLiteral("Mixed"));
    popUp.select(1);
    EXPECT_EQ(popUp.currentIndex(), 1);
    // No value, an index past the end and a negative one all end at "Mixed", so a value that the
    // list does not know never shows as a wrong choice.
    for (const std::optional<int> index : {std::optional<int>(), std::optional<int>(5), std::optional<int>(-1)}) {
        popUp.select(index);
        EXPECT_EQ(popUp.currentText(), QStringLiteral("Mixed"));
    }
    EXPECT_TRUE(chosen.empty());
    // QComboBox emits activated for the user's choices only, so sending it by hand stands for one.
    // Index 0 is reported; index 2 is "Mixed", which is no value to apply, and is dropped.
    emit popUp.activated(0);
    emit popUp.activated(2);
    EXPECT_EQ(chosen, (std::vector<int>{0}));
}

namespace {

// The menu a pop-up opened; none when something else (the combo box's list) opened.
QMenu *openedMenu(PopUpControl &popUp) {
    popUp.showPopup();
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

} // namespace

TEST(PopUpControl, OpensAsAMenuOverItselfWithTheCurrentChoiceChecked) {
    QWidget window;
    window.resize(300, 200);
    auto *popUp = new PopUpControl(QStringLiteral("Blend Mode"), &window);
    popUp->setChoices({QStringLiteral("Normal"), QStringLiteral("Multiply"), QStringLiteral("Screen")});
    popUp->setGeometry(100, 80, 120, 22);
    // Disabled in the model behind the control, so the menu has to carry over the state of each
    // entry and not just its title.
    qobject_cast<QStandardItemModel *>(popUp->model())->item(2)->setEnabled(false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::vector<int> chosen;
    popUp->onSelect = [&](int index) { chosen.push_back(index); };

    const struct {
        const char *name;
        std::optional<int> current;
    } cases[] = {{"second chosen", 1}, {"first chosen", 0}, {"mixed", std::nullopt}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        popUp->select(c.current);
        QMenu *menu = openedMenu(*popUp);
        ASSERT_NE(menu, nullptr) << "a menu, not a list box";
        const QList<QAction *> actions = menu->actions();
        ASSERT_EQ(actions.size(), 3) << "never Mixed";
        for (int index = 0; index < 3; ++index) {
            EXPECT_EQ(actions[index]->text(), popUp->titles()[index]);
            // An empty optional equals no index, so in the mixed case no action may be checked.
            EXPECT_EQ(actions[index]->isChecked(), c.current == index);
            EXPECT_EQ(actions[index]->isEnabled(), index != 2);
        }
        const QRect control(popUp->mapToGlobal(QPoint(0, 0)), popUp->size());
        // An action's geometry is relative to its menu, so it is moved by the menu's position to
        // compare it with the control in screen coordinates. With nothing chosen the first entry
        // is expected over the control. Overlap is enough, as the exact offset depends on the
        // style.
        const QRect item = menu->actionGeometry(actions[c.current.value_or(0)]).translated(menu->pos());
        EXPECT_TRUE(item.intersects(control)) << "the current choice opens over the control";
        // Otherwise the menu of this round would still be the active pop-up when the next round
        // looks for its own.
        menu->close();
    }

    openedMenu(*popUp)->actions()[1]->trigger();
    // Exactly one entry: selecting and opening three times above reported nothing.
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_EQ(popUp->currentIndex(), 1);
    // Triggering an action from code does not close the menu, unlike a click on it.
    QApplication::activePopupWidget()->close();
}

TEST(PopUpControl, KeepsItsMenuWhenTheChoicesAreTheSame) {
    PopUpControl popUp(QStringLiteral("Cap"));
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::red);
    // Copies of a QIcon share one cache key, while two icons built from the same pixmap have
    // different ones. This tells the control whether its choices are really the same.
    const QIcon icon(pixmap);
    popUp.setChoices({QStringLiteral("Butt"), QStringLiteral("Round")}, {icon});
    popUp.select(1);
    // Same titles and same icon, so the list is left alone and the selection survives. Rebuilding
    // it would fall back to "Mixed", as the icon built anew below shows.
    popUp.setChoices({QStringLiteral("Butt"), QStringLiteral("Round")}, {icon});
    EXPECT_EQ(popUp.currentIndex(), 1);
    popUp.setChoices({QStringLiteral("Butt"), QStringLiteral("Round")}, {QIcon(pixmap)});
    EXPECT_EQ(popUp.currentText(), QStringLiteral("Mixed"));
}

TEST(PopUpControl, LetsTheWheelScrollTheInspector) {
    PopUpControl popUp(QStringLiteral("Blend Mode"));
    popUp.setChoices({QStringLiteral("Normal"), QStringLiteral("Multiply")});
    popUp.select(0);
    // One notch downwards. A plain combo box may step to the next entry; this one has to ignore
    // the event, so that Qt hands it on to the parent and the column scrolls.
    QWheelEvent wheel({5, 5}, {5, 5}, {}, {0, -120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&popUp, &wheel);
    EXPECT_FALSE(wheel.isAccepted());
    EXPECT_EQ(popUp.currentIndex(), 0);
}

namespace {

// A commit field in a shown window, with its commits and escapes counted.
class CommitFieldTest : public testing::Test {
protected:
    void SetUp() override {
        field.onCommit = [this](const QString &text) { commits.append(text); };
        field.onEscape = [this] { ++escapes; };
        field.showText(QStringLiteral("Glass"));
        field.show();
        field.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
        field.setFocus();
    }

    test::ManualTimers delays;
    CommitField field{QStringLiteral("Name"), Qt::AlignRight};
    QStringList commits;
    int escapes = 0;
};

} // namespace

TEST_F(CommitFieldTest, ReturnWithoutTypingCommitsNothingButGivesTheKeysBack) {
    // Nothing was typed, so there is nothing to commit, but the user is finished with the field.
    // onEscape hands the keyboard back, so it is called for this key as well as for Escape.
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_TRUE(commits.isEmpty());
    EXPECT_EQ(escapes, 1);
}

TEST_F(CommitFieldTest, ARejectedCommitShowsTheModelsTextAgainLater) {
    field.selectAll();
    QTest::keyClicks(&field, QStringLiteral("Shine"));
    QTest::keyClick(&field, Qt::Key_Return);
    // The commit callback does not answer with showText, which is how a refusal looks from the
    // field. The typed text stays for a moment, giving the model time to reply, and after the wait
    // the last text shown by the model returns.
    EXPECT_EQ(commits, QStringList{QStringLiteral("Shine")});
    EXPECT_EQ(field.text(), QStringLiteral("Shine"));
    delays.advance(150);
    EXPECT_EQ(field.text(), QStringLiteral("Glass"));
}

TEST_F(CommitFieldTest, AnAcceptedCommitStays) {
    field.selectAll();
    QTest::keyClicks(&field, QStringLiteral("Shine"));
    QTest::keyClick(&field, Qt::Key_Return);
    // The model's answer arrives within the wait and becomes the new text to return to, so the
    // reset changes nothing.
    field.showText(QStringLiteral("Shine"));
    delays.advance(150);
    EXPECT_EQ(field.text(), QStringLiteral("Shine"));
}

// Once the name is committed, Ctrl+Z in the field again is the window's Undo: it neither brings the old name
// back into the field nor commits it when the field is left.
TEST_F(CommitFieldTest, UndoKeysAfterACommitReachTheWindow) {
    test::WindowUndo window(&field);
    // The window's counters run on through both rows: the first expects one undo, and the second
    // still has that one plus its own redo.
    const struct {
        const char *key;
        int undos;
        int redos;
    } cases[] = {{"undo", 1, 0}, {"redo", 1, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        commits.clear();
        field.showText(QStringLiteral("Glass"));
        field.setFocus();
        field.selectAll();
        QTest::keyClicks(&field, QStringLiteral("Shine"));
        QTest::keyClick(&field, Qt::Key_Return);
        // Accepts the commit, so the field's text and the model's agree again before the undo key
        // is pressed.
        field.showText(QStringLiteral("Shine"));
        field.setFocus();
        test::pressUndoKey(QString::fromLatin1(c.key));
        // Leaving a field with changed text would commit it. The single entry in commits proves
        // that the undo key changed nothing in the field.
        field.clearFocus();
        EXPECT_EQ(window.undos, c.undos);
        EXPECT_EQ(window.redos, c.redos);
        EXPECT_EQ(commits, QStringList{QStringLiteral("Shine")});
        EXPECT_EQ(field.text(), QStringLiteral("Shine"));
    }
}

TEST_F(CommitFieldTest, TypingAgainWithinTheWaitKeepsTheNewTyping) {
    field.selectAll();
    QTest::keyClicks(&field, QStringLiteral("Shine"));
    QTest::keyClick(&field, Qt::Key_Return);
    // The user comes back before the wait is over and types on. The pending reset has to be given
    // up, or "Glass" would replace what is being typed.
    field.setFocus();
    QTest::keyClicks(&field, QStringLiteral("s"));
    delays.advance(150);
    EXPECT_EQ(field.text(), QStringLiteral("Shines"));
}

TEST_F(CommitFieldTest, EscapeAbandonsTheTyping) {
    field.selectAll();
    QTest::keyClicks(&field, QStringLiteral("Shine"));
    QTest::keyClick(&field, Qt::Key_Escape);
    // No time is advanced here: unlike after a refused commit, the old text is back at once. The
    // field also loses focus, and that must not commit the abandoned text.
    EXPECT_EQ(field.text(), QStringLiteral("Glass"));
    EXPECT_TRUE(commits.isEmpty());
    EXPECT_EQ(escapes, 1);
    EXPECT_FALSE(field.hasFocus());
}

namespace {

// Made without a parent, so it has no owner until it is put into a row or a layout.
NumberFieldView *numberField(const QString &title) {
    return new NumberFieldView(NumberFormat{}, QString(), QString(), title);
}

} // namespace

TEST(InspectorField, TabWalksTopToBottomThenLeftToRightAndWraps) {
    QScrollArea area;
    auto *document = new QWidget;
    auto *layout = new QVBoxLayout(document);
    auto *x = numberField(QStringLiteral("X"));
    auto *y = numberField(QStringLiteral("Y"));
    auto *hidden = numberField(QStringLiteral("Hidden"));
    auto *disabled = numberField(QStringLiteral("Disabled"));
    auto *name = new CommitField(QStringLiteral("Name"), Qt::AlignRight);
    auto *last = numberField(QStringLiteral("Last"));
    layout->addWidget(new InspectorRow(new RowLabelView(QStringLiteral("Position"), QString()), {x, y}, false));
    layout->addWidget(name);
    layout->addWidget(hidden);
    layout->addWidget(new InspectorRow(new RowLabelView(QStringLiteral("Off"), QString()), {disabled}, false));
    layout->addWidget(last);
    // The hidden field and the disabled one sit between the name and the last field, so Tab has to
    // pass over both to get the expected order.
    hidden->hide();
    disabled->setEnabled(false);
    area.setWidget(document);
    area.setWidgetResizable(true);
    area.resize(300, 400);
    area.show();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));

    // The keyboard may be in an editor inside a number field, so a field counts as focused when it
    // contains the focus widget. Null means that the focus has left these four.
    auto focused = [&]() -> QWidget * {
        for (QWidget *field : {static_cast<QWidget *>(x), static_cast<QWidget *>(y), static_cast<QWidget *>(name),
                               static_cast<QWidget *>(last)}) {
            if (field->hasFocus() || field->isAncestorOf(QApplication::focusWidget()))
                return field;
        }
        return nullptr;
    };
    x->focus();
    const QList<QWidget *> forward = {y, name, last, x};
    for (QWidget *expected : forward) {
        // Looks up the focus widget again for each key, since the previous Tab has moved it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(focused(), expected);
    }
    // The four Tabs wrapped round to the first field, so one step back has to wrap the other way.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(focused(), last);
}

namespace {

// A section in the inspector column with one control of each kind, row by row: two fields, a pop-up, a switch
// (and a disabled one), a colour button, the group link, then a row whose pop-up is shorter than the field
// right of it.
class ControlCycleTest : public testing::Test {
protected:
    void SetUp() override {
        auto *section = new QWidget;
        auto *layout = new QVBoxLayout(section);
        auto row = [&](const char *label, const QList<QWidget *> &controls) {
            layout->addWidget(
                new InspectorRow(new RowLabelView(QString::fromLatin1(label), QString()), controls, false));
        };
        row("Position", {x, y});
        row("Blend Mode", {blend});
        row("Glass", {glass});
        row("Off", {disabled});
        row("Fill", {fill});
        row("Group", {link});
        row("Ends", {ends, width});
        disabled->setEnabled(false);
        for (PopUpControl *popUp : {blend, ends}) {
            popUp->setChoices({QStringLiteral("Normal"), QStringLiteral("Multiply"), QStringLiteral("Screen")});
            popUp->select(0);
            // Records the pop-up together with the index, so a choice reported by the wrong one of
            // the two is noticed. It is captured by value, because the loop variable ends with
            // each round.
            popUp->onSelect = [this, popUp](int index) { chosen.append({popUp, index}); };
        }
        glass->onChange = [this](bool on) { flips.append(on); };
        fill->onClick = [this] { ++fillClicks; };
        link->onClick = [this] { ++linkClicks; };
        panel.insertSection(section, 0);
        panel.resize(270, 600);
        panel.show();
        panel.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    }

    // The stop that has the keyboard focus: a control, or the field whose text has it.
    QWidget *focused() const {
        QWidget *widget = QApplication::focusWidget();
        for (QWidget *stop : stops()) {
            if (stop == widget || stop->isAncestorOf(widget))
                return stop;
        }
        // Outside the known stops the widget itself is returned, so a failed comparison names
        // where the focus really went.
        return widget;
    }
    // The expected Tab order. The disabled switch is missing on purpose, since it must not be a
    // stop.
    QList<QWidget *> stops() const { return {x, y, blend, glass, fill, link, ends, width}; }
    void press(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }
    // Tabs from the first field to `stop`.
    void reach(QWidget *stop) {
        x->focus();
        while (focused() != stop && focused() != width)
            press(Qt::Key_Tab);
        ASSERT_EQ(focused(), stop);
    }

    test::ManualTimers delays;
    InspectorPanel panel;
    NumberFieldView *x = numberField(QStringLiteral("X"));
    NumberFieldView *y = numberField(QStringLiteral("Y"));
    PopUpControl *blend = new PopUpControl(QStringLiteral("Blend Mode"));
    SwitchControl *glass = new SwitchControl(QStringLiteral("Glass"));
    SwitchControl *disabled = new SwitchControl(QStringLiteral("Off"));
    ColorButton *fill = new ColorButton(QStringLiteral("Fill"));
    GroupLink *link = new GroupLink;
    PopUpControl *ends = new PopUpControl(QStringLiteral("Ends"));
    NumberFieldView *width = numberField(QStringLiteral("Width"));
    QList<std::pair<PopUpControl *, int>> chosen;
    QList<bool> flips;
    int fillClicks = 0;
    int linkClicks = 0;
};

} // namespace

TEST_F(ControlCycleTest, TabAndShiftTabWalkEveryControlInReadingOrder) {
    // Controls of different heights in one row can have different top edges. Ordering by y alone
    // could then put the width field before the pop-up on its left, so the test first makes sure
    // that the case is present.
    ASSERT_LT(ends->geometry().height(), width->geometry().height()) << "the last row mixes heights";
    x->focus();
    const QList<QWidget *> order = stops();
    for (qsizetype step = 1; step <= order.size(); ++step) {
        // Eight stops: the first Tab goes to order[1], and the eighth to order[8 % 8], the start
        // again.
        press(Qt::Key_Tab);
        EXPECT_EQ(focused(), order[step % order.size()]) << "Tab number " << step;
    }
    // The focus is on the first stop again, so the first Shift+Tab wraps to the last, and the walk
    // then runs down to index 0.
    for (qsizetype step = order.size() - 1; step >= 0; --step) {
        press(Qt::Key_Backtab);
        EXPECT_EQ(focused(), order[step]) << "Shift+Tab back to stop " << step;
    }
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_TRUE(flips.isEmpty());
    EXPECT_EQ(fillClicks + linkClicks, 0) << "walking presses nothing";
}

TEST_F(ControlCycleTest, SpaceOrAltDownOpensAPopUpWhoseChoiceTheArrowsPick) {
    const struct {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        int key;
    } openers[] = {{"Space", {}, Qt::Key_Space}, {"Alt+Down", Qt::AltModifier, Qt::Key_Down}};
    for (const auto &opener : openers) {
        SCOPED_TRACE(opener.name);
        chosen.clear();
        // Set by the program, so it is not reported. The menu must open with entry 1 active, and
        // one Down then leads to entry 2; starting from the top, the same keys would choose
        // something else.
        blend->select(1);
        reach(blend);
        press(opener.key, opener.modifiers);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->activeAction(), menu->actions().at(1)) << "the arrows start from the current choice";
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        // The choice has to close the menu and give the keyboard back to the control, or the next
        // Tab would go nowhere.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(chosen, (QList<std::pair<PopUpControl *, int>>{{blend, 2}}));
        EXPECT_EQ(focused(), blend) << "the keys come back to the pop-up";
    }
}

TEST_F(ControlCycleTest, SpaceFlipsASwitchAndPressesTheButtons) {
    reach(glass);
    press(Qt::Key_Space);
    EXPECT_EQ(flips, QList<bool>{true});
    EXPECT_TRUE(glass->isChecked());
    const struct {
        const char *name;
        QWidget *control;
        int key;
        // A reference to the fixture's counter, so each read gives the current count. A copy would
        // stay at the value from when the table was built.
        const int &clicks;
    } presses[] = {{"colour button, Space", fill, Qt::Key_Space, fillClicks},
                   {"colour button, Return", fill, Qt::Key_Return, fillClicks},
                   {"group link, Space", link, Qt::Key_Space, linkClicks},
                   {"group link, Return", link, Qt::Key_Return, linkClicks}};
    for (const auto &p : presses) {
        SCOPED_TRACE(p.name);
        const int before = p.clicks;
        // Tabbing to a control presses nothing, so the one extra click can only come from the key
        // below.
        reach(p.control);
        press(p.key);
        EXPECT_EQ(p.clicks, before + 1);
    }
}

TEST(InspectorRow, AClickOnTheRowReachesTheControlUnderItElseTheNumberField) {
    auto *toggle = new SwitchControl(QStringLiteral("Glass"));
    auto *field = numberField(QStringLiteral("Opacity"));
    bool switched = false;
    toggle->onChange = [&](bool on) { switched = on; };
    InspectorRow row(new RowLabelView(QStringLiteral("Opacity"), QString()), {toggle, field}, false);
    row.resize(250, 44);
    // The row is never shown, so its controls are placed by hand; the click positions below are
    // read from their geometry.
    row.layoutControls();
    // Without a position the number field wins, although the switch comes first in the row. The
    // same goes for x 5, which lies over no control, while a point on the switch gives the switch.
    EXPECT_EQ(row.target(std::nullopt), field);
    EXPECT_EQ(row.target(toggle->geometry().center().x()), toggle);
    EXPECT_EQ(row.target(5), field);
    InspectorRow::activate(row.target(toggle->geometry().center().x()));
    EXPECT_TRUE(switched);
    EXPECT_TRUE(toggle->isChecked());
    // A disabled control cannot be the target, so the row falls back to the switch.
    field->setEnabled(false);
    EXPECT_EQ(row.target(std::nullopt), toggle);
}

TEST(InspectorRow, TheUnreadableNoteHidesTheControlsAndTakesNoClicks) {
    auto *popUp = new PopUpControl(QStringLiteral("Blend Mode"));
    auto *extra = new SwitchControl(QStringLiteral("Extra"));
    InspectorRow row(new RowLabelView(QStringLiteral("Blend"), QString()), {popUp, extra}, false);
    row.resize(250, 44);
    // Hidden before the note appears. When the note goes away again both controls are shown, so a
    // caller that wants one hidden has to hide it again afterwards.
    extra->hide();
    row.showUnreadable(true);
    // The row itself is never shown, so isVisible would be false throughout; isHidden tells what
    // was asked of the control itself.
    EXPECT_TRUE(popUp->isHidden());
    EXPECT_EQ(row.target(std::nullopt), nullptr);
    ASSERT_NE(row.unreadableLabel(), nullptr);
    EXPECT_EQ(row.unreadableLabel()->text(), QStringLiteral("Kept as is (unrecognized)"));
    row.showUnreadable(false);
    EXPECT_FALSE(popUp->isHidden());
    EXPECT_FALSE(extra->isHidden());
}

TEST(InspectorRow, HeightFollowsTheTallestPieceAndContentRowsHaveNoTarget) {
    InspectorRow empty(nullptr, {}, false);
    // With nothing in it a row still asks for 38; a number field raises that to 44.
    EXPECT_EQ(empty.sizeHint().height(), 38);
    InspectorRow withField(new RowLabelView(QStringLiteral("X"), QString()), {numberField(QStringLiteral("X"))}, false);
    EXPECT_EQ(withField.sizeHint().height(), 44);
    InspectorRow content(new QWidget);
    // A row made from a single widget offers no target, even for a point inside it. A row without
    // a label offers none either, although it holds a number field.
    EXPECT_EQ(content.target(5), nullptr);
    InspectorRow unlabelled(nullptr, {numberField(QStringLiteral("X"))}, false);
    EXPECT_EQ(unlabelled.target(std::nullopt), nullptr);
}
