#include "App/Shell/ElementClipboard.h"
#include "App/Window/WindowActions.h"
#include "App/Window/WindowPaste.h"
#include "App/Window/WindowState.h"
#include "Editor/Operations/Renaming.h"
#include "Support/CountingMimeData.h"
#include "Support/EncodedImage.h"
#include "WindowFixtures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace vorla::test {
namespace {

const QByteArray svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30"><rect width="40" height="30"/></svg>)";

QByteArray png() { return encodedImage("PNG", QSize(8, 6)); }

void putOnClipboard(std::initializer_list<std::pair<QString, QByteArray>> formats, const QString &text = {}) {
    auto *mime = new QMimeData;
    for (const auto &[format, bytes] : formats)
        mime->setData(format, bytes);
    if (!text.isNull())
        mime->setText(text);
    QGuiApplication::clipboard()->setMimeData(mime);
}

// A window's state and its paste, with the pool's work done by `workers`.
struct PasteWindow {
    std::unique_ptr<AppServices> services = servicesWithoutTools();
    IconFileDocument document;
    std::unique_ptr<WindowState> state;
    WindowActions actions;
    WindowPaste paste;
    int canvasHandovers = 0;

    explicit PasteWindow(WindowPaste::Workers workers = WindowPaste::pool(), EditorDocument editor = threeGroups())
        : document(std::move(editor)),
          state(std::make_unique<WindowState>(&document, services.get(), nullptr, std::make_unique<FakeTimer>())),
          actions(*state), paste(*state, std::move(workers)) {
        paste.showOnCanvas = [this] { ++canvasHandovers; };
    }
    const EditorDocument &editor() { return document.editor(); }
    QUndoStack &undo() { return *document.undoStack(); }
    QString message() const { return state->message() ? state->message()->text : QString(); }
    // Pastes and lets the pool and the queued answers run until the paste has ended one way or the other.
    void pasteAndWait() {
        const int entries = undo().count();
        paste.paste();
        EXPECT_TRUE(QTest::qWaitFor([&] { return state->message() || undo().count() != entries; }));
    }
};

// What the user hears for each kind of clipboard content that cannot be pasted; nothing changes in any case.
TEST(WindowPaste, EachUnpastableClipboardHasItsMessage) {
    const EditorDocument source = threeGroups();
    const ElementClip copied = *clip(source, {layerAt(source, 0, 0)});
    QByteArray unsafe = copied.jsonData();
    unsafe.replace(copied.assets.begin()->first.toUtf8(), "../escape.svg");
    const QString elements = QString::fromLatin1(ElementClipboard::mimeType);

    const struct {
        const char *situation;
        std::function<void()> fill;
        const char *message;
    } cases[] = {
        {"plain text", [] { putOnClipboard({}, QStringLiteral("a shopping list")); },
         "The clipboard has no SVG or PNG to paste."},
        {"nothing at all", [] { putOnClipboard({}); }, "The clipboard has no SVG or PNG to paste."},
        {"a JPEG only", [] { putOnClipboard({{QStringLiteral("image/jpeg"), "\xff\xd8\xff"}}); },
         "The clipboard has no SVG or PNG to paste."},
        {"text that looks like SVG but has no size",
         [] { putOnClipboard({}, QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg"><rect/></svg>)")); },
         "This SVG can't be drawn. It needs a width and height."},
        {"text that opens like SVG and is not",
         [] { putOnClipboard({}, QStringLiteral("<svg this is not xml")); },
         "This SVG can't be drawn. It needs a width and height."},
        {"an SVG far too large to draw",
         [] {
             putOnClipboard({{QStringLiteral("image/svg+xml"),
                              R"(<svg xmlns="http://www.w3.org/2000/svg" width="9e9" height="9e9"/>)"}});
         },
         "This SVG can't be drawn. It needs a width and height."},
        {"a truncated PNG", [] { putOnClipboard({{QStringLiteral("image/png"), png().left(40)}}); },
         "This image can't be read."},
        {"a clip of broken JSON", [elements] { putOnClipboard({{elements, "{\"parts\": ["}}); },
         "What was copied can't be pasted here."},
        {"a clip naming a file outside the bundle",
         [elements, unsafe] { putOnClipboard({{elements, unsafe}}); },
         "What was copied can't be pasted here."},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.situation);
        PasteWindow window;
        const EditorDocument before = window.editor();
        const Selection selection = window.state->selection();
        row.fill();
        window.pasteAndWait();
        EXPECT_EQ(window.message(), QString::fromLatin1(row.message));
        EXPECT_EQ(window.undo().count(), 0);
        EXPECT_EQ(window.editor(), before);
        EXPECT_EQ(window.state->selection(), selection);
        EXPECT_EQ(window.canvasHandovers, 0);
    }
}

// A clipboard owner that does not answer is asked once for its types and once at most for data, and the paste then
// ends with its message: the window waits for one time-out at most. Data that cannot be read at all ends it too.
TEST(WindowPaste, AClipboardOwnerThatDoesNotAnswerIsAskedOnceAtMost) {
    const QString svgType = QStringLiteral("image/svg+xml"), pngType = QStringLiteral("image/png");
    const QString elements = QString::fromLatin1(ElementClipboard::mimeType);
    const struct {
        const char *situation;
        QList<std::pair<QString, QByteArray>> offered;
        CountingMimeData::Answers answers;
        const char *message;
    } cases[] = {
        {"no answer to the list of types", {{svgType, svg}}, {{}, false}, "The clipboard has no SVG or PNG to paste."},
        {"SVG listed and not answered, PNG listed too",
         {{svgType, svg}, {pngType, png()}},
         {{svgType}},
         "The clipboard has no SVG or PNG to paste."},
        {"text listed and not answered, PNG listed too",
         {{QStringLiteral("text/plain"), svg}, {pngType, png()}},
         {{QStringLiteral("text/plain")}},
         "The clipboard has no SVG or PNG to paste."},
        {"SVG too large for memory", {{svgType, svg}}, {{}, true, true}, "The clipboard has no SVG or PNG to paste."},
        {"a clip listed and not answered", {{elements, "{}"}}, {{elements}}, "What was copied can't be pasted here."},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.situation);
        PasteWindow window;
        auto *mime = new CountingMimeData;
        for (const auto &[type, bytes] : row.offered)
            mime->setData(type, bytes);
        mime->answers = row.answers;
        mime->putOnClipboard();
        window.pasteAndWait();
        EXPECT_EQ(window.message(), QString::fromLatin1(row.message));
        EXPECT_EQ(window.undo().count(), 0);
        EXPECT_EQ(mime->typeLists, 1);
        EXPECT_LE(mime->asked.size(), 1) << mime->asked.join(", ").toStdString();
    }
}

TEST(WindowPaste, ArtworkBecomesOneSelectedLayerThatOneUndoTakesAway) {
    const struct {
        const char *situation;
        std::function<void()> fill;
        QSizeF size;
    } cases[] = {
        {"SVG data", [] { putOnClipboard({{QStringLiteral("image/svg+xml"), svg}}); }, {40, 30}},
        {"SVG text", [] { putOnClipboard({}, QString::fromUtf8(svg)); }, {40, 30}},
        {"PNG data", [] { putOnClipboard({{QStringLiteral("image/png"), png()}}); }, {8, 6}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.situation);
        PasteWindow window;
        const EditorDocument before = window.editor();
        window.state->setSelection(Selection(layerAt(before, 1, 0)));
        row.fill();
        window.pasteAndWait();
        EXPECT_FALSE(window.state->message());
        ASSERT_EQ(window.undo().count(), 1);
        EXPECT_EQ(window.undo().undoText(), "Paste");
        const std::optional<ElementID> pasted = window.state->selection().single();
        ASSERT_TRUE(pasted && pasted->kind() == ElementID::Kind::layer);
        EXPECT_FALSE(before.layer(*pasted->layerID()));
        // Into the selected layer's group.
        EXPECT_EQ(placeOf(window.editor(), *pasted->layerID())->first, 1);
        EXPECT_EQ(window.canvasHandovers, 1);
        window.undo().undo();
        EXPECT_EQ(window.editor(), before);
    }
}

// Why a picture was refused stays until closed, but not past a paste that then succeeds: its words would say that
// the picture on the canvas could not be used.
TEST(WindowPaste, APictureRefusedStaysUntilAPasteSucceeds) {
    PasteWindow window;
    putOnClipboard({{QStringLiteral("image/png"), png().left(40)}});
    window.pasteAndWait();
    ASSERT_TRUE(window.state->message());
    EXPECT_EQ(window.message(), "This image can't be read.");
    EXPECT_TRUE(window.state->message()->lasting);

    putOnClipboard({{QStringLiteral("image/svg+xml"), svg}});
    window.paste.paste();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.undo().count() == 1; }));
    EXPECT_FALSE(window.state->message());

    // A passing note is no refusal: a paste leaves it to its own time.
    window.state->post(QStringLiteral("Saved."));
    window.paste.paste();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.undo().count() == 2; }));
    EXPECT_EQ(window.message(), "Saved.");
}

// What is saved must open again: artwork that would take the bundle past the most it may hold is refused with the
// reason, and nothing changes, the selection included.
TEST(WindowPaste, ArtworkThatWouldPassTheBundlesLimitIsRefusedWithItsReason) {
    const QByteArray large(qsizetype(TreeLimits::largestFile), 'v');
    PasteWindow window(WindowPaste::pool(), nearlyFullDocument(large, 16));
    const EditorDocument before = window.editor();
    const Selection selected(layerAt(before, 1, 0));
    window.state->setSelection(selected);
    putOnClipboard({{QStringLiteral("image/svg+xml"), svg}});
    window.pasteAndWait();
    EXPECT_EQ(window.message(), "This can't be added: the icon's files would come to more than 512 MB, the most they "
                                "may have together.");
    EXPECT_EQ(window.undo().count(), 0);
    EXPECT_EQ(window.editor(), before);
    EXPECT_EQ(window.state->selection(), selected);
    EXPECT_EQ(window.canvasHandovers, 0);
}

// The clip's command comes from the pool built on a snapshot: it is used while document and selection are as they
// were, and built again on the spot when either changed meanwhile.
TEST(WindowPaste, AClipCommandBuiltOnAnOutdatedSnapshotIsBuiltAgain) {
    enum class Meanwhile { nothing, documentEdited, selectionChanged };
    for (Meanwhile meanwhile : {Meanwhile::nothing, Meanwhile::documentEdited, Meanwhile::selectionChanged}) {
        SCOPED_TRACE(int(meanwhile));
        auto promise = std::make_shared<QPromise<std::optional<PastedElements>>>();
        std::optional<EditorDocument> snapshot;
        WindowPaste::Workers workers = WindowPaste::pool();
        workers.buildClip = [&](const EditorDocument &document, const ElementClip &, const Selection &) {
            snapshot = document;
            promise->start();
            return promise->future();
        };
        PasteWindow window(std::move(workers));
        const ElementID a = layerAt(window.editor(), 0, 0);
        const ElementID other = layerAt(window.editor(), 1, 0);
        window.state->setSelection(Selection(a));
        window.actions.copy({a});
        window.paste.paste();
        ASSERT_TRUE(QTest::qWaitFor([&] { return snapshot.has_value(); }));

        if (meanwhile == Meanwhile::documentEdited)
            window.state->editing().perform(renameCommand(window.editor(), other, QStringLiteral("Edited")),
                                            QStringLiteral("Rename Layer"));
        if (meanwhile == Meanwhile::selectionChanged)
            window.state->setSelection(Selection(other));
        const int entries = window.undo().count();
        // What the pool answers is recognisable: it renames instead of pasting.
        promise->addResult(PastedElements{*renameCommand(*snapshot, a, QStringLiteral("From the pool")), {a}});
        promise->finish();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.undo().count() != entries; }));

        EXPECT_EQ(window.undo().undoText(), "Paste");
        const bool fromPool = window.editor().displayName(a) == QStringLiteral("From the pool");
        EXPECT_EQ(fromPool, meanwhile == Meanwhile::nothing);
        if (meanwhile != Meanwhile::nothing) {
            const std::optional<ElementID> pasted = window.state->selection().single();
            ASSERT_TRUE(pasted);
            EXPECT_NE(*pasted, a);
            EXPECT_TRUE(window.editor().layer(*pasted->layerID()));
        }
        EXPECT_EQ(window.canvasHandovers, 1);
    }
}

TEST(WindowPaste, CopiedElementsWinOverTheArtworkTheCopyAlsoOffersAndAreSelectedInOrder) {
    PasteWindow window;
    const ElementID group = groupAt(window.editor(), 1);
    const ElementID layer = layerAt(window.editor(), 0, 0);
    // Pasted at once, while the clip is still being encoded: the single artwork on the clipboard must not win.
    window.actions.copy({layer, group});
    window.pasteAndWait();
    ASSERT_EQ(window.undo().count(), 1);
    EXPECT_EQ(window.undo().undoText(), "Paste");
    const QList<ElementID> selected = window.state->selection().elements;
    const EditorDocument source = threeGroups();
    const QList<ElementID> order =
        pasteCommand(source, *clip(source, {layerAt(source, 0, 0), groupAt(source, 1)}), Selection())->pasted;
    ASSERT_EQ(selected.size(), order.size());
    for (qsizetype index = 0; index < order.size(); ++index)
        EXPECT_EQ(selected[index].kind(), order[index].kind());
    EXPECT_FALSE(selected.contains(layer) || selected.contains(group));
}

} // namespace
} // namespace vorla::test
