/*
 * Draws and measures artwork through helper processes and checks that the results match in-process
 * drawing, and that a helper which crashes, stalls, is killed or is told to stop costs no more
 * than its own request. SafeRaster is compared with Raster and PdfPage, while ArtworkDrawer is
 * built with limits chosen per test. The observer set on a drawer receives the pid of the helper
 * each request went to, which is how tests tell reuse from replacement and how they strike in
 * mid-request. Failure tests mostly follow a bad request with a plain half-red drawing on the same
 * drawer. The protocol tests need no process: they read replies and requests from memory buffers.
 */
#include "Platform/ArtworkDrawer.h"
#include "Platform/PdfPage.h"
#include "Platform/Raster.h"
#include "Platform/SafeRaster.h"

#include "Support/BusyCores.h"
#include "Support/OnePagePdf.h"
#include "Support/PixelExpectation.h"
#include "Support/TestPaths.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

// POSIX leaves it to the program to declare this; posix_spawn below passes it on so that the
// helper gets the same environment as the tests.
extern char **environ;

namespace vorla {
namespace {

using namespace std::chrono_literals;
using Protocol = ArtworkDrawingProtocol;

// Red on the left half and unpainted on the right, so one drawing shows both that the shape
// arrived and that the background stays transparent. The measuring tests rely on its 100 × 50
// size.
const QByteArray halfRedSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50" viewBox="0 0 100 50">
<rect x="0" y="0" width="50" height="50" fill="#ff0000"/></svg>)";

// A file that can't be opened fails the test but doesn't stop it: the caller goes on with empty
// bytes.
QByteArray fileBytes(const QString &path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// An 8 × 4 blue PNG.
QByteArray bluePng() {
    QImage picture(8, 4, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, "png"));
    return png;
}

// The third field is the frame, which stays default-constructed because this kind gives just a
// target size.
Protocol::Request stretched(const QByteArray &bytes, QSize size) {
    return {Protocol::Kind::stretched, size, {}, bytes};
}

// Samples the middle of each half, away from the blended edge between them: at 40 × 20 that is
// (10, 10) and (30, 10). The size check matters first, as a null image has no pixels to sample; a
// failed ASSERT leaves this function but not the test that called it.
void expectHalfRed(const QImage &image) {
    ASSERT_FALSE(image.isNull());
    test::expectPixel(image, {image.width() / 4, image.height() / 2}, QColor(255, 0, 0));
    test::expectPixel(image, {image.width() * 3 / 4, image.height() / 2}, QColor(0, 0, 0, 0));
}

// The defaults for requests and memory (100 requests, 1 TiB) are out of reach of these tests, so a
// helper is retired for its share of work or memory only where a test lowers them. The values go
// in the order of the fields of Limits.
ArtworkDrawer::Limits limits(std::chrono::milliseconds timeLimit = ArtworkDrawer::standardTimeLimit,
                             int requestsPerHelper = 100, qint64 residentBytes = qint64(1) << 40, int helperCount = 2) {
    return {timeLimit, requestsPerHelper, residentBytes, helperCount};
}

TEST(SafeRaster, DrawsArtworkAsRasterDoesInEveryForm) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QByteArray asset = fileBytes(test::realIconsPath("thaw/Assets/cube.svg"));
    // Both images of a case are made while the table is built, before the loop runs. The frame
    // starts left of the origin and has another shape than its 64 × 64 picture, so a lost offset
    // or mixed-up sides would show.
    const struct {
        const char *name;
        QImage safe;
        QImage inProcess;
    } cases[] = {
        {"natural size", SafeRaster::image(asset), Raster::image(asset)},
        {"stretched", SafeRaster::image(asset, QSize(300, 200)), Raster::image(asset, QSize(300, 200))},
        {"framed", SafeRaster::image(asset, QSize(64, 64), QRectF(-20, 10, 200, 120)),
         Raster::image(asset, QSize(64, 64), QRectF(-20, 10, 200, 120))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Two null images compare equal, so without this check the last comparison would pass when
        // neither side drew anything.
        ASSERT_FALSE(c.inProcess.isNull());
        EXPECT_EQ(c.safe.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_TRUE(c.safe.colorSpace() == c.inProcess.colorSpace());
        EXPECT_TRUE(c.safe == c.inProcess);
    }
}

TEST(SafeRaster, DrawsAPdfPageAsPdfPageDoes) {
    const QByteArray pdf = test::halfRedPdf();
    const QImage safe = SafeRaster::image(pdf, QSize(100, 50));
    ASSERT_FALSE(safe.isNull());
    EXPECT_TRUE(safe == PdfPage::image(pdf, QSize(100, 50)));
    // The first 60 bytes are no complete document, and that must come back as a null image.
    EXPECT_TRUE(SafeRaster::image(pdf.left(60), QSize(100, 50)).isNull());
}

TEST(SafeRaster, DecodesPicturesInProcess) {
    const QByteArray png = bluePng();
    // Checked both with a size, here twice the PNG's own 8 × 4, and without one.
    EXPECT_TRUE(SafeRaster::image(png, QSize(16, 8)) == Raster::image(png, QSize(16, 8)));
    EXPECT_TRUE(SafeRaster::image(png) == Raster::image(png));
}

// Reading the size of SVG or PDF runs their parsers, so it happens in the helper too; bitmaps are read here.
TEST(SafeRaster, MeasuresAsRasterDoes) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QByteArray png = bluePng();
    const struct {
        const char *name;
        QByteArray bytes;
        // Empty where no size may be found. The real artwork takes its expected size from Raster,
        // so the two must agree whatever the file says.
        std::optional<QSizeF> size;
    } cases[] = {
        {"SVG", halfRedSvg, QSizeF(100, 50)},
        {"real artwork", fileBytes(test::realIconsPath("thaw/Assets/cube.svg")),
         Raster::naturalSize(fileBytes(test::realIconsPath("thaw/Assets/cube.svg")))},
        {"PDF", test::halfRedPdf(), QSizeF(200, 100)},
        {"truncated PDF", test::halfRedPdf().left(60), std::nullopt},
        {"PNG", png, QSizeF(8, 4)},
        {"not a picture", "hello", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SafeRaster::naturalSize(c.bytes), c.size);
    }
}

// Each of these ends or stalls a process that draws it; the editor must get no image and draw on.
TEST(SafeRaster, HostileArtworkGivesNoImageAndTheNextDrawingSucceeds) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const struct {
        const char *file;
        QSize size;
    } cases[] = {
        {"librsvg-text-panic.svg", QSize(64, 64)},
        {"librsvg-text-panic.svg", QSize(100, 64)},
        {"cairo-segv-circle.svg", QSize(3, 700)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray bytes = fileBytes(test::hostilePath(c.file));
        EXPECT_TRUE(SafeRaster::image(bytes, c.size).isNull());
        // An ordinary drawing right after each bad one shows that the failure did not outlast its
        // request.
        expectHalfRed(SafeRaster::image(halfRedSvg, QSize(40, 20)));
    }
    // Without a size the natural-size form is used, which has to fail in the same way.
    EXPECT_TRUE(SafeRaster::image(fileBytes(test::hostilePath("librsvg-text-panic.svg"))).isNull());
}

TEST(ArtworkDrawer, StallingArtworkIsCutOffAtTheTimeLimit) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    // The circles take seconds to draw.
    ArtworkDrawer drawer(SafeRaster::helperPath(), limits(1s));
    const QByteArray circles = fileBytes(test::hostilePath("rotated-huge-circles.svg"));
    EXPECT_TRUE(drawer.draw(stretched(circles, QSize(64, 64))).isNull());
    // The same drawer has to serve this at once: time used up by the cut-off request must not
    // count against the next.
    expectHalfRed(drawer.draw(stretched(halfRedSvg, QSize(40, 20))));
}

// Other work holding the helper's core makes a drawing slower, never a failure: the limit counts the processor time
// the drawing uses. Beside many busy loops on its one core, real artwork takes its processor time many times over on
// the wall clock, far past the shortened limit, which its processor time stays well within.
TEST(ArtworkDrawer, RealArtworkDrawsWhileOtherWorkHoldsTheHelpersCore) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const std::vector<int> cores = test::BusyCores::allowedCores();
    ASSERT_FALSE(cores.empty());
    // The helper starts from this thread and keeps its core.
    const test::ThreadOnCore pinned(cores.front());
    ArtworkDrawer drawer(SafeRaster::helperPath(), limits(3s));
    // The order matters: a child process inherits the processor affinity of the thread that starts
    // it, so the pin comes first, and the busy loops come last so that they don't slow the
    // helper's start.
    drawer.prestart();
    const QByteArray artwork = fileBytes(test::realIconsPath("thaw/Assets/cube.svg"));
    // With an even share among 21 contenders, half a second of processor time takes about ten
    // seconds on the clock, well past the 3 s limit.
    const test::BusyCores busy({cores.front()}, 20);
    const QImage image = drawer.draw(stretched(artwork, QSize(2048, 2048)));
    ASSERT_FALSE(image.isNull()) << "the drawing was cut off";
    EXPECT_EQ(image.width(), 2048);
}

TEST(ArtworkDrawer, AHelperKilledMidRequestGivesNoImageAndIsReplaced) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    // A minute is long enough that the kill, not the time limit, ends the drawing.
    ArtworkDrawer drawer(SafeRaster::helperPath(), limits(60s));
    QList<pid_t> helpers;
    drawer.setRequestSentObserver([&](pid_t pid) {
        helpers.append(pid);
        // The observer runs once the request is sent and before draw returns, so the kill lands
        // while the second request is under way.
        if (helpers.size() == 2)
            ::kill(pid, SIGKILL);
    });
    expectHalfRed(drawer.draw(stretched(halfRedSvg, QSize(40, 20))));
    // Seconds of drawing: the helper is surely still at it when it is killed.
    const QByteArray circles = fileBytes(test::hostilePath("rotated-huge-circles.svg"));
    EXPECT_TRUE(drawer.draw(stretched(circles, QSize(64, 64))).isNull());
    expectHalfRed(drawer.draw(stretched(halfRedSvg, QSize(40, 20))));
    // One entry for each draw call: a request whose helper died is not sent again to another. With
    // A the first helper and B its replacement, the list reads A, A, B.
    ASSERT_EQ(helpers.size(), 3);
    EXPECT_EQ(helpers[0], helpers[1]) << "an idle helper is reused";
    EXPECT_NE(helpers[1], helpers[2]) << "a killed helper is replaced";
}

TEST(ArtworkDrawer, AHelperKilledMidMeasureGivesNoSizeAndIsReplaced) {
    ArtworkDrawer drawer(SafeRaster::helperPath(), limits(60s));
    QList<pid_t> helpers;
    drawer.setRequestSentObserver([&](pid_t pid) {
        helpers.append(pid);
        // Here the very first request is the one struck, so the second measure needs a new helper.
        if (helpers.size() == 1)
            ::kill(pid, SIGKILL);
    });
    // A hundred thousand shapes take the helper well past the moment it is killed to read.
    QByteArray crowded = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50">)";
    // At 51 bytes a shape this makes about 5 MB of SVG to parse.
    for (int i = 0; i < 100000; ++i)
        crowded += R"(<rect x="1" y="1" width="2" height="2" fill="red"/>)";
    crowded += "</svg>";
    EXPECT_EQ(drawer.measure(crowded), std::nullopt);
    EXPECT_EQ(drawer.measure(halfRedSvg), QSizeF(100, 50));
    // The killed measure must be reported as having no size, not repeated; a second try would add
    // a third entry.
    ASSERT_EQ(helpers.size(), 2);
    EXPECT_NE(helpers[0], helpers[1]);
}

TEST(ArtworkDrawer, AHelperThatDiedWhileIdleIsReplacedBeforeTheNextRequest) {
    ArtworkDrawer drawer(SafeRaster::helperPath(), limits());
    pid_t last = 0;
    drawer.setRequestSentObserver([&](pid_t pid) { last = pid; });
    expectHalfRed(drawer.draw(stretched(halfRedSvg, QSize(40, 20))));
    // Kept apart because the observer overwrites last at the next request.
    const pid_t first = last;
    ::kill(first, SIGKILL);
    // Waits for its death without reaping it, which is the drawer's part.
    siginfo_t death{};
    // kill merely sends the signal. Without the wait, the next request could still reach the dying
    // helper and be lost with it, as in the mid-request tests. WNOWAIT leaves the dead process in
    // place for the drawer to find.
    ASSERT_EQ(::waitid(P_PID, id_t(first), &death, WEXITED | WNOWAIT), 0);
    expectHalfRed(drawer.draw(stretched(halfRedSvg, QSize(40, 20))));
    EXPECT_NE(last, first);
}

TEST(ArtworkDrawer, HelpersAreRetiredAfterTheirShareOfWorkOrMemory) {
    const struct {
        const char *name;
        ArtworkDrawer::Limits limits;
        // Helpers are numbered in the order they first appear. Two requests per helper turn four
        // requests into 0, 0, 1, 1; a memory share of one byte is exceeded by any running process,
        // so each request gets a helper of its own.
        QList<int> helperOfEachRequest;
    } cases[] = {
        {"reused while within its limits", limits(), {0, 0, 0, 0}},
        {"after two requests", limits(ArtworkDrawer::standardTimeLimit, 2), {0, 0, 1, 1}},
        {"past its memory share", limits(ArtworkDrawer::standardTimeLimit, 100, 1), {0, 1, 2, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ArtworkDrawer drawer(SafeRaster::helperPath(), c.limits);
        QList<pid_t> helpers;
        drawer.setRequestSentObserver([&](pid_t pid) { helpers.append(pid); });
        for (int i = 0; i < c.helperOfEachRequest.size(); ++i)
            expectHalfRed(drawer.draw(stretched(halfRedSvg, QSize(40, 20))));
        QList<pid_t> distinct;
        QList<int> helperOfEachRequest;
        // Turns pids, which differ from run to run, into those numbers: 410, 410, 522, 522 becomes
        // 0, 0, 1, 1.
        for (const pid_t pid : helpers) {
            if (!distinct.contains(pid))
                distinct.append(pid);
            helperOfEachRequest.append(int(distinct.indexOf(pid)));
        }
        EXPECT_EQ(helperOfEachRequest, c.helperOfEachRequest);
    }
}

TEST(ArtworkDrawer, LeakingArtworkRetiresItsHelper) {
    // libxml2 keeps about 100 bytes of every entity declaration for good.
    QByteArray entities = "<!DOCTYPE svg [";
    // Each name is different because XML ignores a second declaration of the same entity.
    for (int i = 0; i < 10000; ++i)
        entities += "<!ENTITY e" + QByteArray::number(i) + " \"x\">";
    const QByteArray svg =
        "<?xml version=\"1.0\"?>" + entities + "]><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>";
    // 10,000 declarations at about 100 bytes keep around 1 MB per drawing, so 40 drawings add
    // around 40 MB to what the helper uses anyway, which has to carry it past 64 MiB. The limit of
    // 100 requests is not reached, so a second helper points to memory. The images themselves
    // don't matter here.
    ArtworkDrawer drawer(SafeRaster::helperPath(), limits(ArtworkDrawer::standardTimeLimit, 100, 64 << 20));
    QSet<pid_t> helpers;
    drawer.setRequestSentObserver([&](pid_t pid) { helpers.insert(pid); });
    for (int i = 0; i < 40; ++i)
        drawer.draw(stretched(svg, QSize(8, 8)));
    EXPECT_GT(helpers.size(), 1);
}

TEST(ArtworkDrawer, StopEndsTheRequestWithNoImage) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    ArtworkDrawer drawer(SafeRaster::helperPath(), limits());
    // A stop requested before the call must give no image even for artwork that draws easily.
    std::stop_source beforehand;
    beforehand.request_stop();
    EXPECT_TRUE(drawer.draw(stretched(halfRedSvg, QSize(40, 20)), beforehand.get_token()).isNull());

    std::stop_source during;
    // This stop comes after the request is sent, so it has to interrupt a wait for a reply that is
    // seconds away.
    drawer.setRequestSentObserver([&](pid_t) { during.request_stop(); });
    const QByteArray circles = fileBytes(test::hostilePath("rotated-huge-circles.svg"));
    EXPECT_TRUE(drawer.draw(stretched(circles, QSize(64, 64)), during.get_token()).isNull());
    // The observer refers to during, which is destroyed before the drawer, so it is taken out
    // while both exist. The last drawing passes no token and must not be affected by the earlier
    // stops.
    drawer.setRequestSentObserver({});
    expectHalfRed(drawer.draw(stretched(halfRedSvg, QSize(40, 20))));
}

TEST(ArtworkDrawer, EndingItsRegistryEndsTheHelpersAndStartsNoMore) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    // Declared before the drawer, and so destroyed after it.
    ChildProcessRegistry registry;
    ArtworkDrawer drawer(SafeRaster::helperPath(), limits(60s), registry);
    QList<pid_t> helpers;
    drawer.setRequestSentObserver([&](pid_t pid) {
        helpers.append(pid);
        registry.endAll();
    });
    // Seconds of drawing: the helper is surely still at it when the registry ends.
    const QByteArray circles = fileBytes(test::hostilePath("rotated-huge-circles.svg"));
    EXPECT_TRUE(drawer.draw(stretched(circles, QSize(64, 64))).isNull());
    // Easy artwork, so the null image comes from the ended registry. The observer is not called
    // again, which keeps the count at one.
    EXPECT_TRUE(drawer.draw(stretched(halfRedSvg, QSize(40, 20))).isNull());
    EXPECT_EQ(helpers.size(), 1) << "no helper starts once the registry has ended";
}

// Whether the process ends within a few seconds (a guard, far below what the drawing takes). Reaps it.
bool endsSoon(pid_t pid) {
    // A pidfd becomes readable when its process ends, so poll can wait with a timeout and without
    // reaping. It returns 1 for an exit and 0 after five seconds. If no pidfd can be had, poll
    // ignores the negative descriptor and the answer is that the process did not end.
    const int exitNotice = int(::syscall(SYS_pidfd_open, pid, 0));
    pollfd notice{exitNotice, POLLIN, 0};
    const bool ended = ::poll(&notice, 1, 5000) == 1;
    ::close(exitNotice);
    // Without the kill, waitpid would block until the drawing was finished.
    if (!ended)
        ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return ended;
}

TEST(ArtworkDrawingHelper, EndsMidDrawingWhenItsClientGoesAway) {
    int sockets[2];
    // Close-on-exec keeps sockets[0] out of the helper. If the helper held a copy of its client's
    // end, closing ours would not look to it like the client going away.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies that dup2 makes don't carry close-on-exec, so the helper keeps the connection as
    // its standard input and output.
    posix_spawn_file_actions_adddup2(&actions, sockets[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], STDOUT_FILENO);
    // No time limit of its own: only the client's going can end this drawing soon.
    QByteArray path = QFile::encodeName(SafeRaster::helperPath());
    char *argv[] = {path.data(), nullptr};
    pid_t helper = 0;
    ASSERT_EQ(::posix_spawn(&helper, argv[0], &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(sockets[1]);
    // The helper announces itself with one byte. As our copy of sockets[1] is closed by now, a
    // helper that dies first makes this read return 0 and fail the test instead of waiting for
    // good.
    char ready = 0;
    ASSERT_EQ(::read(sockets[0], &ready, 1), 1);
    // A thousand circles take the helper half a minute.
    QByteArray circles =
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512"><g transform="rotate(13)">)svg";
    for (int i = 0; i < 1000; ++i)
        circles += R"(<circle r="1e20"/>)";
    circles += "</g></svg>";
    const QByteArray request = Protocol::encodedRequest(stretched(circles, QSize(64, 64)));
    // About 18 KB in a single write. What has been sent stays readable after the close that
    // follows, so the helper can still take in the full request and begin to draw.
    ASSERT_EQ(::write(sockets[0], request.constData(), size_t(request.size())), request.size());
    ::close(sockets[0]);
    EXPECT_TRUE(endsSoon(helper));
}

TEST(ArtworkDrawer, AMissingHelperGivesNoImage) {
    ArtworkDrawer drawer(QStringLiteral("/nonexistent/vorla-draw"), limits());
    // A helper that can't be started looks to the caller just like a drawing that failed.
    EXPECT_TRUE(drawer.draw(stretched(halfRedSvg, QSize(40, 20))).isNull());
}

TEST(ArtworkDrawer, ServesSeveralThreadsWithAtMostItsHelperCount) {
    ArtworkDrawer drawer(SafeRaster::helperPath(), limits(ArtworkDrawer::standardTimeLimit, 100, qint64(1) << 40, 2));
    // The observer may run on several of the six threads at once, and QSet does no locking of its
    // own.
    std::mutex mutex;
    QSet<pid_t> helpers;
    drawer.setRequestSentObserver([&](pid_t pid) {
        const std::lock_guard lock(mutex);
        helpers.insert(pid);
    });
    // 24 different even widths from 20 to 66. As no two are alike, a reply handed to the wrong
    // thread shows up as a wrong width, and half of each is a whole number, which keeps the 2:1
    // shape.
    QList<int> widths;
    for (int i = 0; i < 24; ++i)
        widths.append(20 + 2 * i);
    // Sized before the threads start, so each writes to its own elements and the list never grows
    // under them.
    QList<QImage> images(widths.size());
    std::vector<std::jthread> threads;
    for (int first = 0; first < 6; ++first)
        threads.emplace_back([&, first] {
            // Thread 0 takes items 0, 6, 12 and 18, thread 1 takes 1, 7, 13 and 19, and so on:
            // four drawings each, with no overlap.
            for (qsizetype i = first; i < widths.size(); i += 6)
                images[i] = drawer.draw(stretched(halfRedSvg, QSize(widths[i], widths[i] / 2)));
        });
    // Destroying a jthread joins it, so from here images and helpers can be read without the lock.
    threads.clear();
    for (int i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(widths[i]);
        EXPECT_EQ(images[i].width(), widths[i]);
        expectHalfRed(images[i]);
    }
    // The set holds the pids of the whole run, so a replaced helper would count too; 24 requests
    // stay below the 100 that retire one.
    EXPECT_LE(helpers.size(), 2);
}

// A reply comes from a process that may have been dying: whatever it claims is checked before it is believed.
TEST(ArtworkDrawingProtocol, RefusesRepliesThatDoNotFitTheRequest) {
    QImage image(4, 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    const QByteArray pixels(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
    QImage huge(1, 1, QImage::Format_ARGB32_Premultiplied);
    // A null image is a valid answer, accepted but not drawn, and differs from a refused reply.
    // The wrongly sized reply carries as many pixels as were asked for, 4 × 2 against 2 × 4, so
    // its length can't give it away. The natural-size request names no size to compare with, so
    // there the claimed size must be refused on its own.
    const struct {
        const char *name;
        Protocol::Request request;
        QByteArray reply;
        bool accepted;
        bool drawn = false;
    } cases[] = {
        {"as asked", stretched("<svg/>", QSize(4, 2)), Protocol::replyHeader(image, 7) + pixels, true, true},
        {"no image", stretched("<svg/>", QSize(4, 2)), Protocol::replyHeader(QImage(), 7), true},
        {"another size than asked", stretched("<svg/>", QSize(2, 4)), Protocol::replyHeader(image, 7) + pixels, false},
        {"cut short", stretched("<svg/>", QSize(4, 2)), Protocol::replyHeader(image, 7) + pixels.left(12), false},
        {"header cut short", stretched("<svg/>", QSize(4, 2)), Protocol::replyHeader(image, 7).left(5), false},
        {"nothing", stretched("<svg/>", QSize(4, 2)), QByteArray(), false},
        {"a natural size too large to make",
         {Protocol::Kind::naturalSize, {}, {}, "<svg/>"},
         Protocol::replyHeader(image, 7).replace(4, 4, QByteArray("\xff\xff\xff\x7f", 4)) + pixels,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QBuffer buffer;
        // setData has to come before open, since QBuffer ignores it on an open buffer.
        buffer.setData(c.reply);
        buffer.open(QIODevice::ReadOnly);
        // The callback succeeds only if it got the full count, which is how a reply that was cut
        // short is noticed.
        const auto reply = Protocol::readReply(
            [&](char *data, qsizetype count) { return buffer.read(data, count) == count; }, c.request);
        ASSERT_EQ(reply.has_value(), c.accepted);
        if (reply) {
            EXPECT_EQ(reply->residentBytes, 7);
            EXPECT_EQ(reply->image.isNull(), !c.drawn);
            EXPECT_EQ(reply->naturalSize, std::nullopt);
        }
    }
}

TEST(ArtworkDrawingProtocol, AMeasureIsAnsweredBySizeAloneAndRefusedWhenNonsense) {
    const Protocol::Request measure{Protocol::Kind::measure, {}, {}, "<svg/>"};
    // NaN makes every ordered comparison false, so a check for negative sizes alone would let it
    // through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char *name;
        QByteArray reply;
        // The outer optional is empty when the reply must be refused, the inner one when a valid
        // reply says there is no size. In the table, std::nullopt gives the first and
        // std::optional<QSizeF>() the second.
        std::optional<std::optional<QSizeF>> read;
    } cases[] = {
        {"a size", Protocol::measureReplyHeader(QSizeF(30.5, 20), 7), QSizeF(30.5, 20)},
        {"no size", Protocol::measureReplyHeader(std::nullopt, 7), std::optional<QSizeF>()},
        {"not a number", Protocol::measureReplyHeader(QSizeF(nan, 20), 7), std::nullopt},
        {"negative", Protocol::measureReplyHeader(QSizeF(30, -1), 7), std::nullopt},
        {"cut short", Protocol::measureReplyHeader(QSizeF(30, 20), 7).chopped(3), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QBuffer buffer;
        buffer.setData(c.reply);
        buffer.open(QIODevice::ReadOnly);
        const auto reply = Protocol::readReply(
            [&](char *data, qsizetype count) { return buffer.read(data, count) == count; }, measure);
        // ASSERT, because *c.read below may be read only when both sides hold a value.
        ASSERT_EQ(reply.has_value(), c.read.has_value());
        if (reply) {
            EXPECT_EQ(reply->naturalSize, *c.read);
            EXPECT_TRUE(reply->image.isNull());
            EXPECT_EQ(reply->residentBytes, 7);
        }
    }
}

TEST(ArtworkDrawingProtocol, ARequestArrivesAsSent) {
    // Negative, fractional and unequal values, so that swapped fields or a rounded frame would
    // show.
    const Protocol::Request sent{Protocol::Kind::framed, QSize(30, 20), QRectF(-1.5, 2, 300.25, 40), halfRedSvg};
    QBuffer buffer;
    // The extra bytes check that reading stops exactly at the end of the request: both reads share
    // the buffer's position, so the second one finds just these two.
    buffer.setData(Protocol::encodedRequest(sent) + QByteArray("\x01\x02", 2));
    buffer.open(QIODevice::ReadOnly);
    const Protocol::ReadExactly read = [&](char *data, qsizetype count) { return buffer.read(data, count) == count; };
    const auto received = Protocol::readRequest(read);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->kind, sent.kind);
    EXPECT_EQ(received->size, sent.size);
    EXPECT_EQ(received->frame, sent.frame);
    EXPECT_EQ(received->bytes, sent.bytes);
    EXPECT_FALSE(Protocol::readRequest(read)) << "two stray bytes are no request";
}

} // namespace
} // namespace vorla
