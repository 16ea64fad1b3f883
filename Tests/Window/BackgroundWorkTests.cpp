#include "App/Canvas/CanvasWidget.h"
#include "App/Previews/AppearanceThumbnails.h"
#include "Support/LargePicture.h"
#include "Support/SilentTool.h"

#include "Rendering/IconRenderer.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vorla {
namespace {

using namespace std::chrono_literals;

// Longer than any frame, short enough for a failing run to end soon.
constexpr auto releaseBound = 15s;

// Qt's global pool as large as on a machine of two cores, for one test.
class TwoCoresOfQtsPool {
public:
    TwoCoresOfQtsPool() : m_threads(QThreadPool::globalInstance()->maxThreadCount()) {
        QThreadPool::globalInstance()->setMaxThreadCount(2);
    }
    ~TwoCoresOfQtsPool() { QThreadPool::globalInstance()->setMaxThreadCount(m_threads); }

private:
    int m_threads;
};

// Qt scales and blends large images in parts on its global pool and the painting thread waits for them: the editor's
// thumbnails, each waiting for the tool, must never be what those parts queue behind.
TEST(BackgroundWork, AFrameOfALargePictureEndsWhileTheThumbnailsWaitForASilentTool) {
    const TwoCoresOfQtsPool twoCores;
    const EditorDocument document = test::largePicture(2048);
    CanvasWidget canvas;
    canvas.resize(900, 700);
    canvas.show();
    canvas.update(document, {}, nullptr, Rendition::default_, Tint::standard());
    const LayerID picture = document.layerIDs()[0][0];
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const CanvasWidget::ItemLayer *layer = canvas.itemLayer(picture);
            return layer && !layer->contents.isNull();
        },
        20000))
        << "the picture's raster never came";

    QTemporaryDir scratch;
    auto tool = std::make_shared<test::SilentTool>();
    auto renderer = std::make_shared<IconRenderer>(QStringLiteral("/silent/ictool"), tool, scratch.path(), 8, 1 << 20);
    std::jthread release([tool](std::stop_token stop) { tool->openAfter(releaseBound, stop); });
    AppearanceThumbnails thumbnails;
    thumbnails.canvasGlassSettled(document.bundle());
    thumbnails.show(document.bundle(), 56, Tint::standard(), renderer);
    ASSERT_TRUE(tool->waitForARun(10000ms)) << "no render reached the tool";

    const QImage frame = canvas.grab().toImage();
    EXPECT_FALSE(tool->isOpen()) << "the frame waited for the thumbnails";
    EXPECT_FALSE(frame.isNull());

    tool->open();
    EXPECT_TRUE(QTest::qWaitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, 10000));
}

} // namespace
} // namespace vorla
