#pragma once

#include "App/Inspector/InspectorField.h"
#include "App/Inspector/NumberFormat.h"
#include "App/Inspector/RowTarget.h"
#include "App/Shell/SingleShotTimer.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace vorla {

class FieldText;
class ScrubbingView;

// The inspector's numeric field: a rounded 72 × 24 field showing a model value × the format's scale in the
// user's locale, with an optional unit after it and a symbol or letter before it that scrubs. Typing commits
// on Return or when editing ends; the arrows step by 1 (10 with Shift) as live edits, accumulating from the
// value last sent; Escape abandons the typing. Every change goes out through `set` in model units; the field
// shows a sent value at once and falls back to the model's value when no answer came 150 ms later. A click
// focuses the field with its whole text selected, never placing a caret.
class NumberFieldView : public QWidget, public InspectorField, public RowTarget {
    Q_OBJECT
public:
    using Format = NumberFormat;

    NumberFieldView(const Format &format, const QString &symbol, const QString &letter, const QString &title,
                    QWidget *parent = nullptr);

    const Format &format() const { return m_format; }
    void setFormat(const Format &format);
    double value() const { return m_value; }
    bool isMixed() const { return m_mixed; }
    // The model's value; the text follows unless the user is typing.
    void show(double value, bool mixed);
    using QWidget::show;
    // Redisplays the text from the value and format: empty with the placeholder "Mixed" when mixed.
    void showValue();
    // Drops typing or editing without committing and shows the value again.
    void discardTyping();

    std::function<void(double, bool)> set = [](double, bool) {};
    std::function<void()> finish = [] {};
    std::function<void()> onEscape = [] {};

    FieldText *textField() const { return m_textField; }
    ScrubbingView *accessory() const { return m_accessory; }
    // Text the user typed that is neither committed nor abandoned yet.
    bool isTyped() const;
    bool isEditing() const { return m_editing; }
    std::optional<double> asked() const { return m_asked; }

    bool canFocus() const override { return isEnabled(); }
    void focus() override;
    bool isRowTarget() const override { return m_rowTarget; }
    void setRowTarget(bool target) override;

    QSize sizeHint() const override { return {72, 24}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool handleKey(QKeyEvent *event);
    void commit();
    void ask(double value, bool live);
    void step(double delta);
    void setEditing(bool editing);
    void showSettledValue();
    void layoutParts();

    Format m_format;
    double m_value = 0;
    bool m_mixed = false;
    bool m_editing = false;
    bool m_hovered = false;
    bool m_rowTarget = false;
    std::optional<double> m_asked;
    ScrubbingView *m_accessory;
    QLabel *m_accessoryContent;
    FieldText *m_textField;
    QLabel *m_unitLabel;
    // The snap back to the model's value when a sent value got no answer.
    std::unique_ptr<SingleShotTimer> m_snapBack;
};

} // namespace vorla
