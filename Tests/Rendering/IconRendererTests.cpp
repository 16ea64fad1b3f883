/*
 * Checks how the renderer turns a bundle and a request into a picture, with a fake process runner
 * in place of the tool. A render needs the tool's version first, which becomes part of the cache
 * key, then either finds the picture in the cache or writes the bundle to a scratch folder and
 * runs the tool there. The tests watch that path through the runner's call counts and the
 * temporary folder, which must be empty again after success and failure alike. Others cover
 * cancellation, parallel renders and the memory held for closed bundles.
 */
#include "Rendering/CancellationError.h"
#include "Rendering/IconRenderer.h"
#include "Rendering/RenderingError.h"

#include "FakeProcessRunner.h"
#include "Support/AddressSpaceLimit.h"
#include "Support/QtPrinters.h"
#include "Support/LogCapture.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <latch>
#include <malloc.h>
#include <sys/stat.h>
#include <thread>

namespace vorla {
namespace {

using test::FakeIctool;
using test::FakeProcessRunner;

// Never launched, since the runner is a fake; the tests only compare it with the executable they
// find in the calls.
const QString ictool = "/opt/ictool";

// The two arguments separate what the cache has to notice from what it may ignore: the asset
// affects the picture, while the notes file lies outside icon.json and the assets.
IconBundle bundleWith(const QByteArray &asset, const QByteArray &otherFile = "notes") {
    return IconBundle(IconDocument::untitled(), {{"art.svg", asset}}, {{"notes.txt", otherFile}});
}

// The memory the allocator has mapped: a picture as large as a real one is mapped on its own and unmapped when freed.
std::size_t mappedBytes() {
    // The figure covers the whole process, so it means something only when compared with an
    // earlier reading.
    return mallinfo2().hblkhd;
}

// Installing a tool or a handler replaces the renderer along with the runner. Each installation
// therefore starts with an empty cache, an unknown version and call counts of zero, which the
// loops over cases depend on.
class IconRendererTest : public testing::Test {
protected:
    void useTool(FakeIctool tool) {
        runner = std::make_shared<FakeProcessRunner>(
            [tool](const FakeProcessRunner::Call &call, std::stop_token) { return tool(call); });
        renderer.emplace(ictool, runner, temporary.path(), 256, 256LL * 1024 * 1024);
    }
    // For tests whose handler has to look at the calls, block or throw. Handlers often capture
    // locals by reference, so those must outlive the last run.
    void useHandler(FakeProcessRunner::Handler handler) {
        runner = std::make_shared<FakeProcessRunner>(std::move(handler));
        renderer.emplace(ictool, runner, temporary.path(), 256, 256LL * 1024 * 1024);
    }
    // Hidden entries count too, so a scratch folder can't be missed because of a leading dot.
    bool temporaryIsEmpty() const {
        return QDir(temporary.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // Returns the error so that callers can compare it whole. Other exception types pass through
    // and fail the test. Fatal assertions can't be used in a function that returns a value, so an
    // unexpected success is recorded and a placeholder error returned.
    RenderingError renderFailure(const IconBundle &bundle, const RenderRequest &request) {
        try {
            renderer->render(bundle, request);
        } catch (const RenderingError &error) {
            return error;
        }
        ADD_FAILURE() << "the render succeeded";
        return RenderingError::fileSystem("none");
    }

    QTemporaryDir temporary;
    std::shared_ptr<FakeProcessRunner> runner;
    std::optional<IconRenderer> renderer;
};

TEST_F(IconRendererTest, RunsTheToolOnAPrivateScratchCopyWithThePreviewCommandLine) {
    const QByteArray png = test::pngOfSize(QSize(8, 8));
    const IconBundle bundle = bundleWith("<svg/>");
    QString scratch;
    useHandler([&](const FakeProcessRunner::Call &call, std::stop_token) {
        // The version query has no bundle path, so it must be answered before argument 0 is taken
        // for one.
        if (call.arguments == QStringList{"--version"})
            return FakeIctool()(call);
        scratch = QFileInfo(call.arguments.value(0)).absolutePath();
        struct stat status {};
        ::stat(QFile::encodeName(scratch).constData(), &status);
        EXPECT_EQ(status.st_mode & 0777, 0700u);
        // Read back while the tool runs, because the scratch copy is gone once the render returns.
        EXPECT_EQ(IconBundle::fromContentsOf(call.arguments.value(0)), bundle);
        FakeIctool tool;
        tool.png = png;
        return tool(call);
    });
    // The tiny strength shows how numbers are written on the command line: it has to arrive as
    // "5e-05", not rounded to zero.
    const RenderRequest request(Rendition::tintedDark, 512, 1, Tint(0.75, 5e-05));
    const RenderedImage image = renderer->render(bundle, request);
    EXPECT_EQ(image, RenderedImage(request, png));

    const QList<FakeProcessRunner::Call> calls = runner->calls();
    // Exactly two runs, the version query before the image, as the order of the expectations below
    // requires.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].executable, ictool);
    EXPECT_EQ(calls[0].arguments, QStringList{"--version"});
    EXPECT_EQ(calls[1].executable, ictool);
    // The scratch name ends in a UUID in upper-case hexadecimal, with groups of 8, 4, 4, 4 and 12
    // digits.
    EXPECT_TRUE(QRegularExpression("^Vorla-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")
                    .match(QFileInfo(scratch).fileName())
                    .hasMatch());
    EXPECT_EQ(QFileInfo(scratch).absolutePath(), temporary.path());
    EXPECT_EQ(calls[1].arguments,
              (QStringList{scratch + "/Icon.icon", "--export-image", "--output-file", scratch + "/Icon.png",
                           "--platform", "iOS", "--rendition", "TintedDark", "--width", "512", "--height", "512",
                           "--scale", "1", "--tint-color", "0.75", "--tint-strength", "5e-05"}));
    EXPECT_TRUE(temporaryIsEmpty());
}

TEST_F(IconRendererTest, AsksForTheVersionOnceAndKeysTheCacheWithIt) {
    useTool(FakeIctool());
    EXPECT_EQ(renderer->version(), "26.0 (123)");
    const IconBundle bundle = bundleWith("<svg/>");
    // The steps share one renderer, so their order matters and imageCallsAfter is a running total:
    // a hit repeats the previous number, a miss adds one. Hue doesn't matter for clear light, so
    // 0.2 and 0.9 share a picture, but for tinted light they give two.
    struct Step {
        const char *name;
        IconBundle bundle;
        RenderRequest request;
        qsizetype imageCallsAfter;
    };
    const Step steps[] = {
        {"first render", bundle, RenderRequest(Rendition::default_, 256, 1), 1},
        {"same again hits", bundle, RenderRequest(Rendition::default_, 256, 1), 1},
        {"another size misses", bundle, RenderRequest(Rendition::default_, 128, 1), 2},
        {"clear light with one tint", bundle, RenderRequest(Rendition::clearLight, 512, 1, Tint(0.2, 0.5)), 3},
        {"clear light with another tint hits", bundle, RenderRequest(Rendition::clearLight, 512, 1, Tint(0.9, 0.5)), 3},
        {"tinted light with one hue", bundle, RenderRequest(Rendition::tintedLight, 512, 1, Tint(0.2, 0.5)), 4},
        {"tinted light with another hue misses", bundle, RenderRequest(Rendition::tintedLight, 512, 1, Tint(0.9, 0.5)),
         5},
        {"a change outside icon.json and assets hits", bundleWith("<svg/>", "changed"),
         RenderRequest(Rendition::default_, 256, 1), 5},
        {"a changed asset misses", bundleWith("<svg />"), RenderRequest(Rendition::default_, 256, 1), 6},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // The result must carry the request of this step, also when its picture comes from the
        // cache.
        EXPECT_EQ(renderer->render(step.bundle, step.request).request, step.request);
        EXPECT_EQ(runner->imageCalls(), step.imageCallsAfter);
    }
    // The explicit query at the top and the nine renders after it share one answer.
    EXPECT_EQ(runner->countOf("--version"), 1);
    for (const FakeProcessRunner::Call &call : runner->calls()) {
        // Clear light is rendered without tint arguments although its requests carry a tint, which
        // is why a change of hue can be a hit there.
        const bool tinted = call.arguments.contains("TintedLight");
        EXPECT_EQ(call.arguments.contains("--tint-color"), tinted) << call.arguments.join(' ').toStdString();
    }
}

TEST_F(IconRendererTest, EachCacheMissIsOneRenderIntervalNamingTheRendition) {
    // Captured by reference, so each step can switch the tool's outcome without a new renderer,
    // which would lose the cache that the second step needs.
    bool failing = false;
    useHandler([&](const FakeProcessRunner::Call &call, std::stop_token) {
        FakeIctool tool;
        tool.imageStatus = failing ? 1 : 0;
        return tool(call);
    });
    // Asked before logging is captured, so the version query can't add a message to the first
    // step.
    renderer->version();
    test::LogCapture log(QStringLiteral("com.drumwettle.Vorla.Rendering.debug=true"));
    struct Step {
        const char *name;
        RenderRequest request;
        bool toolFails;
        QString logged;
    };
    const Step steps[] = {
        {"miss", RenderRequest(Rendition::tintedDark, 64, 1, Tint(0.2, 0.5)), false, "Render TintedDark "},
        {"hit", RenderRequest(Rendition::tintedDark, 64, 1, Tint(0.2, 0.5)), false, {}},
        {"failed miss", RenderRequest(Rendition::clearLight, 64, 1), true, "Render ClearLight "},
    };
    // The messages are cleared before each step, so the count of one belongs to that step alone.
    // The failed render has to log its interval as well, even though it ends in an exception.
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        log.messages.clear();
        failing = step.toolFails;
        try {
            renderer->render(bundleWith("a"), step.request);
        } catch (const RenderingError &) {
            EXPECT_TRUE(step.toolFails);
        }
        if (step.logged.isEmpty()) {
            EXPECT_TRUE(log.messages.isEmpty());
            continue;
        }
        ASSERT_EQ(log.messages.size(), 1);
        EXPECT_EQ(log.messages[0].category, "com.drumwettle.Vorla.Rendering");
        EXPECT_TRUE(log.messages[0].text.startsWith(step.logged)) << log.messages[0].text.toStdString();
    }
}

// The answer is rejected as a whole if any value isn't a text, even one under a key that isn't
// needed. The first case has usable JSON, so there the status alone causes the failure.
TEST_F(IconRendererTest, UnusableVersionAnswersFailAndAreAskedAgain) {
    struct Case {
        const char *name;
        QByteArray output;
        qint32 status;
    };
    const Case cases[] = {
        {"non-zero status", R"({"short-bundle-version" : "26.0", "bundle-version" : "123"})", 1},
        {"a number value", R"({"short-bundle-version" : 26.0, "bundle-version" : "123"})", 0},
        {"an extra value that is not a text", R"({"short-bundle-version" : "26.0", "bundle-version" : "1", "x" : 1})",
         0},
        {"a missing key", R"({"short-bundle-version" : "26.0"})", 0},
        {"an array", R"(["26.0", "123"])", 0},
        {"not JSON", "26.0 (123)", 0},
        {"nothing", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeIctool tool;
        tool.versionOutput = c.output;
        tool.versionStatus = c.status;
        useTool(tool);
        // The tool's raw answer becomes the error's message, and its status is passed on even when
        // it is 0.
        const RenderingError expected =
            RenderingError::toolFailed(RenderingError::Tool::ictool, c.status, QString::fromUtf8(c.output));
        EXPECT_EQ(renderFailure(bundleWith("a"), RenderRequest(Rendition::dark, 64, 1)), expected);
        EXPECT_EQ(renderFailure(bundleWith("a"), RenderRequest(Rendition::dark, 64, 1)), expected);
        // Two failed renders mean two queries: a failed answer isn't remembered, so the tool can
        // recover without a new renderer. No image run may follow either of them.
        EXPECT_EQ(runner->countOf("--version"), 2);
        EXPECT_EQ(runner->imageCalls(), 0);
    }
}

TEST_F(IconRendererTest, VersionIgnoresOtherTextKeys) {
    FakeIctool tool;
    // Unlike a number, an additional text is accepted. The order of the keys and the surrounding
    // blanks don't matter either, and the result is the short version with the other in
    // parentheses.
    tool.versionOutput = R"( {"bundle-version": "7", "name": "x", "short-bundle-version": "1.2"} )";
    useTool(tool);
    EXPECT_EQ(renderer->version(), "1.2 (7)");
}

TEST_F(IconRendererTest, OutputThatIsNotAWholePngIsAFailureAndIsNotKept) {
    const QByteArray png = test::pngOfSize(QSize(16, 16));
    struct Case {
        const char *name;
        QByteArray png;
        qint32 status;
    };
    const Case cases[] = {
        {"no output file with status 0", {}, 0},
        {"a non-zero status with a file", png, 2},
        {"a truncated PNG", png.first(png.size() - 12), 0},
        {"text instead of a PNG", "not a png at all", 0},
        {"a PNG signature alone", png.first(8), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeIctool tool;
        tool.png = c.png;
        tool.imageStatus = c.status;
        tool.imageMessages = "broken artwork";
        useTool(tool);
        const RenderRequest request(Rendition::default_, 16, 1);
        EXPECT_EQ(renderFailure(bundleWith("a"), request),
                  RenderingError::toolFailed(RenderingError::Tool::ictool, c.status, "broken artwork"));
        EXPECT_THROW(renderer->render(bundleWith("a"), request), RenderingError);
        // The second attempt ran the tool again, so the failure wasn't kept in the cache.
        EXPECT_EQ(runner->imageCalls(), 2);
        EXPECT_TRUE(temporaryIsEmpty());
    }
}

TEST_F(IconRendererTest, UnwritableBundleIsTheBundleErrorAndRunsNoTool) {
    useTool(FakeIctool());
    // The name would lead out of the folder the bundle is written to. It has to be refused before
    // the tool runs, and the scratch folder begun for it must be gone.
    const IconBundle bundle(IconDocument::untitled(), {{"../escape.svg", "x"}}, {});
    EXPECT_EQ(renderFailure(bundle, RenderRequest(Rendition::dark, 64, 1)).errorCase(), RenderingError::Case::bundle);
    EXPECT_EQ(runner->imageCalls(), 0);
    EXPECT_TRUE(temporaryIsEmpty());
}

TEST_F(IconRendererTest, RunnerErrorsPassUnchangedAndNothingIsKept) {
    int imageRuns = 0;
    useHandler([&](const FakeProcessRunner::Call &call, std::stop_token) -> ProcessResult {
        if (call.arguments == QStringList{"--version"})
            return FakeIctool()(call);
        // Only image runs are counted: the first one is cancelled, the second can't be launched.
        // The runner's own exception types must reach the caller instead of being wrapped in a
        // RenderingError.
        if (++imageRuns == 1)
            throw CancellationError();
        throw ProcessLaunchError(EACCES, "Permission denied");
    });
    const RenderRequest request(Rendition::dark, 64, 1);
    EXPECT_THROW(renderer->render(bundleWith("a"), request), CancellationError);
    EXPECT_THROW(renderer->render(bundleWith("a"), request), ProcessLaunchError);
    EXPECT_EQ(imageRuns, 2);
    EXPECT_TRUE(temporaryIsEmpty());
}

// The query runs apart from the render that waits for it, so cancelling that render ends the wait
// and not the query. A later render then uses the answer of the same query.
TEST_F(IconRendererTest, WaitingForTheVersionCanBeCancelledWhileTheQueryGoesOn) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::latch asked(1);
    useHandler([&, released](const FakeProcessRunner::Call &call, std::stop_token) {
        if (call.arguments == QStringList{"--version"}) {
            asked.count_down();
            released.wait();
        }
        return FakeIctool()(call);
    });
    std::stop_source stop;
    std::future<void> cancelled = std::async(std::launch::async, [&] {
        renderer->render(bundleWith("a"), RenderRequest(Rendition::dark, 64, 1), stop.get_token());
    });
    // Stopping is requested only once the query has begun; an earlier request might end the render
    // before it ever waited for the version.
    asked.wait();
    stop.request_stop();
    // The query is still blocked at this point, as the release comes on the next line. Releasing
    // first would let the render finish normally instead.
    EXPECT_THROW(cancelled.get(), CancellationError);
    release.set_value();
    EXPECT_EQ(renderer->render(bundleWith("a"), RenderRequest(Rendition::dark, 64, 1)).request.size(), 64);
    // One query has served both the cancelled render and the successful one.
    EXPECT_EQ(runner->countOf("--version"), 1);
}

TEST_F(IconRendererTest, SeveralRendersWaitForTheToolAtOnce) {
    // Each image run waits until the other one has started too: a renderer that held its lock over a tool run
    // would let only one in, and the latch would never open.
    std::latch bothRunning(2);
    useHandler([&](const FakeProcessRunner::Call &call, std::stop_token stop) {
        // The version query stays out of the latch, since both renders share it and it would upset
        // the count of two.
        if (call.arguments != QStringList{"--version"}) {
            bothRunning.count_down();
            // A deadline in place of a plain wait, so that renders which never overlap fail the
            // test and don't hang it. The status 9 returned then makes the render throw.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!bothRunning.try_wait()) {
                if (stop.stop_requested() || std::chrono::steady_clock::now() > deadline)
                    return ProcessResult{9, {}, "never ran together"};
                std::this_thread::yield();
            }
        }
        return FakeIctool()(call);
    });
    // The two bundles differ, so neither render can be answered with the other's picture and both
    // have to run the tool.
    auto first = std::async(std::launch::async,
                            [&] { return renderer->render(bundleWith("a"), RenderRequest(Rendition::dark, 64, 1)); });
    auto second = std::async(std::launch::async,
                             [&] { return renderer->render(bundleWith("b"), RenderRequest(Rendition::dark, 64, 1)); });
    EXPECT_NO_THROW(first.get());
    EXPECT_NO_THROW(second.get());
}

// A closed document's pictures leave memory with it: once nothing else holds a bundle, the renderer lets go of its
// bytes when told, or when it digests the next bundle; the same content opened again is still found in the cache.
TEST_F(IconRendererTest, KeepsNoBytesOfABundleNothingElseHolds) {
    if (test::addressSpaceIsSanitized())
        GTEST_SKIP() << "AddressSanitizer's allocator keeps no account of what it maps that mallinfo2 reads";
    // 48 << 20 is 50,331,648 bytes. glibc raises its threshold for separately mapped blocks as
    // such blocks are freed, on 64-bit systems up to 32 MiB, and this size stays above that.
    constexpr qsizetype pictureSize = 48 << 20;
    const RenderRequest request(Rendition::default_, 64, 1);
    struct Case {
        const char *name;
        std::function<void(IconRenderer &)> afterClose;
        qsizetype imageCallsAfter;
    };
    // Told directly, the renderer has run the tool once in all. In the second case the small
    // bundle adds a run of its own, so the total is 2. Reopening the first content adds none in
    // either.
    const Case cases[] = {
        {"told", [](IconRenderer &renderer) { renderer.forgetUnheld(); }, 1},
        {"another bundle rendered", [&](IconRenderer &renderer) { renderer.render(bundleWith("<svg/>"), request); }, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        useTool(FakeIctool());
        const std::size_t before = mappedBytes();
        {
            const IconBundle bundle = bundleWith(QByteArray(pictureSize, ' '));
            renderer->render(bundle, request);
            // Makes sure that the measurement sees the picture at all; otherwise the check after
            // closing would pass without proving anything.
            ASSERT_GE(mappedBytes(), before + pictureSize);
        }
        c.afterClose(*renderer);
        // The bundle went out of scope with the block above, so only the renderer could still be
        // holding the picture.
        EXPECT_LT(mappedBytes(), before + pictureSize) << "the closed bundle's picture is still in memory";
        // A new buffer with equal bytes, so a hit shows that the cache goes by content and doesn't
        // need the old bundle to compare with.
        renderer->render(bundleWith(QByteArray(pictureSize, ' ')), request);
        EXPECT_EQ(runner->imageCalls(), c.imageCallsAfter);
    }
}

// Failure becomes an empty result here, so callers of this function see no RenderingError when the
// tool fails.
TEST_F(IconRendererTest, RenderImageDecodesThePngOrGivesNone) {
    FakeIctool tool;
    tool.png = test::pngOfSize(QSize(32, 32), Qt::blue);
    useTool(tool);
    const std::optional<QImage> image = renderImage(bundleWith("a"), RenderRequest(Rendition::dark, 32, 1), *renderer);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(32, 32));
    EXPECT_EQ(image->pixelColor(5, 5), QColor(Qt::blue));

    FakeIctool failing;
    failing.imageStatus = 1;
    // Also replaces the renderer. The request below is the same as the first, and the old cache
    // would have answered it without running the failing tool.
    useTool(failing);
    EXPECT_EQ(renderImage(bundleWith("a"), RenderRequest(Rendition::dark, 32, 1), *renderer), std::nullopt);
}

} // namespace
} // namespace vorla
