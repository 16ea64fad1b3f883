#pragma once

#include "Editor/PastedArtwork.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>
#include <variant>

namespace vorla {

class ClipboardOffer;

// SVG or PNG artwork that another application put on the clipboard, for Paste.
class PasteboardArtwork {
public:
    struct Found {
        PastedArtwork::Kind kind;
        QByteArray bytes;
    };

    struct Failure {
        enum class Case { unreadable, nothingToPaste, tooLarge };
        Case which = Case::nothingToPaste;
        // Of the artwork that could not be used.
        PastedArtwork::Kind kind = PastedArtwork::Kind::svg;
        // Of a picture too large: its pixels, or the size of a file too large to read (else 0).
        QSize pixels = {};
        qint64 fileBytes = 0;
        friend bool operator==(const Failure &, const Failure &) = default;
    };

    // SVG data first, then plain text that reads as SVG, then PNG data; none when there is none of them.
    // GUI thread: it reads the clipboard.
    static std::optional<Found> read(ClipboardOffer &offer);
    // Measures the artwork and checks that it draws. Blocking: worker threads only.
    static std::variant<PastedArtwork, Failure> decode(PastedArtwork::Kind kind, const QByteArray &bytes);
    // What the window tells the user for a failure.
    static QString message(const Failure &failure);

    // Whether text is SVG: its first 512 characters, trimmed, begin with "<svg", or with "<?xml" and hold
    // "<svg" somewhere.
    static bool isSVGText(const QString &text);
    // The UTF-8 bytes of the whole plain text on the clipboard when it reads as SVG; none otherwise.
    static std::optional<QByteArray> svgText(ClipboardOffer &offer);
};

} // namespace vorla
