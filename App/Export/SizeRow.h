#pragma once

#include "Rendering/ExportSize.h"

#include <QSet>
#include <QWidget>

#include <functional>

namespace vorla {

class PopUpControl;
class RowButton;

// One chosen export size: its menu of every size (those other rows hold disabled), the pixels it writes and a
// remove button, with what the size is for as the row's tooltip. The detail shows whole or not at all.
class SizeRow : public QWidget {
    Q_OBJECT
public:
    explicit SizeRow(ExportSize size, QWidget *parent = nullptr);

    ExportSize size() const { return m_size; }
    // The sizes of the other rows.
    void setTaken(const QSet<ExportSize> &taken);

    // The user picked a size in the menu.
    std::function<void(ExportSize)> onChoose = [](ExportSize) {};
    std::function<void()> onRemove = [] {};

    PopUpControl *menu() const { return m_menu; }
    RowButton *removeButton() const { return m_remove; }
    // Whether the row is wide enough for the whole detail.
    bool showsDetail() const;

private:
    class Detail;

    ExportSize m_size;
    PopUpControl *m_menu;
    Detail *m_detail;
    RowButton *m_remove;
};

} // namespace vorla
