/*
 * Checks how long a message banner keeps its text, how it fades and how it wraps, without waiting
 * in real time. The Banner fixture gives a MessageBanner a fake timer and holds on to that timer's
 * state, so a test ends the wait with FakeTimer::elapse and the fade with finishFade. Clearing
 * takes a second step: the banner calls expired or closed, and the callback set here posts an
 * empty text.
 */
#include "App/Shell/CloseButton.h"
#include "App/Window/MessageBanner.h"
#include "Support/FakeTimer.h"

#include <QAbstractAnimation>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace vorla::test {
namespace {

// A banner on screen whose wait the test ends.
struct Banner {
    // The parent of the banner, which it deletes on its own destruction; the banner pointer below
    // owns nothing.
    QWidget window;
    std::shared_ptr<FakeTimer::State> wait;
    MessageBanner *banner;
    int expiries = 0;

    Banner() {
        auto timer = std::make_unique<FakeTimer>();
        // The state has to be taken before the timer moves into the banner.
        wait = timer->state();
        banner = new MessageBanner(std::move(timer), &window);
        // The callback captures this, so a Banner must stay where it was built.
        banner->expired = [this] {
            ++expiries;
            banner->post(QString());
        };
        window.show();
    }
    // Jumps the animation to its end, whichever way the fade is going.
    void finishFade() { banner->fade()->setCurrentTime(banner->fade()->totalDuration()); }
};

TEST(MessageBanner, ClearsThreeSecondsAfterTheLatestPostingOfAnyText) {
    const struct {
        const char *name;
        const char *first;
        const char *second;
    } cases[] = {{"a new text", "Nothing to paste.", "This file can't be read."},
                 {"the same text again", "Nothing to paste.", "Nothing to paste."}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Banner banner;
        banner.banner->post(QString::fromUtf8(c.first));
        EXPECT_EQ(banner.wait->interval, MessageBanner::showing);
        // The number is checked besides the constant, so changing the constant alone fails here.
        EXPECT_EQ(banner.wait->interval, std::chrono::milliseconds(3000));
        // The second posting starts the wait again; the first wait never fires.
        banner.banner->post(QString::fromUtf8(c.second));
        EXPECT_EQ(banner.wait->starts, 2);
        EXPECT_EQ(banner.expiries, 0);
        EXPECT_EQ(banner.banner->text(), QString::fromUtf8(c.second));
        FakeTimer::elapse(*banner.wait);
        EXPECT_EQ(banner.expiries, 1);
        // Posting the empty text on expiry must leave no new wait behind.
        EXPECT_FALSE(banner.wait->fire);
    }
}

TEST(MessageBanner, FadesOutWithItsWordsAndIsGoneAfterTheFade) {
    Banner banner;
    banner.banner->post(QStringLiteral("Nothing to paste."));
    // Ends the fade in, so that the next finishFade ends the fade out.
    banner.finishFade();
    FakeTimer::elapse(*banner.wait);
    EXPECT_FALSE(banner.banner->isShown());
    EXPECT_EQ(banner.banner->text(), QString());
    EXPECT_TRUE(banner.banner->isVisible()) << "fading out";
    banner.finishFade();
    EXPECT_TRUE(banner.banner->isHidden());

    // A new posting during the fade brings it back.
    banner.banner->post(QStringLiteral("One"));
    banner.finishFade();
    FakeTimer::elapse(*banner.wait);
    banner.banner->post(QStringLiteral("Two"));
    EXPECT_TRUE(banner.banner->isShown());
    // Were the old fade out still running, its end would hide the banner here.
    banner.finishFade();
    EXPECT_TRUE(banner.banner->isVisible());
    EXPECT_EQ(banner.banner->text(), "Two");
}

// Also the long text of the wrapping test. Its figures fit the message: 12000 × 10000 is 120
// million pixels, over the 104 million, though both sides are under 32767.
const QString refusal = QStringLiteral("This image is too large to use: it has 12000 × 10000 pixels, and a picture "
                                       "can have up to 104 million pixels and 32767 on a side.");

// Why a picture was refused stays until the user closes it, however long they take to read it; a passing note
// posted after it clears as ever.
TEST(MessageBanner, ALastingTextStaysUntilClosed) {
    Banner banner;
    int closings = 0;
    banner.banner->closed = [&] {
        ++closings;
        banner.banner->post(QString());
    };
    // A passing note goes first so that a wait is already running, which the lasting text then has
    // to cancel.
    banner.banner->post(QStringLiteral("Nothing to paste."));
    banner.banner->post(refusal, MessageBanner::Keeping::untilClosed);
    banner.finishFade();
    EXPECT_FALSE(banner.wait->fire) << "no wait runs for it";
    FakeTimer::elapse(*banner.wait);
    EXPECT_EQ(banner.expiries, 0);
    EXPECT_EQ(banner.banner->text(), refusal);
    EXPECT_TRUE(banner.banner->isLasting());
    ASSERT_TRUE(banner.banner->closeButton()->isVisible());
    EXPECT_FALSE(banner.banner->testAttribute(Qt::WA_TransparentForMouseEvents)) << "its button takes the click";

    QTest::mouseClick(banner.banner->closeButton(), Qt::LeftButton);
    EXPECT_EQ(closings, 1);
    EXPECT_FALSE(banner.banner->isShown());

    banner.banner->post(QStringLiteral("Nothing to paste."));
    EXPECT_FALSE(banner.banner->isLasting());
    EXPECT_TRUE(banner.banner->closeButton()->isHidden());
    EXPECT_TRUE(banner.banner->testAttribute(Qt::WA_TransparentForMouseEvents));
    FakeTimer::elapse(*banner.wait);
    EXPECT_EQ(banner.expiries, 1);
}

// A text longer than the banner may be wide wraps within that width, each line whole: no end of it is cut off. A
// short one stays on one line.
TEST(MessageBanner, ALongTextWrapsWithinItsWidthLimit) {
    // Both kinds are tried because only the lasting one shows a close button beside the text.
    for (const MessageBanner::Keeping keeping : {MessageBanner::Keeping::moment, MessageBanner::Keeping::untilClosed}) {
        SCOPED_TRACE(int(keeping));
        Banner banner;
        const int limit = 400;
        banner.banner->setWidthLimit(limit);
        banner.banner->post(refusal, keeping);
        // No layout sizes the banner here, so the test gives it the size it asks for.
        banner.banner->resize(banner.banner->sizeHint());
        QCoreApplication::processEvents();
        const QLabel *label = banner.banner->label();
        EXPECT_LE(banner.banner->width(), limit);
        // A label narrower than the whole text on one line can only show it by wrapping.
        EXPECT_LT(label->width(), label->fontMetrics().horizontalAdvance(refusal)) << "more than one line";
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "every line shows";
        EXPECT_GE(label->geometry().right(), 0);
        EXPECT_LE(label->geometry().right(), banner.banner->width());
        EXPECT_EQ(label->text(), refusal);

        banner.banner->post(QStringLiteral("Nothing to paste."), keeping);
        banner.banner->resize(banner.banner->sizeHint());
        QCoreApplication::processEvents();
        EXPECT_LT(label->height(), 2 * label->fontMetrics().lineSpacing()) << "one line";
    }
}

} // namespace
} // namespace vorla::test
