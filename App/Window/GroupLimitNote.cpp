/*
 * Warns with an icon and wrapped text on a tinted panel once the group count given to setShown()
 * passes maximumVisibleGroups, and hides again when it falls back.
 */
#include "App/Window/GroupLimitNote.h"

#include "App/Shell/Symbols.h"
#include "Editor/EditorDocument.h"
#include "Editor/Operations/Insertion.h"
#include "Platform/NumberText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace vorla {

GroupLimitNote::GroupLimitNote(QWidget *parent) : QWidget(parent), m_icon(new QLabel), m_text(new QLabel) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(6);
    QPalette yellow = palette();
    yellow.setColor(QPalette::WindowText, Symbols::warningColor());
    m_icon->setPixmap(Symbols::icon(QStringLiteral("exclamationmark.triangle.fill"), yellow).pixmap(14, 14));
    m_icon->setAlignment(Qt::AlignTop);
    m_text->setWordWrap(true);
    // Adding the labels to this widget's layout makes the note their parent, so it deletes them.
    layout->addWidget(m_icon);
    layout->addWidget(m_text, 1);
    // An explicit hide keeps the note from appearing along with its parent before setShown() asks
    // for it.
    hide();
}

QString GroupLimitNote::text(qsizetype shown) {
    return NumberText::fixed(double(shown), 0) + tr(" groups are showing. Xcode accepts at most ") +
           NumberText::fixed(maximumVisibleGroups, 0) +
           tr(": hide one, or move its layers into another group.");
}

void GroupLimitNote::setShown(qsizetype shown) {
    const bool visible = shown > maximumVisibleGroups;
    if (visible)
        m_text->setText(text(shown));
    setVisible(visible);
}

// isHidden() reads the note's own flag, so the text is available even while the window is not yet
// on screen.
QString GroupLimitNote::text() const { return isHidden() ? QString() : m_text->text(); }

void GroupLimitNote::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(0.1);
    QPainterPath shape;
    // Inset by 10 against layout margins of 20, leaving 10 around the content: a note 200 wide is
    // filled from 10 to 190.
    shape.addRoundedRect(QRectF(rect()).adjusted(10, 10, -10, -10), 10, 10);
    painter.fillPath(shape, fill);
}

} // namespace vorla
