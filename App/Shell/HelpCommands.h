#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class QMenu;
class QWidget;

namespace vorla {

// The Help menu: the product's website, a feedback mail naming the version and the system, and About with the
// version and the build number.
class HelpCommands {
public:
    static const QString websiteAddress;
    static const QString feedbackAddress;

    // A mail to the feedback address with the subject "Vorla feedback" and a body ending in the version
    // ("unknown" when empty) and the system's name; none when it does not form a valid address.
    static std::optional<QUrl> feedbackMail(const QString &version, const QString &systemName);

    // The About box's text: the name, the version and the build number ("unknown" when empty), and one line.
    static QString aboutText(const QString &version, const QString &buildNumber);

    // The build number About shows; the executable sets it at start, empty until then.
    static void setBuildNumber(const QString &number);

    // "Vorla Website", "Send Feedback…" and "About Vorla", in that order; `parent` carries the About box.
    static void addTo(QMenu *menu, QWidget *parent);

private:
    static QString s_buildNumber;
};

} // namespace vorla
