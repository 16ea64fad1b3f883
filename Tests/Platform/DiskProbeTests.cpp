#include "Platform/DiskProbe.h"
#include "Support/StuckDisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace vorla;
using Answer = DiskProbe::Answer;

namespace {

// Runs the application's events until `done` holds or `ms` have passed; whether it holds.
template <typename Condition> bool eventsUntil(Condition done, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace

TEST(DiskProbe, TellsAFolderFromAFileAndFromNothing) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath("inside"));
    QFile file(folder.filePath("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const struct {
        QString path;
        Answer answer;
    } cases[] = {
        {folder.filePath("inside"), Answer::folder},
        {folder.filePath("file"), Answer::other},
        {folder.filePath("missing"), Answer::nothing},
        {folder.filePath("file/under"), Answer::nothing},
        {QString(), Answer::nothing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(DiskProbe::ofSystem(c.path), c.answer);
        EXPECT_EQ(DiskProbe::within(c.path, QDeadlineTimer(5000)), c.answer);
    }
}

// A disk that does not answer holds the asker up only as long as it chose to wait; the answer it gives later still
// reaches a context that is there, and never one that has gone.
TEST(DiskProbe, WaitsNoLongerThanTheAskerChoseAndAnswersLateOnlyToContextsStillThere) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath("stuck/inside"));
    test::StuckDisk stuck(folder.filePath("stuck"));

    QElapsedTimer waited;
    waited.start();
    const DiskProbe::Pending pending = DiskProbe::ask(folder.filePath("stuck/inside"));
    EXPECT_EQ(pending.waitUntil(QDeadlineTimer(100)), Answer::noAnswer);
    EXPECT_LT(waited.elapsed(), 2000);
    // Other disks answer meanwhile.
    EXPECT_EQ(DiskProbe::within(folder.path(), QDeadlineTimer(5000)), Answer::folder);

    QObject stays;
    auto goes = std::make_unique<QObject>();
    std::optional<Answer> toStays, toGone;
    pending.whenAnswered(&stays, [&](Answer answer) { toStays = answer; });
    pending.whenAnswered(goes.get(), [&](Answer answer) { toGone = answer; });
    goes.reset();
    eventsUntil([] { return false; }, 20);
    EXPECT_FALSE(toStays);

    stuck.answerAgain();
    EXPECT_EQ(pending.waitUntil(QDeadlineTimer(5000)), Answer::folder);
    EXPECT_TRUE(eventsUntil([&] { return toStays.has_value(); }, 5000));
    EXPECT_EQ(toStays, Answer::folder);
    eventsUntil([] { return false; }, 20);
    EXPECT_FALSE(toGone);

    // Once answered, a context asking after is told at once, on its own thread's next turn.
    std::optional<Answer> after;
    pending.whenAnswered(&stays, [&](Answer answer) { after = answer; });
    EXPECT_TRUE(eventsUntil([&] { return after.has_value(); }, 5000));
    EXPECT_GE(stuck.asked(), 1);
}
