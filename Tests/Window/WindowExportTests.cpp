#include "App/Export/ExportChoices.h"
#include "App/Export/ExportFolders.h"
#include "App/Export/ExportSection.h"
#include "App/Shell/DiskName.h"
#include "App/Shell/FileDialog/DocumentFileDialog.h"
#include "App/Shell/FileDialog/FolderModel.h"
#include "App/Shell/WindowMenus.h"
#include "App/Window/DocumentWindow.h"
#include "App/Window/ExportDialogs.h"
#include "App/Window/WindowExport.h"
#include "App/Window/WindowState.h"
#include "Editor/Operations/Renaming.h"
#include "Platform/DiskProbe.h"
#include "Rendering/RenderingError.h"
#include "Support/FakeToolSearch.h"
#include "Support/ManualTimers.h"
#include "Support/StandInVolumes.h"
#include "Support/StuckDiskWork.h"
#include "WindowFixtures.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace vorla::test {
namespace {

// The dialogs as the test answers them: each question is kept until the test replies.
class FakeExportDialogs final : public ExportDialogs {
public:
    // Shared between the test and the fake, because the flow takes ownership of the dialogs object
    // while the test still has to read the questions and answer them. A new question overwrites
    // the fields of the one before.
    struct Script {
        int panels = 0;
        QString message;
        std::optional<QString> start;
        // Gives the panel's answer: the folder, and the disk the panel listed it from.
        struct Chosen {
            ExportDialogs::Chosen give;
            // The disk may be left out, so a test that does not care about it answers with the
            // folder alone. A nullopt folder is a cancelled panel.
            void operator()(const std::optional<QString> &folder,
                            const std::optional<Volume> &chosenOn = std::nullopt) const {
                give(folder, chosenOn);
            }
            explicit operator bool() const { return bool(give); }
        } chosen;
        QStringList existing;
        QString alertFolder;
        // Stays set after it has been called. settle() takes a set answer as a question waiting
        // for a reply, so a test that goes on after replying has to clear it first.
        std::function<void(Answer)> answer;
    };

    explicit FakeExportDialogs(std::shared_ptr<Script> script) : m_script(std::move(script)) {}

    // Returns at once without an answer, which is how a test can change the document or the
    // settings while the panel counts as open.
    void chooseFolder(const QString &message, const std::optional<QString> &start, Chosen chosen) override {
        ++m_script->panels;
        m_script->message = message;
        m_script->start = start;
        m_script->chosen.give = std::move(chosen);
    }
    void askReplacing(const QStringList &existing, const QString &folder, std::function<void(Answer)> answer) override {
        m_script->existing = existing;
        m_script->alertFolder = folder;
        m_script->answer = std::move(answer);
    }

private:
    std::shared_ptr<Script> m_script;
};

// What the exporter was handed; it writes nothing and answers with the planned paths. Shared with the runs, which
// end on the pool.
struct Exports {
    // Guards the lists, which the exporter fills on another thread. One run appends to each list
    // under a single lock, so equal positions belong to the same export.
    std::mutex mutex;
    QList<ExportPlan> plans;
    QList<ExportBackdrop> backdrops;
    QList<IconBundle> bundles;
    QStringList tools;
    QStringList destinations;
    // The disks the destinations were chosen on.
    QList<std::optional<Volume>> disks;
    // The file system's words for an export that writes nothing.
    std::optional<QString> failure;
};

// A window state with services that found the renderer tool, its export session and its export flow.
struct ExportWindow {
    std::unique_ptr<AppServices> services;
    IconFileDocument document;
    std::unique_ptr<WindowState> state;
    ExportSession session;
    std::shared_ptr<FakeExportDialogs::Script> dialogs = std::make_shared<FakeExportDialogs::Script>();
    std::shared_ptr<Exports> exports = std::make_shared<Exports>();
    QImage shownWallpaper;
    // Holds plain pointers to the state and the session and a callback into this object. Being
    // declared after them, it is destroyed before them.
    std::unique_ptr<WindowExport> flow;

    explicit ExportWindow(EditorDocument editor = threeGroupsWithoutBackdrop(),
                          std::optional<QString> path = QStringLiteral("/icons/Weather.icon"))
        : services(std::make_unique<AppServices>(
              AppServices::Environment{std::make_shared<FakeFileSystem>(true), std::make_shared<FakeRunner>(),
                                       std::make_shared<FakeRunner>(), test::privateTemporaryFolder()},
              std::make_unique<Settings>(Settings::Storage::memory))),
          document(std::move(editor), std::move(path)) {
        // The spy is made before the check so that no signal is lost between the two. If the
        // search has already ended, ictool() is set and nothing is waited for. EXPECT is used
        // because a constructor cannot hold the ASSERT macros, which return from the function.
        QSignalSpy located(services.get(), &AppServices::locatingFinished);
        EXPECT_TRUE(services->ictool() || located.wait());
        state = std::make_unique<WindowState>(&document, services.get(), nullptr, std::make_unique<FakeTimer>());
        WindowExport::Surroundings surroundings;
        surroundings.state = state.get();
        surroundings.session = &session;
        surroundings.dialogs = std::make_unique<FakeExportDialogs>(dialogs);
        // Read when the flow asks, not when it is built, so a test may set shownWallpaper after
        // making the window.
        surroundings.shownWallpaper = [this] { return shownWallpaper; };
        // The flow passes the tool's path and gets back the function that does one run. That
        // function holds its own share of exports and its own copy of the path, so it does not
        // depend on this window being alive.
        surroundings.exporter = [exports = exports](const QString &ictool) -> ExportSession::Exporter {
            return [exports, ictool](const IconBundle &bundle, const ExportPlan &plan, const Tint &,
                                     const ExportBackdrop &backdrop, const QString &destination,
                                     const IconExporter::ProgressHandler &, std::stop_token,
                                     const std::optional<Volume> &chosenOn) {
                std::lock_guard lock(exports->mutex);
                exports->plans.append(plan);
                exports->backdrops.append(backdrop);
                exports->bundles.append(bundle);
                exports->tools.append(ictool);
                exports->destinations.append(destination);
                exports->disks.append(chosenOn);
                // Thrown after the lists have grown, so a failed export counts in exportCount()
                // too; settle() needs that to notice the failure.
                if (exports->failure)
                    throw RenderingError::fileSystem(*exports->failure);
                QStringList placed;
                // One path for each planned name. One appearance at x1 and x2 gives two paths, and
                // that test's session ends in finished(2).
                for (const QString &name : plan.fileNames())
                    placed.append(destination + u'/' + name);
                return placed;
            };
        };
        flow = std::make_unique<WindowExport>(std::move(surroundings));
    }

    Settings &settings() { return *services->settings(); }
    // Goes through the settings in their stored form, since the flow is given no choices of its
    // own. An empty set or list is stored as it is, which is how the nothing-to-export cases are
    // made.
    void choose(const QSet<Rendition> &renditions, const QList<ExportSize> &sizes) {
        ExportChoices choices;
        choices.renditions = renditions;
        choices.sizes = sizes;
        settings().setExportChoices(choices.rawValue());
    }
    // Decodes the stored setting anew on each call, so it shows what has been saved by then. It is
    // nullopt when nothing is saved for that document path.
    std::optional<QString> remembered(const QString &document = QStringLiteral("/icons/Weather.icon")) {
        return ExportFolders::fromRawValue(settings().exportFolders()).folder(document);
    }
    // Runs the event loop until the flow asks about existing files or a new export has finished or failed.
    void settle() {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            // The phase alone is not enough, as it may still be finished from an earlier export;
            // the count alone is not either, as a run is recorded before the session reaches its
            // end. After one export exportsSeen is 1, so the next call waits for a count of 2
            // together with a final phase.
            const ExportSession::State::Phase phase = session.state().phase();
            if (dialogs->answer || (exportCount() > exportsSeen && (phase == ExportSession::State::Phase::finished ||
                                                                    phase == ExportSession::State::Phase::failed)))
                loop.quit();
        });
        poll.start(1);
        // A flow that never gets there fails the test instead of hanging it.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        // Also set after a timeout or a question, so the next call waits only for exports recorded
        // after this point.
        exportsSeen = exportCount();
    }
    qsizetype exportsSeen = 0;
    qsizetype exportCount() {
        std::lock_guard lock(exports->mutex);
        return exports->plans.size();
    }
    // The plan is copied out under the lock. last() needs a list that is not empty, so tests
    // assert exportCount() before calling this.
    ExportPlan lastPlan() {
        std::lock_guard lock(exports->mutex);
        return exports->plans.last();
    }
    ExportBackdrop lastBackdrop() {
        std::lock_guard lock(exports->mutex);
        return exports->backdrops.last();
    }
};

// Creates an empty file. ASSERT_TRUE leaves only this helper when it fails, not the test that
// called it, though the test is still marked as failed.
void touch(const QString &path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(WindowExport, NothingToExportSaysWhyAfterBringingTheExportSectionIntoView) {
    // With both the appearance and the size absent, the appearance is asked for first, as the
    // second row shows.
    const struct {
        QSet<Rendition> renditions;
        QList<ExportSize> sizes;
        const char *message;
    } cases[] = {
        {{}, {ExportSize::x1}, "Choose an appearance to export."},
        {{}, {}, "Choose an appearance to export."},
        {{Rendition::dark}, {}, "Add a size to export."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        ExportWindow window;
        window.choose(c.renditions, c.sizes);
        // The inspector is hidden and a group is selected, so the flow has two things to change
        // before the export section can be seen.
        window.state->setInspectorShown(false);
        window.state->setSelection(Selection(groupAt(window.document.editor(), 0)));
        QStringList seen;
        // Looks at the window at the very moment the message changes. A message set before the
        // selection is cleared or the inspector is shown is not recorded, and the comparison below
        // then fails.
        QObject::connect(window.state.get(), &WindowState::messageChanged, [&] {
            // The export section is in view by the time the message shows.
            if (window.state->selection() == Selection() && window.state->isInspectorShown())
                seen.append(window.state->message()->text);
        });
        window.flow->exportFromMenu();
        EXPECT_EQ(seen, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(window.dialogs->panels, 0);

        // Without a word from the export section's silent path.
        window.state->clearMessage(*window.state->message());
        window.flow->exportNow();
        EXPECT_EQ(window.state->message(), std::nullopt);
        EXPECT_EQ(window.dialogs->panels, 0);
    }
}

TEST(WindowExport, ASecondExportWhileOneRunsIsRefusedAndTheFirstGoesOn) {
    ExportWindow window;
    // The state is set by hand, with no run behind it, so the unchanged progress of 1 of 4 below
    // shows that the refused export did not touch the session.
    window.session.setState(ExportSession::State::running(1, 4));
    window.flow->exportFromMenu();
    ASSERT_TRUE(window.state->message());
    EXPECT_EQ(window.state->message()->text, "An export is already running.");
    EXPECT_EQ(window.dialogs->panels, 0);
    EXPECT_EQ(window.session.state(), ExportSession::State::running(1, 4));
}

TEST(WindowExport, ThePanelSummarisesThePlanAndStartsInTheFolderRememberedForTheDocument) {
    ExportWindow window;
    // The second half of the test shows that one appearance at x1 is a single image. Here two
    // appearances at x1 make 2 of the 22, and homeScreen accounts for the other 20.
    window.choose({Rendition::default_, Rendition::dark}, {ExportSize::x1, ExportSize::homeScreen});
    // A folder that must lose: for a document with a path, the folder the bundle lies in comes
    // before the last bundle folder.
    window.settings().setLastBundleFolder(QStringLiteral("/elsewhere"));
    window.flow->exportFromMenu();
    ASSERT_EQ(window.dialogs->panels, 1);
    EXPECT_EQ(window.dialogs->message, "Export 22 images of \u201CWeather\u201D");
    // Nothing remembered yet: the bundle's own folder.
    EXPECT_EQ(window.dialogs->start, "/icons");

    ExportFolders folders;
    folders.folders.insert(QStringLiteral("/icons/Weather.icon"), QStringLiteral("/exports/weather"));
    // An entry for another document, to show that the lookup goes by the document's own path and
    // does not take whatever is stored.
    folders.folders.insert(QStringLiteral("/icons/Other.icon"), QStringLiteral("/exports/other"));
    window.settings().setExportFolders(folders.rawValue());
    window.choose({Rendition::dark}, {ExportSize::x1});
    window.flow->exportFromMenu();
    EXPECT_EQ(window.dialogs->message, "Export 1 image of \u201CWeather\u201D");
    EXPECT_EQ(window.dialogs->start, "/exports/weather");

    // A cancelled panel changes nothing.
    window.dialogs->chosen(std::nullopt);
    EXPECT_EQ(window.remembered(), "/exports/weather");
    EXPECT_EQ(window.exportCount(), 0);
}

TEST(WindowExport, WithoutTheToolNothingOpens) {
    ExportWindow window;
    auto services = servicesWithoutTools();
    WindowState state(&window.document, services.get(), nullptr, std::make_unique<FakeTimer>());
    auto dialogs = std::make_shared<FakeExportDialogs::Script>();
    // A second flow on the same document, whose state has services without the tool. It has
    // dialogs of its own, so the count below can only come from this flow.
    WindowExport flow({&state, &window.session, std::make_unique<FakeExportDialogs>(dialogs)});
    flow.exportFromMenu();
    EXPECT_EQ(dialogs->panels, 0);
}

// A folder whose disk does not answer as the flow looks for files already there: the banner says so after a moment, the
// look holds no pool that quitting waits for, and the export goes on once the disk answers.
TEST(WindowExport, AFolderWhoseDiskDoesNotAnswerIsSaidSoAndExportedIntoOnceItAnswers) {
    QTemporaryDir folder;
    // Time moves only through advance(), so the banner's delay is passed without really waiting.
    ManualTimers timers;
    ExportWindow window;
    window.choose({Rendition::dark}, {ExportSize::x1});
    {
        // Work of the surroundings (the tool's search) ends first: then whatever runs on the pool is the disk's.
        ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
        // Holds up the disk work for this folder until the end of the block. The export can go on
        // only after that, which is why settle() is called outside the block.
        StuckDiskWork stuck(folder.path());
        window.flow->exportFromMenu();
        window.dialogs->chosen(folder.path());
        // Waits until the look at the folder has really begun and is held; before that, an idle
        // pool would prove nothing.
        ASSERT_TRUE(stuck.waitsFor(1));
        // The look is stuck at this point, yet no thread of the global pool is busy, so it must be
        // running somewhere else.
        EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);
        timers.advance(int(DiskProbe::moment.count()));
        ASSERT_TRUE(window.state->message());
        EXPECT_EQ(
            window.state->message()->text,
            QStringLiteral("Looking into “%1”… its disk is not answering.").arg(QFileInfo(folder.path()).fileName()));
        EXPECT_EQ(window.exportCount(), 0);
    }
    // The count goes from 0 to 1 only now, and the banner has to be gone once the export has been
    // made.
    window.settle();
    ASSERT_EQ(window.exportCount(), 1);
    EXPECT_EQ(window.exports->destinations.last(), folder.path());
    EXPECT_FALSE(window.state->message());
}

TEST(WindowExport, AnEmptyFolderExportsThePlanAsCapturedWhenThePanelOpened) {
    QTemporaryDir folder;
    ExportWindow window;
    window.choose({Rendition::dark}, {ExportSize::x1, ExportSize::x2});
    window.flow->exportFromMenu();
    // A copy taken after the panel has opened and before the edit: this is the state the exporter
    // has to receive.
    const IconBundle opened = window.document.editor().bundle();
    // Edits and choices made while the panel is open do not reach this export.
    window.document.apply(
        *renameCommand(window.document.editor(), groupAt(window.document.editor(), 0), QStringLiteral("Later")));
    // Guards the test itself: if the rename changed nothing, the later comparison with the opened
    // bundle would pass for no reason.
    ASSERT_NE(window.document.editor().bundle(), opened);
    // Both the appearance and the size differ from the first choice, so a plan built from the
    // settings after the panel's answer could not equal the expected one.
    window.choose({Rendition::default_}, {ExportSize::x10});
    window.dialogs->chosen(folder.path());
    window.settle();

    ASSERT_EQ(window.exportCount(), 1);
    EXPECT_EQ(window.lastPlan(),
              ExportPlan(QStringLiteral("Weather"), {Rendition::dark}, {ExportSize::x1, ExportSize::x2}));
    EXPECT_EQ(window.exports->bundles.last(), opened);
    EXPECT_EQ(window.exports->tools.last(), installedTool);
    EXPECT_EQ(window.exports->destinations.last(), folder.path());
    EXPECT_EQ(window.lastBackdrop(), ExportBackdrop::black()) << "no wallpaper file";
    EXPECT_FALSE(window.dialogs->answer) << "nothing to replace, nothing asked";
    EXPECT_EQ(window.remembered(), folder.path());
    EXPECT_EQ(window.session.state(), ExportSession::State::finished(2));
}

TEST(WindowExport, FilesAlreadyThereAreReplacedKeptBesideOrLeftAlone) {
    const ExportPlan plan(QStringLiteral("Weather"), {Rendition::default_, Rendition::dark, Rendition::clearLight},
                          {ExportSize::x1});
    // Three appearances at one size give three names. Their order is the order in which the flow
    // has to list the files already there.
    const QStringList names = plan.fileNames();
    const struct {
        const char *name;
        QStringList present;
        ExportDialogs::Answer answer;
        // One number for the whole plan, not one for each file; nullopt leaves the planned names
        // as they are.
        std::optional<qint64> copyNumber;
        bool exports;
    } cases[] = {
        {"one file, replaced", {names[1]}, ExportDialogs::Answer::replace, std::nullopt, true},
        // Copies 2 and 3 of some name exist: the first free number for every name is 4.
        {"three files, kept both",
         names + QStringList{QStringLiteral("Weather-iOS-Default-1024x1024@1x 2.png"),
                             QStringLiteral("Weather-iOS-Dark-1024x1024@1x 3.png")},
         ExportDialogs::Answer::keepBoth, 4, true},
        {"cancelled", {names[0]}, ExportDialogs::Answer::cancel, std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        for (const QString &name : c.present)
            touch(folder.filePath(name));
        ExportWindow window;
        window.choose({Rendition::default_, Rendition::dark, Rendition::clearLight}, {ExportSize::x1});
        ExportFolders before;
        // A folder remembered earlier, so each step can tell whether the setting has been
        // overwritten yet.
        before.folders.insert(QStringLiteral("/icons/Weather.icon"), QStringLiteral("/exports/before"));
        window.settings().setExportFolders(before.rawValue());
        window.flow->exportFromMenu();
        window.dialogs->chosen(folder.path());
        // Returns here because of the question about existing files; no export has been made so
        // far.
        window.settle();

        ASSERT_TRUE(window.dialogs->answer);
        // Built by walking the planned names, so the order is the plan's and files outside the
        // plan drop out. In the second case five files are present but only three are asked about,
        // because the two numbered copies are not planned names.
        QStringList asked;
        for (const QString &name : names)
            if (c.present.contains(name))
                asked.append(name);
        EXPECT_EQ(window.dialogs->existing, asked) << "the planned names there, in the plan's order";
        EXPECT_EQ(window.dialogs->alertFolder, folder.path());
        EXPECT_EQ(window.remembered(), "/exports/before") << "nothing is remembered before the answer";
        window.dialogs->answer(c.answer);
        if (!c.exports) {
            // settle() would run into its ten-second limit here, since neither a question nor an
            // export follows a cancel. Handling the pending events is enough to let a wrongly
            // started export begin.
            QCoreApplication::processEvents();
            EXPECT_EQ(window.exportCount(), 0);
            EXPECT_EQ(window.remembered(), "/exports/before");
            continue;
        }
        // Without this settle() would return at once, taking the question already answered for a
        // new one.
        window.dialogs->answer = nullptr;
        window.settle();
        ASSERT_EQ(window.exportCount(), 1);
        ExportPlan expected = plan;
        expected.setCopyNumber(c.copyNumber);
        EXPECT_EQ(window.lastPlan(), expected);
        EXPECT_EQ(window.remembered(), folder.path());
    }
}

// The disk the panel listed the folder from goes with the folder to the exporter, which writes only on that disk.
TEST(WindowExport, TheDiskTheFolderWasChosenOnGoesToTheExporter) {
    QTemporaryDir folder;
    const Volume stick{folder.path(), "exfat", false, "UUID=AAAA-AAAA", Volume::Identity::known, 1};
    // The second round passes no disk, and the exporter must then get nullopt rather than a disk
    // found out on the way.
    for (const std::optional<Volume> &chosenOn : {std::optional(stick), std::optional<Volume>()}) {
        SCOPED_TRACE(chosenOn ? "listed" : "not told");
        ExportWindow window;
        window.flow->exportFromMenu();
        window.dialogs->chosen(folder.path(), chosenOn);
        window.settle();
        ASSERT_EQ(window.exportCount(), 1);
        EXPECT_EQ(window.exports->disks.last(), chosenOn);
    }
}

// The export panel holds a folder typed to the disk it listed it from, as the document dialogs do: with stick B mounted
// where stick A was listed since, the folder is refused in words naming both disks, nothing goes to the export, and
// the user chooses again; with A still there, the folder goes to the export with A.
TEST(WindowExport, ThePanelGivesTheFolderWithTheDiskItListedAndRefusesItOnAnother) {
    QTemporaryDir root;
    // Cleaned because it is later compared as text with the folder the completion model reports.
    const QString stick = QDir::cleanPath(root.filePath("Stick"));
    ASSERT_TRUE(QDir().mkpath(stick + "/Out"));
    // A and B share the mount point, the file system and the name PHOTOS. They differ in UUID, in
    // the number after the identity and in the device, so a check by path or name alone would take
    // one for the other.
    const Volume a{stick, "exfat", false, "UUID=AAAA-AAAA", Volume::Identity::known, 1, "PHOTOS", "/dev/sdb1"};
    const Volume b{stick, "exfat", false, "UUID=BBBB-BBBB", Volume::Identity::known, 2, "PHOTOS", "/dev/sdc1"};
    std::atomic<bool> swapped = false;
    // Answers with the disk that is in place at the moment of the question, so flipping swapped
    // changes the disk under a panel that is already open.
    const test::StandInVolumes volumes(stick, [&] { return swapped ? b : a; });
    QWidget window;
    window.show();
    const std::unique_ptr<ExportDialogs> dialogs = ExportDialogs::sheets(&window);
    for (const bool swap : {true, false}) {
        SCOPED_TRACE(swap ? "B swapped in" : "A still there");
        // Back to A before the panel opens, so both rounds list the folder from A and differ only
        // in what is there when Return is pressed.
        swapped = false;
        // Empty on the outside means that the panel has not answered yet. A cancelled panel does
        // answer, with a pair whose two halves are empty.
        std::optional<std::pair<std::optional<QString>, std::optional<Volume>>> chosen;
        dialogs->chooseFolder(QStringLiteral("Export 1 image"), root.path(),
                              [&](const std::optional<QString> &folder, const std::optional<Volume> &disk) {
                                  chosen.emplace(folder, disk);
                              });
        QPointer<DocumentFileDialog> panel;
        // The window may still hold the panel of the round before, so the visible one is taken.
        for (DocumentFileDialog *shown : window.findChildren<DocumentFileDialog *>())
            if (shown->isVisible())
                panel = shown;
        ASSERT_TRUE(panel);
        auto *field = panel->findChild<QLineEdit *>("fileNameEdit");
        field->setFocus();
        QTest::keyClicks(field, stick + "/Out");
        const auto *completions = panel->findChild<FolderModel *>("completionModel");
        // The swap has to come after the listing. If it came earlier, the panel could list the
        // folder from B, and there would be no change of disk to refuse.
        ASSERT_TRUE(QTest::qWaitFor([&] { return completions->folder() == stick && completions->isListed(); }));
        swapped = swap;
        QTest::keyClick(field, Qt::Key_Return);
        if (!swap) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return chosen.has_value(); }));
            EXPECT_EQ(chosen->first, stick + "/Out");
            EXPECT_EQ(chosen->second, a);
            continue;
        }
        QMessageBox *refusal = nullptr;
        // The box appears some time after the key press, so it is searched for again on each turn
        // until it is visible.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            refusal = panel->findChild<QMessageBox *>();
            return refusal && refusal->isVisible();
        }));
        EXPECT_EQ(refusal->text(),
                  QStringLiteral("Nothing was exported into “%1/Out”: the disk you chose, %2, is no longer there; the "
                                 "disk %3 is in its place. Choose the folder again.")
                      .arg(stick, DiskName::of(a), DiskName::of(b)));
        EXPECT_TRUE(panel->isVisible()) << "the user chooses again";
        EXPECT_FALSE(chosen);
        // The message box goes first, then the panel is cancelled. Only then does the callback
        // run, with neither a folder nor a disk.
        refusal->accept();
        panel->reject();
        ASSERT_TRUE(QTest::qWaitFor([&] { return chosen.has_value(); }));
        EXPECT_EQ(*chosen, std::pair(std::optional<QString>(), std::optional<Volume>()));
    }
}

// A folder is remembered once the export has written its files there: one it could not write in is not proposed
// again, and the folder remembered before stays.
TEST(WindowExport, TheFolderIsRememberedOnceTheFilesAreWritten) {
    // Nothing is wrong with this folder itself: the failure is the one the exporter throws when
    // exports->failure is set.
    QTemporaryDir denied;
    QTemporaryDir written;
    ExportWindow window;
    ExportFolders before;
    before.folders.insert(QStringLiteral("/icons/Weather.icon"), QStringLiteral("/exports/before"));
    window.settings().setExportFolders(before.rawValue());

    window.exports->failure = QStringLiteral("Permission denied");
    window.flow->exportFromMenu();
    window.dialogs->chosen(denied.path());
    window.settle();
    ASSERT_EQ(window.session.state().phase(), ExportSession::State::Phase::failed);
    // Only the beginning is compared, because the words after "on" describe the disk under the
    // temporary folder, which differs between machines.
    EXPECT_TRUE(window.session.state().message().startsWith(
        QStringLiteral("The files couldn't be written: Permission denied. The export was writing into “%1”, on ")
            .arg(denied.path())))
        << window.session.state().message().toStdString();
    EXPECT_EQ(window.remembered(), "/exports/before");
    // Opens the panel that the next answer belongs to, and shows that the folder that failed is
    // not proposed.
    window.flow->exportFromMenu();
    EXPECT_EQ(window.dialogs->start, "/exports/before");

    window.exports->failure.reset();
    window.dialogs->chosen(written.path());
    // The failed run has already been counted, so this waits for the second one.
    window.settle();
    ASSERT_EQ(window.session.state().phase(), ExportSession::State::Phase::finished);
    EXPECT_EQ(window.remembered(), written.path());
    window.flow->exportFromMenu();
    EXPECT_EQ(window.dialogs->start, written.path());
}

TEST(WindowExport, AnUnsavedDocumentStartsWhereDocumentsWereLastAndRemembersNone) {
    QTemporaryDir folder;
    // No path: the document has neither a folder of its own nor a key to remember one under.
    ExportWindow window(threeGroupsWithoutBackdrop(), std::nullopt);
    window.flow->exportFromMenu();
    ASSERT_EQ(window.dialogs->panels, 1);
    // No folder known: the dialog's own choice.
    EXPECT_EQ(window.dialogs->start, std::nullopt);
    window.dialogs->chosen(std::nullopt);

    window.settings().setLastBundleFolder(QStringLiteral("/icons/drafts"));
    window.flow->exportFromMenu();
    ASSERT_EQ(window.dialogs->panels, 2);
    EXPECT_EQ(window.dialogs->start, "/icons/drafts");
    window.dialogs->chosen(folder.path());
    window.settle();
    EXPECT_EQ(window.exportCount(), 1);
    // The export was made, but the setting stays untouched because there is no file to store the
    // folder for.
    EXPECT_EQ(window.settings().exportFolders(), QString());

    // Once saved, the next export remembers the folder under the new file.
    window.document.setPath(QStringLiteral("/icons/Saved.icon"));
    // The path is looked up anew for this export, so the same flow object now has a key for the
    // folder.
    window.flow->exportFromMenu();
    window.dialogs->chosen(folder.path());
    window.settle();
    EXPECT_EQ(window.remembered(QStringLiteral("/icons/Saved.icon")), folder.path());
}

TEST(WindowExport, WallpaperImagesAreDrawnOnTheShownWallpaperElseThePlainColourElseGrey) {
    const QImage picture = [] {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        return image;
    }();
    const PlatformColor grey = *PlatformColor::make(PlatformColor::Space::extendedGray, {0.15, 1});
    const PlatformColor red = *PlatformColor::make(PlatformColor::Space::sRGB, {1, 0, 0, 1});
    // A picture is used only if the wallpaper is switched on and the picture can be had. Switched
    // on without a picture gives grey, and switched off gives the plain colour even though a
    // picture is available. The first two rows hand over the same picture, so their different last
    // values, 7.8 and 3.0, come from the wallpaper setting alone.
    const struct {
        const char *name;
        bool showsWallpaper;
        const char *wallpaper;
        std::optional<QString> color;
        QImage shown;
        ExportBackdrop expected;
    } cases[] = {
        {"built-in picture",
         true,
         "builtIn:6 - sine-gray.jpeg",
         std::nullopt,
         picture,
         {picture, ExportBackdrop::black().color, 7.8}},
        {"own picture", true, "custom:mine.png", std::nullopt, picture, {picture, ExportBackdrop::black().color, 3.0}},
        {"no picture to be had", true, "custom:mine.png", std::nullopt, QImage(), {QImage(), grey, 1.0}},
        {"plain colour", false, "custom:mine.png", QStringLiteral("1,0,0"), picture, {QImage(), red, 1.0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ExportWindow window;
        window.settings().setShowsWallpaper(c.showsWallpaper);
        window.settings().setWallpaper(QString::fromUtf8(c.wallpaper));
        if (c.color)
            window.settings().setCanvasColor(*c.color);
        window.shownWallpaper = c.shown;
        // wallpaperSquare brings the wallpaper into the plan. The empty-folder test exports only
        // x1 and x2 and gets a black backdrop.
        window.choose({Rendition::dark}, {ExportSize::x1, ExportSize::wallpaperSquare});
        window.flow->exportFromMenu();
        window.dialogs->chosen(folder.path());
        window.settle();
        ASSERT_EQ(window.exportCount(), 1);
        EXPECT_EQ(window.lastBackdrop(), c.expected);
    }
}

TEST(WindowExport, ClosingTheWindowStopsTheExportUnderWay) {
    auto services = servicesWithTool();
    IconFileDocument document(threeGroupsWithoutBackdrop(), QStringLiteral("/icons/Weather.icon"));
    auto dialogs = std::make_shared<FakeExportDialogs::Script>();
    // An export that runs until it is stopped; the test waits for it to end, so it never outlives what it reads.
    struct Run {
        std::mutex mutex;
        std::condition_variable ended;
        bool started = false;
        bool stopped = false;
        bool over = false;
    };
    // Shared with the exporter, so the run can still set its flags while the window that started
    // it is going away.
    auto run = std::make_shared<Run>();
    DocumentWindow::Surroundings surroundings;
    surroundings.services = services.get();
    surroundings.timers = [] { return std::make_unique<FakeTimer>(); };
    surroundings.exportDialogs = std::make_unique<FakeExportDialogs>(dialogs);
    surroundings.exporter = [run](const QString &) -> ExportSession::Exporter {
        return [run](const IconBundle &, const ExportPlan &, const Tint &, const ExportBackdrop &, const QString &,
                     const IconExporter::ProgressHandler &, std::stop_token stop,
                     const std::optional<Volume> &) -> QStringList {
            // Held through the run except while waiting, when wait_for releases it. The test can
            // therefore take the lock only during the wait or after the end.
            std::unique_lock lock(run->mutex);
            run->started = true;
            std::condition_variable_any wake;
            // Ten seconds at most, so a window that never stops it fails the test instead of hanging it.
            const bool stopped = wake.wait_for(lock, stop, std::chrono::seconds(10), [] { return false; });
            run->stopped = stop.stop_requested() || stopped;
            run->over = true;
            run->ended.notify_all();
            return {};
        };
    };
    // Made with plain new and never deleted by the test: closing the window has to lead to its
    // deletion, which the last line checks.
    auto *window = new DocumentWindow(&document, std::move(surroundings));
    window->show();
    QTemporaryDir folder;
    window->commands()->exportIcon();
    dialogs->chosen(folder.path());
    // Made after the answer but in time, because the flow first looks for existing files and
    // starts the export only once that look is done.
    QSignalSpy running(window->findChild<ExportSession *>(), &ExportSession::isRunningChanged);
    ASSERT_TRUE(running.wait());

    // Becomes null when the window is destroyed, so it can be checked afterwards without touching
    // the window.
    const QPointer<DocumentWindow> closing(window);
    window->close();
    {
        std::unique_lock lock(run->mutex);
        // This blocks the test's thread and runs no events, so the stop has to be requested within
        // close() itself. A stop that waited for the event loop would come too late, and the run
        // would end by its time limit with stopped false.
        run->ended.wait(lock, [&] { return run->over; });
        EXPECT_TRUE(run->stopped);
    }
    // The window goes before the document and the services it shows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(closing);
}

TEST(WindowExport, TheExportButtonAndTheMenuItemOfTheWindowOpenItsPanel) {
    auto services = servicesWithTool();
    IconFileDocument document(threeGroupsWithoutBackdrop(), QStringLiteral("/icons/Weather.icon"));
    auto dialogs = std::make_shared<FakeExportDialogs::Script>();
    DocumentWindow::Surroundings surroundings;
    surroundings.services = services.get();
    surroundings.timers = [] { return std::make_unique<FakeTimer>(); };
    // No sliding, so the inspector is in its final place without waiting for an animation.
    surroundings.slideDuration = std::chrono::milliseconds(0);
    surroundings.exportDialogs = std::make_unique<FakeExportDialogs>(dialogs);
    auto window = std::make_unique<DocumentWindow>(&document, std::move(surroundings));
    // The unique_ptr owns the window; if closing deleted it as well, it would be destroyed twice.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // With a group selected the export section is not what the inspector shows, so the menu item
    // has to clear the selection.
    window->state().setSelection(Selection(groupAt(document.editor(), 0)));
    window->show();

    window->menus()->item(QStringLiteral("File"), QStringLiteral("Export\u2026"))->trigger();
    EXPECT_EQ(dialogs->panels, 1);
    // No choices are set in this test, so the 22 images are those of the choices the settings
    // start with.
    EXPECT_EQ(dialogs->message, "Export 22 images of \u201CWeather\u201D");
    EXPECT_EQ(window->state().selection(), Selection()) << "the export section comes into view";
    // Cancels the first panel, so the button's panel below is a fresh one and the count can go to
    // 2.
    dialogs->chosen(std::nullopt);

    auto *section = window->findChild<ExportSection *>();
    ASSERT_TRUE(section);
    // Lets pending updates reach the section, since a click on a button that is still disabled
    // would do nothing.
    QCoreApplication::processEvents();
    ASSERT_TRUE(section->exportButton()->isEnabled());
    section->exportButton()->click();
    EXPECT_EQ(dialogs->panels, 2);
}

} // namespace
} // namespace vorla::test
