/*
 * Runs PictureDecoder with threads that ask for pictures at the same time, to check shared
 * decodes, the pixel budget, abandoned requests and failures. Most tests put HeldPictures in place
 * of the real codec: a picture is held, threads ask for it, the test waits until the decode has
 * started or the askers are counted, and only then lets go. That order, not timing, makes the
 * overlaps repeatable. The last test decodes real PNG and JPEG bytes with the default codec.
 */
#include "Platform/PictureDecoder.h"

#include "Platform/Raster.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <stop_token>
#include <thread>

namespace vorla {
namespace {

using namespace std::chrono_literals;

// Pictures by name: the decode of a held one waits until it is let go (or nobody wants it any more); the test
// sees every decode start and how many run at once.
class HeldPictures {
public:
    explicit HeldPictures(std::map<QByteArray, QSize> sizes) : m_sizes(std::move(sizes)) {}

    // Both callbacks capture this object, so it must outlive the decoder built from them; the
    // tests declare it first, which destroys it last. A name without a listed size measures as
    // nothing, like an unreadable picture.
    PictureDecoder::Codec codec() {
        return {[this](const QByteArray &bytes) -> std::optional<QSize> {
                    const auto found = m_sizes.find(bytes);
                    return found == m_sizes.end() ? std::nullopt : std::optional(found->second);
                },
                [this](const QByteArray &bytes, QSize target, std::stop_token stop) {
                    return decode(bytes, target, stop);
                }};
    }

    // The hold must be in place before the asking thread runs, or the decode may finish before the
    // test can look at it.
    void hold(const QByteArray &name) {
        const std::lock_guard lock(m_mutex);
        m_held.insert(name);
    }
    void letGo(const QByteArray &name) {
        {
            const std::lock_guard lock(m_mutex);
            m_held.erase(name);
        }
        // Decodes and the test wait on the same variable, so waking just one could wake the wrong
        // one. The lock is already released, so a woken thread need not block on it.
        m_changed.notify_all();
    }
    // Waits (boundedly) until `count` decodes of the picture have started.
    bool started(const QByteArray &name, int count) {
        std::unique_lock lock(m_mutex);
        // Starts are counted over the object's whole life and checked before sleeping, so an
        // earlier start is not missed, and a count of 2 means a second decode. A false result
        // after the time limit fails the test instead of hanging it.
        return m_changed.wait_for(lock, 60s, [&] { return m_started[name] >= count; });
    }
    int startedCount(const QByteArray &name) {
        const std::lock_guard lock(m_mutex);
        return m_started[name];
    }
    int mostAtOnce() {
        const std::lock_guard lock(m_mutex);
        return m_mostAtOnce;
    }
    // A decode that only ends when let go, as one inside a reader that cannot be interrupted.
    void stopHearing() {
        const std::lock_guard lock(m_mutex);
        // Read once, as a decode begins to wait, so it must be set before the picture is asked
        // for.
        m_hearsStop = false;
    }
    bool sawStop(const QByteArray &name) {
        const std::lock_guard lock(m_mutex);
        // A stop stays recorded, so a test that expects none has to look before it causes one.
        return m_stopped.contains(name);
    }

private:
    // Decoded at three times the size asked for, as a format that shrinks while it decodes would give it: the
    // decoder halves it once.
    QImage decode(const QByteArray &name, QSize target, std::stop_token stop) {
        std::unique_lock lock(m_mutex);
        ++m_started[name];
        // Counted before the wait, so a held decode is one that runs. Count and peak change under
        // the same lock, so no overlap is missed.
        m_mostAtOnce = std::max(m_mostAtOnce, ++m_running);
        m_changed.notify_all();
        // The wait gives the mutex up, which lets other decodes in. It returns false only when a
        // stop arrives while the picture is still held; a picture already let go is delivered even
        // if a stop was requested. An empty token never reports a stop, so then only letGo ends
        // the wait.
        const bool letGo =
            m_changed.wait(lock, m_hearsStop ? stop : std::stop_token(), [&] { return !m_held.contains(name); });
        --m_running;
        if (!letGo) {
            m_stopped.insert(name);
            return {};
        }
        // A target of 100 × 75 gives 300 × 225. One halving leaves it about 150 × 112; another
        // would make it 75 wide, below the target.
        QImage image(3 * target, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        return image;
    }

    std::map<QByteArray, QSize> m_sizes;
    std::mutex m_mutex;
    // The plain std::condition_variable has no wait that takes a stop token.
    std::condition_variable_any m_changed;
    std::set<QByteArray> m_held;
    std::set<QByteArray> m_stopped;
    std::map<QByteArray, int> m_started;
    int m_running = 0;
    int m_mostAtOnce = 0;
    bool m_hearsStop = true;
};

// Polls until at least this many askers wait, and gives up with false when the time is over, so a
// missing asker fails the test.
bool waitersReach(const PictureDecoder &decoder, int count) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (decoder.waitingCount() < count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Halved while each side stays at least the target's: at least the target, less than twice it.
void expectShrunkTo(const QImage &image, QSize target) {
    // A null image ends only this helper, and the calling test goes on. For a target of 100 × 75,
    // an image of 150 × 112 passes and one of 200 × 150 is too large.
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), target.width());
    EXPECT_GE(image.height(), target.height());
    EXPECT_LT(image.width(), 2 * target.width());
    EXPECT_LT(image.height(), 2 * target.height());
}

// Two of these do not fit in the budget of one picture of the largest size.
constexpr QSize large(10000, 10000);
// 800,000 pixels, next to the 100,000,000 of a large one.
constexpr QSize small(1000, 800);

TEST(PictureDecoder, EveryoneAskingForAPictureBeingDecodedGetsItFromThatOneDecode) {
    HeldPictures pictures({{"photo", large}});
    PictureDecoder decoder(pictures.codec(), Raster::maximumPixelCount);
    pictures.hold("photo");
    // Declared before the threads that write them, and read only after those threads are joined.
    QImage canvas, preview;
    std::jthread first([&] { canvas = decoder.picture("photo", QSize(1000, 750)); });
    ASSERT_TRUE(pictures.started("photo", 1));
    // The same bytes in another buffer, as another window's document holds them.
    std::jthread second([&] { preview = decoder.picture(QByteArray("pho") + "to", QSize(256, 192)); });
    // Without this wait the second asker could arrive after the decode had ended and cause one of
    // its own.
    ASSERT_TRUE(waitersReach(decoder, 1));
    pictures.letGo("photo");
    first.join();
    second.join();
    EXPECT_EQ(decoder.decodeCount(), 1);
    expectShrunkTo(canvas, QSize(1000, 750));
    expectShrunkTo(preview, QSize(256, 192));
    // Nothing is kept once its waiters have it: asked again, the picture is decoded again.
    EXPECT_FALSE(decoder.picture("photo", QSize(100, 75)).isNull());
    EXPECT_EQ(decoder.decodeCount(), 2);
}

TEST(PictureDecoder, APictureWaitingForItsTurnIsDecodedOnceAtTheLargestSizeAskedForMeanwhile) {
    HeldPictures pictures({{"first", large}, {"second", large}});
    PictureDecoder decoder(pictures.codec(), Raster::maximumPixelCount);
    // While this picture is held it takes up the budget, so the second one has to queue.
    pictures.hold("first");
    std::jthread ahead([&] { decoder.picture("first", QSize(100, 100)); });
    ASSERT_TRUE(pictures.started("first", 1));
    QImage smaller, larger;
    std::jthread asksSmall([&] { smaller = decoder.picture("second", QSize(200, 150)); });
    ASSERT_TRUE(waitersReach(decoder, 1));
    // The larger size comes last on purpose. Decoded for 200 × 150, the fake would give 600 × 450,
    // too small for this asker; decoded for 800 × 600 it gives 2400 × 1800, which can be halved to
    // suit either.
    std::jthread asksLarge([&] { larger = decoder.picture("second", QSize(800, 600)); });
    ASSERT_TRUE(waitersReach(decoder, 2));
    pictures.letGo("first");
    asksSmall.join();
    asksLarge.join();
    EXPECT_EQ(pictures.startedCount("second"), 1);
    expectShrunkTo(smaller, QSize(200, 150));
    expectShrunkTo(larger, QSize(800, 600));
}

TEST(PictureDecoder, ASlowLargePictureHoldsBackNoSmallOneAndNoSecondLargeOneDecodesBesideIt) {
    HeldPictures pictures({{"slow", large}, {"small", small}, {"other large", large}});
    PictureDecoder decoder(pictures.codec(), Raster::maximumPixelCount);
    pictures.hold("slow");
    std::jthread slow([&] { decoder.picture("slow", QSize(100, 75)); });
    ASSERT_TRUE(pictures.started("slow", 1));
    // Answered while the slow one is still decoding.
    expectShrunkTo(decoder.picture("small", QSize(500, 400)), QSize(500, 400));
    QImage otherLarge;
    std::jthread waits([&] { otherLarge = decoder.picture("other large", QSize(100, 75)); });
    ASSERT_TRUE(waitersReach(decoder, 1));
    EXPECT_EQ(pictures.startedCount("other large"), 0);
    pictures.letGo("slow");
    waits.join();
    EXPECT_FALSE(otherLarge.isNull());
    // These two are the slow picture and the small one. The peak alone would not betray the other
    // large picture, as the small one had ended by then; the start count of 0 above does.
    EXPECT_EQ(pictures.mostAtOnce(), 2);
    // Two large pictures that fit in the budget together decode together.
    HeldPictures pair({{"left", QSize(4000, 3000)}, {"right", QSize(4000, 3000)}});
    // Each picture has 12,000,000 pixels, so the two fill this budget exactly and must still be
    // let in together.
    PictureDecoder roomy(pair.codec(), 24'000'000);
    pair.hold("left");
    pair.hold("right");
    std::jthread left([&] { roomy.picture("left", QSize(10, 10)); });
    std::jthread right([&] { roomy.picture("right", QSize(10, 10)); });
    ASSERT_TRUE(pair.started("left", 1));
    // The left picture is still held, so the right one can only have started beside it.
    ASSERT_TRUE(pair.started("right", 1));
    pair.letGo("left");
    pair.letGo("right");
}

TEST(PictureDecoder, ADecodeGoesOnWhileSomeoneWantsItAndIsAbandonedWhenNobodyDoes) {
    HeldPictures pictures({{"photo", large}});
    PictureDecoder decoder(pictures.codec(), Raster::maximumPixelCount);
    pictures.hold("photo");
    std::stop_source firstStop;
    // Starts as a real image, so that a null one at the end must have come from the decoder.
    QImage first(1, 1, QImage::Format_ARGB32_Premultiplied), second;
    std::jthread asksFirst([&] { first = decoder.picture("photo", QSize(100, 75), firstStop.get_token()); });
    ASSERT_TRUE(pictures.started("photo", 1));
    std::jthread asksSecond([&] { second = decoder.picture("photo", QSize(100, 75)); });
    ASSERT_TRUE(waitersReach(decoder, 1));
    // The asker that began the decode leaves while the second still waits, so the stop must not
    // reach the codec.
    firstStop.request_stop();
    pictures.letGo("photo");
    asksFirst.join();
    asksSecond.join();
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(second.isNull());
    EXPECT_FALSE(pictures.sawStop("photo"));

    // This hold is not lifted, so only the stop can end the decode, and the join below returns
    // only if the stop gets through.
    pictures.hold("photo");
    std::stop_source aloneStop;
    QImage alone(1, 1, QImage::Format_ARGB32_Premultiplied);
    std::jthread asksAlone([&] { alone = decoder.picture("photo", QSize(100, 75), aloneStop.get_token()); });
    ASSERT_TRUE(pictures.started("photo", 2));
    aloneStop.request_stop();
    asksAlone.join();
    EXPECT_TRUE(alone.isNull());
    EXPECT_TRUE(pictures.sawStop("photo"));
}

TEST(PictureDecoder, APictureAskedForWhileItsAbandonedDecodeEndsIsDecodedAgainForTheNewAsker) {
    HeldPictures pictures({{"photo", large}});
    PictureDecoder decoder(pictures.codec(), Raster::maximumPixelCount);
    pictures.hold("photo");
    pictures.stopHearing();
    std::stop_source stop;
    std::jthread abandons([&] { decoder.picture("photo", QSize(100, 75), stop.get_token()); });
    ASSERT_TRUE(pictures.started("photo", 1));
    // Stopped before the next asker comes, so that it finds a decode already given up but still
    // running.
    stop.request_stop();
    QImage later;
    std::jthread asksLater([&] { later = decoder.picture("photo", QSize(100, 75)); });
    ASSERT_TRUE(waitersReach(decoder, 1));
    pictures.letGo("photo");
    abandons.join();
    asksLater.join();
    expectShrunkTo(later, QSize(100, 75));
    EXPECT_EQ(pictures.startedCount("photo"), 2);
    // The new decode began only after the abandoned one had ended, not beside it.
    EXPECT_EQ(pictures.mostAtOnce(), 1);
}

TEST(PictureDecoder, APictureThatRunsOutOfMemoryIsUnreadableAndHoldsNothingBack) {
    bool throws = true;
    // Whatever the bytes, the picture measures 100,000,000 pixels, so a share of the budget kept
    // by the failed decode would leave no room for the next.
    PictureDecoder decoder({[](const QByteArray &) -> std::optional<QSize> { return large; },
                            [&](const QByteArray &, QSize target, std::stop_token) {
                                if (throws)
                                    throw std::bad_alloc();
                                QImage image(target, QImage::Format_ARGB32_Premultiplied);
                                image.fill(Qt::red);
                                return image;
                            }},
                           Raster::maximumPixelCount);
    EXPECT_TRUE(decoder.picture("photo", QSize(100, 75)).isNull());
    throws = false;
    // Neither the picture nor the budget is left taken.
    expectShrunkTo(decoder.picture("photo", QSize(100, 75)), QSize(100, 75));
    expectShrunkTo(decoder.picture("other", QSize(100, 75)), QSize(100, 75));
}

TEST(PictureDecoder, RealPicturesAreDecodedShrunkAndStretchedAsRasterDrawsThem) {
    QImage source(640, 480, QImage::Format_ARGB32);
    source.fill(QColor(10, 200, 30));
    for (const char *format : {"PNG", "JPEG"}) {
        SCOPED_TRACE(format);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(source.save(&buffer, format));
        // A fresh decoder for each format starts its count at zero; the 2 below is one decode for
        // the picture and one for the stretched image.
        PictureDecoder decoder;
        // Halving 640 × 480 gives 320 × 240 and then 160 × 120; a third time would give 80 × 60,
        // below the target.
        expectShrunkTo(decoder.picture(bytes, QSize(100, 100)), QSize(100, 100));
        const QImage stretched = decoder.stretched(bytes, QSize(90, 30));
        ASSERT_EQ(stretched.size(), QSize(90, 30));
        const QColor middle = stretched.pixelColor(45, 15);
        // The margin allows for JPEG, which does not keep colours exactly.
        EXPECT_NEAR(middle.green(), 200, 6);
        EXPECT_NEAR(middle.red(), 10, 6);
        EXPECT_EQ(decoder.decodeCount(), 2);
    }
    PictureDecoder decoder;
    EXPECT_TRUE(
        decoder.picture("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>", QSize(5, 5)).isNull());
    EXPECT_TRUE(decoder.picture("not a picture", QSize(5, 5)).isNull());
    // Bytes that are no picture for the decoder are turned away before a decode is counted.
    EXPECT_EQ(decoder.decodeCount(), 0);
}

} // namespace
} // namespace vorla
