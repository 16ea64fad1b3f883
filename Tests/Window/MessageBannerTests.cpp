#include "App/Window/MessageBanner.h"
#include "Support/FakeTimer.h"

#include <QAbstractAnimation>

#include <gtest/gtest.h>

namespace vorla::test {
namespace {

// A banner on screen whose wait the test ends.
struct Banner {
    QWidget window;
    std::shared_ptr<FakeTimer::State> wait;
    MessageBanner *banner;
    int expiries = 0;

    Banner() {
        auto timer = std::make_unique<FakeTimer>();
        wait = timer->state();
        banner = new MessageBanner(std::move(timer), &window);
        banner->expired = [this] {
            ++expiries;
            banner->post(QString());
        };
        window.show();
    }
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
        EXPECT_EQ(banner.wait->interval, std::chrono::milliseconds(3000));
        // The second posting starts the wait again; the first wait never fires.
        banner.banner->post(QString::fromUtf8(c.second));
        EXPECT_EQ(banner.wait->starts, 2);
        EXPECT_EQ(banner.expiries, 0);
        EXPECT_EQ(banner.banner->text(), QString::fromUtf8(c.second));
        FakeTimer::elapse(*banner.wait);
        EXPECT_EQ(banner.expiries, 1);
        EXPECT_FALSE(banner.wait->fire);
    }
}

TEST(MessageBanner, FadesOutWithItsWordsAndIsGoneAfterTheFade) {
    Banner banner;
    banner.banner->post(QStringLiteral("Nothing to paste."));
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
    banner.finishFade();
    EXPECT_TRUE(banner.banner->isVisible());
    EXPECT_EQ(banner.banner->text(), "Two");
}

} // namespace
} // namespace vorla::test
