#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class QMenu;
class QWidget;

namespace vorla {

// The Help menu: the product's website, a feedback mail naming the version and the system, and About.
class HelpCommands {
public:
    static const QString websiteAddress;
    static const QString feedbackAddress;

    // A mail to the feedback address with the subject "Vorla feedback" and a body ending in the version
    // ("unknown" when empty) and the system's name; none when it does not form a valid address.
    static std::optional<QUrl> feedbackMail(const QString &version, const QString &systemName);

    // "Vorla Website", "Send Feedback…" and "About Vorla", in that order; `parent` carries the About box.
    static void addTo(QMenu *menu, QWidget *parent);
};

} // namespace vorla
