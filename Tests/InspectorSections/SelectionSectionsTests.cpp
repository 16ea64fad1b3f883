/*
 * Selects elements of a small document in a full inspector and checks which sections show, what
 * their controls say, and what each edit does to the document and the undo stack. select() builds
 * a context from the current document and `sizes` and updates the sections; an edit made through a
 * control changes the document at once, but a test selects again before it reads the new value
 * from a control. open() replaces the document and the inspector, so section references taken
 * earlier end with it. Live edits are closed with commitLiveEdit() before the undo stack is
 * counted.
 */
#include "App/Inspector/ColorButton.h"
#include "App/Inspector/CommitField.h"
#include "App/Inspector/GroupLink.h"
#include "App/Inspector/InspectorPanel.h"
#include "App/Inspector/InspectorRow.h"
#include "App/Inspector/InspectorSectionView.h"
#include "App/Inspector/RowLabelView.h"
#include "App/Inspector/SymbolButton.h"
#include "App/Inspector/SwitchControl.h"
#include "App/Inspector/WrappingLabel.h"
#include "App/InspectorSections/BackgroundSection.h"
#include "App/InspectorSections/BannerSection.h"
#include "App/InspectorSections/ExportHostSection.h"
#include "App/InspectorSections/HeaderSection.h"
#include "App/InspectorSections/LayerFillSection.h"
#include "App/InspectorSections/LayoutSection.h"
#include "App/InspectorSections/LiquidGlassSection.h"
#include "App/InspectorSections/MaterialSection.h"
#include "App/InspectorSections/OpacitySection.h"
#include "App/InspectorSections/ReferenceSection.h"
#include "App/InspectorSections/ShadowSection.h"
#include "App/Shell/Symbols.h"
#include "Editor/Operations/Deletion.h"
#include "Editor/Operations/Insertion.h"
#include "SectionsFixture.h"
#include "Support/TestPaths.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace vorla;
using namespace vorla::test;

namespace {

// Front (a 200 × 100 artwork centred, and layer b), Back (c); references: Trace (opacity 0.5) and Locked.
const QByteArray icon = R"({"groups": [
    {"name": "Front", "layers": [{"name": "a", "image-name": "a.svg"}, {"name": "b", "image-name": "a.svg",
                                 "position": {"scale": 1, "translation-in-points": [100, 0]}}]},
    {"name": "Back", "layers": [{"image-name": "c.svg"}]}]})";
// Trace's frame of 10, 20, 100 × 50 and the lock on the second reference are what the layout tests
// reckon with.
const QByteArray references = R"({"version": 1, "references": [
    {"name": "Trace", "image": "p.png", "x": 10, "y": 20, "width": 100, "height": 50, "opacity": 0.5,
     "hidden": false, "locked": false},
    {"name": "Locked", "image": "p.png", "x": 0, "y": 0, "width": 10, "height": 10, "opacity": 1,
     "hidden": false, "locked": true}]})";

class SelectionSectionsTest : public SectionsTest {
protected:
    SelectionSectionsTest() {
        // The file contents are mere filler: a layer's frame comes from `sizes`, not from these
        // bytes.
        open(EditorDocument(IconBundle(IconDocument::fromJsonData(icon), {{AssetName("a.svg"), "a"}, {AssetName("c.svg"), "c"}},
                                       {{"com.drumwettle.vorla.json", references}, {"com.drumwettle.vorla/p.png", "p"}})));
        // Only a.svg has a size, so c.svg counts as artwork without one. context() copies the map
        // on every select(), so a later change to it shows after the next select().
        sizes = {{AssetName("a.svg"), QSizeF(200, 100)}};
    }
    ReferenceID referenceID(qsizetype index) const { return document().referenceIDs().at(index); }
    IconLayer layerOf(const LayerID &id) const { return *document().layer(id); }
};

// A symbol name without a glyph of its own draws a blank where the row's picture belongs.
TEST_F(SelectionSectionsTest, EveryRowLabelAndSymbolButtonOfEverySectionHasAGlyph) {
    for (const auto &section : inspector->sections()) {
        // prepare() gives a section that has not been shown something to search; when prepared()
        // is null, view() is what gets checked.
        section->prepare();
        const QWidget *view = section->prepared() ? section->prepared() : section->view();
        ASSERT_NE(view, nullptr);
        for (const RowLabelView *label : view->findChildren<RowLabelView *>()) {
            // A label may go without a symbol and is then passed over; buttons are checked without
            // that exception.
            if (!label->symbol().isEmpty()) {
                EXPECT_TRUE(Symbols::contains(label->symbol())) << label->title().toStdString() << ": "
                                                                << label->symbol().toStdString();
            }
        }
        for (const SymbolButton *button : view->findChildren<SymbolButton *>())
            EXPECT_TRUE(Symbols::contains(button->symbol())) << button->symbol().toStdString();
    }
}

// Which of the sections that edit properties show, for each kind of selection (Dark, so that the banner may).
TEST_F(SelectionSectionsTest, EachKindOfSelectionShowsItsSections) {
    inspector->exportSection = new QWidget;
    const auto shown = [this] {
        QStringList names;
        // The names come out in the order of this table, whatever the column does, so every list
        // in the cases has to follow it.
        const std::pair<const char *, bool> sections[] = {
            {"Banner", showing<BannerSection>()},         {"Header", showing<HeaderSection>()},
            {"Layout", showing<LayoutSection>()},         {"Opacity", showing<OpacitySection>()},
            {"Glass", showing<LiquidGlassSection>()},     {"Material", showing<MaterialSection>()},
            {"Shadow", showing<ShadowSection>()},         {"Reference", showing<ReferenceSection>()},
            {"Background", showing<BackgroundSection>()}, {"Export", showing<ExportHostSection>()},
        };
        for (const auto &[name, showing] : sections) {
            if (showing)
                names.append(QString::fromUtf8(name));
        }
        return names;
    };
    struct Case {
        const char *name;
        QList<ElementID> selected;
        QStringList sections;
    };
    // A mixed selection keeps the sections that fit all its elements: a layer has Opacity and so
    // do groups, but the two together do not. Reference needs exactly one reference, and selecting
    // references only hides the banner even in dark.
    const Case cases[] = {
        {"Nothing", {}, {"Banner", "Background", "Export"}},
        {"OneLayer", {layerID(0, 0)}, {"Banner", "Header", "Layout", "Opacity"}},
        {"TwoGroups", {groupID(0), groupID(1)}, {"Banner", "Header", "Layout", "Opacity", "Glass", "Material", "Shadow"}},
        {"OneReference", {referenceID(0)}, {"Header", "Layout", "Reference"}},
        {"TwoReferences", {referenceID(0), referenceID(1)}, {"Header", "Layout"}},
        {"LayerAndGroup", {layerID(1, 0), groupID(0)}, {"Banner", "Header", "Layout"}},
        {"LayerAndReference", {layerID(0, 0), referenceID(0)}, {"Banner", "Header", "Layout"}},
    };
    // All cases run on one inspector, so each also checks that the sections of the case before it
    // go away.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select(c.selected, dark);
        EXPECT_EQ(shown(), c.sections);
    }
}

// The column stacks the shown sections top to bottom in the fixed order, whatever order they were first shown in.
TEST_F(SelectionSectionsTest, ShownSectionsStackInTheirFixedOrder) {
    showColumn();
    // The reference brings up Header and Layout without the banner; the groups then add the
    // banner, which has to go in above both rather than at the end.
    select({referenceID(0)}, dark);
    select({groupID(0), groupID(1)}, dark);
    QCoreApplication::sendPostedEvents();
    QStringList titles;
    // Goes through the layout itself, since its order is what counts. Items that hold no section
    // view fail the cast, and a section from the first selection may still be in the stack but
    // hidden, so both are skipped.
    for (int index = 0; index < inspector->panel()->stack()->count(); ++index) {
        const auto *view = qobject_cast<InspectorSectionView *>(inspector->panel()->stack()->itemAt(index)->widget());
        if (view && !view->isHidden())
            titles.append(view->title().value_or(QStringLiteral("(untitled)")));
    }
    // The two untitled views are the banner and the header; the one titled Groups is the opacity
    // section.
    EXPECT_EQ(titles, (QStringList{"(untitled)", "(untitled)", "Layout", "Groups", "Liquid Glass", "Material",
                                   "Shadow"}));
}

TEST_F(SelectionSectionsTest, TheBannerNamesTheEditedAppearanceExceptForDefaultAndReferencesOnly) {
    struct Case {
        const char *name;
        Appearance appearance;
        QList<ElementID> selected;
        const char *headline; // none: hidden
        const char *symbol;
    };
    // The default appearance hides the banner, as does a selection of references alone; adding one
    // layer brings it back. An appearance without a wording of its own, sepia, appears by its raw
    // name with the symbol that tinted uses.
    const Case cases[] = {
        {"Default", light, {}, nullptr, nullptr},
        {"DarkNothingSelected", dark, {}, "Editing Dark", "moon.fill"},
        {"Tinted", tinted, {layerID(0, 0)}, "Editing Clear & Tinted", "circle.lefthalf.filled"},
        {"Other", Appearance(QStringLiteral("sepia")), {}, "Editing sepia", "circle.lefthalf.filled"},
        {"ReferenceOnly", dark, {referenceID(0)}, nullptr, nullptr},
        {"ReferenceAndLayer", dark, {referenceID(0), layerID(0, 0)}, "Editing Dark", "moon.fill"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select(c.selected, c.appearance);
        ASSERT_EQ(showing<BannerSection>(), c.headline != nullptr);
        if (!c.headline)
            continue;
        const BannerSection &banner = section<BannerSection>();
        EXPECT_EQ(banner.headline()->text(), QString::fromUtf8(c.headline));
        EXPECT_EQ(banner.symbolName(), QString::fromUtf8(c.symbol));
        EXPECT_EQ(banner.text()->text(), BannerSection::explanation(c.appearance));
    }
    EXPECT_EQ(BannerSection::explanation(dark),
              QStringLiteral("Changes apply to Dark only. Choose Default under the canvas to edit every appearance."));
    EXPECT_EQ(BannerSection::explanation(tinted), QStringLiteral("Changes apply to Clear and Tinted, light and dark. "
                                                                 "Choose Default under the canvas to edit every "
                                                                 "appearance."));
}

TEST_F(SelectionSectionsTest, TheHeaderNamesOneElementCountsSeveralAndLinksLayersToTheirGroup) {
    struct Case {
        const char *name;
        QList<ElementID> selected;
        const char *shown; // the name field's text, else the count
        const char *group; // none: no Group row
    };
    // A nameless layer goes by its image name without the extension, c.svg as c. The Group row
    // needs every selected element to be a layer of one and the same group.
    const Case cases[] = {
        {"OneLayer", {layerID(0, 0)}, "a", "Front"},
        {"UnnamedLayerShowsItsImage", {layerID(1, 0)}, "c", "Back"},
        {"OneGroup", {groupID(0)}, "Front", nullptr},
        {"OneReference", {referenceID(0)}, "Trace", nullptr},
        {"TwoLayersOfOneGroup", {layerID(0, 0), layerID(0, 1)}, "2 selected", "Front"},
        {"LayersOfTwoGroups", {layerID(0, 0), layerID(1, 0)}, "2 selected", nullptr},
        {"LayerAndReference", {layerID(0, 0), referenceID(0)}, "2 selected", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select(c.selected);
        const HeaderSection &header = section<HeaderSection>();
        const bool single = c.selected.size() == 1;
        EXPECT_EQ(header.nameRow()->isHidden(), !single);
        EXPECT_EQ(header.countRow()->isHidden(), single);
        EXPECT_EQ(single ? header.nameField()->text() : header.countLabel()->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(header.groupRow()->isHidden(), c.group == nullptr);
        if (c.group) {
            EXPECT_EQ(header.groupLink()->name(), QString::fromUtf8(c.group));
        }
    }
    select({});
    EXPECT_FALSE(showing<HeaderSection>());
}

// The canvas shows nothing of a layer whose picture is too large to draw: the inspector says why under the layer's
// name for as long as it is selected, and says nothing of a picture that draws, of a shape's artwork, or of a group.
TEST_F(SelectionSectionsTest, ALayerWhosePictureIsTooLargeToDrawSaysWhyUnderItsName) {
    // The eight signature bytes that open every PNG file; the length is passed so that exactly
    // these are taken. What follows them is no picture, as the sizes below decide what is too
    // large.
    const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    open(EditorDocument(IconBundle(IconDocument::fromJsonData(R"({"groups": [{"layers": [
        {"name": "Poster", "image-name": "poster.png"}, {"name": "Stamp", "image-name": "stamp.png"},
        {"name": "Plan", "image-name": "plan.svg"}]}]})"),
                                   {{AssetName("poster.png"), png + "poster"},
                                    {AssetName("stamp.png"), png + "stamp"},
                                    {AssetName("plan.svg"), "plan"}},
                                   {})));
    // The poster breaks only the area limit: 12000 × 10000 is 120 million pixels, over 104
    // million, while both sides stay under 32767. The plan is larger on both counts but is an SVG,
    // which gets no note.
    sizes = {{AssetName("poster.png"), QSizeF(12000, 10000)},
             {AssetName("stamp.png"), QSizeF(64, 64)},
             {AssetName("plan.svg"), QSizeF(40000, 40000)}};
    const struct {
        const char *name;
        QList<ElementID> selected;
        const char *note;
    } cases[] = {
        {"the poster",
         {layerID(0, 0)},
         "This layer's picture is too large to draw, so it is not shown or exported: it has 12000 × 10000 pixels, and "
         "a picture can have up to 104 million pixels and 32767 on a side. The file keeps it unchanged."},
        {"a picture that draws", {layerID(0, 1)}, nullptr},
        {"an SVG, drawn at the size asked", {layerID(0, 2)}, nullptr},
        {"the poster's group", {groupID(0)}, nullptr},
        {"the poster among others", {layerID(0, 0), layerID(0, 1)}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        select(c.selected);
        const HeaderSection &header = section<HeaderSection>();
        EXPECT_EQ(header.pictureRow()->isHidden(), c.note == nullptr);
        if (c.note) {
            EXPECT_EQ(header.pictureNote()->text().toStdString(), c.note);
        }
    }
}

TEST_F(SelectionSectionsTest, RenamingTrimsAndIsNamedAfterTheKindNeverAnAppearance) {
    select({layerID(0, 0)}, dark);
    // Calls the commit handler directly, without typing. The name is trimmed at both ends, and the
    // entry has no "in Dark" although dark is being edited.
    section<HeaderSection>().nameField()->onCommit(QStringLiteral("  Sun \n"));
    EXPECT_EQ(layer(0, 0).name, QStringLiteral("Sun"));
    EXPECT_EQ(lastUndoName(), QStringLiteral("Rename Layer"));

    // For a layer a blank name means no name: the stored optional is emptied and, after the next
    // select(), the field falls back to the image name.
    section<HeaderSection>().nameField()->onCommit(QStringLiteral("   "));
    EXPECT_EQ(layer(0, 0).name, std::nullopt);
    select({layerID(0, 0)}, dark);
    EXPECT_EQ(section<HeaderSection>().nameField()->text(), QStringLiteral("a"));

    // A reference keeps its name when the typed one is blank, so there is no entry either.
    select({referenceID(0)});
    const int entries = undoCount();
    section<HeaderSection>().nameField()->onCommit(QStringLiteral(" "));
    EXPECT_EQ(undoCount(), entries);
    section<HeaderSection>().nameField()->onCommit(QStringLiteral("Sketch"));
    EXPECT_EQ(lastUndoName(), QStringLiteral("Rename Reference"));
    EXPECT_EQ(document().reference(referenceID(0))->name, QStringLiteral("Sketch"));
}

TEST_F(SelectionSectionsTest, OddNamesGoThroughTheRenameRules) {
    const QString longName(5000, QLatin1Char('n'));
    struct Case {
        const char *name;
        QString typed;
        std::optional<QString> stored;
    };
    // Trimming touches the ends alone, so a line break inside the name stays. Blank input clears
    // the name, and the field then reads "Group".
    const Case cases[] = {
        {"InnerNewlineKept", QStringLiteral("Two\nLines"), QStringLiteral("Two\nLines")},
        {"OuterNewlinesTrimmed", QStringLiteral("\n\tSun\n"), QStringLiteral("Sun")},
        {"ThousandsOfCharacters", longName, longName},
        {"OnlyBlanksClears", QStringLiteral(" \n "), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select({groupID(0)});
        section<HeaderSection>().nameField()->onCommit(c.typed);
        EXPECT_EQ(group(0).name, c.stored);
        EXPECT_EQ(lastUndoName(), QStringLiteral("Rename Group"));
        select({groupID(0)});
        EXPECT_EQ(section<HeaderSection>().nameField()->text(), c.stored.value_or(QStringLiteral("Group")));
        // Brings back the name Front, so that each case starts from the same group.
        file->undoStack()->undo();
    }
    // The same name again is no change and no entry.
    select({groupID(0)});
    const int entries = undoCount();
    section<HeaderSection>().nameField()->onCommit(QStringLiteral(" Front "));
    EXPECT_EQ(undoCount(), entries);
}

// The link first ends the typing, which commits the typed name for the layer, and then selects the group.
TEST_F(SelectionSectionsTest, TheGroupLinkCommitsATypedNameBeforeSelectingTheGroup) {
    std::optional<GroupID> selected;
    // The check runs inside the callback, since that is the moment the order matters: the typed
    // name must already be stored when the group is about to be selected.
    inspector->selectGroup = [&](const GroupID &group) {
        EXPECT_EQ(layer(0, 0).name, QStringLiteral("Ray"));
        selected = group;
    };
    QWidget window;
    window.setLayout(new QVBoxLayout);
    // The layout makes the window the panel's parent, so the panel goes with the window at the end
    // of the test, before the inspector.
    window.layout()->addWidget(inspector->panel());
    window.show();
    // Keyboard focus goes to a widget only in the active window, which the typing below depends
    // on.
    QApplication::setActiveWindow(&window);
    select({layerID(0, 0)});
    const HeaderSection &header = section<HeaderSection>();
    header.nameField()->setFocus();
    ASSERT_TRUE(header.nameField()->hasFocus());
    // Selects the old text so that the typed keys replace it; otherwise "a" would stay in the
    // name.
    header.nameField()->selectAll();
    QTest::keyClicks(header.nameField(), QStringLiteral("Ray"));
    InspectorRow::activate(header.groupLink());
    EXPECT_EQ(selected, groupID(0));
    EXPECT_EQ(lastUndoName(), QStringLiteral("Rename Layer"));
}

TEST_F(SelectionSectionsTest, LayoutShowsTheUnionFrameAndMovesInTheEditedAppearance) {
    select({layerID(0, 0)});
    const LayoutSection &layout = section<LayoutSection>();
    // A 200 × 100 artwork centred on a canvas of 1024: (1024 - 200) / 2 = 412 and (1024 - 100) / 2
    // = 462.
    EXPECT_EQ(layout.xField()->value(), 412);
    EXPECT_EQ(layout.yField()->value(), 462);
    EXPECT_EQ(layout.widthField()->value(), 200);
    EXPECT_EQ(layout.heightField()->value(), 100);
    EXPECT_EQ(layout.positionRow()->toolTip(),
              QStringLiteral("Position and size in icon points. Width and height scale together."));

    select({layerID(0, 0), layerID(0, 1)}, dark);
    // Layer a spans 412 to 612 and layer b, shifted by 100, 512 to 712: the union is 300 wide.
    EXPECT_EQ(layout.widthField()->value(), 300);
    layout.xField()->set(100, false);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Move Layers in Dark"));
    select({layerID(0, 0), layerID(0, 1)}, dark);
    EXPECT_EQ(layout.xField()->value(), 100);
    // The move went to dark alone, so the same layers in light still start at 412.
    select({layerID(0, 0), layerID(0, 1)});
    EXPECT_EQ(layout.xField()->value(), 412);

    select({referenceID(0)}, dark);
    layout.yField()->set(30, false);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Move Reference"));
    EXPECT_EQ(document().reference(referenceID(0))->frame, QRectF(10, 30, 100, 50));
    // One layer beside the reference is enough to bring the appearance into the name, as the
    // layer's part of the move is stored for dark.
    select({referenceID(0), layerID(0, 0)}, dark);
    layout.yField()->set(0, false);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Move Items in Dark"));
}

TEST_F(SelectionSectionsTest, LiveStepsSnapToHalfPointsWhileTypedValuesStay) {
    struct Case {
        bool snaps;
        bool live;
        double entered;
        double x;
    };
    // Snapping goes to the nearest half point, 100.3 to 100.5, and needs both the setting and a
    // live step; a typed 100.25 stays as entered.
    const Case cases[] = {{true, true, 100.3, 100.5}, {true, false, 100.25, 100.25}, {false, true, 100.3, 100.3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.snaps << c.live << c.entered);
        // A new document and inspector for each case, so the setting must be made after open() and
        // the layer starts at 412 again.
        open(EditorDocument(IconBundle(IconDocument::fromJsonData(icon), {}, {})));
        inspector->snapsToPixels = c.snaps;
        select({layerID(0, 0)});
        section<LayoutSection>().xField()->set(c.entered, c.live);
        inspector->commitLiveEdit();
        select({layerID(0, 0)});
        EXPECT_DOUBLE_EQ(section<LayoutSection>().xField()->value(), c.x);
    }
}

// Each live step starts from the frame the step before produced, not from the last update's: the steps of one
// scrub land where they were asked to and end as one entry.
TEST_F(SelectionSectionsTest, ScrubStepsStartFromTheLivePreview) {
    struct Case {
        const char *name;
        // The field is looked up through a function because open() makes a new section, and so a
        // new field, for each case.
        std::function<NumberFieldView *(const LayoutSection &)> field;
        double first;
        double second;
        const char *undoName;
    };
    const Case cases[] = {
        {"X", [](const LayoutSection &layout) { return layout.xField(); }, 200, 300, "Move Group in Dark"},
        {"W", [](const LayoutSection &layout) { return layout.widthField(); }, 400, 600, "Scale Group in Dark"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(EditorDocument(IconBundle(IconDocument::fromJsonData(icon), {}, {})));
        select({groupID(0)}, dark);
        const LayoutSection &layout = section<LayoutSection>();
        c.field(layout)->set(c.first, true);
        // Group Front starts at x 412 and is 300 wide. After the step to 200, reckoning from 412
        // would move by 300 - 412 = -112 and land at 88. Likewise a width of 400 scaled by 600 /
        // 300 would become 800, where 600 / 400 gives the 600 asked for.
        c.field(layout)->set(c.second, true);
        inspector->commitLiveEdit();
        EXPECT_EQ(undoCount(), 1);
        EXPECT_EQ(lastUndoName(), QString::fromUtf8(c.undoName));
        select({groupID(0)}, dark);
        EXPECT_DOUBLE_EQ(c.field(layout)->value(), c.second);
    }
}

TEST_F(SelectionSectionsTest, SizeScalesAboutTheTopLeftOrStretchesOneDrawnLayer) {
    select({groupID(0)}, dark);
    const LayoutSection &layout = section<LayoutSection>();
    const QRectF before(layout.xField()->value(), layout.yField()->value(), layout.widthField()->value(),
                        layout.heightField()->value());
    // Doubling the width from 300 to 600 doubles the height from 100 to 200 as well, while x and y
    // stay: the top left corner is the fixed point.
    layout.widthField()->set(before.width() * 2, false);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Scale Group in Dark"));
    select({groupID(0)}, dark);
    EXPECT_DOUBLE_EQ(layout.xField()->value(), before.x());
    EXPECT_DOUBLE_EQ(layout.yField()->value(), before.y());
    EXPECT_DOUBLE_EQ(layout.heightField()->value(), before.height() * 2);

    select({referenceID(0)}, dark);
    layout.heightField()->set(100, false);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Scale Reference"));
    EXPECT_EQ(document().reference(referenceID(0))->frame, QRectF(10, 20, 200, 100));

    // A drawn layer stretches on one axis instead of scaling as a whole, which is why its tooltip
    // drops the sentence about width and height.
    const NewLayer inserted = insertShapeCommand(document(), ParametricShape::Preset::rectangle, Selection());
    file->editing().perform(inserted.command, QStringLiteral("Insert"));
    const AssetName asset = *layerOf(inserted.layer).imageName->plainValue();
    // Nothing here measures artwork, so the drawn size has to be entered by hand for the new layer
    // to have a frame.
    sizes[asset] = document().shape(inserted.layer)->drawnSize();
    select({inserted.layer});
    EXPECT_EQ(layout.positionRow()->toolTip(), QStringLiteral("Position and size in icon points."));
    const double height = layout.heightField()->value();
    layout.widthField()->set(400, false);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Resize Layer"));
    // The asset name is read again from the layer rather than taken from `asset`, so the size
    // lands on whatever artwork the layer uses after the resize.
    sizes[*layerOf(inserted.layer).imageName->plainValue()] = document().shape(inserted.layer)->drawnSize();
    select({inserted.layer});
    EXPECT_DOUBLE_EQ(layout.widthField()->value(), 400);
    EXPECT_DOUBLE_EQ(layout.heightField()->value(), height);
}

TEST_F(SelectionSectionsTest, AnythingThatCannotMoveDisablesTheLayoutAndSaysWhy) {
    select({groupID(0), referenceID(1)});
    const LayoutSection &layout = section<LayoutSection>();
    for (NumberFieldView *field : {layout.xField(), layout.yField(), layout.widthField(), layout.heightField()})
        EXPECT_FALSE(field->isEnabled());
    EXPECT_FALSE(layout.positionLabel()->canScrub());
    EXPECT_EQ(layout.sizeRow()->toolTip(), QStringLiteral("Locked. Unlock it to move it."));
    // Set from code in spite of the disabled field: the selection with a locked reference must
    // still not move.
    layout.xField()->set(5, false);
    EXPECT_EQ(undoCount(), 0);

    open(R"({"groups": [{"layers": [{"image-name": "a.svg", "position": "far"}]}, {"layers": []}]})");
    // The old `layout` belongs to the inspector that open() replaced, so the section is looked up
    // afresh. A string for a position cannot be read, which disables the fields with a reason of
    // its own.
    select({layerID(0, 0)});
    EXPECT_FALSE(section<LayoutSection>().xField()->isEnabled());
    EXPECT_EQ(section<LayoutSection>().positionRow()->toolTip(),
              QStringLiteral("The file holds a position this app can't read yet. It's saved unchanged."));

    // Artwork without a size, or a group without layers, has no frame.
    for (const ElementID &element : {ElementID(layerID(0, 0)), ElementID(groupID(1))}) {
        sizes.clear();
        select({element});
        EXPECT_TRUE(section<LayoutSection>().positionRow()->isHidden());
        EXPECT_FALSE(section<LayoutSection>().noArtworkRow()->isHidden());
    }
}

TEST_F(SelectionSectionsTest, TheReferenceSectionEditsOneReferenceWithoutAnAppearance) {
    select({referenceID(0), layerID(0, 0)});
    EXPECT_FALSE(showing<ReferenceSection>());
    select({referenceID(0)}, dark);
    const ReferenceSection &reference = section<ReferenceSection>();
    EXPECT_EQ(reference.opacityRow().field->value(), 0.5);
    EXPECT_FALSE(reference.lockedRow().control->isChecked());
    EXPECT_TRUE(reference.opacityRow().field->isEnabled());

    // Two live steps to the same value make one entry at the commit; typing the stored 0.7 once
    // more adds none.
    reference.opacityRow().field->set(0.7, true);
    reference.opacityRow().field->set(0.7, true);
    inspector->commitLiveEdit();
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Change Opacity"));
    reference.opacityRow().field->set(0.7, false);
    EXPECT_EQ(undoCount(), 1);

    reference.lockedRow().control->onChange(true);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Lock Reference"));
    EXPECT_TRUE(document().reference(referenceID(0))->isLocked);
    reference.lockedRow().control->onChange(false);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Unlock Reference"));
}

// An element removed after the update that selected it (an undo, a delete from the canvas) is left out of the
// edit; with nothing left, nothing happens.
TEST_F(SelectionSectionsTest, ElementsRemovedSinceTheUpdateAreSkipped) {
    select({layerID(0, 0), layerID(0, 1)});
    // The id is kept, since after the deletion layer b moves up to index 0.
    const LayerID kept = layerID(0, 1);
    const double left = document().layer(kept)->position->plainValue()->translation.x;
    // Deletes past the inspector, with no select() afterwards: its last selection still names the
    // deleted layer.
    file->editing().perform(deleteCommand(document(), ElementID(layerID(0, 0))), QStringLiteral("Delete"));
    const int entries = undoCount();
    section<LayoutSection>().xField()->set(100, false);
    EXPECT_EQ(undoCount(), entries + 1);
    EXPECT_EQ(lastUndoName(), QStringLiteral("Move Layer"));
    // The frame left behind is layer b's alone (x 512): the move brings its left edge to 100.
    EXPECT_DOUBLE_EQ(document().layer(kept)->position->plainValue()->translation.x, left - 412);

    select({referenceID(0)});
    file->editing().perform(deleteCommand(document(), ElementID(referenceID(0))), QStringLiteral("Delete"));
    const int afterDelete = undoCount();
    // Each control is tried on a reference that no longer exists; the entry count must stay at
    // that of the deletion.
    section<ReferenceSection>().opacityRow().field->set(0.2, false);
    section<ReferenceSection>().lockedRow().control->onChange(true);
    section<LayoutSection>().yField()->set(5, false);
    section<LayoutSection>().widthField()->set(5, false);
    section<HeaderSection>().nameField()->onCommit(QStringLiteral("Gone"));
    EXPECT_EQ(undoCount(), afterDelete);
}

// A scale the file holds that gives no usable frame shows "No artwork" and never builds a command.
TEST_F(SelectionSectionsTest, UnusableScalesGiveNoFrameAndNoCommand) {
    // 0 shrinks the frame to nothing, and 1e308 times the 200 of the artwork is 2e310, past the
    // largest double of about 1.8e308; the negative one overflows the other way.
    for (const char *scale : {"0", "1e308", "-1e308"}) {
        SCOPED_TRACE(scale);
        open(R"({"groups": [{"position": {"scale": )" + QByteArray(scale) +
             R"(, "translation-in-points": [0, 0]}, "layers": [{"image-name": "a.svg"}]}]})");
        select({groupID(0)});
        const LayoutSection &layout = section<LayoutSection>();
        EXPECT_TRUE(layout.positionRow()->isHidden());
        EXPECT_FALSE(layout.noArtworkRow()->isHidden());
        // The fields are set although their row is hidden, both typed and live, to show that
        // neither way builds a command from such a frame.
        layout.xField()->set(10, false);
        layout.widthField()->set(10, false);
        layout.heightField()->set(50, true);
        inspector->commitLiveEdit();
        EXPECT_EQ(undoCount(), 0);
    }
}

// Other tools write plain greys as "gray:<grey>,<alpha>": healthtrends' back layers fill with two of them, which
// the fill's colour buttons show as the sRGB greys an sRGB display shows.
TEST_F(SelectionSectionsTest, TheFillShowsTheGreysOfARealIcon) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    open(EditorDocument(IconBundle::fromContentsOf(realIconsPath(QStringLiteral("healthtrends")))));
    struct Case {
        const char *name;
        qsizetype group;
        Appearance appearance;
        QStringList hex;
    };
    // The expected digits are not the stored grey times 255: 0.24750 × 255 is about 63, or 3F,
    // while the button shows 3D. The grey and sRGB tone curves differ, so the value is converted,
    // not copied.
    const Case cases[] = {
        {"dark: gray 0.24750 to 0.14704", 0, dark, {"3D3D3D", "202020"}},
        {"light: gray 0.94856 to 0.84956", 1, light, {"F2F2F2", "DADADA"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select({layerID(c.group, 3)}, c.appearance);
        ASSERT_TRUE(showing<LayerFillSection>());
        const PaintRows &rows = *section<LayerFillSection>().paint();
        ASSERT_GE(rows.colorRows().size(), 2);
        QStringList shown;
        for (qsizetype index = 0; index < 2; ++index)
            shown.append(rows.colorRows()[index].button->hexText());
        EXPECT_EQ(shown, c.hex);
    }
}

// A repeated update with nothing changed writes nothing: no row asks for a new layout.
TEST_F(SelectionSectionsTest, ARepeatedUpdateRelaysOutNothing) {
    inspector->exportSection = new QWidget;
    showColumn();
    struct Case {
        const char *name;
        QList<ElementID> selected;
    };
    const Case cases[] = {
        {"Nothing", {}},
        {"OneLayer", {layerID(0, 0)}},
        {"TwoLayersOfOneGroup", {layerID(0, 0), layerID(0, 1)}},
        {"OneReference", {referenceID(0)}},
        {"GroupAndLockedReference", {groupID(1), referenceID(1)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select(c.selected, dark);
        // The first select() does the real work and relayoutsOf() lets it settle; only what the
        // second, identical one causes is counted.
        EXPECT_EQ(relayoutsOf([&] { select(c.selected, dark); }), 0);
    }
}

} // namespace
