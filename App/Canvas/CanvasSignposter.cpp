/*
 * Gives the canvas code one shared signposter, built on first use, and marks an instant by ending
 * an interval as it begins.
 */
#include "App/Canvas/CanvasSignposter.h"

namespace vorla {

const Signposter &CanvasSignposter::shared() {
    static const Signposter signposter(QStringLiteral("com.drumwettle.Vorla"), QStringLiteral("Canvas"));
    return signposter;
}

void CanvasSignposter::event(const QString &name, const QString &message) {
    shared().beginInterval(name, message).end();
}

} // namespace vorla
