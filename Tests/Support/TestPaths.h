#pragma once

#include <QString>

#include <string>

namespace vorla::test {

// Small fixtures that live with the tests.
QString fixturePath(const QString &relative);

// Bundles made by other tools; read only, copy before writing.
QString realIconsPath(const QString &relative = {});

// Small files that once crashed or stalled a reader or a drawing; read only.
QString hostilePath(const QString &relative);

// The real bundles and hostile files are shared fixtures outside the repository (Tests/CMakeLists.txt): why they
// are not on this machine, for GTEST_SKIP; empty when they are.
std::string missingSharedFixtures();

} // namespace vorla::test

// Skips the test, saying why, where the shared fixtures are not on this machine. First in a test that reads them.
#define VORLA_SKIP_WITHOUT_SHARED_FIXTURES()                                                                           \
    if (const std::string missing = ::vorla::test::missingSharedFixtures(); !missing.empty())                          \
    GTEST_SKIP() << missing
