#include "Rendering/ProcessResult.h"

#include <QStringDecoder>
#include <QStringList>

namespace vorla {

QString ProcessResult::combinedText() const {
    QStringList parts;
    for (const QByteArray *bytes : {&output, &errorOutput}) {
        // QString::fromUtf8 drops a leading byte order mark; the tool's text is kept as it was written.
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        QString text = decoder(*bytes);
        if (!text.isEmpty())
            parts.append(text);
    }
    return parts.join(QLatin1Char('\n'));
}

size_t qHash(const ProcessResult &result, size_t seed) {
    return qHashMulti(seed, result.status, result.output, result.errorOutput);
}

} // namespace vorla
