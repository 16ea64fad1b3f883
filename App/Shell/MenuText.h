#pragma once

#include <QString>

namespace vorla::MenuText {

// The text for an action, a menu item or a button that shows exactly as given. Qt reads "&" in those as the mark
// of a mnemonic; our menus carry none (Alt+letter belongs to the align keys), and names such as "Clear & Tinted"
// or a layer's own name must read as they are.
QString literal(const QString &text);

} // namespace vorla::MenuText
