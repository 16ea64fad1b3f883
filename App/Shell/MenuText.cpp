/*
 * Doubles each ampersand: "Clear & Tinted" becomes "Clear && Tinted".
 */
#include "App/Shell/MenuText.h"

namespace vorla::MenuText {

QString literal(const QString &text) {
    QString escaped = text;
    return escaped.replace(u'&', QStringLiteral("&&"));
}

} // namespace vorla::MenuText
