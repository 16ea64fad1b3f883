#pragma once

#include "App/Shell/PasteboardArtwork.h"
#include "Editor/EditorDocument.h"
#include "Editor/ElementClip.h"
#include "Editor/Operations/ClipAndPaste.h"
#include "Editor/Selection.h"

#include <QCoreApplication>
#include <QFuture>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace vorla {

class ClipboardOffer;
class WindowState;

// Paste into a document window: the elements copied in the application when the clipboard holds them (or a copy
// of ours is still being written), else SVG or PNG artwork from another application as a new layer. The call
// returns at once; decoding and building a clip's command run on the pool, and what comes back is used on the
// GUI thread only while this object lives. Each failure posts its message to the window's banner and changes
// nothing.
class WindowPaste {
    Q_DECLARE_TR_FUNCTIONS(WindowPaste)

public:
    using Decoded = std::variant<PastedArtwork, PasteboardArtwork::Failure>;
    // The background work, on the pool unless a test answers it itself.
    struct Workers {
        std::function<QFuture<Decoded>(PastedArtwork::Kind, const QByteArray &)> decode;
        std::function<QFuture<std::optional<PastedElements>>(const EditorDocument &, const ElementClip &,
                                                             const Selection &)>
            buildClip;
    };

    explicit WindowPaste(WindowState &state, Workers workers = pool());

    // Called after a paste selected what it put in, so the canvas shows it in the same turn.
    std::function<void()> showOnCanvas = [] {};

    void paste();

    static Workers pool();

private:
    void pasteClip();
    void pasteOfferedArtwork(ClipboardOffer &offer);
    void pasteArtwork(const PastedArtwork &artwork);

    WindowState &m_state;
    Workers m_workers;
    // Answers of the pool and the clipboard come back only while this lives.
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
};

} // namespace vorla
