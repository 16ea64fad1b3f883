#pragma once

#include <QWidget>

class QLabel;

namespace vorla {

// The warning under the sidebar while more groups show than the build tools accept.
class GroupLimitNote : public QWidget {
public:
    explicit GroupLimitNote(QWidget *parent = nullptr);

    // The number of groups showing; the note shows only above the limit.
    void setShown(qsizetype shown);
    QString text() const;

    static QString text(qsizetype shown);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_icon;
    QLabel *m_text;
};

} // namespace vorla
