/*
 * Drives the export controls with simulated clicks, hover events and menu picks, against settings
 * held in memory. Some tests store the choices as one string, appearances before the semicolon and
 * sizes after it, and read the widgets; others work the widgets and read the string back. A second
 * section on the same settings shows that a change made in one reaches the other. The last tests
 * put the section into a scrolling column of a shown window, where names float over the thumbnails
 * and depend on the window's geometry and events.
 */
#include "App/Export/AppearanceChoices.h"
#include "App/Export/ExportSection.h"
#include "App/Export/FloatingNameLabel.h"
#include "App/Export/RenditionToggle.h"
#include "App/Export/RowButton.h"
#include "App/Export/SizeRow.h"
#include "App/Inspector/PopUpControl.h"
#include "App/Shell/Settings.h"
#include "App/Shell/WindowCommands.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vorla {
namespace {

void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }

// The event carries the point in the widget's, the window's and the screen's coordinates. It is
// sent straight to the widget, so the real pointer stays put and the widget hovered before gets no
// leave event; a test sends that itself, in the order it wants to check.
void enter(QWidget *widget) {
    QEnterEvent event(QPointF(1, 1), widget->mapTo(widget->window(), QPointF(1, 1)), widget->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget *widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

class ExportSectionTest : public testing::Test {
protected:
    // No choices are stored here, so a test that skips store() starts from the defaults,
    // "Default,Dark;1x,homeScreen".
    ExportSectionTest() {
        section.setIconName(QStringLiteral("Weather"));
        section.setCanExport(true);
    }

    void store(const char *choices) { settings.setExportChoices(QString::fromLatin1(choices)); }
    QString stored() const { return settings.exportChoices(); }
    // Searches the section's present rows on every call. Null means the size has no row, which a
    // test may check for, but it must not click on such a result.
    SizeRow *row(ExportSize size) const {
        for (SizeRow *row : section.sizeRows()) {
            if (row->size() == size)
                return row;
        }
        return nullptr;
    }
    QList<ExportSize> rowSizes() const {
        QList<ExportSize> sizes;
        for (const SizeRow *row : section.sizeRows())
            sizes.append(row->size());
        return sizes;
    }

    // The section gets the addresses of the two members above it. Declared last, it is built after
    // them and destroyed before them.
    Settings settings{Settings::Storage::memory};
    WindowCommands commands;
    ExportSection section{&settings, &commands};
};

TEST_F(ExportSectionTest, ExportButtonCountsFilesAndIsEnabledOnlyWithAPlanAndTheTool) {
    // The count is appearances times files: 22 for two appearances is 11 for each. With either
    // side of the semicolon empty there is nothing to export, so the title loses its count. A
    // missing tool keeps the count but disables the button and fills the tooltip. Text without a
    // semicolon counts 22, as the defaults do.
    const struct {
        const char *choices;
        bool canExport;
        const char *title;
        bool enabled;
        const char *tooltip;
    } cases[] = {
        {"Default,Dark;1x,homeScreen", true, "Export 22 Files\u2026", true, ""},
        {"Dark;wallpaperSquare", true, "Export 1 File\u2026", true, ""},
        {"Default,Dark;", true, "Export", false, ""},
        {";1x", true, "Export", false, ""},
        {"Default,Dark;1x,homeScreen", false, "Export 22 Files\u2026", false, "Install Icon Composer to export."},
        {"garbage without a semicolon", true, "Export 22 Files\u2026", true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.choices);
        store(c.choices);
        // Set for every case, as they share one section and the false of the fifth would otherwise
        // carry over to the sixth.
        section.setCanExport(c.canExport);
        EXPECT_EQ(section.exportButton()->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(section.exportButton()->isEnabled(), c.enabled);
        EXPECT_EQ(section.exportButton()->toolTip(), QString::fromUtf8(c.tooltip));
    }
}

TEST_F(ExportSectionTest, ExportButtonCallsTheWindowsExportOnce) {
    int calls = 0;
    // Assigned after the section was built, so the section has to look the callback up when
    // clicked, not copy it at construction.
    commands.exportIcon = [&calls] { ++calls; };
    click(section.exportButton());
    EXPECT_EQ(calls, 1);
    section.setCanExport(false);
    click(section.exportButton());
    EXPECT_EQ(calls, 1) << "a disabled button does nothing";
}

TEST_F(ExportSectionTest, AddSizeAppendsAndIsDisabledWithEverySize) {
    click(section.addSizeButton());
    // 2x is the first size in menu order without a row, yet it goes behind homeScreen: the stored
    // order is the order of adding.
    EXPECT_EQ(stored(), QStringLiteral("Default,Dark;1x,homeScreen,2x"));
    EXPECT_EQ(rowSizes(), (QList<ExportSize>{ExportSize::x1, ExportSize::homeScreen, ExportSize::x2}));
    store("Default;1x,2x,3x,4x,10x,homeScreen,wallpaperSquare,wallpaperWide");
    EXPECT_FALSE(section.addSizeButton()->isEnabled());
    click(section.addSizeButton());
    EXPECT_EQ(stored(), QStringLiteral("Default;1x,2x,3x,4x,10x,homeScreen,wallpaperSquare,wallpaperWide"));
    click(row(ExportSize::x3)->removeButton());
    QApplication::processEvents();
    // With seven rows left, 3x is the one size the button can add.
    click(section.addSizeButton());
    EXPECT_EQ(rowSizes().constLast(), ExportSize::x3) << "a size added again goes last";
}

TEST_F(ExportSectionTest, RowMenuDisablesOtherRowsSizesAndReplacesInPlace) {
    store("Default;1x,homeScreen,wallpaperWide");
    PopUpControl *menu = row(ExportSize::homeScreen)->menu();
    const auto *model = qobject_cast<const QStandardItemModel *>(menu->model());
    ASSERT_TRUE(model);
    QStringList enabled;
    // Of the eight sizes, 1x and wallpaperWide are held by the other rows, which leaves six. The
    // row's own iOS Sizes stays enabled.
    for (int index = 0; index < 8; ++index) {
        if (model->item(index)->isEnabled())
            enabled.append(menu->itemText(index));
    }
    EXPECT_EQ(enabled, (QStringList{QStringLiteral("2\u00D7"), QStringLiteral("3\u00D7"), QStringLiteral("4\u00D7"),
                                    QStringLiteral("10\u00D7"), QStringLiteral("iOS Sizes"),
                                    QStringLiteral("On Wallpaper")}));
    EXPECT_EQ(menu->currentText(), QStringLiteral("iOS Sizes"));

    // Emitting the signal spares the test from opening the menu. Counting from 1x at 0, index 2 is
    // 3x, which must take homeScreen's place in the middle.
    emit menu->activated(2);
    EXPECT_EQ(stored(), QStringLiteral("Default;1x,3x,wallpaperWide"));
    EXPECT_EQ(rowSizes(), (QList<ExportSize>{ExportSize::x1, ExportSize::x3, ExportSize::wallpaperWide}));
    EXPECT_EQ(row(ExportSize::x1)->menu()->currentText(), QStringLiteral("1\u00D7"));
}

TEST_F(ExportSectionTest, RemovingEverySizeLeavesADisabledExport) {
    click(row(ExportSize::x1)->removeButton());
    click(row(ExportSize::homeScreen)->removeButton());
    QApplication::processEvents();
    // An empty list of sizes is stored as such, semicolon included, and does not bring the
    // defaults back.
    EXPECT_EQ(stored(), QStringLiteral("Default,Dark;"));
    EXPECT_TRUE(section.sizeRows().isEmpty());
    EXPECT_EQ(section.exportButton()->text(), QStringLiteral("Export"));
    EXPECT_FALSE(section.exportButton()->isEnabled());
    EXPECT_EQ(row(ExportSize::x1), nullptr);
}

TEST_F(ExportSectionTest, RowsShowTheirTextsAndDropANarrowDetailWhole) {
    SizeRow *appStore = row(ExportSize::x1);
    EXPECT_EQ(appStore->toolTip(), QStringLiteral("1024 px, the size the App Store asks for"));
    EXPECT_EQ(appStore->removeButton()->toolTip(), QStringLiteral("Remove 1\u00D7"));
    EXPECT_EQ(row(ExportSize::homeScreen)->removeButton()->accessibleName(), QStringLiteral("Remove iOS Sizes"));
    section.resize(400, section.sizeHint().height());
    section.show();
    QApplication::processEvents();
    EXPECT_TRUE(appStore->showsDetail());
    // A row as narrow as it goes keeps only the menu, the least space and the remove button.
    SizeRow narrow(ExportSize::x1);
    narrow.resize(narrow.minimumSizeHint().width(), narrow.sizeHint().height());
    narrow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&narrow));
    EXPECT_FALSE(narrow.showsDetail());
    EXPECT_TRUE(narrow.menu()->isVisible());
    EXPECT_TRUE(narrow.removeButton()->isVisible());
}

TEST_F(ExportSectionTest, EveryDetailShowsAtTheInspectorsUsualWidth) {
    store("Default;1x,2x,3x,4x,10x,homeScreen,wallpaperSquare,wallpaperWide");
    // The inspector's usual 270 points less its margins of 10 on each side.
    section.resize(250, section.sizeHint().height());
    section.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&section));
    ASSERT_EQ(section.sizeRows().size(), 8);
    for (SizeRow *row : section.sizeRows()) {
        SCOPED_TRACE(row->menu()->currentText().toStdString());
        EXPECT_TRUE(row->showsDetail());
        EXPECT_LE(row->menu()->width(), row->menu()->sizeHint().width()) << "the menu no wider than its title";
    }
}

TEST_F(ExportSectionTest, TogglesWriteTheSettingAndEverySectionFollows) {
    ExportSection other(&settings, &commands);
    AppearanceChoices *choices = section.appearanceChoices();
    click(choices->toggle(Rendition::tintedDark));
    EXPECT_EQ(stored(), QStringLiteral("Default,Dark,TintedDark;1x,homeScreen"));
    EXPECT_TRUE(other.appearanceChoices()->toggle(Rendition::tintedDark)->isOn());
    // With tintedDark switched on above, three appearances are chosen; these clicks switch off all
    // three.
    click(choices->toggle(Rendition::default_));
    click(choices->toggle(Rendition::dark));
    click(choices->toggle(Rendition::tintedDark));
    EXPECT_EQ(stored(), QStringLiteral(";1x,homeScreen")) << "the set may become empty";
    EXPECT_FALSE(other.exportButton()->isEnabled());
    for (const Rendition rendition : Rendition::allCases()) {
        EXPECT_FALSE(choices->toggle(rendition)->isOn());
        // 0.35 is for a thumbnail neither chosen nor hovered. The hover test below expects 0.7 for
        // one hovered but not chosen, and 1.0 for one that is both.
        EXPECT_EQ(choices->toggle(rendition)->pictureOpacity(), 0.35);
        EXPECT_EQ(choices->toggle(rendition)->ringColor().alpha(), 0);
    }
}

TEST_F(ExportSectionTest, HoverPassesBetweenThumbnailsInEitherEventOrder) {
    AppearanceChoices *choices = section.appearanceChoices();
    RenditionToggle *dark = choices->toggle(Rendition::dark);
    RenditionToggle *clearLight = choices->toggle(Rendition::clearLight);
    enter(dark);
    EXPECT_EQ(choices->hovered(), Rendition::dark);
    // The new thumbnail's enter comes before the old one's leave. A leave may clear the hover only
    // when its own thumbnail holds it, or leave(dark) would wipe out clearLight.
    enter(clearLight);
    leave(dark);
    EXPECT_EQ(choices->hovered(), Rendition::clearLight) << "the neighbour entered first keeps its hover";
    leave(clearLight);
    EXPECT_EQ(choices->hovered(), std::nullopt);
    enter(dark);
    leave(dark);
    enter(clearLight);
    EXPECT_EQ(choices->hovered(), Rendition::clearLight);
    EXPECT_EQ(choices->nameLabel(Rendition::clearLight)->title(), QStringLiteral("Clear Light"));
    EXPECT_EQ(choices->nameLabel(Rendition::dark)->title(), std::nullopt);

    EXPECT_FALSE(clearLight->isOn());
    EXPECT_EQ(clearLight->pictureOpacity(), 0.7);
    EXPECT_GT(clearLight->ringColor().alpha(), 0);
    EXPECT_NE(clearLight->ringColor(), dark->ringColor());
    enter(dark);
    EXPECT_EQ(dark->pictureOpacity(), 1.0) << "a chosen thumbnail stays bright under the pointer";
    EXPECT_EQ(dark->ringColor(), section.palette().color(QPalette::Highlight));
}

// The section inside a short scrolling column of a shown window, as the inspector holds it.
class FloatingNameTest : public ExportSectionTest {
protected:
    FloatingNameTest() {
        auto *layout = new QVBoxLayout(&window);
        auto *scroll = new QScrollArea;
        auto *column = new QWidget;
        auto *columnLayout = new QVBoxLayout(column);
        // The 200 above leaves room for a name over the thumbnails. The 600 below makes the column
        // taller than the window's 500, so there is something to scroll.
        columnLayout->addSpacing(200);
        columnLayout->addWidget(&section);
        columnLayout->addSpacing(600);
        scroll->setWidget(column);
        scroll->setWidgetResizable(true);
        layout->addWidget(scroll);
        window.resize(400, 500);
        window.show();
        scrollBar = scroll->verticalScrollBar();
        QApplication::processEvents();
    }
    // The window is destroyed before the base fixture's section. A section still inside the column
    // would be deleted as its child, though it is a member and not on the heap.
    ~FloatingNameTest() override {
        // The section belongs to the fixture, not to the column.
        section.setParent(nullptr);
    }

    // Null while no name is on screen, even if the label still has its title.
    QWidget *shownName(Rendition rendition) const {
        return section.appearanceChoices()->nameLabel(rendition)->shownLabel();
    }

    QWidget window;
    QScrollBar *scrollBar = nullptr;
};

TEST_F(FloatingNameTest, FloatsAboveTheHoveredThumbnailInTheWindow) {
    RenditionToggle *tinted = section.appearanceChoices()->toggle(Rendition::tintedLight);
    enter(tinted);
    QWidget *name = shownName(Rendition::tintedLight);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->parentWidget(), &window) << "an overlay of the window, not clipped by the column";
    const QRect anchor(tinted->mapTo(&window, QPoint(0, 0)), tinted->size());
    // QRect::bottom() is the last row inside the rectangle, hence the 1. With the thumbnail's top
    // at 300, the name ends at row 295 and rows 296 to 299 stay free.
    EXPECT_EQ(name->geometry().bottom() + 1, anchor.top() - 4);
    // Centres are whole numbers, so an odd and an even width can differ by 1.
    EXPECT_NEAR(name->geometry().center().x(), anchor.center().x(), 1);
    EXPECT_TRUE(name->testAttribute(Qt::WA_TransparentForMouseEvents));
    leave(tinted);
    EXPECT_EQ(shownName(Rendition::tintedLight), nullptr);
}

TEST_F(FloatingNameTest, HiddenByADialogDeactivationAndScrollingWithTheTitleKept) {
    RenditionToggle *dark = section.appearanceChoices()->toggle(Rendition::dark);
    FloatingNameLabel *label = section.appearanceChoices()->nameLabel(Rendition::dark);
    for (const QEvent::Type type : {QEvent::WindowBlocked, QEvent::WindowDeactivate}) {
        SCOPED_TRACE(int(type));
        enter(dark);
        ASSERT_NE(shownName(Rendition::dark), nullptr);
        // Sent by hand, the event needs no real dialog or change of focus. It hides the name only:
        // the hover goes on, so the title stays.
        QEvent event(type);
        QApplication::sendEvent(&window, &event);
        EXPECT_EQ(shownName(Rendition::dark), nullptr);
        EXPECT_EQ(label->title(), QStringLiteral("Dark"));
        leave(dark);
    }
    enter(dark);
    ASSERT_NE(shownName(Rendition::dark), nullptr);
    // The name belongs to the window and would stay in place while its thumbnail moves away
    // beneath it, so scrolling has to hide it.
    scrollBar->setValue(scrollBar->value() + 20);
    EXPECT_EQ(shownName(Rendition::dark), nullptr);
    EXPECT_EQ(label->title(), QStringLiteral("Dark"));
    leave(dark);
    enter(dark);
    EXPECT_NE(shownName(Rendition::dark), nullptr) << "back after the pointer re-enters";
}

} // namespace
} // namespace vorla
