/*
 * Tells which appearance is being edited and how far the edits reach, with a symbol, a headline
 * and a note. The symbol and headline labels exist from construction, but the note is made in
 * makeView(), so a null m_text also means that the view is not built yet; the destructor and
 * update() both rely on this. update() remembers the appearance it last filled in and returns
 * early when it gets the same one again.
 */
#include "App/InspectorSections/BannerSection.h"

#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorSectionView.h"
#include "App/Inspector/InspectorStyle.h"
#include "App/Inspector/WrappingLabel.h"
#include "App/Shell/Symbols.h"
#include "Editor/AppearanceOverrides.h"

#include <QBoxLayout>
#include <QLabel>

#include <algorithm>

namespace vorla {

BannerSection::BannerSection(InspectorController &inspector)
    : InspectorSection(inspector), m_symbol(new QLabel), m_headline(new QLabel) {}

BannerSection::~BannerSection() {
    // Until the view takes them, the labels belong to the section.
    if (!m_text) {
        // Once in the view's layout the labels have a parent that deletes them, so this must
        // happen only before that.
        delete m_symbol;
        delete m_headline;
    }
}

QString BannerSection::explanation(const Appearance &appearance) {
    // This one appearance covers several looks, so it gets its own sentence rather than one built
    // from its title.
    if (appearance.rawValue() == QLatin1String("tinted"))
        return QStringLiteral("Changes apply to Clear and Tinted, light and dark. Choose Default under the canvas to "
                              "edit every appearance.");
    return QStringLiteral("Changes apply to ") + appearanceTitle(appearance) +
           QStringLiteral(" only. Choose Default under the canvas to edit every appearance.");
}

QWidget *BannerSection::makeView() {
    auto *section = new InspectorSectionView(std::nullopt);
    m_symbol->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QFont headlineFont = InspectorStyle::font();
    headlineFont.setWeight(QFont::DemiBold);
    m_headline->setFont(headlineFont);
    m_text = WrappingLabel::inspectorNote(QString());
    auto *content = new QWidget;
    auto *across = new QHBoxLayout(content);
    across->setContentsMargins(0, 0, 0, 0);
    across->setSpacing(8);
    across->addWidget(m_symbol, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(m_headline);
    lines->addWidget(m_text);
    // The stretch gives the text all the width the symbol leaves, and the note wraps within it.
    across->addLayout(lines, 1);
    section->add({new InspectorRow(content)});
    return section;
}

bool BannerSection::shows(const InspectorContext &context) {
    if (context.appearance().kind() == Appearance::Kind::light)
        return false;
    const QList<ElementID> &elements = context.selection().elements;
    // any_of is false for an empty list, so having no selection needs its own test to keep the
    // banner.
    return elements.isEmpty() || std::ranges::any_of(elements, &ElementID::isGroupOrLayer);
}

void BannerSection::update(const InspectorContext &context) {
    const Appearance &appearance = context.appearance();
    if (!m_text || (m_shown && m_shown->rawValue() == appearance.rawValue()))
        return;
    // Set only past the check above, so a call before makeView() does not mark the appearance as
    // shown.
    m_shown = appearance;
    m_symbolName = appearance.rawValue() == QLatin1String("dark") ? QStringLiteral("moon.fill")
                                                                  : QStringLiteral("circle.lefthalf.filled");
    QPalette accent = m_symbol->palette();
    accent.setColor(QPalette::WindowText, InspectorStyle::accent(accent));
    // The symbol is a square as high as the headline's line: a height of 16 on a display with a
    // ratio of 2 asks for 32 by 32 device pixels.
    const int side = m_headline->fontMetrics().height();
    m_symbol->setPixmap(Symbols::icon(m_symbolName, accent).pixmap(QSize(side, side), m_symbol->devicePixelRatioF()));
    m_headline->setText(QStringLiteral("Editing ") + appearanceTitle(appearance));
    m_text->setText(explanation(appearance));
}

} // namespace vorla
