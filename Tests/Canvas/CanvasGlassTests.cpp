/*
 * Runs one CanvasGlass through four situations with a fake host, renderer and timers. Each row
 * requests glass, lets the renders finish under the row's conditions, and compares whether the
 * image is visible, current and held. It then clears the conditions and restores the glass, which
 * shows that a held image comes back and a refused one does not.
 */
#include "App/Canvas/CanvasGlass.h"
#include "FakeGlassRenderer.h"
#include "FakeTimers.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

// The canvas as its glass sees it: an empty icon at one size, outlined or with its artwork moving as a row says.
class FakeGlassHost : public CanvasGlass::Host {
public:
    const std::optional<EditorDocument> &document() const override { return m_document; }
    Rendition rendition() const override { return Rendition::default_; }
    Tint tint() const override { return Tint::standard(); }
    int glassPixels() const override { return 256; }
    bool isOutlined() const override { return outlined; }
    bool isTransformingArtwork() const override { return transforming; }
    void glassChanged() override {}
    void zoomSettled() override {}
    void glassSettled(const IconBundle &) override {}
    void glassBusy() override {}

    // Plain fields that a row sets before the request and clears afterwards; the glass reads them
    // through the overrides above.
    bool outlined = false;
    bool transforming = false;

private:
    std::optional<EditorDocument> m_document =
        EditorDocument(IconBundle(IconDocument::fromJsonData(R"({"groups": []})"), {}, {}));
};

TEST(CanvasGlassTest, TheGlassShowsOnlyWhileCurrentAndNeitherOutlineModeNorAMovingArtworkHidesIt) {
    const struct {
        const char *name;
        bool outlined;
        bool transforming;
        bool editHides;
        bool shown;
        bool current;
    } cases[] = {
        {"nothing hides it", false, false, false, true, true},
        {"outline mode", true, false, false, false, true},
        {"the artwork moves as the image arrives", false, true, false, false, false},
        {"an edit hides it", false, false, true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Host and timeline are declared before the glass that is built on them, so they outlive
        // it.
        FakeGlassHost host;
        host.outlined = c.outlined;
        host.transforming = c.transforming;
        CanvasTimeline timeline;
        timeline.firstLayout = std::chrono::steady_clock::now();
        test::FakeTimers timers;
        CanvasGlass glass(host, timeline, timers.factory());
        const auto renderer = std::make_shared<test::FakeGlassRenderer>();
        ASSERT_TRUE(glass.setRenderer(renderer));

        glass.requestGlass(false);
        for (qsizetype i = 0; i < renderer->renders.size(); ++i)
            renderer->finish(i);
        // Read before hideGlass(), which makes the glass no longer current. restoreGlass() needs
        // to know whether an image had arrived.
        const bool arrived = glass.isCurrent();
        if (c.editHides) {
            EXPECT_TRUE(glass.hideGlass());
        }
        // Outline mode separates the two: its image is current but not visible.
        EXPECT_EQ(glass.isVisible(), c.shown);
        EXPECT_EQ(glass.isCurrent(), c.current);
        // A refused image is neither held nor counted as shown.
        EXPECT_EQ(glass.image().isNull(), c.transforming);
        EXPECT_EQ(timeline.glassShown.isEmpty(), c.transforming);

        // Once nothing hides it any more, the glass held shows again.
        host.outlined = host.transforming = false;
        glass.restoreGlass(arrived);
        // Only the row whose image came during the move stays hidden, since nothing was kept that
        // could be shown.
        EXPECT_EQ(glass.isVisible(), !c.transforming);
    }
}

} // namespace
} // namespace vorla
