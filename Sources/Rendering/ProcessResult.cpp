#include "Rendering/ProcessResult.h"

#include <QStringList>

namespace vorla {

QString ProcessResult::combinedText() const {
    QStringList parts;
    for (const QByteArray *bytes : {&output, &errorOutput}) {
        QString text = QString::fromUtf8(*bytes);
        if (!text.isEmpty())
            parts.append(text);
    }
    return parts.join(QLatin1Char('\n'));
}

size_t qHash(const ProcessResult &result, size_t seed) {
    return qHashMulti(seed, result.status, result.output, result.errorOutput);
}

} // namespace vorla
