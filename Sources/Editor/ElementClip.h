#pragma once

#include "Editor/Reference.h"
#include "IconFormat/IconGroup.h"
#include "IconFormat/JSONValue.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <map>
#include <optional>

namespace vorla {

// Copied groups, layers and reference images, self-contained so that they paste into this or another document:
// the artwork files the copied layers show and the pictures of the references travel with them. Identities
// never enter a clip; a paste makes fresh ones.
//
// A clip read from the clipboard is outside input: reading checks only its shape, and nothing of it may reach
// a bundle before hasSafeFileNames() has passed.
struct ElementClip {
    // One group of the source document.
    struct Part {
        // When whole, the group unchanged; otherwise the group with its own properties but only the copied
        // layers, in their order.
        IconGroup group;
        // Whether the group itself was copied (it pastes as a new group) rather than some of its layers.
        bool isWhole = false;

        friend bool operator==(const Part &, const Part &) = default;
    };

    struct CopiedReference {
        Reference reference;
        // The bytes of the picture file the reference names.
        QByteArray image;

        friend bool operator==(const CopiedReference &, const CopiedReference &) = default;
    };

    struct Artwork {
        QString name;
        QByteArray data;

        friend bool operator==(const Artwork &, const Artwork &) = default;
    };

    // Front first.
    QList<Part> parts;
    // Asset file name to the file's bytes.
    std::map<QString, QByteArray> assets;
    // In the source document's order of references.
    QList<CopiedReference> references;

    // No parts and no references; stray assets do not count.
    bool isEmpty() const;

    // Every asset key, every reference's image name and every asset name a layer shows passes isPlainFileName.
    bool hasSafeFileNames() const;

    // Whether the text may name a file directly inside a bundle folder: not empty, at most 255 bytes of UTF-8,
    // not starting with ".", without NUL, "/", ":" or any line break (U+000A to U+000D, U+0085, U+2028,
    // U+2029), and valid UTF-16, so that the name written is the name given.
    static bool isPlainFileName(const QString &name);

    // The only asset, when the clip is exactly one copied layer (one part, not whole, one layer, one asset, no
    // references): what other applications are offered as a plain file.
    std::optional<Artwork> singleArtwork() const;

    // The clip as JSON: {"parts": [{"group": <group as in icon.json>, "isWhole": bool}], "assets": {name:
    // base64}, "references": [{"reference": <reference>, "image": base64}]}; all three keys always written,
    // bytes as standard base64 without line breaks. Throws EncodingError for a reference frame or value
    // that is not finite.
    QByteArray jsonData() const;
    JSONValue toJSON() const;

    // Every key required and of its type, every base64 text well formed and padded; anything else throws
    // DecodingError and nothing of the clip is read.
    static ElementClip fromJsonData(const QByteArray &bytes);
    static ElementClip fromJSON(const JSONValue &json);

    friend bool operator==(const ElementClip &, const ElementClip &) = default;
};

} // namespace vorla
