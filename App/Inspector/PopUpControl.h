#pragma once

#include "App/Shell/AccessibleSource.h"

#include <QComboBox>
#include <QIcon>

#include <functional>
#include <optional>

namespace vorla {

// The inspector's borderless pop-up. Its last item, "Mixed", is hidden and disabled: the program selects it
// when the selected elements disagree, and the user can never pick it. Only the user's choices are reported;
// the wheel is ignored, so scrolling the inspector over a pop-up never edits the document. It opens as a menu
// like the window's others, with the current choice checked and placed over the control. Tab reaches it and
// Space or Alt+Down opens the menu; a click does not take the keyboard focus. A reader knows it by its title.
class PopUpControl : public QComboBox, public AccessibleSource {
    Q_OBJECT
public:
    explicit PopUpControl(const QString &title, QWidget *parent = nullptr);

    // Called with the index the user picked.
    std::function<void(int)> onSelect = [](int) {};

    // Replaces the choices unless the titles and images (compared by their cache keys) are the same.
    void setChoices(const QStringList &titles, const QList<QIcon> &images = {});
    // Selects the choice without reporting it; none or an index out of range selects "Mixed".
    void select(std::optional<int> index);

    const QStringList &titles() const { return m_titles; }

    // Opens the menu of choices; a disabled item (set through the model) shows disabled.
    void showPopup() override;

    // Sized to the title it shows rather than to its widest choice, leaving the rest of a row to its
    // neighbours.
    void setFitsShownTitle(bool fits);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QAccessibleInterface *makeAccessible() override;

protected:
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void pick(int index);

    QStringList m_titles;
    QList<qint64> m_imageKeys;
    bool m_fitsShownTitle = false;
};

} // namespace vorla
