/*
 * Tests the menu bar of a document window from three sides: the items with their order and keys,
 * the way items follow window state, settings and undo history, and keyboard use of the bar
 * itself. The Menus fixture connects real menus to a WindowCommands object, in-memory settings and
 * a canvas that only records calls. State flows in through setState(), watch() and the settings,
 * and triggered items flow out as callbacks or canvas calls. KeyboardMenus adds a shown, active
 * window with a focused field, because key handling depends on focus.
 */
#include "App/Shell/CanvasCommandTarget.h"
#include "App/Shell/DocumentController.h"
#include "App/Shell/Settings.h"
#include "App/Shell/WindowCommands.h"
#include "App/Shell/WindowMenus.h"
#include "FakeDocumentDialogs.h"
#include "Support/ShownText.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <functional>

#include <gtest/gtest.h>

using namespace vorla;
using namespace vorla::test;

namespace {

// Writes each call down as text, arguments included, so a test can compare the whole sequence at
// once. A factor of 0.5 is recorded as "zoomBy 0.5".
class FakeCanvas final : public CanvasCommandTarget {
public:
    void zoomBy(double factor) override { calls << QStringLiteral("zoomBy %1").arg(factor); }
    void zoomToScale(double scale) override { calls << QStringLiteral("zoomToScale %1").arg(scale); }
    void zoomToFit() override { calls << "zoomToFit"; }
    void editGradient() override { calls << "editGradient"; }
    void editPoints() override { calls << "editPoints"; }
    void toggleWidthEditing() override { calls << "toggleWidthEditing"; }
    QWidget *view() override { return widget; }
    QStringList calls;
    // Null unless a test sets it, which makes this a canvas that has no widget on a screen.
    QWidget *widget = nullptr;
};

// A window with its menus, over an untitled document, with or without a canvas.
class Menus : public testing::Test {
protected:
    Menus()
        : m_settings(Settings::Storage::memory), m_documents(nullptr, std::make_unique<FakeDocumentDialogs>(m_script)) {
        m_document = m_documents.newDocument();
        // The canvas is supplied as a function rather than a pointer, so the answer can change
        // with m_hasCanvas after the menus are built.
        m_menus = new WindowMenus(&m_window, {&m_commands, &m_settings, &m_documents, m_document,
                                              [this] { return m_hasCanvas ? &m_canvas : nullptr; }});
    }

    // Finds an item by menu and current title. A missing item is recorded as a failure, but null
    // is still returned, because a function with a result cannot use ASSERT. Callers that go on to
    // use the pointer rely on the title being right.
    QAction *item(const char *menu, const char *title) const {
        QAction *action = m_menus->item(QString::fromUtf8(menu), QString::fromUtf8(title));
        EXPECT_TRUE(action) << menu << " ▸ " << title;
        return action;
    }
    // Lists one menu's own entries in order, with a dash for each separator. A submenu appears as
    // its title only, so its contents are not listed.
    QStringList titles(const char *menu) const {
        QStringList titles;
        for (QAction *top : m_window.menuBar()->actions())
            if (top->text() == QString::fromUtf8(menu))
                for (QAction *action : top->menu()->actions())
                    titles << (action->isSeparator() ? QStringLiteral("—") : action->text());
        return titles;
    }

    // Members are initialised in this order, and the constructor hands m_script to the dialogs
    // that m_documents takes, so the script must stay above it.
    FakeDocumentDialogs::Script m_script;
    Settings m_settings;
    DocumentController m_documents;
    IconFileDocument *m_document;
    WindowCommands m_commands;
    QMainWindow m_window;
    FakeCanvas m_canvas;
    bool m_hasCanvas = true;
    WindowMenus *m_menus;
};

TEST_F(Menus, TheMenusHoldTheirItemsInOrder) {
    QStringList menus;
    for (QAction *top : m_window.menuBar()->actions())
        menus << top->text();
    EXPECT_EQ(menus, (QStringList{"File", "Edit", "View", "Insert", "Arrange", "Help"}));
    EXPECT_EQ(titles("File"), (QStringList{"New", "Open…", "—", "Close", "Save", "Duplicate", "Save As…", "Rename…",
                                           "Move To…", "Revert to Saved", "—", "Export…", "Add Reference Image…", "—",
                                           "Quit"}));
    EXPECT_EQ(titles("Edit"), (QStringList{"Undo", "Redo", "—", "Cut", "Copy", "Paste", "Delete", "Select All", "—",
                                           "Pick Color", "Paste as Reference", "Duplicate", "Edit Gradient",
                                           "Edit Points", "Variable Width"}));
    EXPECT_EQ(titles("View"), (QStringList{"Hide Sidebar", "Hide Inspector", "—", "Zoom In", "Zoom Out", "Actual Size", "Zoom to Fit", "Home Screen Size",
                                           "—", "Preview", "—", "Solo Selection", "Outline Mode", "Show Grid",
                                           "Snapping", "Snap to Pixel Grid", "Drawing Grid"}));
    EXPECT_EQ(titles("Insert"), (QStringList{"Rectangle", "Ellipse", "—", "Line", "Arc", "—", "Pen"}));
    EXPECT_EQ(titles("Arrange"), (QStringList{"Group Selection", "—", "Bring Forward", "Send Backward",
                                              "Bring to Front", "Send to Back", "—", "Align Objects",
                                              "Distribute Objects"}));
    EXPECT_EQ(titles("Help"), (QStringList{"Vorla Website", "Send Feedback…", "—", "About Vorla"}));
}

TEST_F(Menus, EveryKeyIsSetExplicitlyAndNoneIsUsedTwice) {
    // An empty list is a check of its own: "Move To…" and "Delete" must have no shortcut. Where
    // two keys are listed, their order counts too, as whole lists are compared.
    const struct {
        const char *menu;
        const char *title;
        QList<QKeySequence> keys;
    } cases[] = {
        {"File", "New", {QKeySequence("Ctrl+N")}},
        {"File", "Open…", {QKeySequence("Ctrl+O")}},
        {"File", "Close", {QKeySequence("Ctrl+W")}},
        {"File", "Save", {QKeySequence("Ctrl+S")}},
        {"File", "Duplicate", {QKeySequence("Ctrl+Alt+Shift+S")}},
        {"File", "Save As…", {QKeySequence("Ctrl+Shift+S")}},
        {"File", "Move To…", {}},
        {"File", "Export…", {QKeySequence("Ctrl+Shift+E")}},
        {"File", "Quit", {QKeySequence("Ctrl+Q")}},
        {"Edit", "Undo", {QKeySequence("Ctrl+Z")}},
        {"Edit", "Redo", {QKeySequence("Ctrl+Shift+Z")}},
        {"Edit", "Delete", {}},
        {"Edit", "Pick Color", {QKeySequence("Meta+C")}},
        {"Edit", "Paste as Reference", {QKeySequence("Ctrl+Alt+V")}},
        {"Edit", "Duplicate", {QKeySequence("Ctrl+D")}},
        {"View", "Hide Sidebar", {QKeySequence("Meta+Ctrl+S")}},
        {"View", "Hide Inspector", {QKeySequence("Meta+Ctrl+I")}},
        {"View", "Zoom In", {QKeySequence("Ctrl++"), QKeySequence("Ctrl+=")}},
        {"View", "Zoom Out", {QKeySequence("Ctrl+-")}},
        {"View", "Actual Size", {QKeySequence("Ctrl+0")}},
        {"View", "Zoom to Fit", {QKeySequence("Ctrl+9")}},
        {"View", "Home Screen Size", {QKeySequence("Ctrl+8")}},
        {"View", "Preview", {QKeySequence("Ctrl+.")}},
        {"View", "Outline Mode", {QKeySequence("Ctrl+Y")}},
        {"View", "Show Grid", {QKeySequence("Ctrl+'")}},
        {"View", "Snap to Pixel Grid", {QKeySequence("Ctrl+Shift+'"), QKeySequence("Ctrl+\"")}},
        {"Arrange", "Group Selection", {QKeySequence("Ctrl+G")}},
        {"Arrange", "Bring Forward", {QKeySequence("Ctrl+]")}},
        {"Arrange", "Send Backward", {QKeySequence("Ctrl+[")}},
        {"Arrange", "Bring to Front", {QKeySequence("Ctrl+Alt+]")}},
        {"Arrange", "Send to Back", {QKeySequence("Ctrl+Alt+[")}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(std::string(row.menu) + " ▸ " + row.title);
        QAction *action = item(row.menu, row.title);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->shortcuts(), row.keys);
    }
    // Looks at every action found below the window, not just the rows above, so an item missing
    // from the table still cannot share a key with another.
    QSet<QKeySequence> seen;
    for (QAction *action : m_window.findChildren<QAction *>())
        for (const QKeySequence &keys : action->shortcuts()) {
            EXPECT_FALSE(seen.contains(keys)) << keys.toString().toStdString() << " on two items";
            seen.insert(keys);
        }
}

TEST_F(Menus, ItemsFollowTheWindowsState) {
    QAction *moveTo = item("File", "Move To…");
    QAction *exportItem = item("File", "Export…");
    QAction *forward = item("Arrange", "Bring Forward");
    QAction *back = item("Arrange", "Send to Back");
    // "Left" is not among the Arrange menu's own titles, so this also relies on item() searching
    // submenus.
    QAction *alignLeft = item("Arrange", "Left");
    QAction *preview = item("View", "Preview");
    QAction *solo = item("View", "Solo Selection");
    QAction *sidebar = item("View", "Hide Sidebar");
    QAction *inspector = item("View", "Hide Inspector");
    // Before any state is set, the panel toggles can be used, while items that need a file, a
    // selection or something to export cannot.
    EXPECT_TRUE(sidebar->isEnabled());
    EXPECT_TRUE(inspector->isEnabled());
    for (QAction *action : {moveTo, exportItem, forward, back, item("Arrange", "Group Selection"),
                            item("Edit", "Duplicate"), item("Edit", "Edit Gradient"), solo})
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();

    WindowCommands::State state;
    state.hasFile = true;
    state.canExport = true;
    // Only the two backward moves are offered, as for an object already in front: "Send to Back"
    // becomes available and "Bring Forward" stays disabled.
    state.arrangements = {Arrangement::backward, Arrangement::back};
    state.canAlign = true;
    state.isPreviewing = true;
    state.isSoloing = true;
    state.canSolo = true;
    state.isSidebarShown = false;
    state.isInspectorShown = false;
    m_commands.setState(state);
    // Preview hides both panels and keeps the user's choice: the toggles name what shows and wait.
    EXPECT_EQ(sidebar->text(), "Show Sidebar");
    EXPECT_EQ(inspector->text(), "Show Inspector");
    EXPECT_FALSE(sidebar->isEnabled());
    EXPECT_FALSE(inspector->isEnabled());
    EXPECT_TRUE(moveTo->isEnabled());
    EXPECT_TRUE(item("File", "Revert to Saved")->isEnabled());
    EXPECT_TRUE(exportItem->isEnabled());
    EXPECT_FALSE(forward->isEnabled());
    EXPECT_TRUE(back->isEnabled());
    EXPECT_TRUE(item("Arrange", "Align Objects")->isEnabled());
    EXPECT_TRUE(alignLeft->isEnabled());
    EXPECT_EQ(preview->text(), "Exit Preview");
    EXPECT_TRUE(solo->isChecked());
    // canDistribute was never set, so allowing alignment must not enable distribution along with
    // it.
    EXPECT_FALSE(item("Arrange", "Distribute Objects")->isEnabled());
}

TEST_F(Menus, PickColorExplainsItselfWhereTheScreenCannotBeSampled) {
    QAction *pick = item("Edit", "Pick Color");
    EXPECT_FALSE(pick->isEnabled());
    EXPECT_EQ(pick->toolTip(), "Picking a colour from the screen is not available on this display.");
    WindowCommands::State state;
    state.canPickColor = true;
    m_commands.setState(state);
    EXPECT_TRUE(pick->isEnabled());
    // QAction falls back to its text when no tooltip is set, so this equality means the
    // explanation has been removed.
    EXPECT_EQ(pick->toolTip(), pick->text());
}

TEST_F(Menus, ItemsCallTheirWindowSlotsOnce) {
    // Each callback adds one entry to the same list, so the final comparison shows a missing call,
    // a double call and a wrong order alike.
    QStringList calls;
    // Enumerators are recorded as numbers, so the expected "arrange 2", "align 5" and "distribute
    // 1" depend on their order in the enums.
    m_commands.arrange = [&](Arrangement arrangement) { calls << QStringLiteral("arrange %1").arg(int(arrangement)); };
    m_commands.align = [&](Align line) { calls << QStringLiteral("align %1").arg(int(line)); };
    m_commands.distribute = [&](Distribute axis) { calls << QStringLiteral("distribute %1").arg(int(axis)); };
    m_commands.insertShape = [&](ParametricShape::Preset preset) { calls << "insert " + preset.rawValue(); };
    m_commands.armPen = [&] { calls << "pen"; };
    m_commands.toggleSolo = [&] { calls << "solo"; };
    m_commands.group = [&] { calls << "group"; };
    m_commands.toggleSidebar = [&] { calls << "sidebar"; };
    m_commands.toggleInspector = [&] { calls << "inspector"; };
    WindowCommands::State state;
    // A disabled QAction ignores trigger(), so the items governed by this state must be enabled
    // before they are triggered.
    state.arrangements = {Arrangement::front};
    state.canAlign = state.canDistribute = state.canSolo = state.canGroup = true;
    m_commands.setState(state);

    item("Arrange", "Bring to Front")->trigger();
    item("Arrange", "Bottom")->trigger();
    item("Arrange", "Vertically")->trigger();
    item("Arrange", "Group Selection")->trigger();
    item("Insert", "Ellipse")->trigger();
    item("Insert", "Pen")->trigger();
    item("View", "Solo Selection")->trigger();
    item("View", "Hide Sidebar")->trigger();
    item("View", "Hide Inspector")->trigger();
    EXPECT_EQ(calls, (QStringList{"arrange 2", "align 5", "distribute 1", "group",
                                  "insert " + ParametricShape::Preset(ParametricShape::Preset::ellipse).rawValue(),
                                  "pen", "solo", "sidebar", "inspector"}));
}

TEST_F(Menus, CanvasItemsReachTheCanvasAndAreDisabledWithoutOne) {
    // The two zoom steps undo each other, since the factors are 2 and 0.5, while "Actual Size"
    // sets a scale of 1 outright.
    item("View", "Zoom In")->trigger();
    item("View", "Zoom Out")->trigger();
    item("View", "Actual Size")->trigger();
    item("View", "Zoom to Fit")->trigger();
    item("Edit", "Edit Points")->trigger();
    item("Edit", "Variable Width")->trigger();
    EXPECT_EQ(m_canvas.calls,
              (QStringList{"zoomBy 2", "zoomBy 0.5", "zoomToScale 1", "zoomToFit", "editPoints", "toggleWidthEditing"}));
    // No view, so no screen to measure: the home-screen zoom does nothing.
    item("View", "Home Screen Size")->trigger();
    // Still the six calls from above, so nothing was added.
    EXPECT_EQ(m_canvas.calls.size(), 6);

    FakeDocumentDialogs::Script script;
    Settings settings(Settings::Storage::memory);
    QMainWindow window;
    WindowCommands commands;
    // Leaves out the last entry, the function that supplies a canvas, so these menus have none to
    // ask.
    const WindowMenus withoutCanvas(&window, {&commands, &settings, &m_documents, m_document});
    for (const char *title : {"Zoom In", "Home Screen Size"})
        EXPECT_FALSE(withoutCanvas.item("View", title)->isEnabled()) << title;
    EXPECT_FALSE(withoutCanvas.item("Edit", "Edit Points")->isEnabled());
}

// Calls the conversion directly, because the menu item does nothing on a canvas without a view.
TEST_F(Menus, TheHomeScreenScaleShowsTheCanvasAtItsPhysicalSize) {
    // 1024 points over 9.9391 mm on a screen of 5.0066 points per millimetre: 49.76 points, a scale of 0.0486.
    EXPECT_NEAR(WindowMenus::homeScreenScale(1512.0 / 302), 0.0485952, 1e-7);
}

TEST_F(Menus, GridAndSnappingItemsWorkOnTheSharedSettings) {
    QAction *grid = item("View", "Show Grid");
    QAction *snapping = item("View", "Snapping");
    // These three checks fix the defaults of fresh settings: no grid, snapping on and a spacing of
    // 32.
    EXPECT_FALSE(grid->isChecked());
    EXPECT_TRUE(snapping->isChecked());
    EXPECT_TRUE(item("View", "32 pt")->isChecked());
    // From here the link is tested in both directions: a triggered item changes the settings, and
    // a changed setting moves the check mark without the menu being touched.
    grid->trigger();
    EXPECT_TRUE(m_settings.showsGrid());
    EXPECT_TRUE(grid->isChecked());
    m_settings.setSnaps(false);
    EXPECT_FALSE(snapping->isChecked());
    item("View", "8 pt")->trigger();
    EXPECT_EQ(m_settings.drawingGridSpacing(), 8);
    m_settings.setDrawingGridSpacing(64);
    // The spacings exclude each other, so choosing 64 in the settings must also clear the mark on
    // 8.
    EXPECT_TRUE(item("View", "64 pt")->isChecked());
    EXPECT_FALSE(item("View", "8 pt")->isChecked());
}

TEST_F(Menus, UndoAndRedoReadTheWindowsTitles) {
    QAction *undo = item("Edit", "Undo");
    EXPECT_FALSE(undo->isEnabled());
    // The menu items take their titles from the commands object, which knows nothing of the
    // document's edits until it watches the stack.
    m_commands.watch(m_document->undoStack());
    m_document->editing().perform(EditorCommand::insertGroup(GroupID::fresh(), IconGroup{}, {}, 0), "Add Group");
    EXPECT_EQ(undo->text(), "Undo Add Group");
    EXPECT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_EQ(undo->text(), "Undo");
    // The item is looked up by its new title, so finding it already proves that the redo name has
    // changed.
    EXPECT_EQ(item("Edit", "Redo Add Group")->isEnabled(), true);
}

TEST_F(Menus, UndoAndRedoShowAnAmpersandInTheirNamesAsItIs) {
    QAction *undo = item("Edit", "Undo");
    QAction *redo = item("Edit", "Redo");
    m_commands.watch(m_document->undoStack());
    // Qt menus read a single ampersand as a mnemonic mark and a double one as a literal ampersand.
    // A name put in unescaped would lose characters: "R&&D" would show as "R&D". The second name
    // therefore contains both forms.
    for (const char *name : {"Change Opacity in Clear & Tinted", "Rename Layer in R&&D & Co"}) {
        SCOPED_TRACE(name);
        m_document->editing().perform(EditorCommand::insertGroup(GroupID::fresh(), IconGroup{}, {}, 0),
                                      QString::fromUtf8(name));
        // Compares what the user would see, not the raw action text, which has to carry the
        // escaping.
        EXPECT_EQ(shownText(undo->text()), QStringLiteral("Undo ") + QString::fromUtf8(name));
        // item() must match by the visible name as well, so callers never need to know about the
        // escaping.
        EXPECT_EQ(m_menus->item("Edit", QStringLiteral("Undo ") + QString::fromUtf8(name)), undo);
        undo->trigger();
        EXPECT_EQ(shownText(redo->text()), QStringLiteral("Redo ") + QString::fromUtf8(name));
        // Empties the history so the next name starts with nothing left to undo or redo.
        m_document->undoStack()->clear();
    }
}

TEST_F(Menus, InsertItemsShowTheirShapesSymbols) {
    for (const char *title : {"Rectangle", "Ellipse", "Line", "Arc", "Pen"})
        EXPECT_FALSE(item("Insert", title)->icon().isNull()) << title;
}

// The window shown and active with a field holding the focus, as the keyboard finds it.
class KeyboardMenus : public Menus {
protected:
    // The order matters: the field belongs to the window before it is shown, and the window is
    // active before the field asks for the focus.
    KeyboardMenus() {
        m_window.setCentralWidget(m_field);
        m_window.show();
        QApplication::setActiveWindow(&m_window);
        m_field->setFocus();
    }
    // A failed test can leave a menu open. It is closed here, while the window still exists, since
    // the base class destroys its members afterwards.
    ~KeyboardMenus() override {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }
    // Returns the menu bar's own entry for a menu, whereas item() returns an entry inside one.
    QAction *title(const char *menu) const {
        for (QAction *top : m_window.menuBar()->actions())
            if (top->text() == QString::fromUtf8(menu))
                return top;
        return nullptr;
    }
    // Whether the title is drawn in the highlight colour, as an open menu's title is.
    bool showsHighlighted(QAction *title) const {
        QMenuBar *bar = m_window.menuBar();
        // Renders only the rectangle of this one title, so a highlighted neighbour cannot affect
        // the count.
        const QImage shown = bar->grab(bar->actionGeometry(title)).toImage();
        const QRgb highlight = bar->palette().color(QPalette::Highlight).rgb();
        int highlighted = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                highlighted += shown.pixel(x, y) == highlight;
        // A third is enough because the letters and edges are drawn in other colours. For a title
        // of 40 by 20 pixels, more than 266 of the 800 must match.
        return highlighted > shown.width() * shown.height() / 3;
    }

    QLineEdit *m_field = new QLineEdit;
};

TEST_F(KeyboardMenus, F10OpensTheFirstMenu) {
    QMenu *file = title("File")->menu();
    ASSERT_FALSE(file->isVisible());
    QTest::keyClick(m_field, Qt::Key_F10);
    EXPECT_TRUE(file->isVisible());
    EXPECT_EQ(m_window.menuBar()->activeAction(), title("File"));
    // The active action alone does not show that the title is drawn as open, so the pixels are
    // checked as well.
    EXPECT_TRUE(showsHighlighted(title("File")));
}

TEST_F(KeyboardMenus, AltPressedAndReleasedAloneHighlightsTheFirstTitle) {
    // Keys are steps separated by spaces, and "Alt+A" has no space, so it stays one step. A null
    // title means that no menu title may be active afterwards.
    const struct {
        const char *keys;
        const char *active;
    } cases[] = {{"Alt", "File"},
                 {"Alt Right", "Edit"},
                 {"Alt Alt", nullptr},
                 {"Alt Escape", nullptr},
                 // Alt+letter is an align shortcut: the menu bar stays as it was.
                 {"Alt+A", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        for (const QString &key : QString::fromLatin1(c.keys).split(u' ')) {
            // Read again for every key, because a lone Alt can move the focus to the menu bar, and
            // the next key must go where the user's would.
            QWidget *focused = QApplication::focusWidget();
            if (key == QLatin1String("Alt")) {
                QTest::keyPress(focused, Qt::Key_Alt);
                QTest::keyRelease(focused, Qt::Key_Alt, Qt::AltModifier);
            } else if (key == QLatin1String("Alt+A")) {
                QTest::keyPress(focused, Qt::Key_Alt);
                // The letter arrives between the press and the release of Alt, so that release
                // must no longer count as Alt pressed alone.
                QTest::keyClick(focused, Qt::Key_A, Qt::AltModifier);
                QTest::keyRelease(focused, Qt::Key_Alt, Qt::AltModifier);
            } else {
                // Any step other than the Alt ones and "Right" is sent as Escape.
                QTest::keyClick(focused, key == QLatin1String("Right") ? Qt::Key_Right : Qt::Key_Escape);
            }
        }
        EXPECT_EQ(m_window.menuBar()->activeAction(), c.active ? title(c.active) : nullptr);
        // Both titles are checked each time: the active one must be highlighted and the other must
        // not, and with no active title neither may be.
        for (const char *menu : {"File", "Edit"})
            EXPECT_EQ(showsHighlighted(title(menu)), c.active && qstrcmp(c.active, menu) == 0) << menu;
        // Leaves the menu bar for the next case.
        if (m_window.menuBar()->activeAction())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // This stops the test instead of going on, since a bar still active would change what the
        // next case's keys do.
        ASSERT_FALSE(m_window.menuBar()->activeAction());
        EXPECT_EQ(QApplication::focusWidget(), m_field) << "leaving the menu bar gives the focus back";
    }
}

// One Escape closes a menu the keyboard mode did not open and gives the keys back to the window at once; from the
// keyboard mode, Escape steps back to the title first, as the keyboard expects.
TEST_F(KeyboardMenus, EscapeClosesAMenuAndLeavesTheMenuBarAsItWasBefore) {
    QMenuBar *bar = m_window.menuBar();
    const struct {
        const char *openedBy;
        // Opens the File menu in the way the row names; the loop then closes it the same way for
        // every row.
        std::function<void()> open;
        const char *activeAfterEscape;
    } cases[] = {
        {"the mouse", [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title("File")).center()); },
         nullptr},
        {"F10", [&] { QTest::keyClick(m_field, Qt::Key_F10); }, nullptr},
        {"Alt then Down",
         [&] {
             // The lone Alt starts the keyboard mode with the File title active, and Down, sent to
             // the bar, then opens its menu.
             QTest::keyPress(m_field, Qt::Key_Alt);
             QTest::keyRelease(m_field, Qt::Key_Alt, Qt::AltModifier);
             QTest::keyClick(bar, Qt::Key_Down);
         },
         "File"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.openedBy);
        // Two characters with the caret at 0 leave room for a Right key to move it, which later
        // proves that the field received the key.
        m_field->setText(QStringLiteral("ab"));
        m_field->setCursorPosition(0);
        c.open();
        QMenu *file = title("File")->menu();
        // If the menu never opened, the Escape below would prove nothing, so the test stops here.
        ASSERT_TRUE(file->isVisible());
        // Sent to the menu itself, as an open popup is what receives the keys.
        QTest::keyClick(file, Qt::Key_Escape);
        EXPECT_FALSE(file->isVisible());
        EXPECT_EQ(bar->activeAction(), c.activeAfterEscape ? title(c.activeAfterEscape) : nullptr);
        // Only the mouse and F10 rows come here. After Alt and Down the title is still active, so
        // the keys do not belong to the field yet.
        if (!c.activeAfterEscape) {
            EXPECT_EQ(QApplication::focusWidget(), m_field);
            // The next key is the window's: Right moves the caret and opens no menu.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            EXPECT_FALSE(title("Edit")->menu()->isVisible());
            EXPECT_EQ(m_field->cursorPosition(), 1);
        }
        // The Alt and Down case needs this second Escape to leave the title. The other rows have
        // already left the bar and skip it.
        if (bar->activeAction())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_FALSE(bar->activeAction());
        // The next row sends its first key straight to the field or the bar, so it must start from
        // the same focus.
        ASSERT_EQ(QApplication::focusWidget(), m_field);
    }
}

} // namespace
