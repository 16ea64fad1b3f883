#pragma once

#include <QAction>
#include <QString>

namespace vorla::test {

// What Qt shows for the text of an action, a menu item or a button: "&" marks the next letter as a mnemonic and
// is not shown; "&&" shows one "&".
inline QString shownText(const QString &text) { return QAction(text).iconText(); }

} // namespace vorla::test
