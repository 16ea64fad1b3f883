/*
 * Records runs and answers them from a handler, and plays an icon renderer that writes a prepared
 * PNG. Both run methods end in the same place, which notes the call under a lock and then asks the
 * handler. The counting methods read that record under the same lock, so they can be used while
 * runs are going on in other threads.
 */
#include "FakeProcessRunner.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>

namespace vorla::test {

ProcessResult FakeProcessRunner::run(const QString &executable, const QStringList &arguments, std::stop_token stop) {
    // Passes an empty environment on, so recording happens in one place.
    return runWithEnvironment(executable, arguments, {}, std::move(stop));
}

ProcessResult FakeProcessRunner::runWithEnvironment(const QString &executable, const QStringList &arguments,
                                                    const QStringList &environment, std::stop_token stop) {
    const Call call{executable, arguments, environment};
    {
        // The lock covers the recording only. Held during the handler, it would make parallel runs
        // take turns and would deadlock a handler that reads `calls()`.
        const std::lock_guard lock(m_mutex);
        m_calls.append(call);
    }
    return m_handler(call, stop);
}

QList<FakeProcessRunner::Call> FakeProcessRunner::calls() const {
    const std::lock_guard lock(m_mutex);
    return m_calls;
}

qsizetype FakeProcessRunner::countOf(const QString &firstArgument) const {
    const std::lock_guard lock(m_mutex);
    // `value(0)` gives an empty string for a call without arguments, where indexing would be out
    // of range.
    return std::count_if(m_calls.begin(), m_calls.end(),
                         [&](const Call &call) { return call.arguments.value(0) == firstArgument; });
}

qsizetype FakeProcessRunner::imageCalls() const {
    const std::lock_guard lock(m_mutex);
    return std::count_if(m_calls.begin(), m_calls.end(),
                         [](const Call &call) { return call.arguments.contains(QStringLiteral("--export-image")); });
}

QByteArray pngOfSize(QSize size, QColor color) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

ProcessResult FakeIctool::operator()(const FakeProcessRunner::Call &call) const {
    if (call.arguments == QStringList{QStringLiteral("--version")})
        return ProcessResult{versionStatus, versionOutput, {}};
    const qsizetype output = call.arguments.indexOf(QStringLiteral("--output-file"));
    if (output >= 0 && !png.isEmpty()) {
        // If the option is the last argument, the path is empty, the open fails and nothing is
        // written.
        QFile file(call.arguments.value(output + 1));
        if (file.open(QIODevice::WriteOnly))
            file.write(png);
    }
    // The status does not depend on the write, so a run can leave a PNG and still report failure.
    return ProcessResult{imageStatus, {}, imageMessages};
}

} // namespace vorla::test
