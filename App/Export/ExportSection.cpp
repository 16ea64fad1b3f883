/*
 * Keeps the export panel in step with the choices stored in Settings. An edit goes round in one
 * direction: a widget's callback reads the stored choices, changes a copy and stores its text; the
 * change signal for that key then calls refresh(), which sets the renditions, the size rows and
 * the Export button from the setting. The section holds no copy of the choices, so edits made in
 * another window arrive by the same path. The icon name and whether exporting is possible are its
 * own state, and a new value for either refreshes too.
 */
#include "App/Export/ExportSection.h"

#include "App/Export/AppearanceChoices.h"
#include "App/Export/ExportWords.h"
#include "App/Export/RowButton.h"
#include "App/Export/SizeRow.h"
#include "App/Inspector/InspectorBox.h"
#include "App/Inspector/InspectorStyle.h"
#include "App/Shell/Settings.h"
#include "App/Shell/Theme.h"
#include "App/Shell/WindowCommands.h"
#include "Rendering/ExportPlan.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorla {

ExportSection::ExportSection(Settings *settings, WindowCommands *commands, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_commands(commands), m_title(new QLabel(QStringLiteral("Export"))),
      m_addSize(new RowButton(QStringLiteral("plus"), QStringLiteral("Add Size"), [this] {
          // Read anew at each click, so a change made elsewhere since the last one is not
          // overwritten.
          ExportChoices changed = choices();
          changed.addSize();
          write(changed);
      })),
      m_box(new InspectorBox), m_appearances(new AppearanceChoices), m_exportRow(new QWidget),
      m_export(new QPushButton) {
    // As tall as its rows: the inspector column below it takes the rest.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(10, 0, 4, 0);
    m_title->setFont(InspectorStyle::titleFont());
    header->addWidget(m_title);
    header->addStretch(1);
    header->addWidget(m_addSize);
    stack->addLayout(header);
    stack->addWidget(m_box);

    m_appearances->onToggle = [this](Rendition rendition) {
        ExportChoices changed = choices();
        changed.toggle(rendition);
        write(changed);
    };
    // Added first, and the export row last; arrangeRows() puts the size rows between them.
    m_box->add(m_appearances);
    auto *exportLayout = new QHBoxLayout(m_exportRow);
    exportLayout->setContentsMargins(10, 10, 10, 10);
    exportLayout->addWidget(m_export);
    m_box->add(m_exportRow);
    connect(m_export, &QPushButton::clicked, this, [this] {
        if (m_commands)
            m_commands->exportIcon();
    });

    connect(settings, &Settings::changed, this, [this](const QString &key) {
        if (key == QLatin1String(Settings::exportChoicesKey))
            refresh();
    });
    connect(Theme::instance(), &Theme::changed, this, &ExportSection::retint);
    retint();
    refresh();
}

void ExportSection::setIconName(const QString &iconName) {
    if (iconName == m_iconName)
        return;
    m_iconName = iconName;
    refresh();
}

void ExportSection::setCanExport(bool canExport) {
    if (canExport == m_canExport)
        return;
    m_canExport = canExport;
    refresh();
}

void ExportSection::setThumbnails(const QHash<Rendition, QImage> &images) { m_appearances->setImages(images); }

// Only a text that doesn't read falls back to the defaults: "Dark;" reads as dark with no size and
// stays so.
ExportChoices ExportSection::choices() const {
    if (!m_settings)
        return {};
    return ExportChoices::fromRawValue(m_settings->exportChoices()).value_or(ExportChoices());
}

void ExportSection::write(const ExportChoices &choices) {
    if (m_settings)
        m_settings->setExportChoices(choices.rawValue());
}

void ExportSection::refresh() {
    const ExportChoices current = choices();
    m_appearances->setRenditions(current.renditions);
    // Comes before the loop, so that rows made just now get their taken sizes too. With 1x and
    // homeScreen chosen, the 1x row gets homeScreen alone.
    arrangeRows(current.sizes);
    for (SizeRow *row : m_rows)
        row->setTaken(current.taken(row->size()));
    m_addSize->setEnabled(current.canAddSize());

    const ExportPlan plan(m_iconName, current.renditions, current.sizes);
    m_export->setText(ExportWords::exportTitle(plan));
    m_export->setEnabled(!plan.isEmpty() && m_canExport);
    m_export->setToolTip(m_canExport ? QString() : QStringLiteral("Install Icon Composer to export."));
}

// Moves each reused row out of m_rows, so what is left there afterwards is what has to go. From 1x
// and homeScreen to homeScreen alone, the homeScreen row is kept and the 1x row is left over. A
// size swapped for another gets a new row in the same place.
void ExportSection::arrangeRows(const QList<ExportSize> &sizes) {
    QList<ExportSize> shown;
    for (const SizeRow *row : m_rows)
        shown.append(row->size());
    if (shown == sizes)
        return;
    // Rows keep their widgets by size, so a menu the user is in survives another row's change.
    QList<SizeRow *> rows;
    for (const ExportSize size : sizes) {
        const auto existing =
            std::find_if(m_rows.begin(), m_rows.end(), [size](const SizeRow *row) { return row->size() == size; });
        if (existing != m_rows.end()) {
            rows.append(*existing);
            m_rows.erase(existing);
            continue;
        }
        auto *row = new SizeRow(size);
        row->onChoose = [this, size](ExportSize replacement) {
            ExportChoices changed = choices();
            changed.choose(size, replacement);
            write(changed);
        };
        row->onRemove = [this, size] {
            ExportChoices changed = choices();
            changed.remove(size);
            write(changed);
        };
        rows.append(row);
    }
    // A removed row may be the one whose menu or button is reporting right now: it goes later.
    for (SizeRow *gone : std::as_const(m_rows)) {
        m_box->stack()->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    m_rows = rows;
    // All rows leave the layout before any is put back, so the indexes below count without them:
    // the first row goes to 1, the second to 2, behind the item at 0.
    for (SizeRow *row : std::as_const(m_rows))
        m_box->stack()->removeWidget(row);
    for (qsizetype index = 0; index < m_rows.size(); ++index)
        m_box->stack()->insertWidget(int(index) + 1, m_rows[index]);
}

void ExportSection::retint() {
    QPalette tinted = m_title->palette();
    // Derived from the section's palette, as the label's own already carries the last tint.
    tinted.setColor(QPalette::WindowText, InspectorStyle::secondaryLabel(palette()));
    m_title->setPalette(tinted);
}

} // namespace vorla
