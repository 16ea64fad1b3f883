#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QString>

namespace vorla {

// Names timed intervals of a subsystem's work. Each interval logs its duration at debug level to
// the logging category "<subsystem>.<category>", which is off unless logging rules enable it
// (QT_LOGGING_RULES="com.drumwettle.Vorla.IconFormat.debug=true").
//
// Meant to live as a function-local static, which C++ initialises once even under concurrent first
// use; the object itself is immutable after construction and safe to use from any thread.
class Signposter {
public:
    // Ends when end() is called or the guard is destroyed, whichever comes first; a moved-from
    // guard logs nothing.
    class Interval {
    public:
        Interval(Interval &&other) noexcept;
        Interval &operator=(Interval &&other) noexcept;
        Interval(const Interval &) = delete;
        Interval &operator=(const Interval &) = delete;
        ~Interval();

        void end();

    private:
        friend class Signposter;
        Interval(const Signposter *signposter, QString name, QString message);

        const Signposter *m_signposter;
        QString m_name;
        QString m_message;
        QElapsedTimer m_timer;
    };

    Signposter(const QString &subsystem, const QString &category);
    Signposter(const Signposter &) = delete;
    Signposter &operator=(const Signposter &) = delete;

    QString subsystem() const { return m_subsystem; }
    QString category() const { return m_category; }
    const QLoggingCategory &loggingCategory() const { return m_logging; }

    // The message, when there is one, tells intervals of the same name apart ("Render TintedDark").
    [[nodiscard]] Interval beginInterval(const QString &name, const QString &message = {}) const;

private:
    QString m_subsystem;
    QString m_category;
    QByteArray m_loggingName; // QLoggingCategory keeps only the pointer
    QLoggingCategory m_logging;
};

} // namespace vorla
