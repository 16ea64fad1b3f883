#pragma once

#include "App/Inspector/PickerColor.h"

#include <QWidget>

#include <functional>


namespace vorla {

class FieldText;

// The colour picker's hex field. Typing writes only when the text names another 8-bit colour, so a colour
// finer than 8 bits is not rounded by typing its own hex; Return writes whatever the text reads as and shows
// the colour's six digits again; an unreadable entry snaps back when the focus leaves.
class HexField : public QWidget {
    Q_OBJECT
public:
    explicit HexField(QWidget *parent = nullptr);

    std::function<PickerColor()> color = [] { return PickerColor{}; };
    std::function<void(const PickerColor &)> write = [](const PickerColor &) {};

    // The colour changed: the text follows unless it is focused and names that colour already.
    void refresh();
    FieldText *textField() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<PickerColor> parsed() const;

    FieldText *m_text;
};

} // namespace vorla
