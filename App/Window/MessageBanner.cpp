#include "App/Window/MessageBanner.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vorla {

MessageBanner::MessageBanner(std::unique_ptr<SingleShotTimer> timer, QWidget *parent)
    : BannerFrame(parent), m_label(new QLabel), m_timer(std::move(timer)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setTextFormat(Qt::PlainText);
    row()->addWidget(m_label);
    hide();
}

void MessageBanner::post(const QString &text) {
    if (text.isEmpty()) {
        // The last words stay while the banner fades out.
        m_timer->stop();
        setShown(false);
        return;
    }
    m_label->setText(text);
    setShown(true);
    adjustSize();
    m_timer->start(showing, [this] { expired(); });
}

QString MessageBanner::text() const { return isShown() ? m_label->text() : QString(); }

} // namespace vorla
