#pragma once

#include <QWidget>

namespace vorla {

// A floating name on glass that never takes the mouse: clicks reach whatever lies under it.
class NameLabel : public QWidget {
    Q_OBJECT
public:
    explicit NameLabel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // Shown at its ideal size with its centre at the point (in its parent's coordinates).
    void showCentredAt(QPointF centre);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

} // namespace vorla
