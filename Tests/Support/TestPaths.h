#pragma once

#include <QString>

namespace vorla::test {

// Small fixtures that live with the tests.
QString fixturePath(const QString &relative);

// Bundles made by other tools; read only, copy before writing.
QString realIconsPath(const QString &relative = {});

// Small files that once crashed or stalled a reader or a drawing; read only.
QString hostilePath(const QString &relative);

} // namespace vorla::test
