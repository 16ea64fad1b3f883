// What a user waits for on entering a folder of 50,000 folders in the document dialog, in each of its purposes, beside
// Qt's own dialog (non-native, nothing added) entering the same folder: from the folder's row activated (a double
// click, or Return) to its listing complete (every folder a row of the view, the listing thread done). Each round is
// a fresh dialog, as each command opens one, and runs Qt's own dialog and ours one after the other, so that both meet
// the same load on the machine; the times are the window's thread's own (what it spent, not what it waited for). The
// counters give both dialogs' time and longest turn of the event loop (the longest the window did not answer) and
// ours over Qt's own, whose median should stay within 1.5 in every purpose, in the list view and in the detail view.
// The same is measured for a click on the name column's header of that listing, which sorts its 50,000 rows the other
// way, in each dialog's detail view.
#include "App/Shell/FileDialog/DocumentFileDialog.h"
#include "App/Shell/FileDialog/FolderModel.h"
#include "Benchmarks/Support/OffscreenBenchmarks.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include <sys/stat.h>
#include <time.h>

namespace vorla {
namespace {

constexpr int folderCount = 50000;

// A folder to start in, holding a folder of 50,000 folders, made once.
struct Folders {
    QTemporaryDir root;
    QString start = root.path();
    QString large = root.filePath(QStringLiteral("Large"));

    Folders() {
        QDir(root.path()).mkpath(QStringLiteral("Large"));
        for (int i = 0; i < folderCount; ++i)
            ::mkdir(QFile::encodeName(large + QStringLiteral("/Folder %1").arg(i, 5, 10, QLatin1Char('0'))), 0755);
    }
};

const Folders &folders() {
    static const Folders made;
    return made;
}

enum Dialog { qtOwn, open, save, moveTo, exportTo };
const char *const dialogNames[] = {"Qt's own", "Open", "Save As", "Move To", "Export"};

std::unique_ptr<QDialog> made(Dialog dialog, bool detail) {
    if (dialog == qtOwn) {
        auto shown = std::make_unique<QFileDialog>(nullptr, QString(), folders().start);
        shown->setOption(QFileDialog::DontUseNativeDialog);
        shown->setViewMode(detail ? QFileDialog::Detail : QFileDialog::List);
        shown->setDirectory(folders().start);
        shown->open();
        return shown;
    }
    const DocumentFileDialog::Purpose purposes[] = {
        DocumentFileDialog::Purpose::open, DocumentFileDialog::Purpose::open, DocumentFileDialog::Purpose::save,
        DocumentFileDialog::Purpose::moveTo, DocumentFileDialog::Purpose::exportTo};
    auto shown = std::make_unique<DocumentFileDialog>(nullptr, purposes[dialog], folders().start);
    if (dialog == save)
        shown->proposeName(QStringLiteral("Untitled.icon"));
    if (dialog == exportTo)
        shown->setMessage(QStringLiteral("Export 22 images of “Untitled”"));
    shown->setViewMode(detail ? DocumentFileDialog::ViewMode::detail : DocumentFileDialog::ViewMode::list);
    shown->open();
    return shown;
}

// The time this thread has run, in nanoseconds: what the window spends, whatever else the machine runs meanwhile.
qint64 threadTime() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Runs the events until `done`, giving the longest time the thread ran in any one turn of the event loop; none when
// it is not done within a minute.
template <typename Done> std::optional<qint64> longestTurnUntil(Done done) {
    // Wakes the loop now and then, should `done` come true without an event.
    QTimer wake;
    wake.start(20);
    qint64 longest = 0;
    QElapsedTimer whole;
    whole.start();
    while (!done()) {
        if (whole.elapsed() > 60000)
            return std::nullopt;
        const qint64 start = threadTime();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        longest = std::max(longest, threadTime() - start);
    }
    return longest;
}

struct Entered {
    qint64 spent = 0;
    qint64 longestTurn = 0;
};

// A fresh dialog shown on the start folder, then the large folder entered from its row; `kept`, when given, keeps the
// dialog.
std::optional<Entered> enter(Dialog dialog, bool detail, std::unique_ptr<QDialog> *kept = nullptr) {
    std::unique_ptr<QDialog> shown = made(dialog, detail);
    auto *list = shown->findChild<QAbstractItemView *>(detail ? "treeView" : "listView");
    const QString large = folders().large;
    bool loaded = false;
    const auto loading = [&loaded, large](const QString &path) { loaded = loaded || path == large; };
    if (auto *files = shown->findChild<QFileSystemModel *>())
        QObject::connect(files, &QFileSystemModel::directoryLoaded, shown.get(), loading);
    else
        QObject::connect(shown->findChild<FolderModel *>(), &FolderModel::listed, shown.get(), loading);
    QModelIndex row;
    const bool listed = longestTurnUntil([&] {
                            row = list->model()
                                      ->match(list->model()->index(0, 0, list->rootIndex()), Qt::DisplayRole,
                                              QStringLiteral("Large"), 1, Qt::MatchExactly)
                                      .value(0);
                            return row.isValid() && !list->visualRect(row).isEmpty();
                        }).has_value();
    if (!listed)
        return std::nullopt;

    const qint64 start = threadTime();
    emit list->activated(row);
    const qint64 activating = threadTime() - start;
    const std::optional<qint64> longest =
        longestTurnUntil([&] { return loaded && list->model()->rowCount(list->rootIndex()) == folderCount; });
    if (!longest)
        return std::nullopt;
    const Entered entered{threadTime() - start, std::max(activating, *longest)};
    // Qt's next dialog would list the folder this one showed last before being set anywhere.
    if (kept)
        *kept = std::move(shown);
    else if (auto *qtDialog = qobject_cast<QFileDialog *>(shown.get()))
        qtDialog->setDirectory(folders().start);
    return entered;
}

// The large folder entered in the detail view, then its name column's header clicked: from the click to the rows
// sorted the other way.
std::optional<Entered> sortEntered(Dialog dialog) {
    std::unique_ptr<QDialog> shown;
    if (!enter(dialog, true, &shown))
        return std::nullopt;
    auto *details = shown->findChild<QTreeView *>("treeView");
    QHeaderView *header = details->header();
    const Qt::SortOrder order =
        header->sortIndicatorOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    const QString first =
        QStringLiteral("Folder %1").arg(order == Qt::DescendingOrder ? folderCount - 1 : 0, 5, 10, QLatin1Char('0'));
    const qint64 start = threadTime();
    // What a click on the section sorted by does.
    header->setSortIndicator(0, order);
    const qint64 clicking = threadTime() - start;
    const std::optional<qint64> longest = longestTurnUntil(
        [&] { return details->model()->index(0, 0, details->rootIndex()).data().toString() == first; });
    if (!longest)
        return std::nullopt;
    const Entered sorted{threadTime() - start, std::max(clicking, *longest)};
    if (auto *qtDialog = qobject_cast<QFileDialog *>(shown.get())) {
        header->setSortIndicator(0, Qt::AscendingOrder);
        qtDialog->setDirectory(folders().start);
    }
    return sorted;
}

// Runs a round of Qt's own dialog and one of ours in each iteration, giving their times and longest turns.
template <typename Round> void measure(benchmark::State &state, Dialog dialog, Round run) {
    state.SetLabel(dialogNames[dialog]);
    folders();
    // Each goes first in every other round.
    static int round = 0;
    Entered qt, ours;
    for (auto _ : state) {
        std::optional<Entered> qtRound, ourRound;
        for (const bool qtFirst : {round % 2 == 0, round % 2 != 0}) {
            if (qtFirst) {
                state.PauseTiming();
                qtRound = run(qtOwn);
                state.ResumeTiming();
            } else {
                ourRound = run(dialog);
            }
        }
        ++round;
        if (!qtRound || !ourRound) {
            state.SkipWithError("a folder was never listed whole");
            return;
        }
        qt.spent += qtRound->spent;
        qt.longestTurn += qtRound->longestTurn;
        ours.spent += ourRound->spent;
        ours.longestTurn += ourRound->longestTurn;
    }
    const double rounds = double(state.iterations()) * 1e6;
    state.counters["qt_ms"] = double(qt.spent) / rounds;
    state.counters["ours_ms"] = double(ours.spent) / rounds;
    state.counters["ratio"] = double(ours.spent) / double(std::max<qint64>(qt.spent, 1));
    state.counters["qt_longest_ms"] = double(qt.longestTurn) / rounds;
    state.counters["ours_longest_ms"] = double(ours.longestTurn) / rounds;
    state.counters["longest_ratio"] = double(ours.longestTurn) / double(std::max<qint64>(qt.longestTurn, 1));
}

void enterLargeFolder(benchmark::State &state) {
    const bool detail = state.range(1) != 0;
    measure(state, Dialog(state.range(0)), [detail](Dialog dialog) { return enter(dialog, detail); });
}

// The rows are the folder model's in every purpose: one is enough.
void sortLargeFolder(benchmark::State &state) {
    measure(state, open, sortEntered);
}

void arguments(benchmark::internal::Benchmark *benchmark) {
    benchmark->ArgNames({"dialog", "detail"});
    for (const int detail : {0, 1})
        for (int dialog = open; dialog <= exportTo; ++dialog)
            benchmark->Args({dialog, detail});
}

} // namespace
} // namespace vorla

BENCHMARK(vorla::enterLargeFolder)
    ->Apply(vorla::arguments)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    // A round's time hangs mostly on how many batches Qt's listing thread delivers the folder in, which the machine's
    // load decides: the median of single rounds, each dialog's beside the other's, says more than a mean.
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

BENCHMARK(vorla::sortLargeFolder)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv) {
    // Qt's dialog keeps its folders and views in the user's configuration: the run's own, never the user's.
    const QTemporaryDir configuration;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configuration.path()));
    return vorla::benchmarks::runOffscreen(argc, argv);
}
