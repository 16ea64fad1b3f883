#pragma once

#include "Editor/AppearanceOverrides.h"
#include "IconFormat/Appearance.h"

#include "App/Shell/KeyboardButton.h"

#include <functional>

class QMenu;

namespace vorla {

// The dot on a row label's symbol that says the row's property has values of its own per appearance: filled in
// the accent colour when the edited appearance has its own value, a grey ring when only others do. Its tooltip
// explains which; a click (or Space or Return once Tab reached it) opens a menu with the explanation and, for an
// own value, the reset.
class OverrideMarker : public KeyboardButton {
    Q_OBJECT
public:
    explicit OverrideMarker(QWidget *parent = nullptr);

    // Stores the three values and refreshes the dot, tooltip and accessible name.
    void showValues(const AppearanceOverrides &overrides, const Appearance &edited, std::function<void()> reset);

    const AppearanceOverrides &overrides() const { return m_overrides; }
    // The explanation shown as the tooltip and the menu's first item.
    QString text() const { return text(m_overrides, m_edited); }
    static QString text(const AppearanceOverrides &overrides, const Appearance &edited);
    // The reset item's title: "Use Default", "Use Shared", or "Remove <appearance>'s Value".
    static QString resetTitle(const AppearanceOverrides &overrides, const Appearance &edited);

    // The click menu, made fresh; the caller owns it.
    QMenu *makeMenu();
    void resetValue();

    QSize sizeHint() const override { return {12, 12}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showMenu();

    AppearanceOverrides m_overrides;
    Appearance m_edited{Appearance::Kind::light};
    std::function<void()> m_reset;
};

} // namespace vorla
