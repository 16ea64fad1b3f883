#pragma once

#include "App/Shell/AccessibleSource.h"

#include <QComboBox>

namespace vorla {

// A combo box that a reader finds by its accessible name (the label beside it), the choice it shows being its value.
class NamedComboBox : public QComboBox, public AccessibleSource {
public:
    explicit NamedComboBox(QWidget *parent = nullptr);

    QAccessibleInterface *makeAccessible() override;
};

} // namespace vorla
