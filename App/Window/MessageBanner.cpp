#include "App/Window/MessageBanner.h"

#include "App/Shell/CloseButton.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace vorla {

MessageBanner::MessageBanner(std::unique_ptr<SingleShotTimer> timer, QWidget *parent)
    : BannerFrame(parent), m_label(new QLabel),
      m_close(new CloseButton(tr("Close"), std::nullopt, [this] { closed(); })), m_timer(std::move(timer)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    row()->setSpacing(6);
    row()->addWidget(m_label, 1);
    row()->addWidget(m_close, 0, Qt::AlignTop);
    m_close->hide();
    hide();
}

void MessageBanner::post(const QString &text, Keeping keeping) {
    if (text.isEmpty()) {
        // The last words stay while the banner fades out.
        m_timer->stop();
        setShown(false);
        return;
    }
    const bool lasting = keeping == Keeping::untilClosed;
    m_label->setText(text);
    m_close->setVisible(lasting);
    // A passing note never stands in the way of the canvas under it; a lasting one takes the click on its button.
    setAttribute(Qt::WA_TransparentForMouseEvents, !lasting);
    setShown(true);
    adjustSize();
    if (lasting)
        m_timer->stop();
    else
        m_timer->start(showing, [this] { expired(); });
}

QString MessageBanner::text() const { return isShown() ? m_label->text() : QString(); }

bool MessageBanner::isLasting() const { return isShown() && !m_close->isHidden(); }

void MessageBanner::setWidthLimit(int width) {
    if (width == m_widthLimit)
        return;
    m_widthLimit = width;
    updateGeometry();
}

QSize MessageBanner::sizeHint() const {
    const QMargins padding = row()->contentsMargins();
    int around = padding.left() + padding.right();
    int closeHeight = 0;
    if (!m_close->isHidden()) {
        around += row()->spacing() + m_close->sizeHint().width();
        closeHeight = m_close->sizeHint().height();
    }
    // One pixel more than the text's advance, so that rounding never wraps a text that fits on one line.
    const int oneLine = m_label->fontMetrics().horizontalAdvance(m_label->text()) + 1;
    const int labelWidth = std::max(1, std::min(oneLine, std::min(m_widthLimit, readableWidth) - around));
    const int height = std::max(m_label->heightForWidth(labelWidth), closeHeight);
    return QSize(labelWidth + around, height + padding.top() + padding.bottom());
}

} // namespace vorla
