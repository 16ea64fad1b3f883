/*
 * Shows and edits the icon's background fill for the edited appearance. makeView() builds the
 * paint rows and two notes, and update() fills them from the document it is given. Edits go the
 * other way: set() and reset() read the appearance and the document from the inspector at that
 * moment and hand it a command. Until makeView() has run, m_paint is null, and update() and
 * didHide() leave the rows alone.
 */
#include "App/InspectorSections/BackgroundSection.h"

#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorSectionView.h"
#include "App/Inspector/WrappingLabel.h"
#include "App/InspectorSections/PaintRows.h"
#include "App/Shell/UndoWords.h"
#include "Editor/AppearanceOverrides.h"
#include "Editor/CanvasLayout.h"

namespace vorla {

BackgroundSection::BackgroundSection(InspectorController &inspector) : InspectorSection(inspector) {}

// Defined here because destroying the unique_ptr needs the complete PaintRows, which the header
// only declares.
BackgroundSection::~BackgroundSection() = default;

QString BackgroundSection::defaultFirstText(const Appearance &appearance) {
    return QStringLiteral("Give the icon a background fill in Default first; then ") + appearanceTitle(appearance) +
           QStringLiteral(" can have its own.");
}

QWidget *BackgroundSection::makeView() {
    auto *section = new InspectorSectionView(QStringLiteral("Background"));
    m_paint = std::make_unique<PaintRows>(
        PaintRowsOptions{QStringLiteral("Fill"), QStringLiteral("paintbrush.pointed"), QStringLiteral("None"), false,
                         true},
        *this);
    // The text passed by the rows is dropped, since set() names the edit itself.
    m_paint->set = [this](const std::optional<Fill> &fill, bool live, const QString &) { set(fill, live); };
    m_paint->add(section);
    // This label is kept because update() writes the appearance's name into it; the dark note's
    // text is fixed.
    m_defaultFirstLabel = WrappingLabel::inspectorNote(QString());
    m_defaultFirst = new InspectorRow(m_defaultFirstLabel);
    m_darkNote = new InspectorRow(WrappingLabel::inspectorNote(
        QStringLiteral("Dark shows Apple's dark background until you give Dark a fill of its own.")));
    section->add({m_defaultFirst, m_darkNote});
    return section;
}

bool BackgroundSection::shows(const InspectorContext &context) { return context.selection().isEmpty(); }

void BackgroundSection::update(const InspectorContext &context) {
    if (!m_paint)
        return;
    const Appearance &appearance = context.appearance();
    const IconDocument &icon = context.document().bundle().document;
    const bool editable = appearance.kind() == Appearance::Kind::light || icon.fill.has_value();
    // An empty result means that the fill could not be shown as a value. This is not the same as
    // having no fill, which arrives as a value that holds nothing.
    const auto value = show(fillState(icon, appearance), m_paint->kindRow(), m_paint->kindLabel(), [this] { reset(); });
    if (!value) {
        // Nothing about a background the file holds unreadably can be changed, so neither note applies.
        m_paint->hide();
        m_defaultFirst->setHidden(true);
        m_darkNote->setHidden(true);
        return;
    }
    // A missing fill and a fill of kind noFill both count as none.
    const bool showsNone = !*value || (*value)->kind() == Fill::Kind::noFill;
    m_paint->show(*value, false, showsNone, std::nullopt, std::nullopt, editable);
    // The notes exclude each other: this one shows only while the appearance cannot be edited, the
    // dark one only while it can.
    m_defaultFirst->setHidden(editable);
    if (editable) {
        m_darkNote->setHidden(!(appearance.rawValue() == QLatin1String("dark") &&
                                CanvasLayout::showsAppleDarkBackground(icon.fill)));
    } else {
        m_defaultFirstLabel->setText(defaultFirstText(appearance));
        m_darkNote->setHidden(true);
    }
}

void BackgroundSection::didHide() {
    InspectorSection::didHide();
    if (m_paint)
        m_paint->hide();
}

void BackgroundSection::set(const std::optional<Fill> &fill, bool live) {
    const Appearance &appearance = inspector().appearance();
    const auto changed = settingBackground(inspector().document().bundle().document.fill, fill, appearance);
    // An empty result leaves nothing to write, so no command is performed.
    if (!changed)
        return;
    inspector().perform(EditorCommand::setBackground(*changed),
                        QStringLiteral("Change Background") + UndoWords::suffix(appearance), live);
}

void BackgroundSection::reset() {
    const Appearance &appearance = inspector().appearance();
    const std::optional<Specializable<Fill>> &fill = inspector().document().bundle().document.fill;
    // Only an existing fill can be reset for one appearance; without one the command carries no
    // background.
    inspector().perform(EditorCommand::setBackground(fill ? resetting(*fill, appearance) : std::nullopt),
                        QStringLiteral("Reset Background") + UndoWords::suffix(appearance), false);
}

} // namespace vorla
