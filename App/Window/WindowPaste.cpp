#include "App/Window/WindowPaste.h"

#include "App/Canvas/CanvasSignposter.h"
#include "App/Shell/AppServices.h"
#include "App/Shell/ClipboardOffer.h"
#include "App/Shell/ElementClipboard.h"
#include "App/Window/WindowState.h"
#include "Platform/WorkPool.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QtConcurrent>

namespace vorla {

namespace {

QString clipRefused() {
    return WindowPaste::tr("What was copied can't be pasted here.");
}

// Shared so that it travels with the work and ends on whichever path the paste takes.
std::shared_ptr<Signposter::Interval> pasteInterval() {
    return std::make_shared<Signposter::Interval>(CanvasSignposter::shared().beginInterval(QStringLiteral("Paste")));
}

} // namespace

WindowPaste::Workers WindowPaste::pool() {
    return {
        [](PastedArtwork::Kind kind, const QByteArray &bytes) {
            return QtConcurrent::run(&WorkPool::computing(),
                                     [kind, bytes] { return PasteboardArtwork::decode(kind, bytes); });
        },
        [](const EditorDocument &document, const ElementClip &clip, const Selection &selection) {
            return QtConcurrent::run(&WorkPool::computing(),
                                     [document, clip, selection] { return pasteCommand(document, clip, selection); });
        },
    };
}

WindowPaste::WindowPaste(WindowState &state, Workers workers) : m_state(state), m_workers(std::move(workers)) {}

void WindowPaste::paste() {
    // What another application copied may be more than can be read (too large for memory): then there is nothing
    // to paste, never the end of the editor.
    try {
        ClipboardOffer offer(QGuiApplication::clipboard()->mimeData());
        if (AppServices *services = m_state.services(); services && services->clipboard()->hasClip(offer))
            pasteClip();
        else
            pasteOfferedArtwork(offer);
    } catch (const std::exception &) {
        m_state.post(PasteboardArtwork::message({PasteboardArtwork::Failure::Case::nothingToPaste, {}}));
    }
}

void WindowPaste::pasteOfferedArtwork(ClipboardOffer &offer) {
    auto interval = pasteInterval();
    const std::optional<PasteboardArtwork::Found> found = PasteboardArtwork::read(offer);
    if (!found) {
        m_state.post(PasteboardArtwork::message({PasteboardArtwork::Failure::Case::nothingToPaste, {}}));
        return;
    }
    m_workers.decode(found->kind, found->bytes).then(m_context.get(), [this, interval](const Decoded &decoded) {
        // Why the picture was refused stays until read and closed.
        if (const auto *failure = std::get_if<PasteboardArtwork::Failure>(&decoded))
            m_state.postLasting(PasteboardArtwork::message(*failure));
        else
            pasteArtwork(std::get<PastedArtwork>(decoded));
    });
}

void WindowPaste::pasteArtwork(const PastedArtwork &artwork) {
    // Built on the document as it is now: the decode may have taken a while.
    const NewLayer inserted = pasteCommand(m_state.editor(), artwork, m_state.selection());
    if (!m_state.editing().perform(inserted.command, tr("Paste")))
        return;
    // A refusal of an earlier paste no longer holds.
    m_state.clearLastingMessage();
    m_state.setSelection(Selection(ElementID::layer(inserted.layer)));
    showOnCanvas();
}

void WindowPaste::pasteClip() {
    auto interval = pasteInterval();
    m_state.services()->clipboard()->read(m_context.get(), [this, interval](const std::optional<ElementClip> &clip) {
        if (!clip) {
            m_state.post(clipRefused());
            return;
        }
        const EditorDocument snapshot = m_state.editor();
        const Selection selection = m_state.selection();
        m_workers.buildClip(snapshot, *clip, selection)
            .then(m_context.get(),
                  [this, interval, snapshot, selection, clip = *clip](const std::optional<PastedElements> &built) {
                      // A command built for a document or selection that has changed since would paste into the past.
                      std::optional<PastedElements> pasted = built;
                      if (m_state.editor() != snapshot || m_state.selection() != selection)
                          pasted = pasteCommand(m_state.editor(), clip, m_state.selection());
                      if (!pasted) {
                          m_state.post(clipRefused());
                          return;
                      }
                      if (!m_state.editing().perform(pasted->command, tr("Paste")))
                          return;
                      m_state.clearLastingMessage();
                      m_state.setSelection(Selection(pasted->pasted, m_state.editor()));
                      showOnCanvas();
                  });
    });
}

} // namespace vorla
