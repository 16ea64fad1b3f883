/*
 * Checks that Signposter logs each named interval as one debug message, in a logging category made
 * of its subsystem and category joined by a dot. LogCapture collects the messages, so that their
 * number, order and text can be compared. An interval ends by leaving its scope, by an explicit
 * end or by being assigned over, and the table runs through these along with a move.
 */
#include "Platform/Signposter.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <utility>

using namespace vorla;

namespace {

using test::LogCapture;
using test::LoggedMessage;

// A Qt logging filter rule. Its category must match the subsystem and category of the signposter
// under test, or nothing is logged.
const QString enableTestCategory = QStringLiteral("com.drumwettle.Vorla.SignposterTest.debug=true");

} // namespace

TEST(Signposter, NamesItsLoggingCategoryAfterSubsystemAndCategory) {
    const Signposter signposter(QStringLiteral("com.drumwettle.Vorla"), QStringLiteral("IconFormat"));
    EXPECT_STREQ(signposter.loggingCategory().categoryName(), "com.drumwettle.Vorla.IconFormat");
    EXPECT_EQ(signposter.subsystem(), QStringLiteral("com.drumwettle.Vorla"));
    EXPECT_EQ(signposter.category(), QStringLiteral("IconFormat"));
}

TEST(Signposter, IsSilentByDefault) {
    LogCapture log{QString()};
    const Signposter signposter(QStringLiteral("com.drumwettle.Vorla"), QStringLiteral("SignposterTest"));
    EXPECT_FALSE(signposter.loggingCategory().isDebugEnabled());
    { const Signposter::Interval interval = signposter.beginInterval(QStringLiteral("Parse icon.json")); }
    // The interval has already ended with the block above, so a message would have arrived by now.
    EXPECT_TRUE(log.messages.isEmpty());
}

TEST(Signposter, LogsEachIntervalOnceWhenItEnds) {
    LogCapture log(enableTestCategory);
    const Signposter signposter(QStringLiteral("com.drumwettle.Vorla"), QStringLiteral("SignposterTest"));

    // Each case ends its intervals in a different way; each interval must log once, in order.
    const struct {
        const char *title;
        // The intervals are locals of the function, so all have ended when it returns.
        void (*run)(const Signposter &);
        QStringList logged;
    } cases[] = {
        {"scope",
         [](const Signposter &s) { const auto interval = s.beginInterval(QStringLiteral("Read bundle")); },
         {QStringLiteral("Read bundle")}},
        {"explicit end, twice",
         [](const Signposter &s) {
             auto interval = s.beginInterval(QStringLiteral("Write bundle"));
             interval.end();
             interval.end();
         },
         {QStringLiteral("Write bundle")}},
        {"moved",
         [](const Signposter &s) {
             auto first = s.beginInterval(QStringLiteral("Parse icon.json"));
             // Both objects are destroyed at the end of the scope, but the one moved from must
             // stay silent.
             auto second = std::move(first);
         },
         {QStringLiteral("Parse icon.json")}},
        {"with a message",
         [](const Signposter &s) {
             const auto interval = s.beginInterval(QStringLiteral("Render"), QStringLiteral("TintedDark"));
         },
         {QStringLiteral("Render TintedDark")}},
        {"assigned over",
         [](const Signposter &s) {
             auto target = s.beginInterval(QStringLiteral("first"));
             // The second interval begins before the assignment ends the first, yet first is
             // logged first, as messages come at the end.
             target = s.beginInterval(QStringLiteral("second"));
         },
         {QStringLiteral("first"), QStringLiteral("second")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        log.messages.clear();
        c.run(signposter);
        // ASSERT, because the loop indexes the messages by the expected count.
        ASSERT_EQ(log.messages.size(), c.logged.size());
        for (qsizetype i = 0; i < c.logged.size(); ++i) {
            const LoggedMessage &message = log.messages[i];
            EXPECT_EQ(message.type, QtDebugMsg);
            EXPECT_EQ(message.category, QStringLiteral("com.drumwettle.Vorla.SignposterTest"));
            // The space after the name keeps a longer name from matching.
            EXPECT_TRUE(message.text.startsWith(c.logged[i] + u' ')) << message.text.toStdString();
            EXPECT_TRUE(message.text.endsWith(QStringLiteral(" ms"))) << message.text.toStdString();
        }
    }
}
