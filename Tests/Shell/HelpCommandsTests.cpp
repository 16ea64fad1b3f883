#include "App/Shell/HelpCommands.h"
#include "App/Shell/ScreenSize.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace vorla;

namespace {

TEST(HelpCommands, TheFeedbackMailNamesTheVersionAndTheSystem) {
    const struct {
        QString version;
        QString versionLine;
    } cases[] = {{"0.1.0", "Vorla 0.1.0"}, {"", "Vorla unknown"}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.versionLine.toStdString());
        const std::optional<QUrl> mail = HelpCommands::feedbackMail(row.version, "Debian GNU/Linux 12 (bookworm)");
        ASSERT_TRUE(mail);
        EXPECT_EQ(mail->scheme(), "mailto");
        EXPECT_EQ(mail->path(), HelpCommands::feedbackAddress);
        const QUrlQuery query(mail->query(QUrl::FullyEncoded));
        const auto items = query.queryItems(QUrl::FullyDecoded);
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0], qMakePair(QStringLiteral("subject"), QStringLiteral("Vorla feedback")));
        EXPECT_EQ(items[1].first, "body");
        EXPECT_EQ(items[1].second, "\n\n--\n" + row.versionLine + "\nDebian GNU/Linux 12 (bookworm)");
        EXPECT_TRUE(mail->toString(QUrl::FullyEncoded).contains("%0A%0A--%0AVorla%20"));
    }
}

TEST(ScreenSize, PointsPerMillimetreNeedAPositivePhysicalWidth) {
    EXPECT_NEAR(*ScreenSize::pointsPerMillimeter(1512, 302), 5.0066, 1e-4);
    EXPECT_EQ(ScreenSize::pointsPerMillimeter(1512, 0), std::nullopt);
    EXPECT_EQ(ScreenSize::pointsPerMillimeter(1512, -3), std::nullopt);
    EXPECT_EQ(ScreenSize::pointsPerMillimeter(nullptr), std::nullopt);
}

} // namespace
