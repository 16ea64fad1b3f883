#include "Platform/Signposter.h"

#include <QDebug>

#include <utility>

namespace vorla {

Signposter::Signposter(const QString &subsystem, const QString &category)
    : subsystem_(subsystem), category_(category), loggingName_((subsystem + u'.' + category).toUtf8()),
      logging_(loggingName_.constData(), QtInfoMsg) {}

Signposter::Interval Signposter::beginInterval(const QString &name, const QString &message) const {
    return Interval(this, name, message);
}

Signposter::Interval::Interval(const Signposter *signposter, QString name, QString message)
    : signposter_(signposter), name_(std::move(name)), message_(std::move(message)) {
    timer_.start();
}

Signposter::Interval::Interval(Interval &&other) noexcept
    : signposter_(std::exchange(other.signposter_, nullptr)), name_(std::move(other.name_)),
      message_(std::move(other.message_)), timer_(other.timer_) {}

Signposter::Interval &Signposter::Interval::operator=(Interval &&other) noexcept {
    if (this != &other) {
        end();
        signposter_ = std::exchange(other.signposter_, nullptr);
        name_ = std::move(other.name_);
        message_ = std::move(other.message_);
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
    if (!logging.isDebugEnabled())
        return;
    const QString title = message_.isEmpty() ? name_ : name_ + u' ' + message_;
    QMessageLogger().debug(logging).noquote()
        << title << QStringLiteral("%1 ms").arg(timer_.nsecsElapsed() / 1e6, 0, 'f', 3);
}

} // namespace vorla
