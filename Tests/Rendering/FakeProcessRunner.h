#pragma once

#include "Rendering/ProcessRunner.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

namespace vorla::test {

// A runner that records every call and answers through a handler instead of starting a process.
class FakeProcessRunner : public ProcessRunner {
public:
    struct Call {
        QString executable;
        QStringList arguments;
        // What the run set in the child's environment.
        QStringList environment;
    };
    using Handler = std::function<ProcessResult(const Call &call, std::stop_token stop)>;

    explicit FakeProcessRunner(Handler handler) : m_handler(std::move(handler)) {}

    ProcessResult run(const QString &executable, const QStringList &arguments, std::stop_token stop) override;
    ProcessResult runWithEnvironment(const QString &executable, const QStringList &arguments,
                                     const QStringList &environment, std::stop_token stop) override;

    QList<Call> calls() const;
    // The calls whose first argument is the given one ("--version", or a bundle path for images).
    qsizetype countOf(const QString &firstArgument) const;
    qsizetype imageCalls() const;

private:
    Handler m_handler;
    mutable std::mutex m_mutex;
    QList<Call> m_calls;
};

// PNG bytes of a plain image of the given size.
QByteArray pngOfSize(QSize size, QColor color = Qt::red);

// What a scripted icon renderer does: answers "--version" with `versionOutput` and `versionStatus`, and
// writes `png` to the "--output-file" path of an image command (nothing when it is empty), then exits with
// `imageStatus` after printing `imageMessages` on standard error.
struct FakeIctool {
    QByteArray versionOutput = R"({"short-bundle-version" : "26.0", "bundle-version" : "123"})";
    qint32 versionStatus = 0;
    QByteArray png = pngOfSize(QSize(4, 4));
    qint32 imageStatus = 0;
    QByteArray imageMessages;

    ProcessResult operator()(const FakeProcessRunner::Call &call) const;
};

} // namespace vorla::test
