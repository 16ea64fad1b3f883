#include "App/Previews/AppearanceThumbnails.h"

#include "Support/FakeTimer.h"
#include "Support/FakeToolSearch.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPromise>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include <malloc.h>

namespace vorla {
namespace {

using test::FakeTimer;

// Renders that finish only when the test finishes them, each remembering what it was asked for.
class FakeRenders {
public:
    struct Render {
        IconBundle bundle;
        RenderRequest request;
        std::stop_token stop;
        std::shared_ptr<QPromise<AppearanceThumbnails::Rendered>> promise;
    };

    AppearanceThumbnails::Launcher launcher() {
        return [this](const IconBundle &bundle, const RenderRequest &request, const std::shared_ptr<IconRenderer> &,
                      std::stop_token stop) {
            auto promise = std::make_shared<QPromise<AppearanceThumbnails::Rendered>>();
            promise->start();
            m_renders.push_back({bundle, request, stop, promise});
            return promise->future();
        };
    }

    std::vector<Render> &all() { return m_renders; }
    // Renditions of the renders started so far, in start order.
    QList<Rendition> started() const {
        QList<Rendition> list;
        for (const Render &render : m_renders)
            list.append(render.request.rendition());
        return list;
    }
    int running() const {
        return int(std::count_if(m_renders.begin(), m_renders.end(),
                                 [](const Render &r) { return !r.promise->future().isFinished(); }));
    }

    // Finishes render `index` with an image, or with none and the error given (of the tool's time limit or not),
    // and lets the GUI thread take the result.
    void finish(std::size_t index, std::optional<QImage> image, const QString &error = {}, bool timeFailure = false) {
        m_renders.at(index).promise->addResult(AppearanceThumbnails::Rendered{std::move(image), error, timeFailure});
        m_renders.at(index).promise->finish();
        QCoreApplication::sendPostedEvents();
    }
    // Finishes every running render in start order, each with a one-pixel image of its own colour.
    void finishAll(QRgb colour = qRgb(0, 128, 0)) {
        for (std::size_t i = 0; i < m_renders.size(); ++i) {
            if (!m_renders[i].promise->future().isFinished())
                finish(i, pixel(colour));
        }
    }

    static QImage pixel(QRgb colour) {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.fill(colour);
        return image;
    }

private:
    std::vector<Render> m_renders;
};

IconBundle bundleNamed(const char *name) {
    return IconBundle(IconDocument::blank(), {}, {{QStringLiteral("note.txt"), QByteArray(name)}});
}

const QList<Rendition> allInOrder = {Rendition::default_,  Rendition::dark,        Rendition::clearLight,
                                     Rendition::clearDark, Rendition::tintedLight, Rendition::tintedDark};

class AppearanceThumbnailsTest : public testing::Test {
protected:
    AppearanceThumbnailsTest() {
        auto timer = std::make_unique<FakeTimer>();
        m_timer = timer->state();
        m_store = std::make_unique<AppearanceThumbnails>(m_renders.launcher(), std::move(timer));
    }

    void show(const IconBundle &bundle, double hue = 0.75) { m_store->show(bundle, 56, Tint(hue, 0.5), m_renderer); }
    void elapse() { FakeTimer::elapse(*m_timer); }

    FakeRenders m_renders;
    std::shared_ptr<FakeTimer::State> m_timer;
    std::shared_ptr<IconRenderer> m_renderer =
        std::make_shared<IconRenderer>(QStringLiteral("/nonexistent/ictool"), nullptr, QString(), 1, 1);
    std::unique_ptr<AppearanceThumbnails> m_store;
    const IconBundle m_a = bundleNamed("a");
    const IconBundle m_b = bundleNamed("b");
};

TEST_F(AppearanceThumbnailsTest, RequestsAreSixInRenditionOrderWithTheTintOnlyOnTheTintedTwo) {
    const QList<RenderRequest> requests = AppearanceThumbnails::requests(56, Tint(0.3, 0.5));
    ASSERT_EQ(requests.size(), 6);
    for (qsizetype i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(requests[i].rendition().title().toStdString());
        EXPECT_EQ(requests[i].rendition(), allInOrder[i]);
        EXPECT_EQ(requests[i].size(), 56);
        EXPECT_EQ(requests[i].scale(), 1);
        EXPECT_EQ(requests[i].tint().has_value(), requests[i].rendition().isTinted());
    }
}

TEST_F(AppearanceThumbnailsTest, AFirstRequestWaitsForTheCanvasOrOneSecond) {
    show(m_a);
    EXPECT_TRUE(m_store->isWaiting());
    EXPECT_EQ(m_timer->interval, std::chrono::milliseconds(1000));
    EXPECT_TRUE(m_renders.started().isEmpty());
    elapse();
    EXPECT_EQ(m_renders.started(), allInOrder.mid(0, 3));
}

TEST_F(AppearanceThumbnailsTest, TheSettledCanvasStartsTheWaitingPassAtOnce) {
    show(m_a);
    m_store->canvasGlassSettled(m_a);
    EXPECT_FALSE(m_store->isWaiting());
    EXPECT_EQ(m_renders.started().size(), 3);
}

TEST_F(AppearanceThumbnailsTest, ASettleOnAnotherBundleOnlyRecordsIt) {
    show(m_a);
    m_store->canvasGlassSettled(m_b);
    EXPECT_TRUE(m_store->isWaiting());
    EXPECT_TRUE(m_renders.started().isEmpty());
    // Already settled on what is asked next: no wait at all.
    show(m_b);
    EXPECT_FALSE(m_store->isWaiting());
    EXPECT_EQ(m_renders.started().size(), 3);
    EXPECT_EQ(m_renders.all().front().bundle, m_b);
}

TEST_F(AppearanceThumbnailsTest, ASettleWithNoWaitPendingStartsNothing) {
    show(m_a);
    elapse();
    m_store->canvasGlassSettled(m_a);
    EXPECT_EQ(m_renders.started().size(), 3);
    m_renders.finishAll();
    EXPECT_EQ(m_renders.started().size(), 6);
    m_store->canvasGlassSettled(m_a);
    EXPECT_EQ(m_renders.started().size(), 6);
}

TEST_F(AppearanceThumbnailsTest, AtMostThreeRendersRunAndTheyStartInListOrder) {
    show(m_a);
    elapse();
    EXPECT_EQ(m_renders.running(), 3);
    // The second finishes first: the fourth starts in its place.
    m_renders.finish(1, FakeRenders::pixel(qRgb(1, 1, 1)));
    EXPECT_EQ(m_renders.running(), 3);
    EXPECT_EQ(m_renders.started(), allInOrder.mid(0, 4));
    m_renders.finish(0, FakeRenders::pixel(qRgb(0, 0, 0)));
    m_renders.finish(3, std::nullopt);
    EXPECT_EQ(m_renders.started(), allInOrder);
    EXPECT_EQ(m_renders.running(), 3);
    m_renders.finishAll();
    EXPECT_FALSE(m_store->isRendering());
    EXPECT_EQ(m_store->images().size(), 5) << "the failed clear dark render stored nothing";
    EXPECT_EQ(m_store->images().value(Rendition::dark).pixel(0, 0), qRgb(1, 1, 1));
    EXPECT_FALSE(m_store->images().contains(Rendition::clearDark));
}

TEST_F(AppearanceThumbnailsTest, AFailedRenderKeepsTheOldImageAndThePassStillCounts) {
    show(m_a);
    elapse();
    m_renders.finishAll(qRgb(10, 10, 10));
    show(m_a, 0.25);
    elapse();
    for (std::size_t i = 6; i < 12; ++i) {
        m_renders.finish(i, std::nullopt);
    }
    EXPECT_EQ(m_store->images().size(), 6);
    EXPECT_EQ(m_store->images().value(Rendition::tintedDark).pixel(0, 0), qRgb(10, 10, 10));
    EXPECT_FALSE(m_store->isRendering());
    // The failed set was recorded as rendered: asking for it again starts nothing.
    show(m_a);
    show(m_a, 0.25);
    EXPECT_FALSE(m_store->isWaiting());
    EXPECT_EQ(m_renders.all().size(), 12u);
}

// A failure keeps the placeholder, which alone tells nothing: its error stays told until a render succeeds. A render
// stopped or an image that does not decode has no error to tell.
TEST_F(AppearanceThumbnailsTest, AFailedRendersErrorIsToldOnceUntilARenderSucceeds) {
    QSignalSpy told(m_store.get(), &AppearanceThumbnails::errorChanged);
    show(m_a);
    elapse();
    m_renders.finish(0, std::nullopt);
    EXPECT_EQ(m_store->error(), "");
    m_renders.finish(1, std::nullopt, QStringLiteral("No space left"));
    m_renders.finish(2, std::nullopt, QStringLiteral("No space left"));
    EXPECT_EQ(m_store->error(), "No space left");
    EXPECT_EQ(told.count(), 1);
    m_renders.finish(3, std::nullopt, QStringLiteral("Broken"));
    EXPECT_EQ(m_store->error(), "Broken");
    m_renders.finish(4, std::nullopt);
    EXPECT_EQ(m_store->error(), "Broken") << "a render with nothing to tell leaves the error";
    m_renders.finish(5, FakeRenders::pixel(qRgb(2, 2, 2)));
    EXPECT_EQ(m_store->error(), "");
    EXPECT_EQ(told.count(), 3);
    EXPECT_EQ(m_store->images().size(), 1);
}

// The renderer's own failure, as a full temporary folder gives it: no scratch copy of the bundle can be made (here
// the temporary folder is a plain file).
TEST(AppearanceThumbnailRenders, ARenderThatCannotWriteItsScratchCopyTellsTheSystemsReason) {
    QTemporaryDir folder;
    const QString notAFolder = folder.filePath(QStringLiteral("tmp"));
    QFile plain(notAFolder);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    auto runner = std::make_shared<test::FakeRunner>();
    auto renderer = std::make_shared<IconRenderer>(QStringLiteral("/fake/ictool"), runner, notAFolder, 8, 1 << 20);
    AppearanceThumbnails store;
    QSignalSpy told(&store, &AppearanceThumbnails::errorChanged);
    store.canvasGlassSettled(bundleNamed("a"));
    store.show(bundleNamed("a"), 56, Tint::standard(), renderer);
    ASSERT_TRUE(told.wait());
    EXPECT_EQ(store.error(),
              "The previews couldn't be rendered: the temporary folder can't be written (Not a directory).");
    EXPECT_TRUE(store.images().isEmpty());
    EXPECT_EQ(runner->runs(), QStringList{"/fake/ictool --version"}) << "nothing was rendered";
}

// A render that failed on the tool's time limit may succeed later: its pass does not count as done, and the next
// time the window asks for the same thumbnails (at its next change) they render again. Another failure leaves them
// as they are (AFailedRenderKeepsTheOldImageAndThePassStillCounts).
TEST_F(AppearanceThumbnailsTest, ARenderThatFailedOnTimeRendersAgainWhenNextAskedFor) {
    show(m_a);
    elapse();
    for (std::size_t i = 0; i < 6; ++i) {
        if (i == 1)
            m_renders.finish(i, std::nullopt, QStringLiteral("Out of time"), true);
        else
            m_renders.finish(i, FakeRenders::pixel(qRgb(10, 10, 10)));
    }
    EXPECT_FALSE(m_store->images().contains(Rendition::dark));
    EXPECT_FALSE(m_store->isRendering());
    EXPECT_EQ(m_renders.all().size(), 6u) << "nothing is tried again before it is asked for";

    show(m_a);
    EXPECT_TRUE(m_store->isWaiting());
    elapse();
    m_renders.finishAll(qRgb(30, 30, 30));
    EXPECT_EQ(m_renders.all().size(), 12u);
    EXPECT_EQ(m_store->images().value(Rendition::dark).pixel(0, 0), qRgb(30, 30, 30));
    EXPECT_EQ(m_store->error(), "");

    // Done now: asked again, nothing renders.
    show(m_a);
    EXPECT_FALSE(m_store->isWaiting());
    EXPECT_EQ(m_renders.all().size(), 12u);
}

// The renderer tool on cores that were busy for a moment: its first drawing of each rendition passed its time limit,
// the later ones draw.
class BusyForAMomentTool final : public ProcessRunner {
public:
    ProcessResult run(const QString &, const QStringList &arguments, std::stop_token) override {
        if (arguments == QStringList{QStringLiteral("--version")})
            return {0, R"({"short-bundle-version" : "1.0", "bundle-version" : "7"})", {}};
        const auto value = [&](const char *option) {
            return arguments.value(arguments.indexOf(QLatin1String(option)) + 1);
        };
        {
            const QMutexLocker lock(&m_mutex);
            if (!m_failed.contains(value("--rendition"))) {
                m_failed.insert(value("--rendition"));
                return {1, {}, "ictool: drawing the artwork took longer than 4 s of processor time\n"};
            }
        }
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return {image.save(value("--output-file"), "PNG") ? 0 : 1, {}, {}};
    }

private:
    QMutex m_mutex;
    QSet<QString> m_failed;
};

TEST(AppearanceThumbnailRenders, ThumbnailsThatRanOutOfTimeDrawWhenAskedForAgain) {
    const QTemporaryDir scratch;
    auto renderer = std::make_shared<IconRenderer>(QStringLiteral("/fake/ictool"),
                                                   std::make_shared<BusyForAMomentTool>(), scratch.path(), 8, 1 << 20);
    AppearanceThumbnails store;
    store.canvasGlassSettled(bundleNamed("a"));
    store.show(bundleNamed("a"), 56, Tint::standard(), renderer);
    // Bounds against a hang, not measurements.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store.isRendering(); }, 30000));
    EXPECT_TRUE(store.images().isEmpty());
    EXPECT_TRUE(store.error().contains(u"took longer than 4 s")) << store.error().toStdString();

    store.show(bundleNamed("a"), 56, Tint::standard(), renderer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.images().size() == 6; }, 30000));
    EXPECT_EQ(store.error(), "");
}

TEST_F(AppearanceThumbnailsTest, AnUnchangedRequestChangesNothingAndTheRenderedOneStartsNothing) {
    show(m_a);
    elapse();
    m_renders.finishAll();
    QSignalSpy changes(m_store.get(), &AppearanceThumbnails::imagesChanged);
    show(m_a);
    EXPECT_FALSE(m_store->isWaiting());
    // Undo right after an edit: back to the completed set, no pass.
    show(m_b);
    EXPECT_TRUE(m_store->isWaiting());
    show(m_a);
    EXPECT_FALSE(m_store->isWaiting());
    EXPECT_FALSE(m_store->isRendering());
    EXPECT_EQ(m_renders.all().size(), 6u);
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(AppearanceThumbnailsTest, AnotherRendererRendersTheSameRequestAgain) {
    show(m_a);
    elapse();
    m_renders.finishAll();
    m_renderer = std::make_shared<IconRenderer>(QStringLiteral("/nonexistent/other"), nullptr, QString(), 1, 1);
    show(m_a);
    EXPECT_TRUE(m_store->isWaiting());
    elapse();
    EXPECT_EQ(m_renders.all().size(), 9u) << "three of the second pass under way";
}

TEST_F(AppearanceThumbnailsTest, TheSameImagesAgainNotifyNoOne) {
    show(m_a);
    elapse();
    m_renders.finishAll();
    show(m_b);
    elapse();
    QSignalSpy changes(m_store.get(), &AppearanceThumbnails::imagesChanged);
    m_renders.finishAll();
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(AppearanceThumbnailsTest, ChangingTheHueRendersAllSixAgain) {
    show(m_a);
    elapse();
    m_renders.finishAll();
    show(m_a, 0.1);
    elapse();
    m_renders.finishAll();
    ASSERT_EQ(m_renders.all().size(), 12u);
    EXPECT_EQ(m_renders.started().mid(6), allInOrder);
    EXPECT_EQ(m_renders.all()[10].request.tint(), Tint(0.1, 0.5));
}

TEST_F(AppearanceThumbnailsTest, ABusyCanvasCancelsThePassKeepsItsImagesAndWaitsAgain) {
    show(m_a);
    m_store->canvasGlassSettled(m_a);
    m_renders.finish(0, FakeRenders::pixel(qRgb(5, 5, 5)));
    m_store->canvasGlassBusy();
    EXPECT_TRUE(m_renders.all()[1].stop.stop_requested()) << "a cancelled pass ends its tool runs";
    EXPECT_TRUE(m_renders.all()[3].stop.stop_requested());
    EXPECT_FALSE(m_store->isRendering());
    EXPECT_TRUE(m_store->isWaiting());
    // Results that arrive after the cancel are dropped and start nothing.
    m_renders.finishAll(qRgb(9, 9, 9));
    EXPECT_EQ(m_store->images().keys(), QList<Rendition>({Rendition::default_}));
    EXPECT_EQ(m_renders.all().size(), 4u);
    // The next settle on the wanted bundle starts a full new pass.
    m_store->canvasGlassSettled(m_a);
    EXPECT_EQ(m_renders.started().mid(4), allInOrder.mid(0, 3));
}

TEST_F(AppearanceThumbnailsTest, ABusyCanvasLeavesAPendingWaitAlone) {
    show(m_a);
    const int starts = m_timer->starts;
    m_store->canvasGlassBusy();
    EXPECT_TRUE(m_store->isWaiting());
    EXPECT_EQ(m_timer->starts, starts) << "the wait was not restarted";
}

TEST_F(AppearanceThumbnailsTest, APassCancelledByANewRequestStaysUntilABusyCanvasRearmsTheWait) {
    show(m_a);
    m_store->canvasGlassSettled(m_a);
    show(m_b);
    EXPECT_TRUE(m_renders.all()[0].stop.stop_requested());
    EXPECT_TRUE(m_store->isRendering()) << "the cancelled pass stays until another replaces it";
    EXPECT_TRUE(m_store->isWaiting());
    const int starts = m_timer->starts;
    m_store->canvasGlassBusy();
    EXPECT_FALSE(m_store->isRendering());
    EXPECT_EQ(m_timer->starts, starts + 1);
    elapse();
    ASSERT_EQ(m_renders.all().size(), 6u);
    EXPECT_EQ(m_renders.all()[3].bundle, m_b);
}

TEST_F(AppearanceThumbnailsTest, NoRendererNoRenders) {
    m_store->show(m_a, 56, Tint::standard(), nullptr);
    elapse();
    EXPECT_TRUE(m_renders.all().empty());
    EXPECT_FALSE(m_store->isRendering());
}

// A pass that outlives its window keeps none of the closed document's pictures: when it ends, the renderer lets go of
// what it remembered of them, though it was told to let go while the pass still held them.
TEST(AppearanceThumbnailRenders, APassOutlivingItsWindowLeavesNoPictureInTheRenderer) {
    // As large as a real picture, so that the allocator maps it on its own and unmaps it when it is freed.
    constexpr qsizetype pictureSize = 48 << 20;
    const auto mapped = [] { return mallinfo2().hblkhd; };
    QTemporaryDir folder;
    auto renderer = std::make_shared<IconRenderer>(QStringLiteral("/fake/ictool"), std::make_shared<test::FakeRunner>(),
                                                   folder.path(), 8, 1 << 20);
    std::vector<std::shared_ptr<QPromise<AppearanceThumbnails::Rendered>>> renders;
    auto store = std::make_unique<AppearanceThumbnails>(
        [&renders](const IconBundle &, const RenderRequest &, const std::shared_ptr<IconRenderer> &, std::stop_token) {
            renders.push_back(std::make_shared<QPromise<AppearanceThumbnails::Rendered>>());
            renders.back()->start();
            return renders.back()->future();
        },
        std::make_unique<FakeTimer>());
    const std::size_t before = mapped();
    {
        const IconBundle bundle(IconDocument::blank(), {{"large.svg", QByteArray(pictureSize, ' ')}}, {});
        try {
            // The tool refuses it; the renderer has digested the bundle all the same.
            renderer->render(bundle, RenderRequest(Rendition::dark, 56, 1));
        } catch (const std::exception &) {
        }
        store->canvasGlassSettled(bundle);
        store->show(bundle, 56, Tint::standard(), renderer);
    }
    ASSERT_FALSE(renders.empty());
    store.reset();
    renderer->forgetUnheld();
    ASSERT_GE(mapped(), before + pictureSize) << "the pass under way holds the picture";

    for (std::size_t i = 0; i < renders.size(); ++i) {
        renders[i]->addResult(AppearanceThumbnails::Rendered{});
        renders[i]->finish();
        QCoreApplication::sendPostedEvents();
    }
    // The results' watchers, which hold the pass, go as the event loop would delete them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(renders.size(), 6u);
    EXPECT_LT(mapped(), before + pictureSize) << "the closed document's picture is still in memory";
}

TEST_F(AppearanceThumbnailsTest, APassWhoseStoreIsGoneFinishesAndStoresNothing) {
    show(m_a);
    elapse();
    m_store.reset();
    m_renders.finishAll();
    EXPECT_EQ(m_renders.all().size(), 6u);
}

} // namespace
} // namespace vorla
