/*
 * Checks where a picked colour lands. The first test runs the rule for one shape's paints over a
 * table; the others go through PickingWindow, which joins a document, its WindowState and the
 * drawing actions to a FakeSampler. A colour arrives either directly through applyPickedColor or
 * through pickColor, whose answer the test gives by calling the callback the sampler kept. The
 * results are read from the undo stack and from the document's fills.
 */
#include "App/Shell/ScreenSampler.h"
#include "App/Window/WindowActions.h"
#include "App/Window/WindowColorPicking.h"
#include "App/Window/WindowState.h"
#include "Editor/Operations/PaintEditing.h"
#include "Editor/PropertyState.h"
#include "WindowFixtures.h"

#include <gtest/gtest.h>

namespace vorla::test {
namespace {

using Paints = ParametricShape::Paints;
using Kind = ParametricShape::Kind;

const IconColor picked = IconColor::fromParsing(QStringLiteral("display-p3:0.10000,0.70000,0.30000,1.00000"));
const IconColor red = IconColor::fromParsing(QStringLiteral("display-p3:1.00000,0.00000,0.00000,1.00000"));
// Neither horizontal nor vertical, so a gradient rebuilt with a plain direction would compare
// unequal to the expected one.
const GradientOrientation slanted{{0.1, 0.2}, {0.9, 0.7}};

// Counts and keeps a request instead of answering it. pick() does not look at available, so with
// available set to false picks stays at 0 only if the code under test checks isAvailable() itself.
class FakeSampler : public ScreenSampler {
public:
    bool available = true;
    int picks = 0;
    Answer answer;

    bool isAvailable() const override { return available; }
    void pick(QObject *, Answer given) override {
        ++picks;
        answer = std::move(given);
    }
};

ParametricShape shapeOf(Kind kind) {
    ParametricShape shape;
    shape.kind = std::move(kind);
    return shape;
}

TEST(WindowColorPicking, TheShapeRule) {
    const Kind::Path open{{PathPoint(QPointF(0, 0)), PathPoint(QPointF(10, 10))}, false, true};
    const Kind::Path closed{{PathPoint(QPointF(0, 0)), PathPoint(QPointF(10, 0)), PathPoint(QPointF(10, 10))}, true,
                            false};
    // A fill entry, even an explicit no-fill, takes the colour; the stroke takes it only when the
    // fill is nullopt. With neither, the kind decides: Line, Chart, Arc and the open path get a
    // stroke, the others a fill. An automatic gradient stays automatic and keeps its orientation,
    // while the linear gradient becomes solid. So {nullopt, solid red} on a Rectangle gives
    // {nullopt, solid picked}, although a Rectangle without paints gets a fill.
    const struct {
        const char *situation;
        Kind kind;
        Paints before;
        Paints after;
    } cases[] = {
        {"an automatic gradient fill keeps its direction", Kind::Rectangle{},
         {Fill::automaticGradient(red, slanted), Fill::solid(red)},
         {Fill::automaticGradient(picked, slanted), Fill::solid(red)}},
        {"a solid fill", Kind::Ellipse{}, {Fill::solid(red), std::nullopt}, {Fill::solid(picked), std::nullopt}},
        {"a linear gradient fill", Kind::Rectangle{},
         {Fill::linearGradient({red, IconColor::white()}, slanted), std::nullopt},
         {Fill::solid(picked), std::nullopt}},
        {"an explicit no-fill", Kind::Ellipse{}, {Fill::noFill(), Fill::solid(red)}, {Fill::solid(picked), Fill::solid(red)}},
        {"no fill, an automatic gradient stroke", Kind::Line{},
         {std::nullopt, Fill::automaticGradient(red, slanted), ParametricShape::StrokePosition::inside},
         {std::nullopt, Fill::automaticGradient(picked, slanted), ParametricShape::StrokePosition::inside}},
        {"no fill, a solid stroke", Kind::Rectangle{}, {std::nullopt, Fill::solid(red)},
         {std::nullopt, Fill::solid(picked)}},
        {"no paints: a line", Kind::Line{}, {}, {std::nullopt, Fill::solid(picked)}},
        {"no paints: a chart", Kind::Chart{{1, 2, 3}}, {}, {std::nullopt, Fill::solid(picked)}},
        {"no paints: an arc", Kind::Arc{0, 90}, {}, {std::nullopt, Fill::solid(picked)}},
        {"no paints: an open path", open, {}, {std::nullopt, Fill::solid(picked)}},
        {"no paints: a rectangle", Kind::Rectangle{}, {}, {Fill::solid(picked), std::nullopt}},
        {"no paints: an ellipse", Kind::Ellipse{}, {}, {Fill::solid(picked), std::nullopt}},
        {"no paints: a capsule", Kind::Capsule{}, {}, {Fill::solid(picked), std::nullopt}},
        {"no paints: a ring", Kind::Ring{}, {}, {Fill::solid(picked), std::nullopt}},
        {"no paints: a closed path", closed, {}, {Fill::solid(picked), std::nullopt}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.situation);
        // Paints are compared as a whole, so a changed second paint or a lost stroke position
        // fails the row too.
        EXPECT_EQ(WindowColorPicking::picked(row.before, shapeOf(row.kind), picked), row.after);
    }
}

// Members are built in the order declared and destroyed in reverse: state points at document and
// services, and actions and picking work on state, so the order has to stay.
struct PickingWindow {
    std::unique_ptr<AppServices> services = servicesWithoutTools();
    IconFileDocument document{threeGroups()};
    WindowState state{&document, services.get(), nullptr, std::make_unique<FakeTimer>()};
    WindowActions actions{state};
    FakeSampler sampler;
    WindowColorPicking picking{state, &sampler};

    const EditorDocument &editor() { return document.editor(); }
    QUndoStack &undo() { return *document.undoStack(); }
    // A closed pen path, filled white, selected.
    LayerID drawShape() {
        actions.drawPath(PointPath({PathPoint(QPointF(0, 0)), PathPoint(QPointF(100, 0)), PathPoint(QPointF(100, 100))},
                                   true));
        return *state.selection().single()->layerID();
    }
    std::optional<Fill> fill(const LayerID &layer, const Appearance &appearance) {
        // An absent value and a value without a fill both become nullopt here, so a test cannot
        // tell the two apart through this helper.
        return fillState(*editor().layer(layer), appearance).value().value_or(std::nullopt);
    }
};

TEST(WindowColorPicking, OneEntryForShapesAndLayersNamedAfterTheShownAppearance) {
    PickingWindow window;
    const LayerID shape = window.drawShape();
    const LayerID artwork = window.editor().layerIDs()[1][0];
    std::optional<IconLayer> gradient = window.editor().layer(artwork);
    // One plain fill for the appearances, so a pick in dark has to split it: dark gets the new
    // colour and light keeps red.
    gradient->fill = Specializable<Fill>::plain(Fill::automaticGradient(red, slanted));
    window.state.editing().perform(EditorCommand::setLayer(artwork, *gradient), QStringLiteral("Set Fill"));
    const int entries = window.undo().count();
    // editor() returns a reference to the live document, so a copy is needed to compare with after
    // the undo.
    const EditorDocument before = window.editor();

    window.state.setRendition(Rendition::dark);
    window.state.setSelection(Selection({ElementID::layer(artwork), ElementID::layer(shape)}, window.editor()));
    window.picking.applyPickedColor(picked);
    ASSERT_EQ(window.undo().count(), entries + 1);
    EXPECT_EQ(window.undo().undoText(), "Pick Color in Dark");
    EXPECT_EQ(window.fill(artwork, Appearance(Appearance::Kind::dark)), Fill::automaticGradient(picked, slanted));
    EXPECT_EQ(window.fill(artwork, Appearance(Appearance::Kind::light)), Fill::automaticGradient(red, slanted));
    EXPECT_EQ(paints(window.editor(), shape)->fill, Fill::solid(picked));
    window.undo().undo();
    EXPECT_EQ(window.editor(), before);

    // A shape alone still takes the appearance's words.
    window.state.setSelection(Selection(ElementID::layer(shape)));
    window.picking.applyPickedColor(picked);
    EXPECT_EQ(window.undo().undoText(), "Pick Color in Dark");
}

TEST(WindowColorPicking, NothingSelectedColoursTheBackgroundAndGroupsOrReferencesTakeNothing) {
    PickingWindow window;
    window.state.setRendition(Rendition::dark);
    // The selection has not been touched since the window was made, which is the nothing-selected
    // case.
    window.picking.applyPickedColor(picked);
    EXPECT_EQ(window.undo().undoText(), "Pick Color in Dark");
    const IconDocument &icon = window.editor().bundle().document;
    // The background was an automatic gradient: it stays one.
    EXPECT_EQ(fillState(icon, Appearance(Appearance::Kind::dark)).value(), std::optional<Fill>(Fill::automaticGradient(picked)));
    EXPECT_NE(fillState(icon, Appearance(Appearance::Kind::light)).value(), std::optional<Fill>(Fill::automaticGradient(picked)));

    const int entries = window.undo().count();
    for (const ElementID &element : {groupAt(window.editor(), 2), referenceAt(window.editor(), 0)}) {
        window.state.setSelection(Selection(element));
        // Red differs from the colour the background has just taken, so a pick that fell through
        // to the background would be a real change and add an entry.
        window.picking.applyPickedColor(red);
        EXPECT_EQ(window.undo().count(), entries);
    }
}

TEST(WindowColorPicking, TheSamplerOpensOnlyWhereItCanAndNeverInPreview) {
    PickingWindow window;
    window.state.setSelection(Selection(ElementID::layer(window.drawShape())));
    const int entries = window.undo().count();

    window.sampler.available = false;
    window.picking.pickColor();
    EXPECT_EQ(window.sampler.picks, 0);
    EXPECT_FALSE(window.picking.isAvailable());

    window.sampler.available = true;
    window.state.setPreviewing(true);
    window.picking.pickColor();
    EXPECT_EQ(window.sampler.picks, 0);

    window.state.setPreviewing(false);
    window.picking.pickColor();
    // An assertion, because the answer called next is there only once pick() has run.
    ASSERT_EQ(window.sampler.picks, 1);
    // An empty answer is a pick that brought no colour, and it must leave no undo entry.
    window.sampler.answer(std::nullopt);
    EXPECT_EQ(window.undo().count(), entries);

    window.picking.pickColor();
    window.sampler.answer(PlatformColor::make(PlatformColor::Space::sRGB, {0.2, 0.4, 0.6, 1}));
    EXPECT_EQ(window.undo().count(), entries + 1);
    EXPECT_EQ(window.undo().undoText(), "Pick Color");

    WindowColorPicking withoutSampler(window.state, nullptr);
    EXPECT_FALSE(withoutSampler.isAvailable());
    // With a null sampler the call must return without using the pointer; getting past this line
    // is the check.
    withoutSampler.pickColor();
}

} // namespace
} // namespace vorla::test
