#pragma once

#include "Editor/EditorDocument.h"
#include "Editor/ElementID.h"
#include "IconFormat/IconBundle.h"

#include <QList>

#include <optional>

namespace vorla {

// The last solo view of a window's document: asked again with the same document and elements, it gives the
// view it made before instead of soloing again. One entry; the element lists are compared before the
// documents, which cost more.
class SoloCache {
public:
    // The document with only the given groups and layers showing.
    const EditorDocument &view(const EditorDocument &document, const QList<ElementID> &soloing);
    // The whole document's bundle when `viewBundle` is the last solo view's; the canvas settles on the view while
    // the thumbnails wait for the document.
    std::optional<IconBundle> documentOf(const IconBundle &viewBundle) const;
    // How many views were made, for the window's instrumentation.
    int builds() const { return m_builds; }

private:
    struct Entry {
        QList<ElementID> soloing;
        EditorDocument document;
        EditorDocument view;
    };
    std::optional<Entry> m_entry;
    int m_builds = 0;
};

} // namespace vorla
