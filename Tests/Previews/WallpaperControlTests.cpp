/*
 * Drives the wallpaper control and its two popovers with synthetic clicks and hover events and
 * checks what it reports. The fixture writes small pictures into a temporary folder, loads a
 * library from them and records the control's signals in lists, so that a test can tell what was
 * reported and also that nothing was. A fake picker takes the place of the colour picker and hands
 * over the callback through which changes arrive. The tests at the end need no fixture: they check
 * which picked colours are written and how the file dialog opens.
 */
#include "App/Previews/WallpaperControl.h"

#include "App/Previews/BackdropPopover.h"
#include "App/Previews/ColorChoices.h"
#include "App/Previews/Swatch.h"
#include "App/Previews/WallpaperCell.h"
#include "App/Previews/WallpaperLibrary.h"
#include "App/Previews/WallpaperPicker.h"
#include "App/Shell/FileDialog/DocumentFileDialog.h"

#include "HoverEvents.h"
#include "Printers.h"
#include "WaitFor.h"

#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QImageWriter>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vorla {
namespace {

void writePicture(const QString &path, QColor colour) {
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(colour);
    // The writer takes the format from the path's suffix, so a .png and a .jpeg path each get a
    // picture of their own kind.
    QImageWriter(path).write(image);
}

using test::enter;
using test::leave;

// A picker that records its start and hands the test the callback the user's changes go through.
struct FakePicker {
    std::optional<PlatformColor> start;
    // Empty until the control has asked the factory for a picker, so a test has to open the colour
    // popover before calling it.
    std::function<void(const PlatformColor &)> changed;
    int made = 0;

    // The returned function keeps a pointer to this object, which therefore has to stay in place
    // and outlive whatever may still call the factory.
    ColorPickerFactory factory() {
        return [this](const PlatformColor &from, std::function<void(const PlatformColor &)> report, QWidget *parent) {
            start = from;
            changed = std::move(report);
            ++made;
            auto *widget = new QWidget(parent);
            widget->setFixedSize(200, 150);
            return widget;
        };
    }
};

// The result of make is dereferenced unchecked, so pass only components that it accepts.
PlatformColor displayP3(double red, double green, double blue, double opacity = 1) {
    return *PlatformColor::make(PlatformColor::Space::displayP3, {red, green, blue, opacity});
}

// A library of two built-in and two user pictures, and the control on it.
class WallpaperControlTest : public testing::Test {
protected:
    void SetUp() override {
        // Only the path matters: the built-in folder is derived from it, and no file is ever
        // written at the tool's own place.
        const QString tool = m_root.filePath(QStringLiteral("Tool.app/Contents/Executables/ictool"));
        const QString builtIn = WallpaperLibrary::builtInFolder(tool);
        const QString custom = m_root.filePath(QStringLiteral("Wallpapers"));
        QDir().mkpath(builtIn);
        QDir().mkpath(custom);
        writePicture(builtIn + QStringLiteral("/1 - red.png"), Qt::red);
        writePicture(builtIn + QStringLiteral("/6 - sine-gray.jpeg"), Qt::gray);
        writePicture(custom + QStringLiteral("/A.png"), Qt::blue);
        writePicture(custom + QStringLiteral("/B.png"), Qt::green);
        m_library = std::make_unique<WallpaperLibrary>(custom);
        m_library->load(tool);
        // The pictures have to be on disk before load, which answers through the event loop. That
        // is why connecting to the signal after the call still catches it.
        test::waitForSignal(m_library.get(), &WallpaperLibrary::itemsChanged);
        // The tests index into this list: 0 is 1 - red.png, 1 is 6 - sine-gray.jpeg, 2 is A.png
        // and 3 is B.png, the built-in pictures before the user's. A failure here also keeps the
        // test's body from running.
        ASSERT_EQ(m_library->items().size(), 4);

        m_control = std::make_unique<WallpaperControl>(m_library.get(), m_picker.factory());
        QObject::connect(m_control.get(), &WallpaperControl::shownChanged,
                         [this](bool shown) { m_shownChanges.append(shown); });
        QObject::connect(m_control.get(), &WallpaperControl::colorChanged,
                         [this](const CanvasColor &color) { m_colors.append(color); });
        QObject::connect(m_control.get(), &WallpaperControl::wallpaperChanged,
                         [this](const Wallpaper &wallpaper) { m_wallpapers.append(wallpaper); });
        m_control->show();
    }

    Swatch *plain() const { return m_control->swatch(WallpaperControl::Segment::plain); }
    Swatch *wallpaper() const { return m_control->swatch(WallpaperControl::Segment::wallpaper); }
    void click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
    // Works only while the wallpaper swatch is the selected one, as it is in a new control. After
    // setShown(false) the click merely switches back and no popover exists yet, so such a test has
    // to click the swatch once beforehand.
    WallpaperPicker *openGrid() {
        click(wallpaper());
        return qobject_cast<WallpaperPicker *>(m_control->wallpaperPopover()->content());
    }

    QTemporaryDir m_root;
    std::unique_ptr<WallpaperLibrary> m_library;
    // The library and the picker are declared before the control because it is given pointers to
    // both: members are destroyed in reverse order, so the control goes first.
    FakePicker m_picker;
    std::unique_ptr<WallpaperControl> m_control;
    QList<bool> m_shownChanges;
    QList<CanvasColor> m_colors;
    QList<Wallpaper> m_wallpapers;
};

// The first click on a swatch selects it and the second opens its chooser, with the tooltips
// changing places along with the selection. Each popover pointer stays null until its chooser is
// first opened, which is how the test tells a mere switch from an opening.
TEST_F(WallpaperControlTest, AClickOnTheOtherSwatchSwitchesAndOnTheSelectedOneOpensItsChooser) {
    EXPECT_EQ(plain()->toolTip(), QStringLiteral("Plain Color"));
    EXPECT_EQ(wallpaper()->toolTip(), QStringLiteral("Choose a Wallpaper"));
    EXPECT_TRUE(wallpaper()->isChecked());

    click(plain());
    EXPECT_EQ(m_shownChanges, QList<bool>({false}));
    EXPECT_FALSE(m_control->colorPopover()) << "switching opens nothing";
    EXPECT_TRUE(plain()->isChecked());
    EXPECT_FALSE(wallpaper()->isChecked());
    EXPECT_EQ(plain()->toolTip(), QStringLiteral("Choose a Color"));
    EXPECT_EQ(wallpaper()->toolTip(), QStringLiteral("Wallpaper"));

    click(plain());
    ASSERT_TRUE(m_control->colorPopover());
    EXPECT_TRUE(m_control->colorPopover()->isVisible());
    EXPECT_EQ(m_shownChanges.size(), 1);
    m_control->colorPopover()->hide();

    click(wallpaper());
    EXPECT_EQ(m_shownChanges, QList<bool>({false, true}));
    EXPECT_FALSE(m_control->wallpaperPopover());
    click(wallpaper());
    ASSERT_TRUE(m_control->wallpaperPopover());
    EXPECT_TRUE(m_control->wallpaperPopover()->isVisible());
    // The mask cuts the window type out of the flags, so other hints on the popover cannot disturb
    // the comparison.
    EXPECT_EQ(m_control->wallpaperPopover()->windowFlags() & Qt::WindowType_Mask, Qt::Popup);
}

// The signals stand for the user's own changes. A caller may thus feed a reported value back
// through the setters without setting off another report.
TEST_F(WallpaperControlTest, SettingTheValuesReportsNothing) {
    m_control->setShown(false);
    m_control->setColor(CanvasColor(1, 0, 0));
    m_control->setWallpaper(Wallpaper::custom(QStringLiteral("A.png")));
    EXPECT_TRUE(m_shownChanges.isEmpty());
    EXPECT_TRUE(m_colors.isEmpty());
    EXPECT_TRUE(m_wallpapers.isEmpty());
    EXPECT_TRUE(plain()->isChecked());
}

TEST_F(WallpaperControlTest, TheBadgeShowsOnlyOnTheSelectedHoveredSwatch) {
    enter(wallpaper());
    EXPECT_TRUE(wallpaper()->showsBadge());
    // Straight across: the plain swatch is entered before the wallpaper one is left.
    enter(plain());
    // This late leave concerns a swatch that is no longer the hovered one, so it must not clear
    // the hover that the plain swatch has just taken.
    leave(wallpaper());
    EXPECT_EQ(m_control->hovered(), WallpaperControl::Segment::plain);
    EXPECT_TRUE(plain()->isHovered());
    EXPECT_FALSE(wallpaper()->isHovered());
    EXPECT_FALSE(plain()->showsBadge()) << "the swatch not shown only rings faintly";
    leave(plain());
    EXPECT_FALSE(m_control->hovered());
}

TEST_F(WallpaperControlTest, TheWallpaperSwatchShowsTheBoundThumbnailElseTheFirst) {
    m_control->setWallpaper(Wallpaper::custom(QStringLiteral("B.png")));
    // Equal cache keys mean the same image data is shared, which a comparison of pixels could not
    // tell from a copy.
    EXPECT_EQ(m_control->thumbnail().cacheKey(), m_library->items()[3].thumbnail.cacheKey());
    m_control->setWallpaper(Wallpaper::custom(QStringLiteral("gone.png")));
    // A wallpaper missing from the library falls back to the picture at index 0 instead of leaving
    // the swatch empty.
    EXPECT_EQ(m_control->thumbnail().cacheKey(), m_library->items()[0].thumbnail.cacheKey());
}

TEST_F(WallpaperControlTest, OpeningTheColourPopoverWritesNothing) {
    m_control->setShown(false);
    click(plain());
    ASSERT_EQ(m_picker.made, 1);
    ASSERT_TRUE(m_picker.start);
    EXPECT_EQ(m_picker.start->space(), PlatformColor::Space::sRGB);
    EXPECT_EQ(m_picker.start->components(), QList<double>({0.15, 0.15, 0.15, 1.0})) << "no colour yet: grey";
    // The picker reports its start back, in its own space and rounding.
    const PlatformColor echoed = m_picker.start->converted(PlatformColor::Space::displayP3);
    m_picker.changed(echoed);
    QList<double> nudged = echoed.components();
    // A change counts from half an eight-bit step, 1/510, so nine tenths of that is still taken
    // for the start colour coming back.
    nudged[0] += 0.9 / 510;
    m_picker.changed(displayP3(nudged[0], nudged[1], nudged[2]));
    m_control->colorPopover()->hide();
    EXPECT_TRUE(m_colors.isEmpty());
    // The grey was only the picker's start: with nothing written, the control still has no colour.
    EXPECT_FALSE(m_control->color());
}

TEST_F(WallpaperControlTest, MovingThePickerWritesSRGBColoursAndTheNextStartIsTheLastWritten) {
    m_control->setShown(false);
    m_control->setColor(CanvasColor(0.2, 0.4, 0.6));
    bool closed = false;
    QObject::connect(m_control.get(), &WallpaperControl::colorPopoverClosed, [&] { closed = true; });
    click(plain());
    EXPECT_EQ(m_picker.start->components(), QList<double>({0.2, 0.4, 0.6, 1.0}));
    const PlatformColor red = *PlatformColor::make(PlatformColor::Space::sRGB, {1, 0, 0, 1});
    // Red is sent in Display P3, as a picker might report it, and has to arrive as sRGB 1, 0, 0.
    // The conversion there and back rounds, hence the tolerance below.
    m_picker.changed(red.converted(PlatformColor::Space::displayP3));
    ASSERT_EQ(m_colors.size(), 1);
    EXPECT_NEAR(m_colors[0].red(), 1, 1e-9);
    EXPECT_NEAR(m_colors[0].green(), 0, 1e-9);
    EXPECT_NEAR(m_colors[0].blue(), 0, 1e-9);
    // The same colour again is close to the new start: nothing more.
    m_picker.changed(red.converted(PlatformColor::Space::displayP3));
    EXPECT_EQ(m_colors.size(), 1);
    m_picker.changed(displayP3(0, 0, 1, 0.5));
    ASSERT_EQ(m_colors.size(), 2) << "opacity is dropped, not refused";
    EXPECT_TRUE(m_control->color());
    EXPECT_FALSE(closed);
    m_control->colorPopover()->hide();
    EXPECT_TRUE(closed);
}

TEST_F(WallpaperControlTest, TheGridListsTheLibraryInThreeColumnsAndRingsTheShownWallpaper) {
    m_control->setWallpaper(Wallpaper::custom(QStringLiteral("A.png")));
    WallpaperPicker *picker = openGrid();
    ASSERT_TRUE(picker);
    const QList<WallpaperCell *> cells = picker->cells();
    ASSERT_EQ(cells.size(), 4);
    EXPECT_EQ(cells[0]->wallpaper(), Wallpaper::builtIn(QStringLiteral("1 - red.png")));
    EXPECT_EQ(picker->width(), WallpaperPicker::columnWidth);
    // The fourth starts the second row.
    EXPECT_EQ(cells[3]->x(), cells[0]->x());
    EXPECT_GT(cells[3]->y(), cells[2]->y());
    // The distance from one column to the next is a cell's side plus the gap, so the cells are
    // neither stretched nor pushed apart by the picker's width.
    EXPECT_EQ(cells[1]->x() - cells[0]->x(), WallpaperCell::side + WallpaperPicker::gridSpacing);
    EXPECT_TRUE(cells[2]->isChecked());
    EXPECT_EQ(std::count_if(cells.begin(), cells.end(), [](auto *cell) { return cell->isChecked(); }), 1);

    click(cells[1]);
    // The cell at index 1 holds 6 - sine-gray.jpeg, which is also the standard wallpaper.
    EXPECT_EQ(m_wallpapers, QList<Wallpaper>({Wallpaper::standard()}));
    EXPECT_TRUE(cells[1]->isChecked());
    EXPECT_TRUE(m_control->wallpaperPopover()->isVisible()) << "picking keeps the popover open";

    m_control->setShown(false);
    EXPECT_FALSE(cells[1]->isChecked()) << "no ring while the plain colour shows";
    click(cells[0]);
    // Only this click is in the list: the first pick came while the wallpaper was already shown,
    // and setShown reports nothing. Picking from the grid while the plain colour shows also
    // switches to the wallpaper.
    EXPECT_EQ(m_shownChanges, QList<bool>({true}));
}

TEST_F(WallpaperControlTest, OnlyUserPicturesCanBeRemoved) {
    WallpaperPicker *picker = openGrid();
    // A built-in picture still gets a menu object, only one without actions, so the result can be
    // used without a null check.
    EXPECT_TRUE(picker->contextMenu(Wallpaper::builtIn(QStringLiteral("1 - red.png")))->isEmpty());
    const std::unique_ptr<QMenu> menu = picker->contextMenu(Wallpaper::custom(QStringLiteral("A.png")));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Remove"));
    menu->actions()[0]->trigger();
    // The removal is answered through the event loop, so the grid and the folder are looked at
    // only after the library has announced its new list.
    test::waitForSignal(m_library.get(), &WallpaperLibrary::itemsChanged);
    EXPECT_EQ(picker->cells().size(), 3);
    // Removing takes the picture's file out of the user's folder, not just its entry out of the
    // list.
    EXPECT_FALSE(QFileInfo::exists(m_root.filePath(QStringLiteral("Wallpapers/A.png"))));
}

TEST_F(WallpaperControlTest, AddBackgroundAddsSelectsAndShowsThePicture) {
    m_control->setShown(false);
    const QString picked = m_root.filePath(QStringLiteral("Photo.JPG"));
    writePicture(picked, Qt::yellow);
    // Answers at once with the path, in place of a dialog. The lambda refers to the local string,
    // which lives until the end of the test.
    m_control->setFilePicker([&](QWidget *, std::function<void(const QString &)> done) { done(picked); });
    // The plain colour is showing, so this click only selects the wallpaper swatch; the one inside
    // openGrid then opens the grid.
    click(wallpaper());
    WallpaperPicker *picker = openGrid();
    m_shownChanges.clear();
    QTest::mouseClick(picker->addButton(), Qt::LeftButton);
    test::waitForSignal(m_control.get(), &WallpaperControl::wallpaperChanged);
    ASSERT_EQ(m_wallpapers.size(), 1);
    EXPECT_TRUE(m_wallpapers[0].isCustom());
    // The file picked is Photo.JPG, so the suffix is put in lower case on the way into the
    // library.
    EXPECT_TRUE(m_wallpapers[0].name().endsWith(QStringLiteral(".jpg")));
    EXPECT_EQ(m_control->wallpaper(), m_wallpapers[0]);
    EXPECT_TRUE(m_control->isShown());
    ASSERT_EQ(picker->cells().size(), 5);
    EXPECT_EQ(picker->cells().last()->wallpaper(), m_wallpapers[0]);
    EXPECT_TRUE(picker->cells().last()->isChecked());
}

TEST_F(WallpaperControlTest, AddingWhatIsNoPictureChangesNothing) {
    const QString picked = m_root.filePath(QStringLiteral("notes.png"));
    QFile file(picked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The suffix promises a picture and the content is none, so the name alone must not be enough
    // to get a file added.
    file.write("not a picture");
    file.close();
    m_control->setFilePicker([&](QWidget *, std::function<void(const QString &)> done) { done(picked); });
    WallpaperPicker *picker = openGrid();
    picker->addBackground();
    // The add answers through the library; one more round trip settles it.
    test::waitFor(m_library->add(picked));
    // Delivers what is still queued for this thread, so that the empty list below is not merely a
    // list checked too early.
    QApplication::processEvents();
    EXPECT_TRUE(m_wallpapers.isEmpty());
    EXPECT_EQ(picker->cells().size(), 4);
}

// A picture too large to read is not added either, and the control tells the window why.
TEST_F(WallpaperControlTest, AddingAFileTooLargeToReadTellsWhy) {
    const QString picked = m_root.filePath(QStringLiteral("Poster.png"));
    QFile file(picked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Sparse: no disk is spent on it.
    ASSERT_TRUE(file.resize(qint64(276) << 20));
    file.close();
    QStringList told;
    QObject::connect(m_control.get(), &WallpaperControl::refused, [&](const QString &text) { told.append(text); });
    m_control->setFilePicker([&](QWidget *, std::function<void(const QString &)> done) { done(picked); });
    WallpaperPicker *picker = openGrid();
    picker->addBackground();
    // Gives up after a time and fails the test, where waitForSignal would wait forever if no
    // refusal came.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }));
    // The size is counted in units of 2^20 bytes: 276 shifted by 20 is 289,406,976 bytes and is
    // told as 276 MB, not 289.
    EXPECT_EQ(told, QStringList({"This image is too large to use: its file is 276 MB, and a picture's file can be up "
                                 "to 256 MB."}));
    EXPECT_TRUE(m_wallpapers.isEmpty());
    EXPECT_EQ(picker->cells().size(), 4);
}

struct CloseCase {
    const char *name;
    PlatformColor picked;
    bool writes;
};

// The limit is 1/510, about 0.00196, measured on each component in Display P3, the space of the
// picked colour. A shift of 0.99 steps, about 0.00194, is ignored and one of 1.01 steps, about
// 0.00198, is written. One component beyond the limit is enough, and opacity counts as one
// although the written colour has none.
TEST(ColorChoicesWriting, WritesOnlyBeyondHalfAnEightBitStep) {
    const PlatformColor start = ColorChoices::startColor(CanvasColor(0.5, 0.5, 0.5));
    const QList<double> p3 = start.converted(PlatformColor::Space::displayP3).components();
    const double step = 1.0 / 510;
    const CloseCase cases[] = {
        {"the start itself", displayP3(p3[0], p3[1], p3[2]), false},
        {"red just within", displayP3(p3[0] + 0.99 * step, p3[1], p3[2]), false},
        {"blue just within below", displayP3(p3[0], p3[1], p3[2] - 0.99 * step), false},
        {"red a half step off", displayP3(p3[0] + 1.01 * step, p3[1], p3[2]), true},
        {"opacity a half step off", displayP3(p3[0], p3[1], p3[2], 1 - 1.01 * step), true},
        {"far", displayP3(0, 0, 0), true},
    };
    for (const CloseCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ColorChoices::written(start, c.picked).has_value(), c.writes);
    }
    const std::optional<CanvasColor> black = ColorChoices::written(start, displayP3(0, 0, 0));
    ASSERT_TRUE(black);
    // An exact comparison: colours are equal by their printed text, so a tiny remainder from the
    // conversion, or a -0.0, would fail here.
    EXPECT_EQ(*black, CanvasColor(0, 0, 0));
}

TEST(ColorChoicesWriting, StartsFromTheDrawnColour) {
    // The picker starts from what is seen, not from what is stored: 1.5 becomes 1, while -2 and
    // the NaN become 0, at full opacity.
    EXPECT_EQ(ColorChoices::startColor(CanvasColor(1.5, -2, std::nan(""))).components(),
              QList<double>({1.0, 0.0, 0.0, 1.0}));
    EXPECT_EQ(ColorChoices::startColor(std::nullopt).components(), QList<double>({0.15, 0.15, 0.15, 1.0}));
}

// The dialog "Add Background…" opens says what it is for, and its button what it does.
TEST(WallpaperPickerDialog, IsTitledAddBackgroundAndAdds) {
    QWidget window;
    window.show();
    WallpaperPicker::askForPicture(&window, [](const QString &) {});
    // askForPicture returns while the dialog is still open and leaves it as a child of the window,
    // which is where it can be found.
    auto *dialog = window.findChild<DocumentFileDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Add Background");
    EXPECT_EQ(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open)->text(), "Add");
    dialog->reject();
}

// However many kinds of picture it reads, the dialog opens as wide as the editor's other file dialogs: its line of
// the kinds wraps instead of widening it.
TEST(WallpaperPickerDialog, OpensAsWideAsTheOtherFileDialogs) {
    QWidget window;
    window.show();
    WallpaperPicker::askForPicture(&window, [](const QString &) {});
    auto *dialog = window.findChild<DocumentFileDialog *>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // Declared after the window, its parent, and so destroyed before it; the window never gets to
    // delete an object on the stack.
    DocumentFileDialog other(&window, DocumentFileDialog::Purpose::open, QDir::tempPath());
    other.show();
    // Both widths are read only once the dialogs are on screen, when their layouts have settled
    // the size.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    EXPECT_EQ(dialog->width(), other.width());
    EXPECT_EQ(dialog->width(), 780);
    dialog->reject();
}

} // namespace
} // namespace vorla
