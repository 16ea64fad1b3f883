/*
 * Shows what is selected at the top of the column and turns two user actions, committing a name
 * and clicking the group link, into calls on the controller. update copies the single element and
 * the group out of the context, and rename and openGroup later act on those copies, so they refer
 * to what was last shown. The rows exist only after makeView; before that, update records the
 * selection and stops.
 */
#include "App/InspectorSections/HeaderSection.h"

#include "App/Inspector/CommitField.h"
#include "App/Inspector/GroupLink.h"
#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorSectionView.h"
#include "App/Inspector/InspectorStyle.h"
#include "App/Inspector/WrappingLabel.h"
#include "App/InspectorSections/SectionScope.h"
#include "App/Shell/Symbols.h"
#include "App/Shell/UndrawnPicture.h"
#include "App/Shell/UndoWords.h"
#include "Editor/Operations/Renaming.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vorla {

namespace {

QLabel *rowTitle(const QString &title) {
    auto *label = new QLabel(title);
    label->setFont(InspectorStyle::font());
    // A fixed width keeps the title at its size hint, leaving the spare room in the row to the
    // control beside it.
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return label;
}

// Why the one selected layer's picture is not drawn; empty when it is drawn or is no layer.
QString undrawnReason(const InspectorContext &context, const std::optional<ElementID> &element) {
    if (!element || element->kind() != ElementID::Kind::layer)
        return {};
    const IconBundle &bundle = context.document().bundle();
    // One layer can have several items in the layout; those without an asset are skipped, and the
    // first item that gives a reason decides the note.
    for (const CanvasLayout::Item &item : context.layout().itemsOf(*element)) {
        if (!item.asset)
            continue;
        if (const QString reason = UndrawnPicture::reasonOf(bundle, *item.asset, context.artworkSizes()(bundle));
            !reason.isEmpty())
            return reason;
    }
    return {};
}

// The note with a warning sign before it, as the group-limit note has.
QWidget *warning(WrappingLabel *note) {
    auto *content = new QWidget;
    auto *across = new QHBoxLayout(content);
    across->setContentsMargins(0, 0, 0, 0);
    across->setSpacing(6);
    auto *sign = new QLabel;
    QPalette yellow = sign->palette();
    yellow.setColor(QPalette::WindowText, Symbols::warningColor());
    // The sign is a square as high as the note's font, so it lines up with the first line when the
    // text wraps.
    const int side = note->fontMetrics().height();
    sign->setPixmap(Symbols::icon(QStringLiteral("exclamationmark.triangle.fill"), yellow)
                        .pixmap(QSize(side, side), sign->devicePixelRatioF()));
    across->addWidget(sign, 0, Qt::AlignTop);
    across->addWidget(note, 1);
    return content;
}

} // namespace

// The link is made here rather than in makeView, so groupLink() is valid from the start; the other
// widget accessors return null until makeView has run.
HeaderSection::HeaderSection(InspectorController &inspector)
    : InspectorSection(inspector), m_groupLink(new GroupLink) {}

HeaderSection::~HeaderSection() {
    // Until the view takes it, the link belongs to the section.
    if (!m_groupRow)
        delete m_groupLink;
}

QWidget *HeaderSection::makeView() {
    auto *section = new InspectorSectionView(std::nullopt);
    m_name = track(new CommitField(QStringLiteral("Name"), Qt::AlignRight));
    m_name->onCommit = [this](const QString &name) { rename(name); };
    m_nameRow = new InspectorRow(rowTitle(QStringLiteral("Name")), {m_name}, true);
    m_countLabel = WrappingLabel::inspectorNote(QString());
    m_countRow = new InspectorRow(m_countLabel);
    m_groupLink->onClick = [this] { openGroup(); };
    m_groupRow = new InspectorRow(rowTitle(QStringLiteral("Group")), {m_groupLink}, true);
    m_pictureNote = WrappingLabel::inspectorNote(QString());
    m_pictureRow = new InspectorRow(warning(m_pictureNote));
    section->add({m_nameRow, m_pictureRow, m_countRow, m_groupRow});
    return section;
}

bool HeaderSection::shows(const InspectorContext &context) { return !context.selection().isEmpty(); }

void HeaderSection::update(const InspectorContext &context) {
    m_element = context.selection().single();
    setScope(SectionScope::of(m_element));
    m_group = context.layersGroup();
    if (!m_nameRow)
        return;
    // The name and count rows exclude each other: one element shows the field, several show the
    // count, and only the visible one gets new text below.
    m_nameRow->setHidden(!m_element);
    m_countRow->setHidden(m_element.has_value());
    if (m_element)
        m_name->showText(context.document().displayName(*m_element));
    else
        m_countLabel->setText(QString::number(context.selection().count()) + QStringLiteral(" selected"));
    const QString undrawn = undrawnReason(context, m_element);
    m_pictureRow->setHidden(undrawn.isEmpty());
    m_pictureNote->setText(undrawn);
    m_groupRow->setHidden(!m_group);
    if (m_group)
        m_groupLink->setName(context.document().displayName(*m_group));
}

void HeaderSection::rename(const QString &name) {
    // A commit can arrive when no single element is shown or editing is off; the name is then
    // dropped.
    if (!m_element || !inspector().editing())
        return;
    inspector().perform(renameCommand(inspector().document(), *m_element, name),
                        QStringLiteral("Rename ") + UndoWords::kind({*m_element}), false);
}

void HeaderSection::openGroup() {
    if (!m_group)
        return;
    // Ending the editing first commits a name being typed, under the element it was typed for.
    const GroupID group = *m_group;
    // Clearing the focus can run rename and, through it, an update that replaces m_group, which is
    // why the group was copied beforehand.
    if (QWidget *focused = m_groupLink->window()->focusWidget())
        focused->clearFocus();
    inspector().selectGroup(group);
}

} // namespace vorla
