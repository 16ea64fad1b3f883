/*
 * Checks two rules of editing mode: what a press that misses the edited layer does, and how the
 * glass state is kept until restore() takes it, whether or not a hand-over came first.
 */
#include "App/Canvas/EditingMode.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

TEST(EditingMode, APressThatMissesEndsOnADoubleClickAndPassesOnToAnotherElement) {
    const LayerID edited = LayerID::fresh();
    const LayerID other = LayerID::fresh();
    // The last two cases hit the same other layer; the click count decides, so two clicks end
    // editing without passing the press on.
    const struct {
        const char *name;
        int clicks;
        std::optional<ElementID> hit;
        EditingMode::Miss miss;
    } cases[] = {
        {"empty canvas", 1, std::nullopt, EditingMode::Miss::stay},
        {"the edited layer", 1, ElementID(edited), EditingMode::Miss::stay},
        {"another layer", 1, ElementID(other), EditingMode::Miss::endAndPassOn},
        {"a double click anywhere", 2, ElementID(other), EditingMode::Miss::end},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EditingMode::miss(c.clicks, c.hit, edited), c.miss);
    }
}

TEST(EditingMode, TheGlassFromBeforeTheFirstHandOverComesBackOnce) {
    EditingMode mode;
    mode.handOver(true);
    // A second hand-over while the first is unanswered sees the glass the first one hid.
    mode.handOver(false);
    EXPECT_TRUE(mode.takeAwaited());
    EXPECT_FALSE(mode.takeAwaited());
    EXPECT_EQ(mode.restore(), true);
    EXPECT_EQ(mode.restore(), std::nullopt);

    // Here the state is kept without a hand-over, so nothing is awaited, yet restore() gives a
    // stored false rather than nullopt.
    mode.keepGlass(false);
    mode.end();
    EXPECT_FALSE(mode.takeAwaited());
    EXPECT_EQ(mode.restore(), false);
}

} // namespace
} // namespace vorla
