#pragma once

#include <QString>

namespace vorla::test {

// Small fixtures that live with the tests.
inline QString fixturePath(const QString &relative) {
    return QStringLiteral(VORLA_TEST_FIXTURES_DIR "/") + relative;
}

// Bundles made by other tools; read only, copy before writing.
inline QString realIconsPath(const QString &relative = {}) {
    return QStringLiteral(VORLA_REAL_ICONS_DIR "/") + relative;
}

// Small files that once crashed or stalled a reader or a drawing; read only.
inline QString hostilePath(const QString &relative) {
    return QStringLiteral(VORLA_HOSTILE_DIR "/") + relative;
}

} // namespace vorla::test
