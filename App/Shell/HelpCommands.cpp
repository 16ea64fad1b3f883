/*
 * Fills a menu with actions that open the website, start a feedback mail and show an About box.
 * The version and the build number are read when an action is triggered, not when the menu is
 * built, so a number set after addTo() still shows. The two text builders take these values as
 * arguments, which keeps them independent of the running application.
 */
#include "App/Shell/HelpCommands.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMessageBox>
#include <QSysInfo>
#include <QUrlQuery>

namespace vorla {

const QString HelpCommands::websiteAddress = QStringLiteral("https://vorla.drumwettle.com/");
const QString HelpCommands::feedbackAddress = QStringLiteral("vorla-feedback@drumwettle.com");
QString HelpCommands::s_buildNumber;

std::optional<QUrl> HelpCommands::feedbackMail(const QString &version, const QString &systemName) {
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(feedbackAddress);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Vorla feedback"));
    // The leading line breaks leave the user room to write above the details.
    query.addQueryItem(QStringLiteral("body"), QStringLiteral("\n\n--\nVorla ") +
                                                   (version.isEmpty() ? QStringLiteral("unknown") : version) +
                                                   QStringLiteral("\n") + systemName);
    mail.setQuery(query);
    if (!mail.isValid())
        return std::nullopt;
    return mail;
}

QString HelpCommands::aboutText(const QString &version, const QString &buildNumber) {
    const QString unknown = QObject::tr("unknown");
    // Both values go in with one arg() call: a "%2" inside the version is then left as text, where
    // chained calls would replace it.
    return QObject::tr("<b>Vorla</b><p>Version %1 (build %2)</p><p>An editor for layered app icons.</p>")
        .arg(version.isEmpty() ? unknown : version, buildNumber.isEmpty() ? unknown : buildNumber);
}

void HelpCommands::setBuildNumber(const QString &number) {
    s_buildNumber = number;
}

void HelpCommands::addTo(QMenu *menu, QWidget *parent) {
    QObject::connect(menu->addAction(QObject::tr("Vorla Website")), &QAction::triggered, [] {
        const QUrl website(websiteAddress);
        if (website.isValid())
            QDesktopServices::openUrl(website);
    });
    QObject::connect(menu->addAction(QObject::tr("Send Feedback…")), &QAction::triggered, [] {
        if (const std::optional<QUrl> mail =
                feedbackMail(QCoreApplication::applicationVersion(), QSysInfo::prettyProductName()))
            QDesktopServices::openUrl(*mail);
    });
    menu->addSeparator();
    QAction *about = menu->addAction(QObject::tr("About Vorla"));
    about->setMenuRole(QAction::AboutRole);
    // With `parent` as the context the connection ends when it is destroyed, so the captured
    // pointer is not used after that.
    QObject::connect(about, &QAction::triggered, parent, [parent] {
        QMessageBox::about(parent, QObject::tr("About Vorla"),
                           aboutText(QCoreApplication::applicationVersion(), s_buildNumber));
    });
}

} // namespace vorla
