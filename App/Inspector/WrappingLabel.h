#pragma once

#include <QLabel>

namespace vorla {

// The grey explanatory note of a row: it wraps, and its height follows the width its row gives it.
class WrappingLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrappingLabel(const QString &text, QWidget *parent = nullptr);

    // A note in the note font and the secondary text colour.
    static WrappingLabel *inspectorNote(const QString &text);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColour();

    bool m_applying = false;
};

} // namespace vorla
