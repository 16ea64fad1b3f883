/*
 * Tests how InspectorController makes, orders, updates and hides section views, and how picks in
 * its colour popover turn into undo entries. The fixture supplies sixteen fake sections;
 * showOnly() sets which of them want to show and runs an update, after which their counters tell
 * what the controller did. Time passes only when a test moves it: delays drives the making of
 * views ahead of need, idle the document's own commit of live edits. Tests that open the popover
 * first put the panel on screen and wait until it is exposed.
 */
#include "App/Inspector/ColorButton.h"
#include "App/Inspector/ColorPickerPopover.h"
#include "App/Inspector/InlineColorPicker.h"
#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorController.h"
#include "App/Inspector/InspectorPanel.h"
#include "App/Inspector/InspectorSection.h"
#include "App/Shell/IconFileDocument.h"
#include "Support/ManualTimers.h"
#include "Shell/ShellFixtures.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace vorla;

namespace {

// A section that shows while the test says so and counts what the controller asks of it.
class FakeSection : public InspectorSection {
public:
    using InspectorSection::InspectorSection;

    bool showing = false;
    // Stays at 1 once the view exists, whether showing the section or premaking created it.
    int made = 0;
    int updates = 0;
    int hides = 0;
    int scopeChanges = 0;
    // Taken inside update(), so a test can tell whether the view was filled in before it was
    // revealed.
    bool visibleAtUpdate = false;
    // Null until makeView() has run, then owned by the view, its parent widget.
    ColorButton *button = nullptr;

    QWidget *makeView() override {
        ++made;
        auto *view = new QWidget;
        button = new ColorButton(QStringLiteral("Fill"), view);
        return view;
    }
    bool shows(const InspectorContext &) override { return showing; }
    void update(const InspectorContext &) override {
        ++updates;
        // isHidden() reads the widget's own flag. isVisible() would be false whenever the panel is
        // not on screen, which is how several of these tests run.
        visibleAtUpdate = !view()->isHidden();
    }
    void didHide() override {
        InspectorSection::didHide();
        ++hides;
    }
    void scopeDidChange() override { ++scopeChanges; }
};

class ControllerTest : public testing::Test {
protected:
    ControllerTest()
        : inspector(file.editor(), nullptr, nullptr, [this](InspectorController &controller) {
              // The controller takes ownership of the sections, while fakes keeps plain pointers
              // that stay valid as long as it holds them. fakes is declared ahead of inspector, so
              // the vector exists whenever the controller calls this.
              std::vector<std::unique_ptr<InspectorSection>> sections;
              for (int index = 0; index < 16; ++index) {
                  auto section = std::make_unique<FakeSection>(controller);
                  fakes.push_back(section.get());
                  sections.push_back(std::move(section));
              }
              return sections;
          }) {}

    void update() {
        inspector.update(InspectorContext(file.editor(), Selection(), Appearance(Appearance::Kind::light), {}, {}, {}, {}),
                         file.editing());
    }
    // Numbers start at 1 while fakes starts at 0, so section 3 is fakes[2]. An empty list hides
    // everything.
    void showOnly(std::initializer_list<int> numbers) {
        for (FakeSection *fake : fakes)
            fake->showing = false;
        for (int number : numbers)
            fakes[number - 1]->showing = true;
        update();
    }
    // The 1-based section numbers of the views in stack order.
    std::vector<int> stackOrder() const {
        std::vector<int> order;
        QVBoxLayout *stack = inspector.panel()->stack();
        for (int index = 0; index < inspector.panel()->arrangedCount(); ++index) {
            QWidget *view = stack->itemAt(index)->widget();
            for (std::size_t number = 0; number < fakes.size(); ++number) {
                if (fakes[number]->view() == view)
                    order.push_back(int(number) + 1);
            }
        }
        return order;
    }

    // Opens the colour popover on the first section's button; each pick names the front group after the colour.
    ColorPickerPopover *openPopover() {
        showOnly({1});
        inspector.panel()->resize(270, 400);
        inspector.panel()->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(inspector.panel()));
        ColorPickerPopover *popover = inspector.colorPicker();
        // Picks arrive as live edits. The colour is written into the group's name, which makes the
        // latest pick easy to read back as text, such as FF0000 for red.
        popover->toggle(fakes[0]->button, PickerColor{0, 0, 0, 1}, [this](const PickerColor &color) {
            inspector.editGroups({front()}, QStringLiteral("Change Fill"), true,
                                 [&](IconGroup &group) { group.name = color.hex(); });
        });
        EXPECT_TRUE(popover->isShown());
        return popover;
    }
    GroupID front() const { return file.editor().groupIDs()[0]; }
    // Reads through the controller and so includes live edits not yet committed; file.editor() is
    // what the tests read after a commit.
    QString frontName() { return inspector.document().group(front())->name.value_or(QString()); }
    QStringList undoNames() {
        QStringList names;
        for (int index = 0; index < file.undoStack()->count(); ++index)
            names.append(file.undoStack()->text(index));
        return names;
    }

    // Declared first, so that it is in place before inspector starts any delay and is still there
    // while inspector is destroyed.
    test::ManualTimers delays;
    test::ManualTimer::State idle;
    IconFileDocument file{test::twoGroups(), std::nullopt, std::make_unique<test::ManualTimer>(idle)};
    std::vector<FakeSection *> fakes;
    InspectorController inspector;
};

} // namespace

TEST_F(ControllerTest, ViewsLandAtTheirPlaceAmongThoseAlreadyMade) {
    showOnly({3, 7, 10});
    EXPECT_EQ(stackOrder(), (std::vector<int>{3, 7, 10}));
    showOnly({5});
    // Section 5 is made last but lands between 3 and 7. The three now hidden keep their places, so
    // showing them again needs no reordering.
    EXPECT_EQ(stackOrder(), (std::vector<int>{3, 5, 7, 10}));
    EXPECT_TRUE(fakes[2]->view()->isHidden());
    EXPECT_FALSE(fakes[4]->view()->isHidden());
}

TEST_F(ControllerTest, HidingIsToldOncePerTransitionAndShowingAgainUpdatesFirst) {
    showOnly({3});
    showOnly({});
    // Repeats the previous state, so it must not count as another hiding.
    showOnly({});
    EXPECT_EQ(fakes[2]->hides, 1);
    showOnly({3});
    // One update for each time the section was shown: the two updates made while it was hidden did
    // not reach it. The latest one ran with the view still hidden, so old contents never appear on
    // screen.
    EXPECT_EQ(fakes[2]->updates, 2);
    EXPECT_FALSE(fakes[2]->visibleAtUpdate);
    EXPECT_FALSE(fakes[2]->view()->isHidden());
    EXPECT_EQ(fakes[2]->made, 1);
}

TEST_F(ControllerTest, PremakingStartsASecondAfterTheFirstUpdateOneViewEvery20Milliseconds) {
    showOnly({1});
    delays.advance(999);
    // Section 1 got its view by being shown, so section 2 is the first to be premade, at 1000 ms
    // and not at 999.
    EXPECT_EQ(fakes[1]->prepared(), nullptr);
    delays.advance(1);
    EXPECT_NE(fakes[1]->prepared(), nullptr);
    EXPECT_EQ(fakes[2]->prepared(), nullptr);
    delays.advance(20);
    EXPECT_NE(fakes[2]->prepared(), nullptr);
    // Section 3 came at 1020 ms and the rest follow 20 ms apart, which puts section 16 at 1280 ms.
    // This moves the clock to 1300, one interval further.
    delays.advance(20 * 14);
    for (std::size_t index = 1; index < fakes.size(); ++index)
        EXPECT_EQ(fakes[index]->made, 1);
    showOnly({2});
    // Showing a premade section uses the view it has. The other premade views are not in the
    // stack, since they join it when first shown.
    EXPECT_EQ(fakes[1]->made, 1);
    EXPECT_EQ(stackOrder(), (std::vector<int>{1, 2}));
    // With each view made, another update must not start premaking again, so no delay is left
    // pending.
    update();
    delays.advance(5000);
    EXPECT_EQ(delays.pendingCount(), 0u);
}

TEST_F(ControllerTest, TearingDownStopsPremakingAndTellsEverySectionWithAView) {
    showOnly({1, 2});
    showOnly({1});
    // Long enough to premake section 3 and leave the next one scheduled; tearing down has to
    // cancel that.
    delays.advance(1000);
    inspector.tearDown();
    delays.advance(1000);
    EXPECT_EQ(fakes[3]->made, 0);
    EXPECT_EQ(fakes[0]->hides, 1);
    // Once when it was hidden and once more at teardown, which tells sections with a view even if
    // they are hidden already. Section 5 had no view and hears nothing.
    EXPECT_EQ(fakes[1]->hides, 2);
    EXPECT_EQ(fakes[4]->hides, 0);
}

TEST_F(ControllerTest, AScopeChangeClosesThePopoverOpenedFromInsideTheSectionOnly) {
    showOnly({1, 2});
    inspector.panel()->resize(270, 400);
    inspector.panel()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(inspector.panel()));
    int closes = 0;
    ColorPickerPopover *popover = inspector.colorPicker();
    // Kept and called from the replacement, because the handler already there is part of how
    // closing normally works.
    const auto commit = popover->onClose;
    popover->onClose = [&] {
        ++closes;
        commit();
    };
    popover->toggle(fakes[0]->button, PickerColor{1, 0, 0, 1}, [](const PickerColor &) {});
    ASSERT_TRUE(popover->isShown());
    // The popover hangs on a button inside section 1, so a new scope for section 2 leaves it open.
    fakes[1]->setScope(QVariant(2));
    EXPECT_TRUE(popover->isShown());
    fakes[0]->setScope(QVariant(1));
    EXPECT_FALSE(popover->isShown());
    EXPECT_EQ(closes, 1);
    // Setting the scope it already has is no change, so scopeDidChange() is not called a second
    // time.
    fakes[0]->setScope(QVariant(1));
    EXPECT_EQ(fakes[0]->scopeChanges, 1);
}

TEST_F(ControllerTest, EverythingPickedWhileThePopoverIsOpenIsOneUndoStepHoweverSlowlyPicked) {
    update();
    // A live edit still pending when the popover opens is its own step.
    inspector.editGroups({front()}, QStringLiteral("Rename"), true, [](IconGroup &group) { group.name = "Before"; });
    // Opening commits the pending rename; without that the picks would be merged into it.
    ColorPickerPopover *popover = openPopover();
    EXPECT_EQ(undoNames(), QStringList{"Rename"});
    for (const PickerColor &color : {PickerColor{1, 0, 0, 1}, PickerColor{0, 1, 0, 1}, PickerColor{0, 0, 1, 1}}) {
        popover->picker()->onChange(color);
        EXPECT_EQ(frontName(), color.hex());
        // However long the user waits before the next pick.
        test::ManualTimer::runOut(idle);
        EXPECT_EQ(undoNames(), QStringList{"Rename"});
    }
    popover->close();
    EXPECT_EQ(undoNames(), (QStringList{"Rename", "Change Fill"}));
    EXPECT_EQ(file.editor().group(front())->name, "0000FF");
    // A single undo passes over all three picks and returns to the name set before the popover
    // opened.
    file.undoStack()->undo();
    EXPECT_EQ(file.editor().group(front())->name, "Before");

    // Closed, live edits commit on their own again.
    inspector.editGroups({front()}, QStringLiteral("Rename"), true, [](IconGroup &group) { group.name = "After"; });
    test::ManualTimer::runOut(idle);
    // The new edit was pushed after an undo, so it replaced the undone Change Fill entry.
    EXPECT_EQ(undoNames(), (QStringList{"Rename", "Rename"}));
}

TEST_F(ControllerTest, WhileThePopoverIsOpenAnotherEditOrUndoStillCommitsThePicksFirst) {
    update();
    ColorPickerPopover *popover = openPopover();
    popover->picker()->onChange(PickerColor{1, 0, 0, 1});
    // An unrelated edit cannot wait for the popover to close: the pending pick is committed first,
    // which keeps the undo order the same as the order of the edits.
    file.editing().perform(EditorCommand::setLayer(file.editor().layerIDs()[0][0],
                                                   test::renamed(*file.editor().layer(file.editor().layerIDs()[0][0]),
                                                                 QStringLiteral("x"))),
                           QStringLiteral("Rename Layer"));
    EXPECT_EQ(undoNames(), (QStringList{"Change Fill", "Rename Layer"}));
    popover->picker()->onChange(PickerColor{0, 1, 0, 1});
    test::ManualTimer::runOut(idle);
    // Committing explicitly works even though the popover is open and the idle timer just did
    // nothing. The undo that follows then has this second pick to take back.
    file.editing().finishLiveEdit();
    file.undoStack()->undo();
    EXPECT_EQ(undoNames(), (QStringList{"Change Fill", "Rename Layer", "Change Fill"}));
    EXPECT_EQ(file.editor().group(front())->name, "FF0000");
    // Picks after the undo wait for the close again.
    popover->picker()->onChange(PickerColor{0, 0, 1, 1});
    test::ManualTimer::runOut(idle);
    // The index is still 2, so the new pick is held and the undone entry remains available for
    // redo.
    EXPECT_EQ(file.undoStack()->index(), 2);
    popover->close();
    EXPECT_EQ(undoNames(), (QStringList{"Change Fill", "Rename Layer", "Change Fill"}));
    // Closing pushes the pick over the undone entry. The names read the same as before, so it is
    // the index and the group's name that prove the replacement.
    EXPECT_EQ(file.undoStack()->index(), 3);
    EXPECT_EQ(file.editor().group(front())->name, "0000FF");
}
