// A bundle's other files through the sidecar reader and writer: read or kept read-only, never a crash; a readable
// sidecar writes without failing.
#include "FuzzInput.h"

#include "Editor/Sidecar.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace vorla;
    Sidecar::Files files;
    const auto collect = [&](auto &self, const FileWrapper &tree, const QString &prefix) -> void {
        for (const auto &[name, child] : tree.fileWrappers()) {
            if (child.isDirectory())
                self(self, child, prefix + name + u'/');
            else
                files[prefix + name] = child.regularFileContents();
        }
    };
    collect(collect, fuzz::treeOf(fuzz::bytesOf(data, size)), QString());
    const Sidecar sidecar(files);
    Sidecar::Files written;
    sidecar.write(written);
    return 0;
}
