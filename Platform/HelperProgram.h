#pragma once

#include <QString>

namespace vorla {

// Where the editor's helper programs are: beside the running executable in the build, in the installed application's
// private folder (bin/../lib/vorla), else in the build folder that programs running from the build tree (tests,
// benchmarks) set, since their executables are not beside the helpers.
class HelperProgram {
public:
    // The helper named `name` for the running executable.
    static QString path(const QString &name);
    // The same for an executable in `executableFolder`: its `name`, else "../lib/vorla/<name>" from it, else the one in
    // the build folder when one is set, else the installed place even though the helper is missing there, so that a
    // failure to start it names where it was looked for.
    static QString path(const QString &name, const QString &executableFolder);
    // Where programs that run from the build tree find the helpers the build made. The editor sets none: an installed
    // program must not depend on where it was built.
    static void setBuildFolder(const QString &folder);
    static QString buildFolder();
};

} // namespace vorla
