/*
 * Exercises copying and pasting of elements through the real application clipboard. A write
 * finishes later, from the event loop, so the tests look at the clipboard both right after write()
 * and once writeFinished has come. In between, plain artwork may already be offered and a read has
 * to wait for the clip, unless something else has been copied.
 */
#include "App/Shell/ClipboardOffer.h"
#include "App/Shell/ElementClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vorla;

namespace {

const QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>)";

// One copied layer showing `asset`, or two when `twoLayers`.
ElementClip clipOf(const QString &asset, bool twoLayers = false) {
    ElementClip clip;
    IconGroup group;
    IconLayer layer;
    layer.name = QStringLiteral("Layer");
    layer.imageName = Specializable<AssetName>::plain(AssetName(asset));
    group.layers = {layer};
    if (twoLayers)
        group.layers.append(layer);
    clip.parts = {ElementClip::Part{group, false}};
    // The bytes are SVG whatever the asset is called, so a format offered for "A.PNG" can only
    // come from its extension.
    clip.assets = {{asset, svg}};
    return clip;
}

std::optional<ElementClip> readBack(ElementClipboard &clipboard) {
    // The outer optional tells whether the callback has run, the inner one whether it brought a
    // clip. With a single optional, a read that finds nothing would look like one still under way,
    // and the loop would go on forever.
    std::optional<std::optional<ElementClip>> result;
    QObject context;
    clipboard.read(&context, [&](std::optional<ElementClip> clip) { result = std::move(clip); });
    while (!result)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return *result;
}

class Clipboard : public testing::Test {
protected:
    // The clipboard is shared by the whole process, so what one test leaves there would reach the
    // next.
    void SetUp() override { QGuiApplication::clipboard()->clear(); }
    void waitForTheWrite() {
        // The spy sees only signals sent after it is made, so call this while the write is still
        // pending, before events are processed.
        QSignalSpy finished(&m_clipboard, &ElementClipboard::writeFinished);
        ASSERT_TRUE(finished.wait());
    }
    // Fetched anew on each call, because the object is replaced whenever the clipboard's contents
    // change.
    const QMimeData *contents() const { return QGuiApplication::clipboard()->mimeData(); }
    bool hasClip() const { return m_clipboard.hasClip(ClipboardOffer(contents())); }

    ElementClipboard m_clipboard{QGuiApplication::clipboard()};
};

TEST_F(Clipboard, ASingleArtworkGoesOnAtOnceByItsExtension) {
    const struct {
        const char *asset;
        const char *format;
    } cases[] = {{"a.svg", "image/svg+xml"}, {"A.PNG", "image/png"}, {"b.jpeg", nullptr}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.asset);
        m_clipboard.write(clipOf(QString::fromLatin1(row.asset)));
        // The clip's own format isn't there yet, but hasClip() already answers true for the
        // pending write, even for "b.jpeg", which offers no format at all.
        EXPECT_FALSE(contents()->hasFormat(ElementClipboard::mimeType));
        EXPECT_TRUE(hasClip());
        if (row.format) {
            EXPECT_EQ(contents()->formats(), QStringList{QString::fromLatin1(row.format)});
        } else {
            EXPECT_TRUE(contents()->formats().isEmpty());
        }
        waitForTheWrite();
        EXPECT_TRUE(contents()->hasFormat(ElementClipboard::mimeType));
        if (row.format) {
            EXPECT_EQ(contents()->data(QString::fromLatin1(row.format)), svg);
        }
    }
}

TEST_F(Clipboard, TwoLayersPutNoPlainArtwork) {
    m_clipboard.write(clipOf("a.svg", true));
    // Plain artwork is offered for a single layer only. With two, nothing shows until the full
    // clip is written.
    EXPECT_TRUE(contents()->formats().isEmpty());
    EXPECT_EQ(readBack(m_clipboard), clipOf("a.svg", true));
}

TEST_F(Clipboard, AReadRightAfterTheWriteWaitsForIt) {
    m_clipboard.write(clipOf("a.svg"));
    EXPECT_EQ(readBack(m_clipboard), clipOf("a.svg"));
    EXPECT_TRUE(hasClip());
}

TEST_F(Clipboard, SomethingCopiedMeanwhileKeepsTheClipOff) {
    m_clipboard.write(clipOf("a.svg"));
    QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
    EXPECT_FALSE(hasClip());
    EXPECT_EQ(readBack(m_clipboard), std::nullopt);
    // The overtaken write still reports that it finished, but must leave the newer text in place.
    waitForTheWrite();
    EXPECT_EQ(contents()->text(), "from elsewhere");
    EXPECT_FALSE(contents()->hasFormat(ElementClipboard::mimeType));
}

TEST_F(Clipboard, OfTwoQuickCopiesTheSecondStays) {
    m_clipboard.write(clipOf("first.svg"));
    m_clipboard.write(clipOf("second.svg"));
    EXPECT_EQ(readBack(m_clipboard), clipOf("second.svg"));
    // Gives leftovers of the first write a chance to run; the second read would show if they had
    // replaced the newer clip.
    QCoreApplication::processEvents();
    EXPECT_EQ(readBack(m_clipboard), clipOf("second.svg"));
}

TEST_F(Clipboard, DataThatDoesNotDecodeReadsAsNone) {
    // Three ways to fail: not JSON, JSON whose "parts" is a number, and 100000 nested arrays that
    // never close.
    for (const QByteArray &garbage : {QByteArray("not json"), QByteArray(R"({"parts": 3})"), QByteArray(100000, '[')}) {
        // No delete is needed, since setMimeData() hands ownership to the clipboard.
        auto *mime = new QMimeData;
        mime->setData(ElementClipboard::mimeType, garbage);
        QGuiApplication::clipboard()->setMimeData(mime);
        // hasClip() goes by the format on offer and doesn't decode the data, so only the read
        // finds out that it is unusable.
        EXPECT_TRUE(hasClip());
        EXPECT_EQ(readBack(m_clipboard), std::nullopt);
    }
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(hasClip());
}

} // namespace
