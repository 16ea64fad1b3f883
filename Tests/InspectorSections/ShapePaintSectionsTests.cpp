/*
 * Drives the shape fill, stroke and layer fill sections of the inspector against a real document
 * and checks what they show and what they write. A test typically inserts shapes, calls update to
 * hand the sections a fresh context, acts on a control, then reads the document and the name of
 * the last undo entry. Unless a test connects it, nothing here refreshes the inspector after an
 * edit, so checks of the rows that follow one call update again. The commands of ShapePaints and
 * LayerFillSection are also built and performed directly, without any rows.
 */
#include "App/Canvas/CanvasController.h"
#include "App/Inspector/ColorButton.h"
#include "App/Inspector/FieldText.h"
#include "App/Inspector/InspectorBox.h"
#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorController.h"
#include "App/Inspector/InspectorSectionView.h"
#include "App/Inspector/OverrideMarker.h"
#include "App/Inspector/PopUpControl.h"
#include "App/Inspector/SymbolButton.h"
#include "App/InspectorSections/LayerFillSection.h"
#include "App/InspectorSections/ShapeFillSection.h"
#include "App/InspectorSections/ShapePaints.h"
#include "App/InspectorSections/StrokeSection.h"
#include "App/Shell/IconFileDocument.h"
#include "Editor/Operations/PaintEditing.h"
#include "Editor/Operations/ShapeEditing.h"
#include "ShapeLayersTest.h"
#include "Support/Appearances.h"
#include "Support/Colors.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vorla;

namespace {

using vorla::test::dark;
using vorla::test::light;

using vorla::test::srgbColor;

using vorla::test::blue;
using vorla::test::green;
using vorla::test::red;
const IconColor grey = srgbColor(0.5, 0.5, 0.5);

// Passing no paints gives a shape without paints of its own, which differs from paints whose fill
// and stroke are both empty. Stroke width and profile keep their defaults; a test that needs
// others sets them on the result before inserting it.
ParametricShape shapeOf(ParametricShape::Kind kind, std::optional<ParametricShape::Paints> paints,
                        QSizeF size = QSizeF(200, 100)) {
    ParametricShape shape;
    shape.kind = std::move(kind);
    shape.size = size;
    shape.paints = std::move(paints);
    return shape;
}

ParametricShape::Paints filled(const Fill &fill) { return {fill, std::nullopt, ParametricShape::StrokePosition::center}; }

ParametricShape::Paints stroked(const Fill &stroke) {
    return {std::nullopt, stroke, ParametricShape::StrokePosition::center};
}

// A document of two artwork groups to which the tests add drawn shapes, and an inspector holding the shape fill,
// stroke and layer fill sections in the inspector's order.
class ShapePaintSectionsTest : public test::ShapeLayersTest {
protected:
    LayerID artworkLayer() const { return artA; }
    // The context is built from the document as it is at this moment. Points and gradient end stay
    // empty, so a width point is the one canvas focus a test can pass this way.
    void update(const QList<LayerID> &selected, const Appearance &appearance = light,
                std::optional<WidthPointSelection> widthPoint = std::nullopt) {
        inspector.update(context(selected, appearance, {std::nullopt, widthPoint, std::nullopt}), file.editing());
    }
    // The indices repeat the order in which the factory below adds the sections. static_cast
    // checks nothing at run time, so a change of that order must be made here as well.
    ShapeFillSection &fillSection() const { return static_cast<ShapeFillSection &>(*inspector.sections()[0]); }
    StrokeSection &strokeSection() const { return static_cast<StrokeSection &>(*inspector.sections()[1]); }
    LayerFillSection &layerFillSection() const { return static_cast<LayerFillSection &>(*inspector.sections()[2]); }
    // This and the two readers below return copies, so a value taken before an edit stays as it
    // was. They dereference without a check: the id must name a layer of the kind asked for, and
    // paints also needs a shape that has paints.
    ParametricShape shape(const LayerID &layer) const { return *file.editor().shape(layer); }
    // The namespace is spelled out because this method hides the free function of the same name.
    ParametricShape::Paints paints(const LayerID &layer) const { return *vorla::paints(file.editor(), layer); }
    IconLayer layer(const LayerID &id) const { return *file.editor().layer(id); }
    // Writes the whole layer back with its fill replaced; an empty fill removes it. Clearing the
    // undo stack afterwards keeps this preparation out of what lastUndoName reports.
    void setLayerFill(const LayerID &id, std::optional<Specializable<Fill>> fill) {
        IconLayer changed = layer(id);
        changed.fill = std::move(fill);
        file.editing().perform(EditorCommand::setLayer(id, changed), QStringLiteral("Set"));
        file.undoStack()->clear();
    }

    // Declared before the inspector because its sections are given the address of this canvas:
    // members are constructed in this order and destroyed in reverse, so the canvas outlives the
    // sections.
    CanvasController canvas;
    InspectorController inspector{file.editor(), nullptr, nullptr, [this](InspectorController &controller) {
                                      std::vector<std::unique_ptr<InspectorSection>> sections;
                                      sections.push_back(std::make_unique<ShapeFillSection>(controller, &canvas));
                                      sections.push_back(std::make_unique<StrokeSection>(controller, &canvas));
                                      sections.push_back(std::make_unique<LayerFillSection>(controller, &canvas));
                                      return sections;
                                  }};
};

} // namespace

TEST_F(ShapePaintSectionsTest, AnEditOfTheLastShapeReachesOthersOnlyWhereItChanged) {
    const LayerID other = insert(shapeOf(ParametricShape::Kind::Rectangle{}, filled(Fill::linearGradient({green, IconColor::white()}))));
    const LayerID reference =
        insert(shapeOf(ParametricShape::Kind::Rectangle{}, filled(Fill::linearGradient({red, IconColor::black()}))));
    // The edit is compared with the last shape, reference, where red to black becomes red to grey.
    // The second stop is the one that changed, so the other shape keeps its green and takes grey
    // in place of white.
    const auto command = ShapePaints::command(file.editor(), {other, reference}, [](ParametricShape::Paints &paints) {
        paints.fill = Fill::linearGradient({red, grey});
    });
    ASSERT_TRUE(command.has_value());
    file.editing().perform(command, QStringLiteral("Change Fill"));
    EXPECT_EQ(paints(reference).fill, Fill::linearGradient({red, grey}));
    EXPECT_EQ(paints(other).fill, Fill::linearGradient({green, grey}));
}

TEST_F(ShapePaintSectionsTest, AnEditThatChangesNothingOnTheLastShapeIsNothingAloneAndAppliesToSeveral) {
    const LayerID blueShape = insert(shapeOf(ParametricShape::Kind::Rectangle{}, filled(Fill::solid(blue))));
    const LayerID redShape = insert(shapeOf(ParametricShape::Kind::Rectangle{}, filled(Fill::solid(red))));
    // On the red shape this edit changes nothing, so for that shape alone there is no command.
    // With the blue shape in front there is no difference to carry over, and the edit's whole
    // result is applied instead, turning blue into red.
    const auto toRed = [](ParametricShape::Paints &paints) { paints.fill = Fill::solid(red); };
    EXPECT_FALSE(ShapePaints::command(file.editor(), {redShape}, toRed).has_value());
    const auto both = ShapePaints::command(file.editor(), {blueShape, redShape}, toRed);
    ASSERT_TRUE(both.has_value());
    file.editing().perform(both, QStringLiteral("Change Fill"));
    EXPECT_EQ(paints(blueShape).fill, Fill::solid(red));
    // Swapping the stops of a solid fill gives the same solid, so this too comes out as no
    // command.
    const auto swap = ShapePaints::command(file.editor(), {redShape}, [](ParametricShape::Paints &paints) {
        paints.fill = swappingStops(*paints.fill);
    });
    EXPECT_FALSE(swap.has_value());
}

TEST_F(ShapePaintSectionsTest, CanvasEndsBelongToOneLayerAndTarget) {
    const LayerID layer = insert(shapeOf(ParametricShape::Kind::Rectangle{}, filled(Fill::linearGradient({red, blue}))));
    // The focus names the stroke's gradient, so the fill's ends of the same layer report none open
    // while the stroke's report the stop end.
    const GradientEndFocus strokeEnd{layer, GradientEnd::stop, GradientTarget::shapeStroke};
    const InspectorContext focused = context({layer}, light, {std::nullopt, std::nullopt, strokeEnd});
    EXPECT_FALSE(ShapePaints::ends(&canvas, layer, GradientTarget::shapeFill, focused)->open.has_value());
    EXPECT_EQ(ShapePaints::ends(&canvas, layer, GradientTarget::shapeStroke, focused)->open, GradientEnd::stop);
    // Picking an end goes to the canvas and not into the context, which is why the result is read
    // from canvas. It replaces the layer, end and target together.
    ShapePaints::ends(&canvas, layer, GradientTarget::shapeFill, focused)->pick(GradientEnd::start);
    EXPECT_EQ(canvas.gradientEnd(), (GradientEndFocus{layer, GradientEnd::start, GradientTarget::shapeFill}));
    // Without a canvas there is nothing to pick on, so the whole result is empty, not merely its
    // open end.
    EXPECT_FALSE(ShapePaints::ends(QPointer<CanvasController>(), layer, GradientTarget::shapeFill, focused).has_value());
}

TEST_F(ShapePaintSectionsTest, ShapeFillShowsForClosedShapesOnly) {
    struct Case {
        const char *name;
        ParametricShape::Kind kind;
        bool shows;
    };
    const Case cases[] = {
        {"rectangle", ParametricShape::Kind::Rectangle{}, true},
        {"ellipse", ParametricShape::Kind::Ellipse{}, true},
        {"ring", ParametricShape::Kind::Ring{}, true},
        {"line", ParametricShape::Kind::Line{{0, 0}, {1, 1}}, false},
        {"chart", ParametricShape::Kind::Chart{{1, 2, 3}}, false},
        {"arc", ParametricShape::Kind::Arc{0, 270}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each shape gets the same solid fill, open ones included, so the outcome depends on the
        // kind alone and not on whether a fill is present.
        const LayerID id = insert(shapeOf(c.kind, filled(Fill::solid(red))));
        EXPECT_EQ(fillSection().shows(context({id})), c.shows);
        // One artwork layer in the selection hides the section, even beside a closed shape that
        // would show it alone.
        EXPECT_FALSE(fillSection().shows(context({id, artworkLayer()})));
    }
}

TEST_F(ShapePaintSectionsTest, ShapeFillAddsWhiteAndRemovesWithoutASuffix) {
    const LayerID id = insert(shapeOf(ParametricShape::Kind::Rectangle{}, stroked(Fill::solid(red))));
    // The dark appearance is chosen so that the undo names below would reveal a suffix. A shape's
    // own paints are edited without one, unlike the layer fill further down, whose names end in
    // "in Dark".
    update({id}, dark);
    ASSERT_NE(fillSection().sectionView(), nullptr);
    // Without a fill the rows are hidden, but the toggle remains in use, offering to add one.
    EXPECT_TRUE(fillSection().sectionView()->box()->isHidden());
    EXPECT_EQ(fillSection().toggle()->toolTip(), QStringLiteral("Add Fill"));
    QTest::mouseClick(fillSection().toggle(), Qt::LeftButton);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Add Fill"));
    EXPECT_EQ(paints(id).fill, Fill::solid(IconColor::white()));
    update({id}, dark);
    EXPECT_FALSE(fillSection().sectionView()->box()->isHidden());
    EXPECT_EQ(fillSection().toggle()->toolTip(), QStringLiteral("Remove Fill"));
    QTest::mouseClick(fillSection().toggle(), Qt::LeftButton);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Remove Fill"));
    EXPECT_FALSE(paints(id).fill.has_value());
}

TEST_F(ShapePaintSectionsTest, MixedShapeFillsTakeTheLastShapesSolid) {
    const LayerID blueShape = insert(shapeOf(ParametricShape::Kind::Rectangle{}, filled(Fill::solid(blue))));
    const LayerID redShape = insert(shapeOf(ParametricShape::Kind::Rectangle{}, filled(Fill::solid(red))));
    update({blueShape, redShape});
    PaintRows &rows = *fillSection().paint();
    EXPECT_EQ(rows.kindPopUp()->currentText(), QStringLiteral("Mixed"));
    EXPECT_FALSE(rows.colorRows()[0].button->color().has_value());
    // Index 0 is the solid entry of this menu. The last selected shape is already solid red, so
    // choosing it changes nothing there, yet the blue shape still takes the red: the rule for an
    // edit that leaves the last shape as it is while several are selected.
    rows.kindPopUp()->onSelect(0);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Fill"));
    EXPECT_EQ(paints(blueShape).fill, Fill::solid(red));
}

TEST_F(ShapePaintSectionsTest, TurningTwoShapesShowsMixedAnglesAndTurnsEachInItsFrame) {
    // Gradient ends are given as fractions of the shape's size. Straight across the 400 by 100
    // shape and corner to corner in the 100 by 100 one lie 45 degrees apart, so the field starts
    // out mixed.
    const Fill across = Fill::linearGradient({red, blue}, GradientOrientation{{0, 0.5}, {1, 0.5}});
    const LayerID wide = insert(shapeOf(ParametricShape::Kind::Rectangle{}, filled(across), QSizeF(400, 100)));
    const LayerID square = insert(shapeOf(ParametricShape::Kind::Rectangle{}, filled(
        Fill::linearGradient({red, blue}, GradientOrientation{{0, 0}, {1, 1}})), QSizeF(100, 100)));
    update({wide, square});
    PaintRows &rows = *fillSection().paint();
    EXPECT_TRUE(rows.directionField()->isMixed());
    // The angle has to be worked out for each shape with its own size. Copying the same fractional
    // ends to both would give different angles on a 4 to 1 frame and a square one, and the field
    // would be mixed again after the update.
    rows.directionField()->set(90, false);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Fill Direction"));
    update({wide, square});
    EXPECT_FALSE(rows.directionField()->isMixed());
    // A gradient holds two end points and not an angle, so the angle is calculated back from them
    // and compared with a tolerance.
    EXPECT_NEAR(rows.directionField()->value(), 90, 0.01);
}

// The window updates the inspector as soon as the document changes, so a direction edit's own rows are shown
// again while its callback still runs: the callback must survive its replacement.
TEST_F(ShapePaintSectionsTest, DirectionEditsLandWhileTheInspectorFollowsEachChangeAtOnce) {
    struct Case {
        const char *name;
        std::function<void(PaintRows &)> edit;
        QString undoName;
    };
    // These are the three ways to change a gradient from its rows. Every edit must leave the fill
    // different from before, so the menu entry at index 1 has to be a direction the new gradient
    // does not already have.
    const Case cases[] = {
        {"typed angle", [](PaintRows &rows) { rows.directionField()->set(135, false); }, "Change Fill Direction"},
        {"quick direction",
         [](PaintRows &rows) { rows.quickDirectionButton()->clickMenu()->actions().at(1)->trigger(); },
         "Change Fill Direction"},
        {"swap", [](PaintRows &rows) { rows.swapButton()->click(); }, "Swap Fill Colors"},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        const LayerID square = insert(shapeOf(ParametricShape::Kind::Rectangle{},
                                              filled(Fill::linearGradient({red, blue})), QSizeF(100, 100)));
        update({square});
        // Runs update from inside the edit, at the moment the document announces the change. It is
        // connected after the insertion and the first update, so it follows the tested edit alone.
        const QMetaObject::Connection follow =
            QObject::connect(&file, &IconFileDocument::editorChanged, [this, square] { update({square}); });
        const Fill before = *paints(square).fill;
        each.edit(*fillSection().paint());
        // The connection captured this case's layer. Left in place, it would also answer the next
        // case's insertion and point the inspector back at the old shape.
        QObject::disconnect(follow);
        EXPECT_EQ(lastUndoName(), each.undoName);
        EXPECT_NE(paints(square).fill, before);
    }
}

TEST_F(ShapePaintSectionsTest, AddStrokeLiesInsideClosedShapesAndOnOpenOnes) {
    struct Case {
        const char *name;
        ParametricShape::Kind kind;
        ParametricShape::StrokePosition position;
    };
    const Case cases[] = {
        {"rectangle", ParametricShape::Kind::Rectangle{}, ParametricShape::StrokePosition::inside},
        {"ellipse", ParametricShape::Kind::Ellipse{}, ParametricShape::StrokePosition::inside},
        {"line", ParametricShape::Kind::Line{{0, 0}, {1, 1}}, ParametricShape::StrokePosition::center},
        {"arc", ParametricShape::Kind::Arc{0, 270}, ParametricShape::StrokePosition::center},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LayerID id = insert(shapeOf(c.kind, filled(Fill::solid(red))));
        update({id});
        EXPECT_TRUE(strokeSection().sectionView()->box()->isHidden());
        QTest::mouseClick(strokeSection().toggle(), Qt::LeftButton);
        EXPECT_EQ(lastUndoName(), QStringLiteral("Add Stroke"));
        EXPECT_EQ(paints(id).stroke, Fill::solid(IconColor::black()));
        // filled starts each shape at the center position, so inside on the rectangle and the
        // ellipse can only have been written by adding the stroke. A line or an arc has no inside
        // to lie in and stays centered.
        EXPECT_EQ(paints(id).strokePosition, c.position);
    }
}

TEST_F(ShapePaintSectionsTest, StrokeRowsFollowTheLastShapesKind) {
    struct Case {
        const char *name;
        ParametricShape::Kind kind;
        bool position, ends, corners;
    };
    // Position is offered for the closed kinds and ends for the open ones. Corners follow a rule
    // of their own: the rectangle and the chart have them, while the ellipse, the single line and
    // the arc do not.
    const Case cases[] = {
        {"rectangle", ParametricShape::Kind::Rectangle{}, true, false, true},
        {"ellipse", ParametricShape::Kind::Ellipse{}, true, false, false},
        {"line", ParametricShape::Kind::Line{{0, 0}, {1, 1}}, false, true, false},
        {"arc", ParametricShape::Kind::Arc{0, 270}, false, true, false},
        {"chart", ParametricShape::Kind::Chart{{1, 2, 3}}, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LayerID id = insert(shapeOf(c.kind, stroked(Fill::solid(red))));
        update({id});
        EXPECT_EQ(!strokeSection().positionRow().row->isHidden(), c.position);
        EXPECT_EQ(!strokeSection().endsRow().row->isHidden(), c.ends);
        EXPECT_EQ(!strokeSection().cornersRow().row->isHidden(), c.corners);
        // These updates use the light appearance; the note appears in the dark one, as the next
        // test shows.
        EXPECT_TRUE(strokeSection().noteRow()->isHidden());
    }
}

TEST_F(ShapePaintSectionsTest, DarkShowsTheNoteEvenWithoutAStrokeAndEditsCarryNoSuffix) {
    const LayerID id = insert(shapeOf(ParametricShape::Kind::Rectangle{}, stroked(Fill::solid(red))));
    update({id}, dark);
    EXPECT_FALSE(strokeSection().noteRow()->isHidden());
    strokeSection().widthRow().field->set(12, false);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Stroke Width"));
    EXPECT_EQ(shape(id).stroke.width, 12);
    // This click removes the stroke. In light the box is then hidden, but in dark it must stay
    // open to hold the note, so the stroke's rows are hidden one by one instead.
    QTest::mouseClick(strokeSection().toggle(), Qt::LeftButton);
    update({id}, dark);
    EXPECT_FALSE(strokeSection().sectionView()->box()->isHidden());
    EXPECT_TRUE(strokeSection().widthRow().row->isHidden());
    EXPECT_FALSE(strokeSection().noteRow()->isHidden());
}

TEST_F(ShapePaintSectionsTest, ProfilePresetsAreRecognisedAlsoReversed) {
    const LayerID id = insert(shapeOf(ParametricShape::Kind::Line{{0, 0}, {1, 1}}, stroked(Fill::solid(red))));
    for (WidthProfile::Preset preset : WidthProfile::Preset::allCases()) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << preset.title().toStdString() << (reversed ? " reversed" : ""));
            std::optional<WidthProfile> profile = preset.profile();
            // A preset may have no profile at all. There is nothing to reverse then, so both
            // passes check the same state, and the flip button is expected to be disabled.
            if (profile && reversed)
                profile = profile->reversed();
            ParametricShape changed = shape(id);
            changed.stroke.profile = profile;
            file.editing().perform(setShapeCommand(file.editor(), changed, id), QStringLiteral("Set"));
            update({id});
            EXPECT_EQ(strokeSection().profilePopUp()->currentText(), preset.title());
            // Six is the number of presets. A seventh title would be the Custom entry, meaning
            // that the profile, possibly a reversed one, had not been recognised.
            EXPECT_EQ(strokeSection().profilePopUp()->titles().size(), 6);
            EXPECT_EQ(strokeSection().flipButton()->isEnabled(), profile.has_value());
        }
    }
}

// The profile entries' glyphs are images tinted with the text colour: a palette that changed since they were made
// draws them again on the next update, though the profile stayed the same.
TEST_F(ShapePaintSectionsTest, ProfileGlyphsFollowAPaletteThatChanged) {
    const LayerID id = insert(shapeOf(ParametricShape::Kind::Line{{0, 0}, {1, 1}}, stroked(Fill::solid(red))));
    update({id});
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    // A strong yellow is an unlikely default text colour, so finding it in the glyph shows that
    // the glyph was drawn again.
    dark.setColor(QPalette::Text, QColor(250, 240, 10));
    QApplication::setPalette(dark);
    // Lets pending palette change events reach the widgets before the section is updated.
    QApplication::processEvents();
    update({id});
    const QImage glyph =
        strokeSection().profilePopUp()->itemIcon(0).pixmap(60, 24).toImage().convertToFormat(QImage::Format_ARGB32);
    // The palette belongs to the whole application, so it is put back as soon as the glyph has
    // been copied to an image; otherwise later tests would run with the yellow text.
    QApplication::setPalette(before);
    QColor ink;
    // Finds the first fully opaque pixel. Pixels on a smoothed edge are partly transparent and may
    // not carry the exact ink colour. If none is found, ink stays invalid and reads as black,
    // which fails the comparison below.
    for (int y = 0; y < glyph.height() && !ink.isValid(); ++y) {
        for (int x = 0; x < glyph.width() && !ink.isValid(); ++x) {
            if (glyph.pixelColor(x, y).alpha() == 255)
                ink = glyph.pixelColor(x, y);
        }
    }
    EXPECT_EQ(ink.rgb(), QColor(250, 240, 10).rgb());
}

TEST_F(ShapePaintSectionsTest, ACustomProfileListsCustomLastUntilAPresetIsChosen) {
    ParametricShape custom = shapeOf(ParametricShape::Kind::Line{{0, 0}, {1, 1}}, stroked(Fill::solid(red)));
    custom.stroke.profile = WidthProfile({{0, 0.5}, {0.3, 2}, {1, 1}});
    const LayerID id = insert(custom);
    update({id});
    PopUpControl *popUp = strokeSection().profilePopUp();
    EXPECT_EQ(popUp->titles().back(), QStringLiteral("Custom"));
    EXPECT_EQ(popUp->currentText(), QStringLiteral("Custom"));
    // Six presets take the indices 0 to 5, so Custom is at 6. The cache key identifies the icon's
    // content: it must survive the width edit that follows, because that edit leaves the profile
    // as it was.
    const qint64 customGlyph = popUp->itemIcon(6).cacheKey();
    strokeSection().widthRow().field->set(30, false);
    update({id});
    EXPECT_EQ(popUp->itemIcon(6).cacheKey(), customGlyph);
    // Choosing Custom while it is current has no profile to apply and must not edit, so the last
    // undo entry is still the width change.
    popUp->onSelect(6);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Stroke Width"));
    popUp->onSelect(int(WidthProfile::Preset::taper));
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Width Profile"));
    EXPECT_EQ(shape(id).stroke.profile, WidthProfile::Preset(WidthProfile::Preset::taper).profile());
    // Once the preset's profile is in the document, this update drops the Custom entry. The pop-up
    // pointer taken earlier is still used here: the update refills the same control.
    update({id});
    EXPECT_EQ(popUp->titles().size(), 6);
    QTest::mouseClick(strokeSection().flipButton(), Qt::LeftButton);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Flip Width Profile"));
    EXPECT_EQ(shape(id).stroke.profile, WidthProfile::Preset(WidthProfile::Preset::taper).profile()->reversed());
}

TEST_F(ShapePaintSectionsTest, PresetGlyphsAreDrawnOncePerRun) {
    // The result is held by reference, and equal cache keys mean that the second call hands out
    // the same image instead of drawing another.
    const QImage &first = StrokeSection::presetGlyph(WidthProfile::Preset::eye);
    EXPECT_EQ(StrokeSection::presetGlyph(WidthProfile::Preset::eye).cacheKey(), first.cacheKey());
    EXPECT_EQ(first.size(), QSize(60, 24));
    // The eye is thin at both ends and thick in the middle.
    const auto coverage = [&first](int x) {
        int covered = 0;
        for (int y = 0; y < first.height(); ++y)
            covered += qAlpha(first.pixel(x, y)) > 128;
        return covered;
    };
    EXPECT_GT(coverage(30), coverage(12));
}

TEST_F(ShapePaintSectionsTest, PointWidthIsStoredRelativeToTheStrokeWidth) {
    ParametricShape line = shapeOf(ParametricShape::Kind::Line{{0, 0}, {1, 1}}, stroked(Fill::solid(red)));
    // Widths in a profile are factors of the stroke width. On a stroke of 10, typing 25 stores 25
    // / 10 = 2.5, and the field's maximum of 100 matches the largest factor, 10.
    line.stroke.width = 10;
    line.stroke.profile = WidthProfile({{0, 1}, {0.5, 1}, {1, 1}});
    const LayerID id = insert(line);
    update({id}, light, WidthPointSelection{id, 1});
    EXPECT_FALSE(strokeSection().pointWidthRow().row->isHidden());
    EXPECT_FALSE(strokeSection().pointPositionRow().row->isHidden());
    EXPECT_EQ(strokeSection().pointWidthRow().field->format().maximum, 100);
    strokeSection().pointWidthRow().field->set(25, false);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Point Width"));
    EXPECT_EQ(shape(id).stroke.profile->stops[1].width, 2.5);
    strokeSection().pointPositionRow().field->set(0.8, false);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Move Width Point"));
    EXPECT_EQ(shape(id).stroke.profile->stops[1].position, 0.8);
    // Stop 0 is an end of the profile. Its width can still be edited, but an end is not offered a
    // position, so that row goes away.
    update({id}, light, WidthPointSelection{id, 0});
    EXPECT_TRUE(strokeSection().pointPositionRow().row->isHidden());
}

TEST_F(ShapePaintSectionsTest, AWidthPointGoneSinceTheUpdateEditsNothing) {
    ParametricShape line = shapeOf(ParametricShape::Kind::Line{{0, 0}, {1, 1}}, stroked(Fill::solid(red)));
    line.stroke.profile = WidthProfile({{0, 1}, {0.5, 2}, {1, 1}});
    const LayerID id = insert(line);
    // The point is the last of three stops. The document is then given a profile of two without
    // another update, so the rows still refer to index 2, which no longer exists.
    update({id}, light, WidthPointSelection{id, 2});
    ParametricShape shorter = shape(id);
    shorter.stroke.profile = WidthProfile({{0, 1}, {1, 1}});
    file.editing().perform(setShapeCommand(file.editor(), shorter, id), QStringLiteral("Set"));
    const int entries = file.undoStack()->count();
    // Both edits must check the index against the current profile before writing. Comparing the
    // undo count and the shape shows that neither an entry nor a changed value is left behind.
    strokeSection().pointWidthRow().field->set(5, true);
    strokeSection().pointPositionRow().field->set(0.5, false);
    EXPECT_EQ(file.undoStack()->count(), entries);
    EXPECT_EQ(shape(id), shorter.sanitized());
    // With an index beyond the profile from the start, the update itself hides the row.
    update({id}, light, WidthPointSelection{id, 7});
    EXPECT_TRUE(strokeSection().pointWidthRow().row->isHidden());
}

TEST(StrokeSectionMaths, RelativeWidthsAndMovedStops) {
    struct Case {
        double points, strokeWidth, relative;
    };
    // Factors are kept within 0 to 10: 500 / 10 = 50 becomes 10, while -3 and NaN become 0. A
    // stroke width of 0 gives the upper limit instead of a division by zero. In the last case
    // 0.0005 / 0.0001 would be 5; the expected 0.5 is what a divisor of no less than 0.001 gives.
    const Case cases[] = {{25, 10, 2.5}, {500, 10, 10}, {-3, 10, 0}, {std::nan(""), 10, 0}, {1, 0, 10}, {0.0005, 0.0001, 0.5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " on " << c.strokeWidth);
        EXPECT_DOUBLE_EQ(StrokeSection::relativeWidth(c.points, c.strokeWidth), c.relative);
    }
    // A stop may not pass its neighbours. Stop 1 lies between 0 and 0.6, so 0.9 ends at 0.6 and -1
    // at 0; the last stop, sent to 0.2, halts at its predecessor's 0.6. Index 9 does not exist and
    // returns the profile unchanged.
    const WidthProfile profile({{0, 1}, {0.4, 1}, {0.6, 1}, {1, 1}});
    EXPECT_EQ(StrokeSection::moving(1, profile, 0.9).stops[1].position, 0.6);
    EXPECT_EQ(StrokeSection::moving(1, profile, -1).stops[1].position, 0);
    EXPECT_EQ(StrokeSection::moving(3, profile, 0.2).stops[3].position, 0.6);
    EXPECT_EQ(StrokeSection::moving(9, profile, 0.2), profile);
}

TEST_F(ShapePaintSectionsTest, LayerFillShowsForArtworkAndForShapesCarryingOne) {
    // Neither shape carries a layer fill, whether or not it has paints of its own, so both hide
    // the section. An artwork layer beside them is enough to show it.
    const LayerID ownPaints = insert(shapeOf(ParametricShape::Kind::Rectangle{}, filled(Fill::solid(red))));
    const LayerID noPaints = insert(shapeOf(ParametricShape::Kind::Rectangle{}, std::nullopt));
    EXPECT_TRUE(layerFillSection().shows(context({artworkLayer()})));
    EXPECT_FALSE(layerFillSection().shows(context({ownPaints})));
    EXPECT_FALSE(layerFillSection().shows(context({noPaints})));
    EXPECT_TRUE(layerFillSection().shows(context({artworkLayer(), ownPaints})));
    // Once the shape's layer carries a fill the section appears for the shape alone too, so that
    // this fill can be seen and edited.
    setLayerFill(ownPaints, Specializable<Fill>::plain(Fill::solid(blue)));
    EXPECT_TRUE(layerFillSection().shows(context({ownPaints})));
    update({artworkLayer(), ownPaints});
    EXPECT_EQ(layerFillSection().sectionView()->title(), QStringLiteral("Layer Fill"));
    update({artworkLayer()});
    EXPECT_EQ(layerFillSection().sectionView()->title(), QStringLiteral("Fill"));
    EXPECT_EQ(layerFillSection().paint()->kindPopUp()->currentText(), QStringLiteral("Artwork Colors"));
}

TEST_F(ShapePaintSectionsTest, ADarkFillIsItsOwnAndResetsWithTheSuffix) {
    const LayerID id = artworkLayer();
    setLayerFill(id, Specializable<Fill>::plain(Fill::solid(red)));
    update({id}, dark);
    layerFillSection().paint()->set(Fill::solid(blue), true, QStringLiteral("Change Fill"));
    // The fill was set with true as its second argument, unlike the field edits above, and the
    // edit is finished here before its undo entry is read.
    file.editing().finishLiveEdit();
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Fill in Dark"));
    EXPECT_EQ(layer(id).fill->value(light), Fill::solid(red));
    EXPECT_EQ(layer(id).fill->value(dark), Fill::solid(blue));
    update({id}, dark);
    RowLabelView *label = layerFillSection().paint()->kindLabel();
    ASSERT_TRUE(label->hasMarker());
    EXPECT_FALSE(label->marker()->isHidden());
    // No appearance is passed, so dark comes from the latest update. Comparing the whole value
    // with a plain red fill, and not just its dark reading, shows that the dark entry is gone and
    // not merely set to red.
    layerFillSection().resetLayers({id}, &IconLayer::fill, QStringLiteral("Reset Fill"));
    EXPECT_EQ(lastUndoName(), QStringLiteral("Reset Fill in Dark"));
    EXPECT_EQ(layer(id).fill, Specializable<Fill>::plain(Fill::solid(red)));
}

TEST_F(ShapePaintSectionsTest, ArtworkColorsRemoveAPlainFillInDefaultAndWriteNoFillInDark) {
    const LayerID id = artworkLayer();
    setLayerFill(id, Specializable<Fill>::plain(Fill::solid(red)));
    // Built now but performed at the end, after the edit in between has been undone, so it meets
    // the same document it was made from.
    const auto inDark = LayerFillSection::fillCommand(file.editor(), {id}, std::nullopt, dark);
    ASSERT_TRUE(inDark.has_value());
    update({id});
    // Index 0 is Artwork Colors in this menu. In the default appearance that means having no fill,
    // so the layer's fill is removed entirely.
    layerFillSection().paint()->kindPopUp()->onSelect(0);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Fill"));
    EXPECT_FALSE(layer(id).fill.has_value());
    file.undoStack()->undo();
    file.editing().perform(inDark, QStringLiteral("Change Fill in Dark"));
    EXPECT_EQ(layer(id).fill->value(light), Fill::solid(red));
    // In dark, merely leaving out the entry would let the default red show through, so an explicit
    // no-fill value is stored and the light fill is kept.
    EXPECT_EQ(layer(id).fill->value(dark), Fill::noFill());
}

TEST_F(ShapePaintSectionsTest, LayerFillChangesCarryOverOnlyWhatChanged) {
    const LayerID a = artA;
    const LayerID b = artB;
    setLayerFill(a, Specializable<Fill>::plain(Fill::linearGradient({green, IconColor::white()})));
    setLayerFill(b, Specializable<Fill>::plain(Fill::linearGradient({red, IconColor::black()})));
    // Layer b comes last and is the one compared: its red stop is unchanged and black becomes
    // grey. Layer a therefore keeps green and takes grey as its second stop.
    file.editing().perform(LayerFillSection::fillCommand(file.editor(), {a, b}, Fill::linearGradient({red, grey}), light),
                           QStringLiteral("Change Fill"));
    EXPECT_EQ(layer(a).fill->value(light), Fill::linearGradient({green, grey}));
    EXPECT_EQ(layer(b).fill->value(light), Fill::linearGradient({red, grey}));
    // Going from a gradient to a solid leaves no single stop to carry over, so layer a takes the
    // whole fill and loses its green.
    file.editing().perform(LayerFillSection::fillCommand(file.editor(), {a, b}, Fill::solid(red), light),
                           QStringLiteral("Change Fill"));
    EXPECT_EQ(layer(a).fill->value(light), Fill::solid(red));
}

TEST_F(ShapePaintSectionsTest, AnUnreadableLayerFillIsNeverOverwritten) {
    static const QByteArray json = R"({"groups": [{"layers": [
        {"name": "kept", "fill": {"weird": 1}}, {"name": "plain", "fill": {"solid": "srgb:1,0,0,1"}}]}]})";
    IconFileDocument odd{EditorDocument(IconBundle(IconDocument::fromJsonData(json), {}, {})), std::nullopt,
                         std::make_unique<test::ManualTimer>(idle)};
    const LayerID kept = odd.editor().layerIDs()[0][0];
    const LayerID plain = odd.editor().layerIDs()[0][1];
    // The command exists because the plain layer can be changed; the layer with the unreadable
    // fill is passed over. Comparing that whole layer before and after shows that its original
    // data is kept, not replaced by a default.
    const auto command = LayerFillSection::fillCommand(odd.editor(), {kept, plain}, Fill::solid(blue), light);
    ASSERT_TRUE(command.has_value());
    const IconLayer before = *odd.editor().layer(kept);
    odd.editing().perform(command, QStringLiteral("Change Fill"));
    EXPECT_EQ(*odd.editor().layer(kept), before);
    EXPECT_EQ(odd.editor().layer(plain)->fill->value(light), Fill::solid(blue));
}

TEST_F(ShapePaintSectionsTest, LayerGradientsTurnEachInItsOwnFrameWithTheSuffix) {
    const LayerID a = artA;
    const LayerID b = artB;
    setLayerFill(a, Specializable<Fill>::plain(Fill::linearGradient({green, IconColor::white()})));
    setLayerFill(b, Specializable<Fill>::plain(Fill::solid(red)));
    // Orientations are fractions of a frame, so the caller supplies the size of each layer, and
    // the callback receives the one belonging to the gradient it turns.
    const QHash<LayerID, QSizeF> sizes{{a, QSizeF(100, 100)}, {b, QSizeF(100, 100)}};
    const auto command = LayerFillSection::gradientCommand(
        file.editor(), {a, b}, dark, sizes,
        [](const QList<IconColor> &colors, const GradientOrientation &orientation, QSizeF size) {
            return Fill::linearGradient(colors, rotated(orientation, 90, size));
        });
    ASSERT_TRUE(command.has_value());
    file.editing().perform(command, QStringLiteral("Change Gradient Direction in Dark"));
    EXPECT_EQ(layer(a).fill->value(light), Fill::linearGradient({green, IconColor::white()}));
    EXPECT_NEAR(angle(*layer(a).fill->value(dark)->orientation(), QSizeF(100, 100)), 90, 0.001);
    // A solid has no direction to turn, so layer b still reads red in dark, although it was part
    // of the selection.
    EXPECT_EQ(layer(b).fill->value(dark), Fill::solid(red));
}
