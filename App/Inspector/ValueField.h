#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace vorla {

class FieldText;

// An integer field of the colour picker: a letter that scrubs one unit per point, the number, and a unit. It
// writes on every keystroke that reads as a whole number (clamped to its range), on arrow keys (10 with
// Shift, repeating) and while scrubbing; unreadable text stays until the field loses the focus.
class ValueField : public QWidget {
    Q_OBJECT
public:
    ValueField(const QString &label, qint64 minimum, qint64 maximum, const QString &unit, QWidget *parent = nullptr);

    // The binding: reads the current value, writes a new one.
    std::function<qint64()> value = [] { return qint64(0); };
    std::function<void(qint64)> write = [](qint64) {};

    // Clamps and writes, only when the number differs from the value.
    void set(qint64 number);
    // The value changed elsewhere: the text follows unless it is focused and already reads as the value.
    void refresh();

    FieldText *textField() const { return m_text; }
    // An optional sign and ASCII digits only, within the 64-bit range.
    static std::optional<qint64> read(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString decimal() const;

    QLabel *m_label;
    FieldText *m_text;
    QLabel *m_unit;
    qint64 m_minimum;
    qint64 m_maximum;
    std::optional<QPointF> m_pressed;
    std::optional<qint64> m_scrubStart;
};

} // namespace vorla
