#pragma once

#include "IconFormat/IconBundle.h"
#include "IconFormat/IconDocument.h"
#include "IconFormat/JSONWriter.h"

#include <ostream>

// Readable GoogleTest messages for the model: a document as its compact JSON (numbers that are not finite
// written as strings), a bundle as that plus the names and sizes of its files.
namespace vorla {

inline void PrintTo(const IconDocument &document, std::ostream *out) {
    *out << JSONWriter::write(document.toJSON(), {JSONWriter::Layout::compact, false, JSONWriter::NonFinite::asStrings})
                .toStdString();
}

inline void PrintTo(const IconBundle &bundle, std::ostream *out) {
    *out << "IconBundle{document: ";
    PrintTo(bundle.document, out);
    *out << ", assets: {";
    const char *separator = "";
    for (const auto &[name, bytes] : bundle.assets) {
        *out << separator << '"' << name.rawValue.toStdString() << "\": " << bytes.size() << " bytes";
        separator = ", ";
    }
    *out << "}, other files: {";
    separator = "";
    for (const auto &[path, bytes] : bundle.otherFiles) {
        *out << separator << '"' << path.toStdString() << "\": " << bytes.size() << " bytes";
        separator = ", ";
    }
    *out << "}}";
}

} // namespace vorla
