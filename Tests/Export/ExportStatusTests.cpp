/*
 * Drives an export banner through a live session and checks what the banner shows and what its
 * buttons do to the session. Most tests set the session's state directly and read the banner's
 * text, bar and buttons at once. One runs an export through the event loop, because only that
 * gives the session a list of files to reveal. Clicks travel the other way, from the banner back
 * to the session, which ends idle. The wait that clears a finished banner runs on a fake timer, so
 * tests fire it by hand instead of sleeping.
 */
#include "App/Export/ExportStatus.h"
#include "App/Inspector/InspectorStyle.h"
#include "App/Shell/CloseButton.h"
#include "Support/FakeTimer.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace vorla {
namespace {

using State = ExportSession::State;

// The banner holds a pointer to the session and a callback into the fixture. Members are destroyed
// in reverse order, so status has to stay declared last: it then goes while the session and the
// revealed list are still alive.
class ExportStatusTest : public testing::Test {
protected:
    ExportStatusTest() {
        auto timer = std::make_unique<test::FakeTimer>();
        // The shared state has to be taken before the timer is moved into the banner, as the local
        // pointer is empty afterwards.
        dismissal = timer->state();
        // The reveal callback records each call's whole list as one entry, so a test can tell one
        // call with two files from two calls.
        status = std::make_unique<ExportStatus>(&session, std::move(timer),
                                                [this](const QStringList &files) { revealed.append(files); });
    }

    // The ASSERT only leaves this helper, not the test that called it. isVisibleTo asks about the
    // button relative to the banner, so it also works when the banner has no window around it.
    void click(QAbstractButton *button) {
        ASSERT_TRUE(button->isVisibleTo(status.get()));
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    // Runs an export that writes the files at once, and waits until the session has them.
    void exportFiles(const QStringList &files) {
        QEventLoop loop;
        // The connection is made before the run starts, so the change to finished can't be missed.
        // Only finished ends the wait, so the run has to succeed. With the loop as context, the
        // connection ends when the loop is destroyed.
        QObject::connect(&session, &ExportSession::stateChanged, &loop, [&] {
            if (session.state().phase() == State::Phase::finished)
                loop.quit();
        });
        // The lambda stands in for the export: it ignores its arguments and returns the list,
        // which the session then hands to the reveal button.
        session.start([files](auto &&...) { return files; }, IconBundle(IconDocument::blank(), {}, {}),
                      ExportPlan(QStringLiteral("Icon"), {Rendition::dark}, {ExportSize::x1}), Tint::standard(),
                      ExportBackdrop::black(), QStringLiteral("/tmp/out"));
        // quit() counts only while exec() is running, so this relies on finished arriving through
        // the event loop and not from inside start().
        loop.exec();
    }

    ExportSession session;
    std::shared_ptr<test::FakeTimer::State> dismissal;
    QList<QStringList> revealed;
    std::unique_ptr<ExportStatus> status;
};

TEST_F(ExportStatusTest, ShowsEachStateAsItsBanner) {
    // The text names the step under way, which is completed plus one but at most the total, while
    // the bar shows what is completed. Running 3 of 12 reads "Exporting 4 of 12" with the bar at
    // 3; running 12 of 12 stays at 12 in both.
    const struct {
        State state;
        const char *text;
        // -1 marks a banner without a progress bar; barMaximum is then not checked.
        int barValue;
        int barMaximum;
        bool cancel;
        bool reveal;
        bool close;
    } cases[] = {
        {State::running(0, 12), "Exporting 1 of 12", 0, 12, true, false, false},
        {State::running(3, 12), "Exporting 4 of 12", 3, 12, true, false, false},
        {State::running(12, 12), "Exporting 12 of 12", 12, 12, true, false, false},
        {State::running(0, 0), "Exporting 0 of 0", 0, 1, true, false, false},
        {State::running(3, 12, true), "Exporting 4 of 12… the disk is not answering.", 3, 12, true, false, false},
        {State::finished(1), "Exported 1 file", -1, -1, false, true, true},
        {State::finished(22), "Exported 22 files", -1, -1, false, true, true},
        {State::failed(QStringLiteral("The files couldn't be written: disk full")),
         "The files couldn't be written: disk full", -1, -1, false, false, true},
    };
    EXPECT_TRUE(status->isHidden()) << "idle shows nothing";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        session.setState(c.state);
        EXPECT_FALSE(status->isHidden());
        EXPECT_EQ(status->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(status->progressBar()->isVisibleTo(status.get()), c.barValue >= 0);
        if (c.barValue >= 0) {
            EXPECT_EQ(status->progressBar()->value(), c.barValue);
            // A total of 0 still expects a maximum of 1, because Qt draws a bar whose range is 0
            // to 0 as a busy indicator.
            EXPECT_EQ(status->progressBar()->maximum(), c.barMaximum);
        }
        EXPECT_EQ(status->cancelButton()->isVisibleTo(status.get()), c.cancel);
        EXPECT_EQ(status->revealButton()->isVisibleTo(status.get()), c.reveal);
        EXPECT_EQ(status->closeButton()->isVisibleTo(status.get()), c.close);
        // Going back to idle lets every case start from an empty banner and checks that no text is
        // left over.
        session.setState(State::idle());
        EXPECT_FALSE(status->isShown());
        EXPECT_EQ(status->text(), QString());
    }
    EXPECT_EQ(status->revealButton()->text(), QStringLiteral("Show in File Manager"));
    EXPECT_EQ(status->cancelButton()->toolTip(), QStringLiteral("Cancel Export"));
    EXPECT_EQ(status->closeButton()->toolTip(), QStringLiteral("Close"));
}

TEST_F(ExportStatusTest, OnlyTheCountsTakeDigitsOfOneWidth) {
    session.setState(State::running(3, 12));
    QLabel *label = status->textLabel();
    const QFont banner = status->font();
    // The plain text expected below holds only for a font with even digits, so another interface
    // font stops the test here.
    ASSERT_TRUE(InspectorStyle::hasEvenDigits(banner)) << "the test expects an interface font with even digits";
    EXPECT_EQ(QFontInfo(label->font()).family(), QFontInfo(banner).family()) << "the words keep the banner's font";
    EXPECT_EQ(label->text(), QStringLiteral("Exporting 4 of 12"));

    // A font whose digits differ in width sets only the digits in the fixed-pitch font.
    QFont uneven;
    // Takes the first installed family with uneven digits, measured at the banner's own pixel
    // size.
    for (const QString &family : QFontDatabase::families()) {
        QFont font(family);
        font.setPixelSize(QFontInfo(banner).pixelSize());
        if (!InspectorStyle::hasEvenDigits(font)) {
            uneven = font;
            break;
        }
    }
    // If the loop found nothing, uneven is still the default font. Should that have even digits
    // too, there is nothing to test.
    if (InspectorStyle::hasEvenDigits(uneven))
        GTEST_SKIP() << "no installed font has digits of different widths";
    status->setFont(uneven);
    session.setState(State::running(4, 12));
    // The family name goes into an HTML attribute, so it is escaped in the expected text too.
    const QString digits = InspectorStyle::digitsFont(uneven).family().toHtmlEscaped();
    const QString span = QStringLiteral("<span style=\"font-family: '%1'\">%2</span>");
    EXPECT_EQ(label->textFormat(), Qt::RichText);
    // Each number gets a span of its own, while the words between them stay outside and keep the
    // banner's font.
    EXPECT_EQ(label->text(), QStringLiteral("Exporting ") + span.arg(digits, QStringLiteral("5")) +
                                 QStringLiteral(" of ") + span.arg(digits, QStringLiteral("12")));
    // text() gives the words without markup, whichever way the label sets them.
    EXPECT_EQ(status->text(), QStringLiteral("Exporting 5 of 12"));
    session.setState(State::finished(12));
    // The finished text holds digits as well, yet the label has to go back from rich to plain
    // text.
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << "only the progress counts";
    EXPECT_EQ(label->text(), QStringLiteral("Exported 12 files"));
}

TEST_F(ExportStatusTest, FinishedBannerGoesAfterEightSecondsOrWhenClosed) {
    session.setState(State::finished(3));
    // The fake timer holds something to fire only while a wait is pending, so this doubles as the
    // check that the wait has started.
    ASSERT_TRUE(dismissal->fire);
    EXPECT_EQ(dismissal->interval, std::chrono::milliseconds(8000));
    test::FakeTimer::elapse(*dismissal);
    EXPECT_EQ(session.state(), State::idle());
    EXPECT_FALSE(status->isShown());

    session.setState(State::finished(3));
    EXPECT_EQ(dismissal->starts, 2) << "a new finished banner waits anew";
    click(status->closeButton());
    EXPECT_EQ(session.state(), State::idle());
    EXPECT_FALSE(dismissal->fire) << "the wait ends with the banner";
}

TEST_F(ExportStatusTest, ANewRunReplacesAFinishedBannerAndItsCutWaitLeavesTheRunAlone) {
    session.setState(State::finished(3));
    session.setState(State::running(0, 5));
    // The wait has to be dropped when the run begins. Left pending, it would later set the session
    // to idle in the middle of the new run.
    EXPECT_FALSE(dismissal->fire);
    EXPECT_EQ(session.state(), State::running(0, 5));
    EXPECT_EQ(status->text(), QStringLiteral("Exporting 1 of 5"));
}

TEST_F(ExportStatusTest, FailureStaysUntilClosedAndShowsThreeLines) {
    QString output;
    for (int line = 1; line <= 40; ++line)
        output += QStringLiteral("tool output line %1\n").arg(line);
    // After 40 short lines comes one of three million characters without a break, so the cut has
    // to cope with many lines and with a huge one.
    output += QString(3'000'000, QLatin1Char('x'));
    session.setState(State::failed(QStringLiteral("Icon Composer couldn't render the icon: ") + output));
    EXPECT_FALSE(dismissal->fire) << "a failure has no timer";
    // text() returns the message already cut, with line breaks as newlines, so splitting it counts
    // the lines shown.
    const QStringList lines = status->text().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.constFirst().startsWith(QStringLiteral("Icon Composer couldn't render the icon:")));
    EXPECT_TRUE(lines.constLast().endsWith(QStringLiteral("\u2026")));
    click(status->closeButton());
    EXPECT_EQ(session.state(), State::idle());
}

TEST_F(ExportStatusTest, ShortMessagesStayWhole) {
    const QFont font = status->font();
    EXPECT_EQ(ExportStatus::firstLines(QStringLiteral("The icon couldn't be exported."), font, 420, 3),
              QStringLiteral("The icon couldn't be exported."));
    EXPECT_EQ(ExportStatus::firstLines(QStringLiteral("one\ntwo\nthree"), font, 420, 3),
              QStringLiteral("one\ntwo\nthree"));
    // Four lines cut to three leave two newlines.
    EXPECT_EQ(ExportStatus::firstLines(QStringLiteral("one\ntwo\nthree\nfour"), font, 420, 3).count(u'\n'), 2);
    EXPECT_EQ(ExportStatus::firstLines(QString(), font, 420, 3), QString());
}

TEST_F(ExportStatusTest, CancelExportTakesTheBannerAwayAtOnce) {
    session.setState(State::running(2, 5));
    click(status->cancelButton());
    // Checked right after the click, with no event loop run in between: cancelling doesn't wait
    // for the run to wind down.
    EXPECT_EQ(session.state(), State::idle());
    EXPECT_FALSE(status->isShown());
}

TEST_F(ExportStatusTest, OnScreenTheBannerFadesOutKeepingItsWordsAndComesBackForANewRun) {
    QWidget window;
    status->setParent(&window);
    // The fixture owns the banner: the window must not delete it.
    const auto release = qScopeGuard([this] { status->setParent(nullptr); });
    window.show();
    session.setState(State::finished(3));
    ASSERT_TRUE(status->isVisible());
    QAbstractAnimation *fade = status->fade();
    // Jumping to the end completes the fade-in without waiting for real time.
    fade->setCurrentTime(fade->totalDuration());

    click(status->closeButton());
    EXPECT_EQ(session.state(), State::idle());
    // isShown() follows the session and turns false at once, while isVisible() stays true until
    // the fade is over.
    EXPECT_FALSE(status->isShown());
    EXPECT_TRUE(status->isVisible()) << "still fading out";
    // Reads the label itself, as it is what remains on screen during the fade.
    EXPECT_EQ(status->findChild<QLabel *>()->text(), "Exported 3 files");
    EXPECT_TRUE(status->revealButton()->isVisibleTo(status.get())) << "its buttons stay while it fades";
    fade->setCurrentTime(fade->totalDuration());
    EXPECT_FALSE(status->isShown());

    // A run that starts while the banner fades out brings it back.
    session.setState(State::finished(1));
    click(status->closeButton());
    ASSERT_TRUE(status->isVisible());
    session.setState(State::running(0, 4));
    EXPECT_TRUE(status->isShown());
    EXPECT_EQ(status->text(), "Exporting 1 of 4");
    // Running the fade to its end shows that the interrupted fade-out no longer hides the banner.
    fade->setCurrentTime(fade->totalDuration());
    EXPECT_TRUE(status->isVisible());
}

TEST_F(ExportStatusTest, ShowInFileManagerRevealsTheExportedFilesThenClears) {
    const QStringList files{QStringLiteral("/tmp/out/Icon-iOS-Dark-1024x1024@1x.png")};
    // Setting State::finished(1) directly would carry only a count. A run is needed for the
    // session to know the paths.
    exportFiles(files);
    EXPECT_EQ(status->text(), QStringLiteral("Exported 1 file"));
    click(status->revealButton());
    EXPECT_EQ(revealed, QList<QStringList>{files});
    EXPECT_EQ(session.state(), State::idle());
}

TEST_F(ExportStatusTest, AFinishedBannerThatGoesAwayEndsAsItsTimerWould) {
    session.setState(State::finished(2));
    // Destroying the banner also ends its wait, so nothing would clear the finished state later.
    // The banner therefore sets the session to idle as it goes.
    status.reset();
    EXPECT_EQ(session.state(), State::idle());
}

} // namespace
} // namespace vorla
