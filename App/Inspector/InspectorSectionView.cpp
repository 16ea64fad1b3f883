/*
 * Builds a section's header above its box and keeps the header's visibility in step with its
 * content. setTitle() and setAccessories() both end in refreshHeader(), which hides the header
 * when nothing is left in it. The title label's hidden flag also serves as the record of whether
 * there is a title.
 */
#include "App/Inspector/InspectorSectionView.h"

#include "App/Inspector/InspectorBox.h"
#include "App/Inspector/InspectorStyle.h"
#include "App/Inspector/SectionHeaderView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vorla {

InspectorSectionView::InspectorSectionView(const std::optional<QString> &title, QWidget *parent)
    : QWidget(parent), m_box(new InspectorBox), m_titleLabel(new QLabel), m_accessoryStack(new QHBoxLayout),
      m_header(new SectionHeaderView) {
    m_titleLabel->setFont(InspectorStyle::titleFont());
    QPalette secondary = m_titleLabel->palette();
    secondary.setColor(QPalette::WindowText, InspectorStyle::secondaryLabel(palette()));
    m_titleLabel->setPalette(secondary);
    // The ignored width keeps a long title from widening the section; the label takes what the
    // accessories leave over.
    m_titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_accessoryStack->setContentsMargins(0, 0, 0, 0);
    m_accessoryStack->setSpacing(0);

    auto *headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(10, 0, 0, 0);
    headerLayout->setSpacing(4);
    headerLayout->addWidget(m_titleLabel, 1);
    headerLayout->addLayout(m_accessoryStack);
    m_header->setMinimumHeight(16);
    // The header offers a target only while the box is hidden. The first shown accessory decides:
    // if it is neither a button nor a combo box, there is no target, even if a later one would
    // qualify.
    m_header->target = [this]() -> QWidget * {
        if (!m_box->isHidden())
            return nullptr;
        for (QWidget *accessory : m_accessories) {
            if (accessory->isHidden())
                continue;
            const bool isControl = qobject_cast<QAbstractButton *>(accessory) || qobject_cast<QComboBox *>(accessory);
            return isControl ? accessory : nullptr;
        }
        return nullptr;
    };

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(6);
    outer->addWidget(m_header);
    outer->addWidget(m_box);
    // Called after the label is in the layout, since showing it without a parent would open a
    // window.
    setTitle(title);
}

std::optional<QString> InspectorSectionView::title() const {
    if (m_titleLabel->isHidden())
        return std::nullopt;
    return m_titleLabel->text();
}

void InspectorSectionView::setTitle(const std::optional<QString> &title) {
    if (title && *title != m_titleLabel->text())
        m_titleLabel->setText(*title);
    // No title hides the label but keeps its old text, so title() must look at the flag first. An
    // empty title is still a title and leaves the label shown.
    m_titleLabel->setHidden(!title);
    refreshHeader();
}

// Dropped accessories are hidden, not deleted, and stay children of the header. One that is passed
// in again later remains hidden until the caller shows it.
void InspectorSectionView::setAccessories(const QList<QWidget *> &accessories) {
    for (QWidget *old : m_accessories) {
        if (!accessories.contains(old)) {
            m_accessoryStack->removeWidget(old);
            old->hide();
        }
    }
    m_accessories = accessories;
    for (QWidget *accessory : m_accessories)
        m_accessoryStack->addWidget(accessory);
    refreshHeader();
}

void InspectorSectionView::refreshHeader() {
    // Counts accessories whether shown or not, so hiding one does not hide the header.
    m_header->setHidden(m_titleLabel->isHidden() && m_accessories.isEmpty());
}

void InspectorSectionView::add(std::initializer_list<QWidget *> rows) {
    for (QWidget *row : rows)
        m_box->add(row);
}

} // namespace vorla
