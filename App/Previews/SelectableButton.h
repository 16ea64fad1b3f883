#pragma once

#include "App/Shell/AccessibleSource.h"

#include <QAbstractButton>

namespace vorla {

// A painted button whose selection is set from outside (a click only reports itself) and that tells when the
// pointer enters and leaves it, so that its owner can keep one hover among siblings. It acts on a release inside
// it, as buttons do, and takes no keyboard focus unless its kind asks for it. For a reader it is a button whose
// press clicks it and that says whether it is the selected one.
class SelectableButton : public QAbstractButton, public AccessibleSource {
    Q_OBJECT
public:
    explicit SelectableButton(QWidget *parent = nullptr);

    QAccessibleInterface *makeAccessible() override;

signals:
    void hoverChanged(bool inside);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void nextCheckState() override {}
};

} // namespace vorla
