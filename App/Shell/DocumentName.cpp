/*
 * Reduces what was typed to a bare name, then tests that name: typedName() refuses nothing, and
 * refusal() changes nothing and words the first rule broken.
 */
#include "App/Shell/DocumentName.h"

#include <QCoreApplication>

#include <algorithm>

namespace vorla {

QString DocumentName::typedName(const QString &typed, const QString &extension) {
    QString name = typed.trimmed();
    const QString suffix = u'.' + extension;
    // One suffix goes at most: with the extension "icon", " Cat.ICON " gives "Cat" and
    // "a.icon.icon" gives "a.icon". Typing just ".icon" leaves an empty name, which refusal()
    // calls blank.
    if (name.endsWith(suffix, Qt::CaseInsensitive))
        name.chop(suffix.size());
    return name;
}

std::optional<QString> DocumentName::refusal(const QString &name) {
    if (name.trimmed().isEmpty())
        return QCoreApplication::translate("DocumentName", "A name can't be blank.");
    // Unicode files its line and paragraph separators apart from the control characters, so they
    // are tested by name.
    const auto isControl = [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
               c.category() == QChar::Separator_Paragraph;
    };
    if (std::any_of(name.begin(), name.end(), isControl))
        return QCoreApplication::translate("DocumentName",
                                           "A name can't hold a line break, a tab or another control character.");
    if (name.contains(u'/') || name.contains(u':') || name.startsWith(u'.'))
        return QCoreApplication::translate("DocumentName", "A name can't hold “/” or “:”, or start with a dot.");
    return std::nullopt;
}

} // namespace vorla
