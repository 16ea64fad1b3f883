#pragma once

#include "Editor/EditorDocument.h"
#include "Editor/EditorError.h"
#include "IconFormat/IconBundle.h"
#include "IconFormat/IconDocument.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <map>

namespace vorla::test {

// A document of "icon.json" text, asset files and other files of the bundle.
inline EditorDocument documentFrom(const QByteArray &iconJson, const std::map<AssetName, QByteArray> &assets = {},
                                   const std::map<QString, QByteArray> &otherFiles = {}) {
    return EditorDocument(IconBundle(IconDocument::fromJsonData(iconJson), assets, otherFiles));
}

inline IconColor srgbColor(double red, double green, double blue) {
    return IconColor::fromSpace(ColorSpace(ColorSpace::Kind::sRGB), {red, green, blue, 1});
}

// The command applies to the document; its inverse gives the document back exactly, and the inverse of that
// inverse gives the edited document again. Returns the edited document.
inline EditorDocument expectCommandLaw(const EditorDocument &document, const EditorCommand &command) {
    EditorDocument edited = document;
    EditorCommand inverse = EditorCommand::batch({});
    try {
        inverse = edited.apply(command);
    } catch (const EditorError &error) {
        ADD_FAILURE() << "the command was refused: " << error.what();
        return document;
    }
    EXPECT_FALSE(edited == document) << "the command changed nothing";
    EditorDocument restored = edited;
    const EditorCommand redo = restored.apply(inverse);
    EXPECT_TRUE(restored == document) << "the inverse did not restore the document";
    EditorDocument again = restored;
    again.apply(redo);
    EXPECT_TRUE(again == edited) << "the inverse of the inverse did not redo the edit";
    return edited;
}

} // namespace vorla::test
