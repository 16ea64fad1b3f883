#include "Platform/Signposter.h"

#include <QDebug>

#include <utility>

namespace vorla {

Signposter::Signposter(const QString &subsystem, const QString &category)
    : subsystem_(subsystem), category_(category), loggingName_((subsystem + u'.' + category).toUtf8()),
      logging_(loggingName_.constData(), QtInfoMsg) {}

Signposter::Interval Signposter::beginInterval(const QString &name) const {
    return Interval(this, name);
}

Signposter::Interval::Interval(const Signposter *signposter, QString name)
    : signposter_(signposter), name_(std::move(name)) {
    timer_.start();
}

Signposter::Interval::Interval(Interval &&other) noexcept
    : signposter_(std::exchange(other.signposter_, nullptr)), name_(std::move(other.name_)), timer_(other.timer_) {}

Signposter::Interval &Signposter::Interval::operator=(Interval &&other) noexcept {
    if (this != &other) {
        end();
        signposter_ = std::exchange(other.signposter_, nullptr);
        name_ = std::move(other.name_);
        timer_ = other.timer_;
    }
    return *this;
}

Signposter::Interval::~Interval() {
    end();
}

void Signposter::Interval::end() {
    const Signposter *signposter = std::exchange(signposter_, nullptr);
    if (signposter == nullptr)
        return;
    const QLoggingCategory &logging = signposter->loggingCategory();
    if (logging.isDebugEnabled())
        QMessageLogger().debug(logging).noquote()
            << name_ << QStringLiteral("%1 ms").arg(timer_.nsecsElapsed() / 1e6, 0, 'f', 3);
}

} // namespace vorla
