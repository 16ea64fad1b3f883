/*
 * Drives an inspector's point and effects sections through their own fields, buttons and menu
 * items, and checks the document and the undo stack they leave behind. A test shows a selection
 * with update(), works a control, and then either reads the document, which has changed at once,
 * or calls update() again to see what the controls show.
 */
#include "App/Inspector/InspectorBox.h"
#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorController.h"
#include "App/Inspector/InspectorSectionView.h"
#include "App/Inspector/PopUpControl.h"
#include "App/Inspector/SymbolButton.h"
#include "App/InspectorSections/EffectsSection.h"
#include "App/InspectorSections/PointSection.h"
#include "App/Shell/IconFileDocument.h"
#include "Editor/Operations/Effects.h"
#include "Editor/Operations/Insertion.h"
#include "Editor/Operations/PointEditing.h"
#include "Shell/ShellFixtures.h"
#include "Support/Appearances.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using namespace vorla;

namespace {

using vorla::test::dark;
using vorla::test::light;

// A document with two inserted shapes, and an inspector holding one point and one effects section.
class ShapeSectionsTest : public testing::Test {
protected:
    // Each command is built from the document as it stands, so the first shape has to be performed
    // before the second is made. The order fixes the indices the tests rely on: shapes[0] is the
    // rectangle and shapes[1] the ellipse.
    ShapeSectionsTest() {
        for (auto preset : {ParametricShape::Preset::rectangle, ParametricShape::Preset::ellipse}) {
            const auto inserted = insertShapeCommand(file.editor(), preset, Selection());
            file.editing().perform(inserted.command, QStringLiteral("Insert"));
            shapes.append(inserted.layer);
        }
        // Drops the two insert entries, so that a test can count its own edits from 0.
        file.undoStack()->clear();
    }

    void update(const QList<LayerID> &selected, std::optional<PointSelection> points = std::nullopt,
                const Appearance &appearance = light) {
        QList<ElementID> elements;
        for (const LayerID &id : selected)
            elements.append(id);
        Selection selection;
        selection.elements = elements;
        const InspectorContext context(file.editor(), selection, appearance, points, {}, {}, {});
        inspector.update(context, file.editing());
    }
    // The cast is unchecked: index 0 must stay the point section and index 1 the effects section,
    // as the factory given to `inspector` pushes them.
    PointSection &pointSection() const { return static_cast<PointSection &>(*inspector.sections()[0]); }
    EffectsSection &effectsSection() const { return static_cast<EffectsSection &>(*inspector.sections()[1]); }
    QString lastUndoName() { return file.undoStack()->text(file.undoStack()->count() - 1); }
    // Dereferences without a check, so the layer must be one that has points; reads them as light
    // shows them.
    PointPath path(const LayerID &layer) const { return *points(file.editor(), layer, light); }

    // Members are built in this order and destroyed in reverse: the timer state comes before the
    // document whose timer is made with it, and the document before the inspector that is given
    // its editor.
    test::ManualTimer::State idle;
    IconFileDocument file{test::twoGroups(), std::nullopt, std::make_unique<test::ManualTimer>(idle)};
    QList<LayerID> shapes;
    InspectorController inspector{file.editor(), nullptr, nullptr, [](InspectorController &controller) {
                                      std::vector<std::unique_ptr<InspectorSection>> sections;
                                      sections.push_back(std::make_unique<PointSection>(controller));
                                      sections.push_back(std::make_unique<EffectsSection>(controller));
                                      return sections;
                                  }};
};

} // namespace

TEST_F(ShapeSectionsTest, PointTitlesCountThePoints) {
    EXPECT_EQ(PointSection::title(1), QStringLiteral("Point"));
    EXPECT_EQ(PointSection::title(3), QStringLiteral("3 Points"));
    EXPECT_EQ(PointSection::title(0), QStringLiteral("0 Points"));
}

TEST_F(ShapeSectionsTest, OnePointShowsItsPositionAndMovesWithoutASuffix) {
    const LayerID layer = shapes[0];
    update({layer}, PointSelection{layer, {0}}, dark);
    ASSERT_NE(pointSection().sectionView(), nullptr);
    EXPECT_FALSE(pointSection().positionRow()->isHidden());
    const QPointF before = path(layer).points[0].position;
    EXPECT_EQ(pointSection().xField()->value(), before.x());
    pointSection().xField()->set(before.x() + 10, false);
    // No "in Dark" follows, although dark is the appearance being edited.
    EXPECT_EQ(lastUndoName(), QStringLiteral("Move Point"));
    update({layer}, PointSelection{layer, {0}}, dark);
    const QPointF after = points(file.editor(), layer, dark)->points[0].position;
    EXPECT_DOUBLE_EQ(after.x(), before.x() + 10);
    EXPECT_DOUBLE_EQ(after.y(), before.y());
}

TEST_F(ShapeSectionsTest, SeveralPointsHideThePositionAndShareTheRadius) {
    const LayerID layer = shapes[0];
    update({layer}, PointSelection{layer, {0, 1, 2}});
    EXPECT_EQ(pointSection().sectionView()->title(), QStringLiteral("3 Points"));
    EXPECT_TRUE(pointSection().positionRow()->isHidden());
    pointSection().radiusRow().field->set(6, false);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Corner Radius"));
    const PointPath edited = path(layer);
    // The field's radius is multiplied by the layer's point scale to get the stored one: at a
    // scale of 2, an entered 6 would be stored as 12. Without a scale the factor is 1.
    const double scale = pointScale(file.editor(), layer, light).value_or(1);
    for (qsizetype index : {0, 1, 2})
        EXPECT_DOUBLE_EQ(edited.points[index].cornerRadius, 6 * scale);
    pointSection().radiusRow().field->set(-4, false);
    EXPECT_DOUBLE_EQ(path(layer).points[0].cornerRadius, 0);
}

TEST_F(ShapeSectionsTest, IndicesBeyondThePathAreDroppedAndEditNothing) {
    const LayerID layer = shapes[0];
    const PointPath before = path(layer);
    update({layer}, PointSelection{layer, {40, 41}});
    // Asks shows() directly as well: a selection whose indices all lie beyond the path still
    // counts as a point selection, so the section stays, with nothing to count.
    EXPECT_TRUE(pointSection().shows(InspectorContext(file.editor(), Selection(ElementID(layer)), light,
                                                       PointSelection{layer, {40}}, {}, {}, {})));
    EXPECT_EQ(pointSection().sectionView()->title(), QStringLiteral("0 Points"));
    // With no points to read, the pop-up falls back to "Mixed" while the radius field does not
    // claim to be mixed.
    EXPECT_EQ(pointSection().mirroringRow().popUp->currentText(), QStringLiteral("Mixed"));
    EXPECT_FALSE(pointSection().radiusRow().field->isMixed());
    pointSection().radiusRow().field->set(5, false);
    pointSection().mirroringRow().popUp->onSelect(0);
    EXPECT_EQ(path(layer), before);
    EXPECT_EQ(file.undoStack()->count(), 0);
}

TEST_F(ShapeSectionsTest, ChoosingStraightRemovesTheHandlesInOneEntry) {
    const LayerID layer = shapes[1];
    update({layer}, PointSelection{layer, {0, 1}});
    // Item 0 is the straight choice. Both selected points change in one command, so a single undo
    // brings all their handles back.
    pointSection().mirroringRow().popUp->onSelect(0);
    EXPECT_EQ(file.undoStack()->count(), 1);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Points"));
    for (qsizetype index : {0, 1}) {
        EXPECT_FALSE(path(layer).points[index].handleIn.has_value());
        EXPECT_FALSE(path(layer).points[index].handleOut.has_value());
    }
}

TEST_F(ShapeSectionsTest, EffectsOfferABlurUntilTheLastShapeHasOne) {
    update(shapes);
    ASSERT_NE(effectsSection().sectionView(), nullptr);
    EXPECT_TRUE(effectsSection().addBlurItem()->isEnabled());
    EXPECT_TRUE(effectsSection().sectionView()->box()->isHidden());
    EXPECT_TRUE(effectsSection().removeButton()->isHidden());
    effectsSection().addBlurItem()->trigger();
    EXPECT_EQ(lastUndoName(), QStringLiteral("Add Layer Blur"));
    update(shapes);
    EXPECT_FALSE(effectsSection().addBlurItem()->isEnabled());
    EXPECT_FALSE(effectsSection().sectionView()->box()->isHidden());
    EXPECT_EQ(effectsSection().blurRow().field->value(), defaultLayerBlur);
}

// The Add Effect menu belongs to its button's window, where a Wayland compositor places it against the button.
TEST_F(ShapeSectionsTest, TheAddEffectMenuIsAPopUpOfItsButton) {
    update(shapes);
    QMenu *menu = effectsSection().addButton()->clickMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->parentWidget(), effectsSection().addButton());
}

TEST_F(ShapeSectionsTest, SpreadAndIntensityAreRoundedAndABlurOfOneShapeShowsMixed) {
    // Only the ellipse gets a blur, so that the two shapes differ once both are selected.
    update({shapes[1]});
    effectsSection().addBlurItem()->trigger();
    update(shapes);
    EXPECT_TRUE(effectsSection().blurRow().field->isMixed());
    // Rounds to whole numbers: 2.5 goes up to 3 and 3.4 down to 3. No update() comes between the
    // two edits, so the second has to keep the intensity the first one stored.
    effectsSection().intensityRow().field->set(2.5, false);
    effectsSection().spreadRow().field->set(3.4, false);
    const auto shape = file.editor().shape(shapes[1]);
    ASSERT_TRUE(shape && shape->effects);
    EXPECT_EQ(shape->effects->intensity, 3.0);
    EXPECT_EQ(shape->effects->spread, 3.0);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Blur Spread"));
    // Removing the blur empties the optional altogether rather than leaving effects with zero
    // values.
    effectsSection().removeButton()->click();
    EXPECT_FALSE(file.editor().shape(shapes[1])->effects.has_value());
    EXPECT_EQ(lastUndoName(), QStringLiteral("Remove Layer Blur"));
}

TEST_F(ShapeSectionsTest, GlowGoesToTheWindowWithTheShapes) {
    QList<LayerID> glowing;
    // The section passes the selected ids, in selection order, to this callback, which must be set
    // before the trigger.
    inspector.addGlow = [&](const QList<LayerID> &ids) { glowing = ids; };
    update(shapes);
    effectsSection().addGlowItem()->trigger();
    EXPECT_EQ(glowing, shapes);
}
