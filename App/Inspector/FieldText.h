#pragma once

#include <QLineEdit>

#include <functional>
#include <optional>

namespace vorla {

// The text field inside the inspector's number fields and the colour picker's fields: no frame, no background.
// Its owner handles the keys it cares about (returning true) before the line edit sees them, Tab and Shift+Tab
// included, and hears when the focus comes and goes. Given a fitting font, a text too long for the field is set
// in a smaller size of that font rather than scrolled, so no sign or digit is cut off. Its owner shows the
// model's text with showText(); every other change of the text is the user's (typing, pasting, undoing, or a
// reader setting it through the accessible text interface), reported through `edited` and counted as typed (the
// line edit's modified flag). Ctrl+Z and Ctrl+Shift+Z undo its typing while it has any, else they are the
// window's (TypingUndo).
class FieldText : public QLineEdit {
    Q_OBJECT
public:
    explicit FieldText(QWidget *parent = nullptr);

    // Shows the text without reporting it, with nothing typed behind it to undo.
    void showText(const QString &text);

    std::function<void()> onFocus = [] {};
    std::function<void()> onFocusOut = [] {};
    std::function<bool(QKeyEvent *)> onKey = [](QKeyEvent *) { return false; };

    // Selects the whole text on a later turn, while it still has the focus: selecting inside a focus change
    // would be undone by the press that gave the focus.
    void selectAllLater();

    // The font of every text that fits; a longer one takes the largest smaller size, down to minimumFitSize
    // pixels, that shows it whole. Follows text changes and resizes.
    void setFittingFont(const QFont &font);
    static constexpr int minimumFitSize = 7;
    // The width a text can take without scrolling.
    int textRoom() const;

signals:
    void edited(const QString &text);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();

    std::optional<QFont> m_fittingFont;
    bool m_showing = false;
    // Inside an input event, where the line edit counts the typing itself.
    bool m_inInput = false;
};

} // namespace vorla
