#pragma once

#include "App/Inspector/RowTarget.h"
#include "App/Shell/AccessibleSource.h"

#include <QWidget>

#include <functional>

namespace vorla {

// The link from a layer to its group: the group's name right-aligned before a chevron. Clicks reach it through
// its row, which calls onClick; Tab reaches it, and Space or Return then calls onClick as well. For a reader it
// is the button "Group", whose press calls onClick too.
class GroupLink : public QWidget, public RowTarget, public AccessibleSource {
    Q_OBJECT
public:
    explicit GroupLink(QWidget *parent = nullptr);

    std::function<void()> onClick = [] {};

    const QString &name() const { return m_name; }
    void setName(const QString &name);

    bool isRowTarget() const override { return m_rowTarget; }
    void setRowTarget(bool target) override;

    QSize sizeHint() const override { return {0, 24}; }
    QAccessibleInterface *makeAccessible() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void activate();

    QString m_name;
    bool m_rowTarget = false;
};

} // namespace vorla
