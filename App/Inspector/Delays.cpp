/*
 * Hands each delayed call to the installed scheduler, or to a single-shot QTimer while none is
 * set.
 */
#include "App/Inspector/Delays.h"

#include <QTimer>

namespace vorla {

namespace {

Delays::Scheduler &scheduler() {
    // Built on first use, so static initialisation order does not matter.
    static Delays::Scheduler current;
    return current;
}

} // namespace

void Delays::after(int milliseconds, QObject *context, std::function<void()> call) {
    if (scheduler())
        scheduler()(milliseconds, context, std::move(call));
    else
        QTimer::singleShot(milliseconds, context, std::move(call));
}

void Delays::setScheduler(Scheduler replacement) { scheduler() = std::move(replacement); }

} // namespace vorla
