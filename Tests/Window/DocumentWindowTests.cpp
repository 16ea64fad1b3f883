/*
 * Drives document windows the way a user does, through menus, commands, the canvas and key
 * presses, and checks what the title, banner, panes, sidebar and inspector then show. App shares
 * one script with the fake dialogs, which supplies their answers and records their alerts and
 * questions, and it collects the state of the timers its windows ask for, so that a test ends a
 * wait by firing a timer instead of sleeping. Work that goes on in the background, such as
 * rendering, pasting, saving and opening, is waited for with QTest::qWaitFor. Updates that the
 * windows put off reach them through QCoreApplication::processEvents, so the order of action,
 * events and check matters.
 */
#include "App/Canvas/CanvasController.h"
#include "App/Canvas/CanvasWidget.h"
#include "App/Inspector/InspectorController.h"
#include "App/Inspector/WrappingLabel.h"
#include "App/InspectorSections/HeaderSection.h"
#include "App/Previews/AppearanceBar.h"
#include "App/Shell/DocumentController.h"
#include "App/Shell/VorlaApp.h"
#include "App/Sidebar/LayerOutlineModel.h"
#include "App/Sidebar/LayerOutlineView.h"
#include "App/Sidebar/LayerSidebar.h"
#include "App/Shell/WindowCommands.h"
#include "App/Window/DocumentTitle.h"
#include "App/Window/DocumentWindow.h"
#include "App/Window/GroupLimitNote.h"
#include "App/Window/MessageBanner.h"
#include "App/Window/SoloBadge.h"
#include "App/Shell/CloseButton.h"
#include "Shell/FakeDocumentDialogs.h"
#include "Support/CostlyPictures.h"
#include "Support/FixtureCopy.h"
#include "Support/LargePicture.h"
#include "Support/ShownText.h"
#include "Support/StuckSaveDisk.h"
#include "Support/TestPaths.h"
#include "Editor/Operations/Deletion.h"
#include "Editor/Operations/Insertion.h"
#include "Editor/Operations/PaintEditing.h"
#include "Editor/Operations/Renaming.h"
#include "Editor/Operations/Transform.h"
#include "ShownWindow.h"
#include "WindowFixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QMimeData>
#include <QMenuBar>
#include <QPointer>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vorla::test {
namespace {

// The application with document windows whose timers the test fires and whose panels slide at once.
struct App {
    // Declared before the application, so it is destroyed after it. The dialogs work on this same
    // script, which tests go on filling and reading while the application runs.
    FakeDocumentDialogs::Script script;
    // One state for each timer made, in the order they were made and across all windows of this
    // App. Sharing the state lets a test fire or inspect a timer that its window owns.
    QList<std::shared_ptr<FakeTimer::State>> timers;
    std::unique_ptr<VorlaApp> app;

    // The window factory keeps a pointer to this App and runs later, once for each window the
    // application needs. An App must therefore stay at its address for as long as its application
    // lives.
    App() {
        app = std::make_unique<VorlaApp>(
            toollessEnvironment(),
            std::make_unique<Settings>(Settings::Storage::memory), std::make_unique<FakeDocumentDialogs>(script),
            [this](IconFileDocument *document, VorlaApp &app) {
                DocumentWindow::Surroundings surroundings;
                surroundings.controller = &app.documents();
                surroundings.services = &app.services();
                // The state is noted before the timer is handed over, since the window then owns
                // the timer and the test has no other way to reach it.
                surroundings.timers = [this] {
                    auto timer = std::make_unique<FakeTimer>();
                    timers.append(timer->state());
                    return timer;
                };
                // Even a slide of no length may finish on the event loop, so tests that move
                // panels process events before they look at them.
                surroundings.slideDuration = std::chrono::milliseconds(0);
                auto *window = new DocumentWindow(document, std::move(surroundings));
                window->show();
                return window;
            });
    }

    // Gives null when the controller's window is of another class or there is none, as
    // qobject_cast passes null through. Tests that cannot be sure of a window assert on the result
    // before using it.
    DocumentWindow *windowOf(IconFileDocument *document) {
        return qobject_cast<DocumentWindow *>(app->documents().windowOf(document));
    }
    // A bundle of the "icon.json" literal, saved in a temporary folder and opened.
    DocumentWindow *open(const QByteArray &iconJson) {
        // The name is fixed, so the window is titled "Fixture", which the test of duplicating
        // relies on. A second call on the same App would write to the same path.
        const QString path = folder.filePath(QStringLiteral("Fixture.icon"));
        IconFileDocument::write(EditorDocument(IconBundle(IconDocument::fromJsonData(iconJson), {}, {})), path);
        return windowOf(app->documents().openDocument(path));
    }
    // Each App has a folder of its own, deleted with its contents at the end, so bundles written
    // by one test are not found by the next.
    QTemporaryDir folder;
};

// Looks at the top-level windows of the whole process, not just those of one App. A window that a
// test leaves open would be counted by the next one, which is why tests close theirs. Hidden
// windows are left out because a closed window can exist until the event loop deletes it.
QList<DocumentWindow *> openWindows() {
    QList<DocumentWindow *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<DocumentWindow *>(widget); window && window->isVisible())
            windows.append(window);
    return windows;
}

// The menu's title must match whole but the item's only at its start, as an item's text can grow:
// "Undo" becomes "Undo Insert Rectangle". The first match in menu order wins, so "Save" finds Save
// only as long as it stands before "Save As…". Gives null when nothing matches.
QAction *menuItem(QMainWindow *window, const QString &menu, const QString &prefix) {
    for (QAction *top : window->menuBar()->actions())
        if (top->text() == menu)
            for (QAction *item : top->menu()->actions())
                if (item->text().startsWith(prefix))
                    return item;
    return nullptr;
}

// Tests open a copy so that the shared fixture is not written to. Only "icon.json" is copied,
// without any assets, and the folder is called "loop.icon" because the window's title comes from
// that name. QFile::copy does not overwrite, so each copy needs a folder of its own.
QString copyOfLoop(const QTemporaryDir &folder) {
    const QString copy = folder.filePath("loop.icon");
    QDir().mkpath(copy);
    QFile::copy(realIconsPath("loop/icon.json"), copy + "/icon.json");
    return copy;
}

TEST(DocumentWindow, StartingWithABundleOpensOneWindowWithItsPanesSideBySide) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    QTemporaryDir folder;
    App app;
    app.app->start({copyOfLoop(folder)});
    const QList<DocumentWindow *> windows = openWindows();
    ASSERT_EQ(windows.size(), 1);
    DocumentWindow *window = windows.first();
    EXPECT_EQ(window->size(), QSize(1200, 800));
    // "[*]" is where Qt puts its mark for unsaved changes. windowTitle() returns the text with the
    // placeholder still in it, so every title compared in these tests carries it, while the title
    // button does not.
    EXPECT_EQ(window->windowTitle(), "loop[*]");
    EXPECT_EQ(window->title()->button()->text(), "loop");
    EXPECT_TRUE(app.script.alerts.isEmpty());
    // The panes open at their ideal widths, and the canvas takes what is left of the 1200 pixels.
    EXPECT_EQ(window->sidebarPane()->width(), DocumentWindow::sidebarIdeal);
    EXPECT_EQ(window->inspectorPane()->width(), DocumentWindow::inspectorIdeal);
    EXPECT_EQ(window->sidebarPane()->minimumWidth(), DocumentWindow::sidebarMinimum);
    EXPECT_EQ(window->inspectorPane()->maximumWidth(), DocumentWindow::inspectorMaximum);
    EXPECT_GT(window->canvas()->width(), 0);
    window->close();
}

// A bundle opened from an untitled window that was never touched takes its place; every other window stays.
TEST(DocumentWindow, OpeningABundleReplacesOnlyAnUntouchedUntitledWindow) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    QTemporaryDir folder;
    QTemporaryDir other;
    const QString bundle = copyOfLoop(folder);
    const QString shown = copyOfLoop(other);
    // Makes an untitled document with one undoable insertion, drawn through the canvas's actions
    // so that it takes the same path as a user's drawing.
    const auto drawn = [](App &app) {
        IconFileDocument *document = app.app->documents().newDocument();
        app.windowOf(document)->canvas()->actions.drawShape(ParametricShape::Preset::rectangle, QPointF(100, 100),
                                                            std::nullopt);
        return document;
    };
    // In each case "opens" says whether the chosen path can be opened, and "replaced" whether the
    // window the command came from is gone afterwards. The last case shows that an untouched
    // window survives when there is nothing to take its place.
    const struct {
        const char *from;
        std::function<IconFileDocument *(App &)> make;
        bool opens;
        bool replaced;
    } cases[] = {
        {"an untouched untitled window", [](App &app) { return app.app->documents().newDocument(); }, true, true},
        {"an untitled window with an edit", drawn, true, false},
        {"an untitled window whose edit was undone",
         [&drawn](App &app) {
             IconFileDocument *document = drawn(app);
             // The document now looks as new, yet its history still holds the insertion for a
             // redo. Replacing the window would lose that, so it counts as touched.
             document->undoStack()->undo();
             return document;
         },
         true, false},
        {"a bundle's window", [&shown](App &app) { return app.app->documents().openDocument(shown); }, true, false},
        {"an open that fails", [](App &app) { return app.app->documents().newDocument(); }, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        App app;
        // A replaced window may be deleted while events are processed below. QPointer turns null
        // then, where a plain pointer would dangle.
        QPointer<DocumentWindow> window = app.windowOf(c.make(app));
        ASSERT_TRUE(window);
        app.script.openChoices = {c.opens ? bundle : QStringLiteral("/nonexistent/x.icon")};
        app.app->documents().open(window);
        QCoreApplication::processEvents();
        // Replaced means either already deleted or closed and still waiting for deletion.
        EXPECT_EQ(!window || !window->isVisible(), c.replaced);
        QStringList titles;
        for (DocumentWindow *open : openWindows())
            titles.append(open->windowTitle());
        EXPECT_EQ(titles.contains(QStringLiteral("loop[*]")), c.opens);
        // Starting from one window, an untouched one replaced by the bundle gives 1 + 1 - 1 = 1,
        // an edited one gives 1 + 1 - 0 = 2, and a failed open gives 1 + 0 - 0 = 1.
        EXPECT_EQ(titles.size(), 1 + int(c.opens) - int(c.replaced));
        for (DocumentWindow *open : openWindows()) {
            // One answer is queued for each window whether or not it will ask, since only the
            // edited ones have changes to lose. Answers left over go with this round's App and do
            // not reach the next case.
            app.script.saveChoices.append(DocumentDialogs::SaveChoice::dontSave);
            open->close();
        }
    }
}

TEST(DocumentWindow, ABadPathAtStartAlertsAndOpensAnUntitledWindow) {
    App app;
    app.app->start({QStringLiteral("/nonexistent/x.icon")});
    const QList<DocumentWindow *> windows = openWindows();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows.first()->windowTitle(), "Untitled[*]");
    EXPECT_EQ(windows.first()->title()->button()->toolTip(), "Not saved yet");
    // The failure is told once, and the untitled window keeps the application from being left with
    // nothing on screen.
    EXPECT_EQ(app.script.alerts.size(), 1);
    windows.first()->close();
}

TEST(DocumentWindow, TheMenusCarryTheirKeysAndFollowTheUndoHistory) {
    App app;
    IconFileDocument *document = app.app->documents().newDocument();
    DocumentWindow *window = app.windowOf(document);
    // The items are looked up by the start of their text, so the ellipsis in "Open…" and "Save
    // As…" must be the single character the menus use, not three dots.
    const struct {
        const char *menu;
        const char *item;
        QKeySequence keys;
    } cases[] = {
        {"File", "New", QKeySequence("Ctrl+N")},           {"File", "Open…", QKeySequence("Ctrl+O")},
        {"File", "Close", QKeySequence("Ctrl+W")},         {"File", "Save", QKeySequence("Ctrl+S")},
        {"File", "Save As…", QKeySequence("Ctrl+Shift+S")}, {"File", "Duplicate", QKeySequence("Ctrl+Alt+Shift+S")},
        {"Edit", "Undo", QKeySequence("Ctrl+Z")},          {"Edit", "Redo", QKeySequence("Ctrl+Shift+Z")},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.item);
        QAction *item = menuItem(window, row.menu, row.item);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->shortcut(), row.keys);
    }
    // One insertion through the canvas is enough to change all three things checked below: the
    // name of the undo step in the menu, the window's modified mark and the selection.
    window->canvas()->actions.drawShape(ParametricShape::Preset::rectangle, QPointF(100, 100), std::nullopt);
    EXPECT_EQ(menuItem(window, "Edit", "Undo")->text(), "Undo Insert Rectangle");
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(window->state().selection().count(), 1);
    window->close();
    app.script.saveChoices.append(DocumentDialogs::SaveChoice::dontSave);
}

TEST(DocumentWindow, TheRenameFieldAppliesOnceAndEscapeCancels) {
    App app;
    IconFileDocument *document = app.app->documents().newDocument();
    DocumentWindow *window = app.windowOf(document);
    // Qt gives the keyboard focus only within the active window, and a test cannot count on the
    // window system to activate one.
    QApplication::setActiveWindow(window);
    RenameField *field = window->title()->field();

    window->commands()->rename();
    EXPECT_TRUE(window->title()->isRenaming());
    // Renaming is on as soon as the command returns, but the field's text and selection are read
    // only after the event loop has run. The whole name is selected so that typing replaces it.
    QCoreApplication::processEvents();
    EXPECT_EQ(field->text(), "Untitled");
    EXPECT_EQ(field->selectedText(), "Untitled");
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(window->title()->isRenaming());
    EXPECT_FALSE(window->state().isRenaming());
    // An empty list shows that cancelling did not go on to a dialog asking where to save under the
    // name.
    EXPECT_TRUE(app.script.proposedNames.isEmpty());

    window->commands()->rename();
    QCoreApplication::processEvents();
    field->setText(QStringLiteral("Draft"));
    QTest::keyClick(field, Qt::Key_Return);
    // Leaving the field after Return applies nothing more.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(field, &focusOut);
    // The document has no file yet, so applying a name leads to the save dialog, which records
    // what it is offered. Comparing the whole list catches a second application: it would hold
    // "Draft.icon" twice.
    EXPECT_EQ(app.script.proposedNames, QStringList{"Draft.icon"});
    EXPECT_EQ(window->title()->button()->text(), "Draft");

    window->commands()->rename();
    QCoreApplication::processEvents();
    field->setText(QStringLiteral("one/two"));
    // Tab finishes the field as Return does. The slash makes the name unusable, so the banner
    // gives the reason.
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(window->banner()->text(), "A name can't hold “/” or “:”, or start with a dot.");
    EXPECT_TRUE(window->banner()->isVisible());
    // The timer made last is the one that ends the banner's message. Firing it must clear both the
    // banner and the message in the window's state, or the two would disagree.
    FakeTimer::elapse(*app.timers.last());
    EXPECT_FALSE(window->banner()->isShown());
    EXPECT_FALSE(window->state().message());
    window->close();
}

// A save or a Revert to Saved whose disk does not answer is told in the banner for as long as it goes on, not for the
// banner's moment only; once it ends, the banner says so and goes as ever.
TEST(DocumentWindow, TheBannerTellsOfASaveOrRevertWaitingForItsDiskUntilItEnds) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    struct Case {
        const char *what;
        QString waiting;
        QString ended;
    };
    for (const Case &each :
         {Case{"save", "Saving “Book Player”… its disk is not answering.", "“Book Player” is saved."},
          Case{"revert", "Reverting “Book Player”… its disk is not answering.",
               "“Book Player” is reverted to its saved version."}}) {
        SCOPED_TRACE(each.what);
        const bool saving = QLatin1String(each.what) == QLatin1String("save");
        App app;
        const QString stick = app.folder.filePath("Stick");
        const QString path = stick + "/Book Player.icon";
        copyFixtureFolder(realIconsPath("bookplayer"), path);
        DocumentController &controller = app.app->documents();
        IconFileDocument *document = controller.openDocument(path);
        ASSERT_TRUE(document);
        DocumentWindow *window = app.windowOf(document);
        // Gives the save something to write and the revert something to drop. The document being
        // unmodified at the end then shows, in both cases, that the work was really done.
        document->noteChangeWithoutUndo();
        // Answers the question a revert asks before it drops changes. The save case leaves it
        // unused.
        app.script.revertAnswers = {true};
        // Covers only what lies under this folder, which is why the bundle is copied into a
        // subfolder and not straight into the temporary folder.
        StuckSaveDisk disk(stick);
        disk.stick(StuckSaveDisk::At::volume);
        // Shortens the time the controller waits for a disk before it returns to the caller and
        // lets the work go on behind it.
        controller.setSaveWait(std::chrono::milliseconds(150));
        if (saving) {
            // False here means not finished within the wait, not failed: the same save goes on and
            // succeeds once the disk answers.
            EXPECT_FALSE(controller.save(document));
        } else {
            QAction *revert = menuItem(window, "File", "Revert to Saved");
            ASSERT_TRUE(revert);
            revert->trigger();
        }
        // Makes sure that an operation is really held at the disk, so that the banner is not read
        // before the work has got there.
        ASSERT_TRUE(QTest::qWaitFor([&] { return disk.waiting() > 0; }, 20000));
        EXPECT_EQ(window->banner()->text(), each.waiting);
        // An ordinary message would go at the first elapsed wait, so three are tried. The last
        // timer is looked up afresh each round, because showing the message again may have made a
        // new one.
        for (int wait = 0; wait < 3; ++wait) {
            FakeTimer::elapse(*app.timers.last());
            EXPECT_EQ(window->banner()->text(), each.waiting);
        }
        // The change must count as unsaved until the disk has confirmed it, or closing the window
        // now could lose it without a question.
        EXPECT_TRUE(document->isModified());

        disk.letGo();
        // Letting go only lets the work continue; it ends in the background and the controller
        // learns of it through the event loop. Reading the banner at once could still find the
        // waiting text.
        ASSERT_TRUE(QTest::qWaitFor([&] { return saving ? !controller.isSaving() : !controller.isReverting(document); },
                                    20000));
        EXPECT_EQ(window->banner()->text(), each.ended);
        // The closing words are an ordinary message again, so a single elapsed wait takes them
        // away.
        FakeTimer::elapse(*app.timers.last());
        EXPECT_FALSE(window->banner()->isShown());
        EXPECT_FALSE(document->isModified());
        window->close();
    }
}

// A save told to wait for its disk that then ends without writing (the user kept another program's change) says so
// at once: the banner no longer says that its disk is not answering, which it has.
TEST(DocumentWindow, ASaveThatEndsLateWithoutWritingNoLongerSaysItsDiskIsSilent) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    App app;
    const QString stick = app.folder.filePath("Stick");
    const QString path = stick + "/Book Player.icon";
    copyFixtureFolder(realIconsPath("bookplayer"), path);
    DocumentController &controller = app.app->documents();
    IconFileDocument *document = controller.openDocument(path);
    ASSERT_TRUE(document);
    DocumentWindow *window = app.windowOf(document);
    document->noteChangeWithoutUndo();
    // The bundle was opened before the disk is made to hang, so only the save meets the silence.
    StuckSaveDisk disk(stick);
    disk.stick(StuckSaveDisk::At::volume);
    controller.setSaveWait(std::chrono::milliseconds(150));
    EXPECT_FALSE(controller.save(document));
    ASSERT_TRUE(QTest::qWaitFor([&] { return disk.waiting() > 0; }, 20000));
    EXPECT_EQ(window->banner()->text(), "Saving “Book Player”… its disk is not answering.");
    // Another program changes the bundle meanwhile; asked, the user keeps that change.
    QFile notes(path + "/Notes.txt");
    // Written while the save is held, so that the save finds the bundle different from what was
    // opened when it goes on. The 6 is the number of bytes in "theirs" and proves that the file
    // was written in full.
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly) && notes.write("theirs") == 6);
    notes.close();
    disk.letGo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.isSaving(); }, 20000));
    // No answer was put in the script for this question, so the fake dialog's own default is what
    // keeps the other program's change. The question must come exactly once.
    EXPECT_EQ(app.script.outsideChangeQuestions, QStringList{"Book Player"});
    EXPECT_EQ(window->banner()->text(), "“Book Player” was not saved.");
    EXPECT_TRUE(document->isModified());
    // The refused save leaves the document modified. Marking it saved lets the window close
    // without asking about the changes.
    document->markSaved();
    window->close();
}

// Started with only a bundle whose disk does not answer, the editor shows a window at once; the bundle's window takes
// its place when the disk answers.
TEST(DocumentWindow, StartingWithOnlyABundleWhoseDiskDoesNotAnswerShowsAWindowAtOnce) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    App app;
    const QString stick = app.folder.filePath("Stick");
    const QString path = stick + "/Book Player.icon";
    copyFixtureFolder(realIconsPath("bookplayer"), path);
    StuckSaveDisk disk(stick);
    disk.stick(StuckSaveDisk::At::volume);
    // Without a short wait here, start below would hold on for the controller's usual time before
    // it shows a window.
    app.app->documents().setSaveWait(std::chrono::milliseconds(150));
    QElapsedTimer clock;
    clock.start();
    app.app->start({path});
    // The disk is let go only further down on this same thread, so a start that waited for it
    // would not get here at all. The limit is generous to leave room for slow machines.
    EXPECT_LT(clock.elapsed(), 5000);
    QList<DocumentWindow *> windows = openWindows();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows.first()->windowTitle(), "Untitled[*]");
    // The untitled window alone would not explain where the bundle is, so a notice names the one
    // still being opened.
    ASSERT_EQ(app.script.openingNotices.size(), 1);
    EXPECT_EQ(app.script.openingNotices.first().name, "Book Player");

    disk.letGo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app.app->documents().isOpening(); }, 20000));
    // The end of the opening and the change of windows can fall in different turns of the event
    // loop, hence a second wait. The first window may be deleted by now, so its pointer is only
    // compared and not followed.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return openWindows().size() == 1 && openWindows().first() != windows.first(); }, 5000));
    EXPECT_EQ(openWindows().first()->windowTitle(), "Book Player[*]");
    EXPECT_TRUE(app.script.alerts.isEmpty()) << app.script.alerts.join('\n').toStdString();
    openWindows().first()->close();
}

// Ctrl+Z in the rename field undoes what was typed there, and once nothing typed is left it is the window's Undo.
TEST(DocumentWindow, UndoKeysInTheRenameFieldUndoTheTypingElseTheDocument) {
    App app;
    IconFileDocument *document = app.app->documents().newDocument();
    DocumentWindow *window = app.windowOf(document);
    QApplication::setActiveWindow(window);
    window->canvas()->actions.drawShape(ParametricShape::Preset::rectangle, QPointF(100, 100), std::nullopt);
    ASSERT_EQ(document->undoStack()->index(), 1);
    RenameField *field = window->title()->field();
    window->commands()->rename();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), field);
    // The field's text is selected when renaming begins, so these letters replace "Untitled"
    // instead of being added to it.
    QTest::keyClicks(field, QStringLiteral("Draft"));
    // One press takes back all five letters and brings the selected name back. The document's
    // index stays at 1, so the key did not reach the window's Undo as well.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "Untitled");
    EXPECT_EQ(document->undoStack()->index(), 1);
    // With no typing left, the same key takes the document's index from 1 to 0, which removes the
    // rectangle. The field stays open, since undoing in the document does not end the renaming.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(document->undoStack()->index(), 0);
    EXPECT_TRUE(window->title()->isRenaming());
    QTest::keyClick(field, Qt::Key_Escape);
    window->close();
}

// The first key typed into a new window reaches the canvas, and so does the first after renaming.
TEST(DocumentWindow, TheCanvasHasTheKeyboardWhenTheWindowOpensAndAfterRenaming) {
    App app;
    DocumentWindow *window = app.open(R"({"groups": [{"name": "Front", "layers": [{"name": "a"}]}]})");
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
    // Keys go where the keyboard is.
    const auto type = [](int key) {
        // The assertion returns from this lambda only. It keeps a null widget from being sent a
        // key, but the test goes on after it and the checks that follow still run.
        ASSERT_TRUE(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    };
    EXPECT_EQ(QApplication::focusWidget(), window->canvas());
    // R picks the rectangle tool when the canvas receives it, so this proves that the key arrives
    // and not merely that the canvas has the focus.
    type(Qt::Key_R);
    EXPECT_EQ(window->canvas()->drawingTool(), ParametricShape::Preset::rectangle);
    type(Qt::Key_Escape);

    // Escape cancels, while Return and Tab apply the unchanged name. Tab is the telling case: by
    // Qt's usual rule it would move the focus to the next widget, but here the canvas must get it.
    for (const int finishing : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(QKeySequence(finishing).toString().toStdString());
        window->commands()->rename();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), window->title()->field());
        type(finishing);
        EXPECT_FALSE(window->title()->isRenaming());
        EXPECT_EQ(QApplication::focusWidget(), window->canvas());
    }
    window->close();
}

// A document without a file has nothing to move or to show in a file manager, so those items stay
// in the menu but are disabled. With nothing to put in the trash either, the menu offers "Delete…"
// in place of "Move to Trash…".
TEST(DocumentWindow, TheTitleMenuOfADocumentNeverSaved) {
    App app;
    DocumentWindow *window = app.windowOf(app.app->documents().newDocument());
    DocumentTitle *title = window->title();
    ASSERT_TRUE(title->item("Save…"));
    EXPECT_FALSE(title->item("Move To…")->isEnabled());
    EXPECT_FALSE(title->item("Show in File Manager")->isEnabled());
    EXPECT_TRUE(title->item("Delete…"));
    EXPECT_FALSE(title->item("Move to Trash…"));
    window->close();
}

TEST(DocumentWindow, ANarrowedWindowKeepsItsCanvasWideEnoughForTheAppearanceBar) {
    ShownWindow shown;
    DocumentWindow &window = *shown.window;
    // The bar at its widest: a tinted rendition adds the tint slider.
    window.state().setRendition(Rendition::tintedDark);
    QCoreApplication::processEvents();
    // Measured from the bar itself after its layout has taken in the extra slider, so the check
    // still holds when controls are added to the bar or the font changes.
    const int widestBar = window.appearanceBar()->sizeHint().width();
    for (const int asked : {1000, 700, 500, 200}) {
        SCOPED_TRACE(asked);
        // Qt does not make a window smaller than its minimum, so the smallest widths asked for
        // here end at the window's least width. The checks after the loop rely on the list ending
        // with such a width.
        window.resize(asked, 700);
        QCoreApplication::processEvents();
        EXPECT_GE(window.canvas()->width(), DocumentWindow::canvasMinimum);
        EXPECT_GE(window.canvas()->width(), widestBar) << "the appearance bar is cut off";
        EXPECT_GE(window.sidebarPane()->width(), DocumentWindow::sidebarMinimum);
        EXPECT_GE(window.inspectorPane()->width(), DocumentWindow::inspectorMinimum);
    }
    // The panes give way before the canvas: at the window's least width they are at their least too.
    EXPECT_EQ(window.sidebarPane()->width(), DocumentWindow::sidebarMinimum);
    EXPECT_EQ(window.inspectorPane()->width(), DocumentWindow::inspectorMinimum);
}

TEST(DocumentWindow, PreviewToggledTwiceQuicklyEndsWithThePanelsAsTheyWere) {
    App app;
    DocumentWindow *window = app.windowOf(app.app->documents().newDocument());
    // Hidden before previewing, so that the end of the test can tell restoring the earlier choice
    // from simply showing every panel.
    window->state().setInspectorShown(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->inspectorPane()->isVisible());
    window->togglePreview();
    EXPECT_TRUE(window->state().isPreviewing());
    EXPECT_FALSE(window->toolbar()->isVisible());
    EXPECT_TRUE(window->state().commandState().isPreviewing);
    // No events have run since the first toggle, so this one comes while the first is still
    // unsettled. The panels must end where they were before both.
    window->togglePreview();
    // Two passes, because work done in the first can queue more that only the second runs.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->state().isPreviewing());
    // A count left above zero would mean that a slide was begun without being ended.
    EXPECT_EQ(window->state().previewSlides(), 0);
    EXPECT_TRUE(window->sidebarPane()->isVisible());
    EXPECT_FALSE(window->inspectorPane()->isVisible());
    EXPECT_FALSE(window->state().isInspectorShown());
    EXPECT_TRUE(window->toolbar()->isVisible());
    window->close();
}

TEST(DocumentWindow, PastesFromTheCanvasAndTheMenusSelectWhatTheyAddedOrAnswerInTheBanner) {
    App app;
    DocumentWindow *window = app.open(R"({"groups": [{"name": "Front", "layers": [{"name": "a"}]}]})");
    WindowState &state = window->state();
    const auto clipboardText = [](const QString &text) {
        auto *mime = new QMimeData;
        mime->setText(text);
        // The clipboard takes ownership of the data, so nothing here deletes it.
        QGuiApplication::clipboard()->setMimeData(mime);
    };
    // Gives no kind when there is no single selected element, so a wait on it goes on until the
    // pasted element alone is selected.
    const auto selectedKind = [&]() -> std::optional<ElementID::Kind> {
        const std::optional<ElementID> single = state.selection().single();
        return single ? std::optional(single->kind()) : std::nullopt;
    };

    clipboardText(R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><circle cx="32" cy="32" r="30"/></svg>)");
    window->canvas()->actions.paste();
    // The paste finishes after the call returns. Waiting for the selection covers both halves, as
    // the layer must exist before it can be selected.
    ASSERT_TRUE(QTest::qWaitFor([&] { return selectedKind() == ElementID::Kind::layer; }));
    EXPECT_EQ(window->document()->undoStack()->undoText(), "Paste");
    // The canvas shows the new layer selected before the window's own update.
    EXPECT_EQ(window->canvas()->selection(), state.selection());

    // The clipboard still holds the same drawing; only the command decides whether it becomes a
    // layer or a reference.
    menuItem(window, "Edit", "Paste as Reference")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return selectedKind() == ElementID::Kind::reference; }));
    EXPECT_EQ(window->document()->undoStack()->undoText(), "Add Reference");

    clipboardText(QStringLiteral("just words"));
    // Text that is no picture is refused before the call returns, so the banner is read without
    // waiting. Each command has its own wording, which shows which of them answered.
    window->canvas()->actions.paste();
    EXPECT_EQ(window->banner()->text(), "The clipboard has no SVG or PNG to paste.");
    menuItem(window, "Edit", "Paste as Reference")->trigger();
    EXPECT_EQ(window->banner()->text(), "The clipboard has no image to paste as a reference.");
    window->close();
}

// Thumbnails that cannot render keep their placeholders, and the banner tells why: here no scratch copy of the
// bundle can be made, as in a full temporary folder (the temporary folder is a plain file).
TEST(DocumentWindow, ThumbnailsThatCannotRenderTellWhyInTheBanner) {
    QTemporaryDir folder;
    const QString notAFolder = folder.filePath(QStringLiteral("tmp"));
    QFile plain(notAFolder);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    auto services = servicesWithTool(notAFolder);
    // Built by hand instead of through App, because this window needs services whose temporary
    // folder is unusable. The document and the services are declared before the window and so
    // outlive it, as the window holds plain pointers to both.
    IconFileDocument document(threeGroups(), QStringLiteral("/icons/Weather.icon"));
    DocumentWindow::Surroundings surroundings;
    surroundings.services = services.get();
    surroundings.timers = [] { return std::make_unique<FakeTimer>(); };
    surroundings.slideDuration = std::chrono::milliseconds(0);
    auto window = std::make_unique<DocumentWindow>(&document, std::move(surroundings));
    // The unique_ptr owns this window. Were it also to delete itself on closing, it would be freed
    // twice.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->state().message().has_value(); }, 10000));
    const QString told =
        QStringLiteral("The previews couldn't be rendered: the temporary folder can't be written (Not a directory).");
    // The words in brackets are the system's own for a path that runs through a plain file, so
    // they show that the real cause reaches the user.
    EXPECT_EQ(window->state().message()->text, told);
    EXPECT_EQ(window->banner()->text(), told);
}

// Whether the banner's words show whole within the canvas: the banner inside it and each line of its label shown.
testing::AssertionResult bannerFitsTheCanvas(DocumentWindow *window) {
    // The banner gets its place and its wrapped height from the layout, so pending updates must
    // run before anything is measured.
    QCoreApplication::processEvents();
    const MessageBanner *banner = window->banner();
    const QLabel *label = banner->label();
    const QRect canvas = window->canvas()->geometry();
    // geometry() is relative to the parent widget, so the comparison means something only while
    // the banner and the canvas share a parent.
    if (!canvas.contains(banner->geometry()))
        return testing::AssertionFailure() << "banner " << banner->geometry().x() << "," << banner->width()
                                           << " wide, past a canvas of " << canvas.width();
    // heightForWidth tells how tall the wrapped text is at the label's present width. If three
    // lines need 60 pixels and the label has 40, the last line is cut off, although the banner
    // itself still lies inside the canvas.
    if (label->height() < label->heightForWidth(label->width()))
        return testing::AssertionFailure()
               << "label " << label->height() << " high, its lines need " << label->heightForWidth(label->width());
    return testing::AssertionSuccess();
}

// A picture too large to use, pasted in a window of 1200 pixels: the refusal wraps within the canvas, every line
// of it shown, and stays when the banner's wait would have ended, until the user closes it.
TEST(DocumentWindow, APastedPictureTooLargeIsRefusedInWordsThatFitTheCanvasAndStayUntilClosed) {
    ShownWindow shown;
    DocumentWindow *window = shown.window.get();
    // How the words wrap depends on the width, so the test stops here if the window did not open
    // at the size it is about.
    ASSERT_EQ(window->width(), 1200);
    // The stand-in tool fails every render: the previews' words come first, whenever they come, and are not waited
    // for as the paste's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->state().message().has_value(); }, 20000));
    auto *mime = new QMimeData;
    // 12000 × 10000 is 120 million pixels, above the limit of 104 million, while both sides are
    // below 32767. The number of pixels alone is the reason for the refusal.
    mime->setData(QStringLiteral("image/png"), monochromePng({12000, 10000}));
    QGuiApplication::clipboard()->setMimeData(mime);
    window->canvas()->actions.paste();
    const QString told = QStringLiteral("This image is too large to use: it has 12000 × 10000 pixels, and a picture "
                                        "can have up to 104 million pixels and 32767 on a side.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->banner()->text() == told; }, 20000))
        << window->banner()->text().toStdString();
    EXPECT_TRUE(bannerFitsTheCanvas(window));
    // Every timer is fired, so the result does not hang on knowing which one is the banner's.
    for (const std::shared_ptr<FakeTimer::State> &timer : shown.timers)
        FakeTimer::elapse(*timer);
    EXPECT_EQ(window->banner()->text(), told) << "still shown after every wait ended";
    ASSERT_TRUE(window->banner()->closeButton()->isVisible());
    QTest::mouseClick(window->banner()->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(window->state().message());
    EXPECT_FALSE(window->banner()->isShown());
    // A refused paste must leave no undo step behind, or Undo would offer to take back something
    // that did not happen.
    EXPECT_EQ(window->document()->undoStack()->count(), 0);
}

// The inspector's note under the selected layer's name of why its picture is not drawn, once it shows (it follows
// the selection on the window's timer); empty when it never does.
QString shownPictureNote(App &app, DocumentWindow *window) {
    const HeaderSection *header = nullptr;
    // The inspector hands out its sections by their base type, so the header is found by trying
    // the cast on each. Without a header the function returns empty text, which fails the caller's
    // check instead of crashing.
    for (const auto &section : window->inspector()->sections())
        if (auto *found = dynamic_cast<const HeaderSection *>(section.get()))
            header = found;
    if (!header)
        return {};
    const bool shown = QTest::qWaitFor(
        [&] {
            // Fired again at every poll and not once beforehand, because the timer that brings the
            // inspector up to date may be started or made only after the selection changed.
            for (const std::shared_ptr<FakeTimer::State> &timer : app.timers)
                FakeTimer::elapse(*timer);
            // isHidden() asks whether the row itself was hidden, whereas isVisible() would also be
            // false when one of its parents is not on screen.
            return header->pictureRow() && !header->pictureRow()->isHidden();
        },
        10000);
    return shown ? header->pictureNote()->text() : QString();
}

// A bundle holding pictures too large to draw opens with a notice naming each, so that the user never learns of them
// at export; the pictures stay in the bundle as they were, and a picture within the limits is not named.
TEST(DocumentWindow, ABundleWithPicturesTooLargeToDrawNamesThemWhenItOpens) {
    App app;
    // Each picture tests one limit. "poster.png" has 10241 × 10241 = 104,878,081 pixels, above 104
    // million, with sides well below 32767. "wide.png" has only 160,000 pixels but a side of
    // 40000. "small.png" is within both limits and must not be named.
    const std::map<AssetName, QByteArray> assets = {{AssetName("poster.png"), monochromePng({10241, 10241})},
                                                    {AssetName("small.png"), monochromePng({64, 64})},
                                                    {AssetName("wide.png"), monochromePng({40000, 4})}};
    const QByteArray json = R"({"groups": [{"layers": [{"image-name": "poster.png"}, {"image-name": "small.png"},
                                                       {"image-name": "wide.png"}]}]})";
    const QString path = app.folder.filePath(QStringLiteral("Posters.icon"));
    IconFileDocument::write(EditorDocument(IconBundle(IconDocument::fromJsonData(json), assets, {})), path);
    DocumentWindow *window = app.windowOf(app.app->documents().openDocument(path));
    ASSERT_TRUE(window);
    // Read without waiting: the notice must be there as soon as the document has opened.
    ASSERT_TRUE(window->state().message());
    const QString told = QStringLiteral(
        "Not shown or exported, too large to draw: “poster.png” (10241 × 10241 pixels), “wide.png” (40000 × 4 "
        "pixels). The file keeps its pictures unchanged; a picture can have up to 104 million pixels and 32767 on a "
        "side.");
    // Compared as std::string so that a failure prints the words legibly.
    EXPECT_EQ(window->state().message()->text.toStdString(), told.toStdString());
    EXPECT_EQ(window->banner()->text().toStdString(), told.toStdString());
    // It stays, every word of it in the canvas, until closed.
    EXPECT_TRUE(bannerFitsTheCanvas(window));
    for (const std::shared_ptr<FakeTimer::State> &timer : app.timers)
        FakeTimer::elapse(*timer);
    EXPECT_EQ(window->banner()->text().toStdString(), told.toStdString());
    // Where the layer is, its row in the sidebar and the inspector tell why it shows nothing.
    const LayerTree &rows = window->sidebar()->outline()->outlineModel()->tree();
    ASSERT_EQ(rows.groups.size(), 1);
    ASSERT_EQ(rows.groups[0].layers.size(), 3);
    // Keeps only what stands between the first and second ": " of each reason, so the words
    // leading up to the size are not checked here. A row with no reason is entered as "drawn",
    // which keeps the list in step with the layers.
    QStringList rowTips;
    for (const LayerTree::Row &row : rows.groups[0].layers)
        rowTips.append(row.notDrawn.isEmpty() ? QStringLiteral("drawn") : row.notDrawn.section(QStringLiteral(": "), 1, 1));
    EXPECT_EQ(rowTips, QStringList({QStringLiteral("it has 10241 × 10241 pixels, and a picture can have up to 104 "
                                                   "million pixels and 32767 on a side. The file keeps it unchanged."),
                                    QStringLiteral("drawn"),
                                    QStringLiteral("it has 40000 × 4 pixels, and a picture can have up to 104 million "
                                                   "pixels and 32767 on a side. The file keeps it unchanged.")}));
    const EditorDocument &opened = window->state().editor();
    // Selects the first layer, which holds "poster.png". The inspector's note is expected to name
    // that picture's own size, so a note about another layer would fail.
    window->state().setSelection(Selection(ElementID::layer(opened.layerIDs().at(0).at(0))));
    EXPECT_TRUE(shownPictureNote(app, window).contains(QStringLiteral("10241 × 10241 pixels")));
    // Reads the files back from the bundle and compares them byte for byte, the picture within the
    // limits included. Opening a bundle must not shrink, convert or drop a picture it cannot draw.
    for (const auto &[name, bytes] : assets) {
        QFile file(path + QStringLiteral("/Assets/") + name.rawValue);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == bytes) << name.rawValue.toStdString();
    }
    window->close();
}

// A picture its decoder refuses shows nothing on the canvas, as one too large does: the window names it as the bundle
// opens, and its layer says why, where the layer is, whether its header is broken or its file asks for far more work
// than its pixels.
TEST(DocumentWindow, APictureThatCannotBeReadIsNamedAsTheBundleOpensAndWhereItsLayerIs) {
    App app;
    // The eight bytes are the signature that every PNG begins with, so the file is taken for a
    // PNG. The filler stands where the header belongs, so its size cannot be read.
    const QByteArray brokenHeader = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'x');
    // "rescanned.jpg" is only 64 × 64, so it cannot be refused for its size. The last two pictures
    // are the ones that must be drawn, and the SVG shows that a drawing is not mistaken for an
    // unreadable picture.
    const std::map<AssetName, QByteArray> assets = {
        {AssetName("broken.png"), brokenHeader},
        {AssetName("rescanned.jpg"), test::progressiveJpeg(QSize(64, 64), 2000)},
        {AssetName("small.png"), monochromePng({64, 64})},
        {AssetName("drawing.svg"), QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)")}};
    const QByteArray json = R"({"groups": [{"layers": [{"image-name": "broken.png"}, {"image-name": "rescanned.jpg"},
                                                       {"image-name": "small.png"}, {"image-name": "drawing.svg"}]}]})";
    const QString path = app.folder.filePath(QStringLiteral("Unreadable.icon"));
    IconFileDocument::write(EditorDocument(IconBundle(IconDocument::fromJsonData(json), assets, {})), path);
    DocumentWindow *window = app.windowOf(app.app->documents().openDocument(path));
    ASSERT_TRUE(window);
    // Named as it opens, as pictures too large to draw are, and kept until closed.
    const QString notice = QStringLiteral("Not shown or exported, can't be read: “broken.png”, “rescanned.jpg”. The "
                                          "file keeps its pictures unchanged.");
    // The waits end before the banner is read, so a single check proves both that the notice was
    // shown and that it stays.
    for (const std::shared_ptr<FakeTimer::State> &timer : app.timers)
        FakeTimer::elapse(*timer);
    EXPECT_EQ(window->banner()->text().toStdString(), notice.toStdString());
    const LayerTree &rows = window->sidebar()->outline()->outlineModel()->tree();
    ASSERT_EQ(rows.groups.size(), 1);
    ASSERT_EQ(rows.groups[0].layers.size(), 4);
    const QString unreadable =
        QStringLiteral("This layer's picture can't be read, so it is not shown or exported. The file keeps it unchanged.");
    // Each row is written with its name, and the rows are then joined into one text, so a failure
    // shows which layer has the wrong reason.
    QStringList told;
    for (const LayerTree::Row &row : rows.groups[0].layers)
        told.append(row.name + QStringLiteral(": ") + (row.notDrawn.isEmpty() ? QStringLiteral("drawn") : row.notDrawn));
    const QStringList expected = {QStringLiteral("broken: ") + unreadable, QStringLiteral("rescanned: ") + unreadable,
                                  QStringLiteral("small: drawn"), QStringLiteral("drawing: drawn")};
    EXPECT_EQ(told.join(u'\n').toStdString(), expected.join(u'\n').toStdString());

    const EditorDocument &opened = window->state().editor();
    // The second layer is the JPEG, so the note is checked on the less obvious of the two kinds.
    // The inspector must use the same words as the sidebar's row.
    window->state().setSelection(Selection(ElementID::layer(opened.layerIDs().at(0).at(1))));
    EXPECT_EQ(shownPictureNote(app, window).toStdString(), unreadable.toStdString());
    window->close();
}

TEST(DocumentWindow, TheViewMenuHidesAndShowsThePanelsAndLeavesPreviewsChoiceAlone) {
    App app;
    DocumentWindow *window = app.windowOf(app.app->documents().newDocument());
    // Both actions are found once and kept. Their text turns to "Show…" when the panel is hidden,
    // so searching for "Hide…" again later would find nothing.
    QAction *sidebar = menuItem(window, "View", "Hide Sidebar");
    QAction *inspector = menuItem(window, "View", "Hide Inspector");
    ASSERT_TRUE(sidebar && inspector);

    sidebar->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->sidebarPane()->isVisible());
    EXPECT_TRUE(window->inspectorPane()->isVisible());
    EXPECT_EQ(sidebar->text(), "Show Sidebar");

    // Preview hides the inspector too; its toggles wait, and leaving restores the choice made before.
    window->togglePreview();
    QCoreApplication::processEvents();
    EXPECT_FALSE(inspector->isEnabled());
    EXPECT_EQ(inspector->text(), "Show Inspector");
    // Calls the command directly, past its disabled menu item. It must do nothing while
    // previewing: if it were remembered, the inspector would be hidden after the preview ends.
    window->commands()->toggleInspector();
    window->togglePreview();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The sidebar was hidden by the user before the preview, so leaving the preview must not bring
    // it back.
    EXPECT_FALSE(window->sidebarPane()->isVisible());
    EXPECT_TRUE(window->inspectorPane()->isVisible());
    EXPECT_EQ(inspector->text(), "Hide Inspector");

    // Quick toggles end on the last choice.
    inspector->trigger();
    inspector->trigger();
    sidebar->trigger();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->sidebarPane()->isVisible());
    EXPECT_TRUE(window->inspectorPane()->isVisible());
    EXPECT_EQ(sidebar->text(), "Hide Sidebar");
    window->close();
}

TEST(DocumentWindow, TheInspectorsGlowGoesThroughTheWindowAndIsShownSelected) {
    App app;
    DocumentWindow *window = app.open(R"({"groups": [{"name": "Front", "layers": [{"name": "a"}]}]})");
    window->canvas()->actions.drawPath(
        PointPath({PathPoint(QPointF(100, 100)), PathPoint(QPointF(300, 100)), PathPoint(QPointF(300, 300))}, true));
    // Relies on a newly drawn path being the only thing selected. The selection is followed
    // without a check, so this line would fail if drawing stopped selecting its result.
    const LayerID shape = *window->state().selection().single()->layerID();
    window->inspector()->addGlow({shape});
    EXPECT_EQ(window->document()->undoStack()->undoText(), "Add Glow");
    const std::optional<ElementID> glow = window->state().selection().single();
    ASSERT_TRUE(glow && glow->layerID());
    // The glow is a layer of its own and not a setting on the shape, so the selection must have
    // moved to a new identifier.
    EXPECT_NE(*glow->layerID(), shape);
    // No events have run since the glow was added, so the canvas must have been told of the
    // selection directly.
    EXPECT_EQ(window->canvas()->selection(), window->state().selection());
    window->close();
}

TEST(DocumentWindow, TheCanvasFocusOnPointsAndWidthsReachesTheMenusAndTheInspector) {
    App app;
    DocumentWindow *window = app.open(R"({"groups": [{"name": "Front", "layers": [{"name": "a"}]}]})");
    const LayerID layer = window->state().editor().layerIDs().at(0).at(0);
    window->state().setSelection(Selection(ElementID::layer(layer)));
    EXPECT_FALSE(window->commands()->state().canDistribute);

    // Three selected points can be distributed, one layer cannot.
    window->canvas()->onPointSelection(PointSelection{layer, {0, 1, 2}});
    EXPECT_EQ(window->canvasController()->pointSelection(), (PointSelection{layer, {0, 1, 2}}));
    EXPECT_TRUE(window->commands()->state().canDistribute);
    // The picked width point must reach the controller with its layer and its index both intact.
    window->canvas()->onWidthPoint(WidthPointSelection{layer, 2});
    EXPECT_EQ(window->canvasController()->widthPoint(), (WidthPointSelection{layer, 2}));
    window->close();
}

TEST(DocumentWindow, ADuplicatedDocumentOpensWithItsNameReadyToBeTyped) {
    App app;
    DocumentWindow *window = app.open(R"({"groups": [{"name": "Front", "layers": [{"name": "a"}]}]})");
    window->commands()->duplicateFile();
    QList<DocumentWindow *> windows = openWindows();
    // Taking out the window that was duplicated leaves just the copy, whatever order the windows
    // are listed in.
    windows.removeOne(window);
    ASSERT_EQ(windows.size(), 1);
    DocumentWindow *copy = windows.first();
    EXPECT_FALSE(copy->document()->path());
    EXPECT_TRUE(copy->state().isRenaming());
    // The request to rename belongs to the copy alone and must not open the field in the original
    // window too.
    EXPECT_FALSE(window->state().isRenaming());
    // The request is used up by the window that opened for it. Were it left in the services, it
    // could be applied again.
    EXPECT_TRUE(app.app->services().renamingOnOpen().isEmpty());
    // Named as file managers name copies, in the title, the name field and the first save.
    EXPECT_EQ(copy->windowTitle(), "Fixture (copy)[*]");
    EXPECT_EQ(copy->title()->field()->text(), "Fixture (copy)");
    EXPECT_EQ(copy->title()->field()->selectedText(), "Fixture (copy)");
    // The copy has no path, so saving it asks for one, and the dialog records the name it was
    // offered.
    app.app->documents().save(copy->document());
    EXPECT_EQ(app.script.proposedNames, QStringList{"Fixture (copy).icon"});
    copy->close();
    window->close();
}

TEST(DocumentWindow, TheTitleShowsAnAmpersandInTheDocumentsNameAsItIs) {
    App app;
    const QString path = app.folder.filePath(QStringLiteral("Salt & Pepper.icon"));
    IconFileDocument::write(IconFileDocument::untitledEditor(), path);
    DocumentWindow *window = app.windowOf(app.app->documents().openDocument(path));
    ASSERT_TRUE(window);
    // In a button's text a single ampersand marks the next letter as a shortcut and disappears.
    // The raw text must therefore be written differently from the name, so the test compares what
    // a reader sees.
    EXPECT_EQ(shownText(window->title()->button()->text()), "Salt & Pepper");
    window->close();
}

TEST(DocumentWindow, TheSoloBadgeNamesTheSoloedAndEndsSoloing) {
    App app;
    DocumentWindow *window = app.open(R"({"groups": [{"name": "Front", "layers": [{"name": "a"}, {"name": "b"}]}]})");
    WindowState &state = window->state();
    const EditorDocument &editor = state.editor();
    // One selected group is shown by its name, whereas the two layers selected further down are
    // shown as a count.
    state.setSelection(Selection(groupAt(editor, 0)));
    state.setSoloing(true);
    SoloBadge *badge = window->findChild<SoloBadge *>();
    ASSERT_TRUE(badge);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->text(), "Solo: Front");
    state.setSelection(Selection(layersOf(editor, 0), editor));
    // Soloing is set again after the selection changed, so that the badge is read for the two
    // layers and not for the group.
    state.setSoloing(true);
    EXPECT_EQ(badge->text(), "Solo: 2 items");
    EXPECT_EQ(badge->closeButton()->toolTip(), "Show everything");
    badge->closeButton()->click();
    EXPECT_FALSE(state.isSoloing());
    EXPECT_FALSE(badge->isVisible());
    window->close();
}

TEST(DocumentWindow, TheGroupLimitNoteShowsAboveFourShownGroups) {
    // Four and five groups lie on either side of the limit, so a comparison that is off by one
    // fails in one of the two rounds.
    for (const int groups : {4, 5}) {
        SCOPED_TRACE(groups);
        QStringList entries;
        // Builds one entry per group, each holding a single named layer: for four groups the
        // layers are l0 to l3. The entries are then joined by commas into the list of groups.
        for (int group = 0; group < groups; ++group)
            entries.append(QStringLiteral(R"({"layers": [{"name": "l%1"}]})").arg(group));
        App app;
        DocumentWindow *window = app.open(QStringLiteral(R"({"groups": [%1]})").arg(entries.join(',')).toUtf8());
        ASSERT_TRUE(window);
        if (groups > 4)
            EXPECT_TRUE(window->groupLimitNote()->text().startsWith("5 groups are showing."));
        else
            EXPECT_TRUE(window->groupLimitNote()->text().isEmpty());
        window->close();
    }
}

} // namespace
} // namespace vorla::test
