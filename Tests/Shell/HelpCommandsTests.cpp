/*
 * Checks the texts the help commands build from a version, a build number and a system name, and
 * the conversion from screen width to points per millimetre. The mail is tested by taking its
 * address apart again, and the About box by opening it from the menu and reading it from a timer.
 * That last step changes application-wide values, which are put back before the result is judged.
 */
#include "App/Shell/HelpCommands.h"
#include "App/Shell/ScreenSize.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace vorla;

namespace {

TEST(HelpCommands, TheFeedbackMailNamesTheVersionAndTheSystem) {
    const struct {
        QString version;
        QString versionLine;
    } cases[] = {{"0.1.0", "Vorla 0.1.0"}, {"", "Vorla unknown"}};
    // An empty version must read "unknown" instead of leaving a gap after the name.
    for (const auto &row : cases) {
        SCOPED_TRACE(row.versionLine.toStdString());
        const std::optional<QUrl> mail = HelpCommands::feedbackMail(row.version, "Debian GNU/Linux 12 (bookworm)");
        ASSERT_TRUE(mail);
        EXPECT_EQ(mail->scheme(), "mailto");
        EXPECT_EQ(mail->path(), HelpCommands::feedbackAddress);
        // The query is taken still encoded so that it splits at its real separators; decoding
        // happens once, in queryItems.
        const QUrlQuery query(mail->query(QUrl::FullyEncoded));
        const auto items = query.queryItems(QUrl::FullyDecoded);
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0], qMakePair(QStringLiteral("subject"), QStringLiteral("Vorla feedback")));
        EXPECT_EQ(items[1].first, "body");
        EXPECT_EQ(items[1].second, "\n\n--\n" + row.versionLine + "\nDebian GNU/Linux 12 (bookworm)");
        // The encoded form matters as well: line breaks have to be %0A and spaces %20, not a plus
        // sign.
        EXPECT_TRUE(mail->toString(QUrl::FullyEncoded).contains("%0A%0A--%0AVorla%20"));
    }
}

TEST(HelpCommands, AboutNamesTheVersionAndTheBuildNumber) {
    const struct {
        QString version;
        QString build;
        QString line;
    } cases[] = {{"0.1.0", "497", "<p>Version 0.1.0 (build 497)</p>"},
                 {"", "12", "<p>Version unknown (build 12)</p>"},
                 {"2.3", "", "<p>Version 2.3 (build unknown)</p>"}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.line.toStdString());
        const QString text = HelpCommands::aboutText(row.version, row.build);
        EXPECT_TRUE(text.startsWith("<b>Vorla</b>" + row.line)) << text.toStdString();
    }

    // The menu's About box shows the application's version and the build number the executable set.
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion("0.1.0");
    HelpCommands::setBuildNumber("4711");
    QWidget window;
    QMenu menu;
    HelpCommands::addTo(&menu, &window);
    QAction *about = menu.actions().constLast();
    ASSERT_EQ(about->text(), "About Vorla");
    QString shown;
    // Runs inside the box's own event loop, once it is up.
    QTimer::singleShot(0, [&shown] {
        // If another widget or none is active, shown stays empty and the final expectation fails.
        // Accepting the box ends its loop so that the test can go on.
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    // The timer has to be queued before this call, because control comes back here after the box
    // has closed.
    about->trigger();
    HelpCommands::setBuildNumber({});
    QCoreApplication::setApplicationVersion(version);
    EXPECT_TRUE(shown.contains("Version 0.1.0 (build 4711)")) << shown.toStdString();
}

TEST(ScreenSize, PointsPerMillimetreNeedAPositivePhysicalWidth) {
    // 1512 points over 302 mm is about 5.0066. A width of zero or less, or a null screen, gives no
    // value instead of a division.
    EXPECT_NEAR(*ScreenSize::pointsPerMillimeter(1512, 302), 5.0066, 1e-4);
    EXPECT_EQ(ScreenSize::pointsPerMillimeter(1512, 0), std::nullopt);
    EXPECT_EQ(ScreenSize::pointsPerMillimeter(1512, -3), std::nullopt);
    EXPECT_EQ(ScreenSize::pointsPerMillimeter(nullptr), std::nullopt);
}

} // namespace
