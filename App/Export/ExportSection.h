#pragma once

#include "App/Export/ExportChoices.h"
#include "Rendering/Rendition.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace vorla {

class AppearanceChoices;
class InspectorBox;
class RowButton;
class Settings;
class SizeRow;
class WindowCommands;

// The inspector's export controls while nothing is selected: the renditions and sizes to export, edited straight
// in the shared settings (every window's section follows at once; nothing enters the document or its undo), and
// the Export button, which hands over to the window's export action and names how many files it writes.
class ExportSection : public QWidget {
    Q_OBJECT
public:
    // Both outlive the section.
    ExportSection(Settings *settings, WindowCommands *commands, QWidget *parent = nullptr);

    // The name the exported files start with.
    void setIconName(const QString &iconName);
    // Whether the renderer tool was found: without it the button stays disabled.
    void setCanExport(bool canExport);
    // The window's rendered thumbnails, one per rendition.
    void setThumbnails(const QHash<Rendition, QImage> &images);

    // The stored choices, or the default ones when the setting does not read.
    ExportChoices choices() const;

    AppearanceChoices *appearanceChoices() const { return m_appearances; }
    RowButton *addSizeButton() const { return m_addSize; }
    QPushButton *exportButton() const { return m_export; }
    const QList<SizeRow *> &sizeRows() const { return m_rows; }

private:
    void write(const ExportChoices &choices);
    void refresh();
    void arrangeRows(const QList<ExportSize> &sizes);
    void retint();

    QPointer<Settings> m_settings;
    QPointer<WindowCommands> m_commands;
    QString m_iconName;
    bool m_canExport = false;
    QLabel *m_title;
    RowButton *m_addSize;
    InspectorBox *m_box;
    AppearanceChoices *m_appearances;
    QList<SizeRow *> m_rows;
    QWidget *m_exportRow;
    QPushButton *m_export;
};

} // namespace vorla
