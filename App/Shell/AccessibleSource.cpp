/*
 * Routes Qt's requests for an accessible interface to the widgets that make their own. For other
 * objects the factory answers null, which leaves them to Qt's other factories.
 */
#include "App/Shell/AccessibleSource.h"

#include <QAccessible>

namespace vorla {

namespace {

QAccessibleInterface *fromSource(const QString &, QObject *object) {
    auto *source = dynamic_cast<AccessibleSource *>(object);
    return source ? source->makeAccessible() : nullptr;
}

} // namespace

AccessibleSource::AccessibleSource() {
    // A static local is initialised once, so later widgets do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(fromSource);
        return true;
    }();
    (void)installed;
}

} // namespace vorla
