/*
 * Collects Qt log output into a list a test can read, by installing a static message handler that
 * finds the live capture through one shared pointer.
 */
#pragma once

#include <QList>
#include <QLoggingCategory>
#include <QString>

namespace vorla::test {

struct LoggedMessage {
    QtMsgType type;
    QString category;
    QString text;
};

// Records every message while alive, with the given logging rules in force. One at a time.
class LogCapture {
public:
    explicit LogCapture(const QString &rules) {
        // Set before the handler is installed, because capture() dereferences this pointer on the
        // first message.
        current() = this;
        QLoggingCategory::setFilterRules(rules);
        m_previous = qInstallMessageHandler(capture);
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;
    ~LogCapture() {
        // Put back before the pointer is cleared, so that later messages go to the previous
        // handler.
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
        current() = nullptr;
    }

    QList<LoggedMessage> messages;

private:
    static LogCapture *&current() {
        static LogCapture *capture = nullptr;
        return capture;
    }
    static void capture(QtMsgType type, const QMessageLogContext &context, const QString &text) {
        // Messages are only stored, not passed on to m_previous.
        current()->messages.append({type, QString::fromUtf8(context.category), text});
    }

    QtMessageHandler m_previous;
};

} // namespace vorla::test
