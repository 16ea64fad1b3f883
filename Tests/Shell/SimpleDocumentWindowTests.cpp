/*
 * Runs a whole application object with canned dialogs, tools and processes, and inspects the
 * top-level windows it builds. Each test passes a script to appWith, opens documents through
 * start() or the document controller, then finds the window and its menu items with the helpers
 * and compares titles, keys, list rows and undo names. The tests declare the script before the
 * app, so it is still alive while the app runs and when the app is destroyed. The windows are real
 * Qt widgets, so a QApplication must exist first.
 */
#include "App/Shell/SimpleDocumentWindow.h"
#include "App/Shell/VorlaApp.h"
#include "FakeDocumentDialogs.h"
#include "Support/TestPaths.h"

#include <QApplication>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace vorla;
using namespace vorla::test;

namespace {

// Finds no executable at all, so the outcome of the tests does not depend on which tools the
// machine has installed.
class NoTools final : public ToolFileSystem {
public:
    QString homeDirectory() const override { return QStringLiteral("/nonexistent"); }
    bool isExecutableFile(const QString &) const override { return false; }
    QString applicationDirectory() const override { return QStringLiteral("/nonexistent"); }
};

// Starts nothing and gives the same result for any program and arguments. The stop token is
// ignored because there is nothing to cancel.
class NoProcesses final : public ProcessRunner {
public:
    ProcessResult run(const QString &, const QStringList &, std::stop_token) override { return {1, {}, {}}; }
};

// The dialogs are built on the caller's script, which is how a test can read the alerts
// afterwards. Settings held in memory keep the user's stored settings out of the test. The last
// argument is the factory that makes the window for a document.
std::unique_ptr<VorlaApp> appWith(FakeDocumentDialogs::Script &script) {
    return std::make_unique<VorlaApp>(
        AppServices::Environment{std::make_shared<NoTools>(), std::make_shared<NoProcesses>(),
                                 std::make_shared<NoProcesses>(), QDir::tempPath()},
        std::make_unique<Settings>(Settings::Storage::memory), std::make_unique<FakeDocumentDialogs>(script),
        [](IconFileDocument *document, VorlaApp &app) {
            // The window must be shown here, because openWindows() counts only visible ones.
            auto *window = new SimpleDocumentWindow(document, &app.documents(), &app.services());
            window->show();
            return window;
        });
}

// Skips hidden windows and other top-level widgets, so a test can demand exactly one document
// window.
QList<SimpleDocumentWindow *> openWindows() {
    QList<SimpleDocumentWindow *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<SimpleDocumentWindow *>(widget); window && window->isVisible())
            windows.append(window);
    return windows;
}

// The menu title must match exactly, the item only by its beginning, so "Undo" also finds "Undo
// Rename Layer". The first match in menu order wins, submenus are not searched, and null means
// there was no match.
QAction *menuItem(QMainWindow *window, const QString &menu, const QString &prefix) {
    for (QAction *top : window->menuBar()->actions())
        if (top->text() == menu)
            for (QAction *item : top->menu()->actions())
                if (item->text().startsWith(prefix))
                    return item;
    return nullptr;
}

// The "icon.json" of a real bundle, without its artwork.
QString copyOfLoop(const QTemporaryDir &folder) {
    // Working on a copy keeps the shared test data unchanged. The folder's base name, "loop", is
    // what the window title shows.
    const QString copy = folder.filePath("loop.icon");
    QDir().mkpath(copy);
    QFile::copy(realIconsPath("loop/icon.json"), copy + "/icon.json");
    return copy;
}

TEST(SimpleDocumentWindow, StartingWithABundleOpensOneWindowOfTheDefaultSize) {
    QTemporaryDir folder;
    const QString copy = copyOfLoop(folder);
    FakeDocumentDialogs::Script script;
    const std::unique_ptr<VorlaApp> app = appWith(script);
    app->start({copy});
    const QList<SimpleDocumentWindow *> windows = openWindows();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows.first()->size(), QSize(1200, 800));
    // "[*]" is Qt's placeholder for the modified mark, and windowTitle() returns it unreplaced.
    EXPECT_EQ(windows.first()->windowTitle(), "loop[*]");
    EXPECT_TRUE(script.alerts.isEmpty());
}

TEST(SimpleDocumentWindow, ABadPathAtStartAlertsAndOpensAnUntitledWindow) {
    FakeDocumentDialogs::Script script;
    const std::unique_ptr<VorlaApp> app = appWith(script);
    app->start({QStringLiteral("/nonexistent/x.icon")});
    const QList<SimpleDocumentWindow *> windows = openWindows();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows.first()->windowTitle(), "Untitled[*]");
    EXPECT_EQ(script.alerts.size(), 1);
}

TEST(SimpleDocumentWindow, RenamingInTheListIsOneUndoEntryNamedInTheEditMenu) {
    FakeDocumentDialogs::Script script;
    const std::unique_ptr<VorlaApp> app = appWith(script);
    QTemporaryDir folder;
    IconFileDocument *document = app->documents().openDocument(copyOfLoop(folder));
    ASSERT_TRUE(document);
    auto *window = qobject_cast<SimpleDocumentWindow *>(app->documents().windowOf(document));
    ASSERT_TRUE(window);
    QTreeWidget *list = window->elementList();
    ASSERT_GE(list->topLevelItemCount(), 1);
    QTreeWidgetItem *group = list->topLevelItem(0);
    ASSERT_GE(group->childCount(), 1);

    // Changing the row's text acts as a finished in-place edit: the model, the undo name and the
    // modified flag must all follow from this one call.
    group->child(0)->setText(0, QStringLiteral("Renamed Layer"));
    EXPECT_EQ(document->editor().bundle().document.groups[0].layers[0].name, "Renamed Layer");
    QAction *undo = menuItem(window, "Edit", "Undo");
    ASSERT_TRUE(undo);
    EXPECT_EQ(undo->text(), "Undo Rename Layer");
    EXPECT_TRUE(window->isWindowModified());

    // The row is fetched from the list again, so the test does not rely on the earlier item
    // pointer surviving the first edit.
    list->topLevelItem(0)->setText(0, QStringLiteral("Renamed Group"));
    EXPECT_EQ(document->editor().bundle().document.groups[0].name, "Renamed Group");
    EXPECT_EQ(undo->text(), "Undo Rename Group");

    // Undoes the group's name first and the layer's second. The layer's rename is then the next
    // one to redo, and the document is back at its unmodified state.
    undo->trigger();
    undo->trigger();
    EXPECT_EQ(undo->text(), "Undo");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(menuItem(window, "Edit", "Redo")->text(), "Redo Rename Layer");
    EXPECT_FALSE(window->isWindowModified());
    // The row must follow the undo as well, and show the name the editor gives this layer.
    EXPECT_EQ(list->topLevelItem(0)->child(0)->text(0),
              document->editor().displayName(ElementID::layer(document->editor().layerIDs()[0][0])));
}

TEST(SimpleDocumentWindow, TheMenusCarryTheirKeys) {
    FakeDocumentDialogs::Script script;
    const std::unique_ptr<VorlaApp> app = appWith(script);
    IconFileDocument *document = app->documents().newDocument();
    auto *window = qobject_cast<QMainWindow *>(app->documents().windowOf(document));
    const struct {
        const char *menu;
        const char *item;
        QKeySequence keys;
    } cases[] = {
        {"File", "New", QKeySequence("Ctrl+N")},
        {"File", "Open…", QKeySequence("Ctrl+O")},
        {"File", "Close", QKeySequence("Ctrl+W")},
        {"File", "Save", QKeySequence("Ctrl+S")},
        {"File", "Save As…", QKeySequence("Ctrl+Shift+S")},
        {"File", "Duplicate", QKeySequence("Ctrl+Alt+Shift+S")},
        {"File", "Quit", QKeySequence("Ctrl+Q")},
        {"Edit", "Undo", QKeySequence("Ctrl+Z")},
        {"Edit", "Redo", QKeySequence("Ctrl+Shift+Z")},
        {"Help", "Vorla Website", QKeySequence()},
        {"Help", "Send Feedback…", QKeySequence()},
        {"Help", "About Vorla", QKeySequence()},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.item);
        QAction *item = menuItem(window, row.menu, row.item);
        ASSERT_TRUE(item);
        // The lookup matches only a prefix, so "Save" would also accept "Save As…"; comparing the
        // whole text rules that out.
        EXPECT_EQ(item->text(), row.item);
        EXPECT_EQ(item->shortcut(), row.keys);
    }
}

} // namespace
