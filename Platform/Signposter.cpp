/*
 * Times stretches of work with move-only guards, each pointing to its signposter until it ends and
 * then logging one debug line; the signposter must outlive its guards.
 */
#include "Platform/Signposter.h"

#include <QDebug>

#include <utility>

namespace vorla {

// The name's bytes must be initialised before the category that points to them; QtInfoMsg leaves
// debug output off by default.
Signposter::Signposter(const QString &subsystem, const QString &category)
    : m_subsystem(subsystem), m_category(category), m_loggingName((subsystem + u'.' + category).toUtf8()),
      m_logging(m_loggingName.constData(), QtInfoMsg) {}

Signposter::Interval Signposter::beginInterval(const QString &name, const QString &message) const {
    return Interval(this, name, message);
}

Signposter::Interval::Interval(const Signposter *signposter, QString name, QString message)
    : m_signposter(signposter), m_name(std::move(name)), m_message(std::move(message)) {
    m_timer.start();
}

Signposter::Interval::Interval(Interval &&other) noexcept
    : m_signposter(std::exchange(other.m_signposter, nullptr)), m_name(std::move(other.m_name)),
      m_message(std::move(other.m_message)), m_timer(other.m_timer) {}

Signposter::Interval &Signposter::Interval::operator=(Interval &&other) noexcept {
    if (this != &other) {
        // Logs the interval held so far before its name and timer are overwritten.
        end();
        m_signposter = std::exchange(other.m_signposter, nullptr);
        m_name = std::move(other.m_name);
        m_message = std::move(other.m_message);
        m_timer = other.m_timer;
    }
    return *this;
}

Signposter::Interval::~Interval() {
    end();
}

void Signposter::Interval::end() {
    // Cleared first, so a second call, such as the destructor's after an explicit end, does
    // nothing.
    const Signposter *signposter = std::exchange(m_signposter, nullptr);
    if (signposter == nullptr)
        return;
    const QLoggingCategory &logging = signposter->loggingCategory();
    if (!logging.isDebugEnabled())
        return;
    const QString title = m_message.isEmpty() ? m_name : m_name + u' ' + m_message;
    // Nanoseconds become milliseconds with three decimals: 1234567 gives "1.235 ms".
    QMessageLogger().debug(logging).noquote()
        << title << QStringLiteral("%1 ms").arg(m_timer.nsecsElapsed() / 1e6, 0, 'f', 3);
}

} // namespace vorla
