/*
 * Checks how WallpaperLibrary lists, decodes, caches, adds and removes pictures, working on small
 * images generated into a temporary folder tree. The usual order is to write the files, make a
 * library that decodes through the fixture's counting decoder, load it and wait for itemsChanged
 * before reading the list. Decoding is judged by the recorded calls: which file, at which longest
 * side and how often. The scan makes its thumbnails through the same decoder, so tests that count
 * later requests clear the record once the list is there. The last test drives the shared library
 * through AppServices with fakes instead.
 */
#include "App/Previews/WallpaperLibrary.h"
#include "App/Shell/AppServices.h"
#include "Platform/Raster.h"
#include "Support/AddressSpaceLimit.h"
#include "Support/FakeToolSearch.h"

#include "Printers.h"
#include "WaitFor.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

namespace vorla {
namespace {

using test::waitFor;
using test::waitForSignal;

// The format is named because a buffer has no file suffix from which QImageWriter could tell it.
// Tests cut the returned bytes short with left() to get files that start like a picture but do not
// decode.
QByteArray encoded(QSize size, QColor colour, const char *format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// A failed ASSERT_TRUE returns from this helper only: the failure is recorded and the calling test
// goes on without the file. The file is closed when the function returns, so a library started
// afterwards can read all of it.
void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// The standard decoder, counting what it is asked for.
class CountingDecoder {
public:
    struct Call {
        // The file name without its folder, so pictures of the same name in the tool's and the
        // user's folder would be counted together.
        QString name;
        int longestSide;
        // Needed by contains() and by the comparison of whole call lists in the tests.
        friend bool operator==(const Call &, const Call &) = default;
    };

    // The returned function keeps a pointer to this object, so the object must outlive the use of
    // that function. In the fixture it is a member, while the libraries are locals of the test
    // bodies.
    WallpaperLibrary::Decoder decoder() {
        return [this](const QString &path, int longestSide) {
            {
                // The lock covers the record only and is released before the decode starts, so
                // simultaneous decodes do not wait for each other. Recording comes first, which
                // makes a decode that fails count as well.
                std::lock_guard lock(m_mutex);
                m_calls.append({QFileInfo(path).fileName(), longestSide});
            }
            return WallpaperLibrary::decodeFile(path, longestSide);
        };
    }
    // Returns a copy, which the caller can search while further decodes add to the original.
    QList<Call> calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    qsizetype count(const QString &name) const {
        std::lock_guard lock(m_mutex);
        return std::count_if(m_calls.begin(), m_calls.end(), [&](const Call &c) { return c.name == name; });
    }
    void clear() {
        std::lock_guard lock(m_mutex);
        m_calls.clear();
    }

private:
    // Mutable so that the const readers can lock it too.
    mutable std::mutex m_mutex;
    QList<Call> m_calls;
};

// Raw values start with builtIn: or custom:, so one comparison of the result checks source, name
// and order together.
QStringList names(const QList<WallpaperLibrary::Item> &items) {
    QStringList result;
    for (const WallpaperLibrary::Item &item : items)
        result.append(item.wallpaper.rawValue());
    return result;
}

// A fake tool tree with built-in pictures, and a user folder, in a temporary folder.
class WallpaperLibraryTest : public testing::Test {
protected:
    // Only the folder of built-in pictures is created. The tool is just a path here, and the user
    // folder stays absent until makeCustomFolder() or the library makes it, which lets tests check
    // that listing or a refused picture did not create it. The fixed locale keeps results from
    // depending on the machine's settings.
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_ictool = m_root.filePath(QStringLiteral("Tool.app/Contents/Executables/ictool"));
        m_builtIn = m_root.filePath(QStringLiteral("Tool.app/Contents/Frameworks/IconComposerKit.framework/"
                                                   "Resources/Backgrounds"));
        m_custom = m_root.filePath(QStringLiteral("Data/Wallpapers"));
        ASSERT_TRUE(QDir().mkpath(m_builtIn));
    }
    // Runs after a failed assertion in the test body too, so a locale set by one test does not
    // reach the next.
    void TearDown() override { QLocale::setDefault(m_previousLocale); }

    QString builtInFile(const QString &name) const { return m_builtIn + QLatin1Char('/') + name; }
    QString customFile(const QString &name) const { return m_custom + QLatin1Char('/') + name; }

    void makeCustomFolder() { ASSERT_TRUE(QDir().mkpath(m_custom)); }

    // The library comes unloaded, so a test can look at its state before load() or act while the
    // scan is running.
    std::unique_ptr<WallpaperLibrary> library() {
        return std::make_unique<WallpaperLibrary>(m_custom, m_decoder.decoder());
    }

    // Loads and waits for the scan's result.
    std::unique_ptr<WallpaperLibrary> loaded(std::optional<QString> ictool) {
        auto made = library();
        made->load(ictool);
        // load() returns before the list is filled, and the signal tells when it is, so the wait
        // can start after the call.
        waitForSignal(made.get(), &WallpaperLibrary::itemsChanged);
        return made;
    }

    QTemporaryDir m_root;
    // A default-constructed QLocale takes the default of that moment. The member is built before
    // SetUp() replaces the default, so it holds the one to restore.
    QLocale m_previousLocale;
    QString m_ictool, m_builtIn, m_custom;
    CountingDecoder m_decoder;
};

// The built-in folder follows from the tool's path alone: up from Executables/ictool to Contents,
// then down into the framework's Backgrounds. The tool file itself is not created here. That the
// user folder is absent is checked after the signal, because before it the scan might not have got
// that far.
TEST_F(WallpaperLibraryTest, FolderOfTheToolAndOfTheUser) {
    EXPECT_EQ(WallpaperLibrary::builtInFolder(m_ictool), m_builtIn);
    EXPECT_TRUE(WallpaperLibrary::standardCustomFolder().endsWith(QStringLiteral("/Wallpapers")));
    const auto made = library();
    EXPECT_FALSE(made->isReady());
    EXPECT_FALSE(made->builtInFolder());
    made->load(m_ictool);
    EXPECT_TRUE(made->isReady());
    EXPECT_TRUE(made->items().isEmpty()) << "ready means the folders are known, not that the list is there";
    EXPECT_EQ(made->builtInFolder(), m_builtIn);
    waitForSignal(made.get(), &WallpaperLibrary::itemsChanged);
    EXPECT_FALSE(QFileInfo::exists(m_custom)) << "listing never creates the user folder";
}

// Natural order compares runs of digits as numbers, so "2 - a.png" comes before "10 - b.jpeg",
// where comparing character by character would put 10 first. Four entries have to drop out: a JPEG
// cut to 20 bytes, a folder with a picture's suffix, a hidden file although it is a valid picture,
// and a text file.
TEST_F(WallpaperLibraryTest, ListsBuiltInsThenTheUsersInNaturalOrderDroppingWhatIsNoPicture) {
    makeCustomFolder();
    writeFile(builtInFile(QStringLiteral("10 - b.jpeg")), encoded({40, 30}, Qt::red, "jpeg"));
    writeFile(builtInFile(QStringLiteral("2 - a.png")), encoded({40, 30}, Qt::green, "png"));
    writeFile(builtInFile(QStringLiteral("broken.jpeg")), encoded({40, 30}, Qt::red, "jpeg").left(20));
    ASSERT_TRUE(QDir().mkpath(builtInFile(QStringLiteral("3 - folder.png"))));
    writeFile(customFile(QStringLiteral("A.png")), encoded({40, 30}, Qt::blue, "png"));
    writeFile(customFile(QStringLiteral(".hidden.png")), encoded({40, 30}, Qt::blue, "png"));
    writeFile(customFile(QStringLiteral("notes.txt")), "not a picture");
    writeFile(customFile(QStringLiteral("1.png")), encoded({40, 30}, Qt::blue, "png"));

    // Each locale gets a library and a scan of its own, and all three have to give the same order.
    for (const QLocale &locale : {QLocale(QLocale::English), QLocale(QLocale::German), QLocale::c()}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        const auto made = loaded(m_ictool);
        EXPECT_EQ(names(made->items()),
                  QStringList({"builtIn:2 - a.png", "builtIn:10 - b.jpeg", "custom:1.png", "custom:A.png"}));
    }
}

// The built-in picture does exist on disk, so its absence from the list and the null image come
// from load() being given no tool path. The user's picture is smaller than the backdrop limit and
// keeps its 40 × 30 pixels.
TEST_F(WallpaperLibraryTest, WithoutAToolOnlyTheUsersPicturesAreListed) {
    makeCustomFolder();
    writeFile(builtInFile(QStringLiteral("1.png")), encoded({40, 30}, Qt::red, "png"));
    writeFile(customFile(QStringLiteral("mine.png")), encoded({40, 30}, Qt::red, "png"));
    const auto made = loaded(std::nullopt);
    EXPECT_EQ(names(made->items()), QStringList({"custom:mine.png"}));
    EXPECT_TRUE(waitFor(made->image(Wallpaper::builtIn(QStringLiteral("1.png")))).result().isNull());
    EXPECT_EQ(waitFor(made->image(Wallpaper::custom(QStringLiteral("mine.png")))).result().size(), QSize(40, 30));
}

// Built-in pictures are cut to their middle, the user's are only shrunk to a longest side of 160.
// The larger decode makes up for the cut: 160 / 0.55 is about 291, so 55 % of 291 is about 160
// again. Natural order puts small.png before wide.jpeg, which is why index 1 is the wide one.
TEST_F(WallpaperLibraryTest, ThumbnailsAreCutOrShrunkAsEachUseSays) {
    makeCustomFolder();
    writeFile(builtInFile(QStringLiteral("wide.jpeg")), encoded({800, 400}, Qt::red, "jpeg"));
    writeFile(builtInFile(QStringLiteral("small.png")), encoded({100, 50}, Qt::red, "png"));
    writeFile(customFile(QStringLiteral("tall.png")), encoded({300, 600}, Qt::blue, "png"));
    const auto made = loaded(m_ictool);
    ASSERT_EQ(made->items().size(), 3);
    // 800 × 400 decoded at 291 pixels is 291 × 145; its middle 55 %, widened to whole pixels.
    EXPECT_EQ(made->items()[1].thumbnail.size(), QSize(161, 81));
    // For 100 × 50 the middle 55 % runs from 22.5 to 77.5 across and from 11.25 to 38.75 down.
    // Widened outwards to whole pixels that is 22 to 78 and 11 to 39, hence 56 × 28.
    EXPECT_EQ(made->items()[0].thumbnail.size(), QSize(56, 28)) << "never enlarged before the cut";
    EXPECT_EQ(made->items()[2].thumbnail.size(), QSize(80, 160));
    const QList<CountingDecoder::Call> calls = m_decoder.calls();
    EXPECT_TRUE(calls.contains(CountingDecoder::Call{QStringLiteral("wide.jpeg"), 291}));
    EXPECT_TRUE(calls.contains(CountingDecoder::Call{QStringLiteral("tall.png"), 160}));
}

// Decoding a wallpaper takes the memory its file and picture need, never the most a wallpaper file may have: under
// an address-space limit the picture still shows, where reserving that most would leave it black.
TEST_F(WallpaperLibraryTest, DecodingAFileReservesWhatItHoldsNotTheLimit) {
    if (test::addressSpaceIsSanitized())
        GTEST_SKIP() << "the sanitizer's own mappings need more address space than the limit leaves";
    writeFile(builtInFile(QStringLiteral("small.png")), encoded({64, 32}, Qt::red, "png"));
    // Half the maximum cannot hold one buffer of the full maximum, while 64 × 32 pixels at 4 bytes
    // each need just 8192 bytes. Size and colour are both checked, so a null or a black picture
    // fails the test.
    EXPECT_TRUE(test::succeedsWithinAddressSpace(Raster::maximumByteCount / 2, [&] {
        const QImage picture = WallpaperLibrary::decodeFile(builtInFile(QStringLiteral("small.png")), 64);
        return picture.size() == QSize(64, 32) && picture.pixelColor(10, 10) == QColor(Qt::red);
    }));
}

// The picture exists and is valid, so the null results come from load() not having been called.
// The requests still finish, which the waits rely on, and they do not reach the decoder.
TEST_F(WallpaperLibraryTest, NothingIsDecodedBeforeTheFoldersAreKnown) {
    writeFile(builtInFile(QStringLiteral("a.png")), encoded({40, 30}, Qt::red, "png"));
    const auto made = library();
    EXPECT_TRUE(waitFor(made->image(Wallpaper::builtIn(QStringLiteral("a.png")))).result().isNull());
    EXPECT_TRUE(waitFor(made->exportImage(Wallpaper::builtIn(QStringLiteral("a.png")))).result().isNull());
    EXPECT_TRUE(m_decoder.calls().isEmpty());
}

TEST_F(WallpaperLibraryTest, TheBackdropCacheKeepsTheTwoUsedLast) {
    // At 4200 pixels the pictures are wider than the 4096 allowed for a backdrop, so the limit
    // shows in the result.
    for (const char *name : {"A.png", "B.png", "C.png"})
        writeFile(builtInFile(QString::fromLatin1(name)), encoded({4200, 10}, Qt::red, "png"));
    const auto made = loaded(m_ictool);
    // Drops the thumbnail decodes of the scan, which would otherwise be counted with the requests
    // below.
    m_decoder.clear();
    const auto image = [&](const char *name) {
        return waitFor(made->image(Wallpaper::builtIn(QString::fromLatin1(name)))).result();
    };
    // A and B are decoded, the second A is a hit that makes A the most recent, C then pushes out
    // B, and the last A is a hit again. If the cache went by age of entry, C would push out A, and
    // A would be decoded twice.
    for (const char *name : {"A.png", "B.png", "A.png", "C.png", "A.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(image(name).width(), 4096);
    }
    for (const char *name : {"A.png", "B.png", "C.png"})
        EXPECT_EQ(m_decoder.count(QString::fromLatin1(name)), 1) << name;
    // C evicted B: asking for B decodes it again.
    image("B.png");
    EXPECT_EQ(m_decoder.count(QStringLiteral("B.png")), 2);
    EXPECT_EQ(m_decoder.calls().first().longestSide, 4096);
}

TEST_F(WallpaperLibraryTest, OverlappingRequestsShareOneDecodeAndFailuresAreRemembered) {
    writeFile(builtInFile(QStringLiteral("A.png")), encoded({64, 64}, Qt::red, "png"));
    writeFile(builtInFile(QStringLiteral("broken.png")), encoded({64, 64}, Qt::red, "png").left(60));
    const auto made = loaded(m_ictool);
    m_decoder.clear();
    // Both requests are made before either is waited for, so one decode has to serve both.
    QFuture<QImage> first = made->image(Wallpaper::builtIn(QStringLiteral("A.png")));
    QFuture<QImage> second = made->image(Wallpaper::builtIn(QStringLiteral("A.png")));
    EXPECT_EQ(waitFor(first).result().size(), QSize(64, 64));
    EXPECT_EQ(waitFor(second).result().size(), QSize(64, 64));
    EXPECT_EQ(m_decoder.count(QStringLiteral("A.png")), 1);

    // The second round starts after the first has finished, so a count of one means that the null
    // result itself was kept.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(waitFor(made->image(Wallpaper::builtIn(QStringLiteral("broken.png")))).result().isNull());
    EXPECT_EQ(m_decoder.count(QStringLiteral("broken.png")), 1);
}

// Exports allow a longest side of 8192, twice that of backdrops, and the 9000-pixel picture is
// wide enough to show the limit. Comparing the whole call list proves two identical decodes and no
// other.
TEST_F(WallpaperLibraryTest, ExportDecodesAreLargerAndNeverCached) {
    writeFile(builtInFile(QStringLiteral("A.jpeg")), encoded({9000, 20}, Qt::red, "jpeg"));
    const auto made = loaded(m_ictool);
    m_decoder.clear();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(waitFor(made->exportImage(Wallpaper::builtIn(QStringLiteral("A.jpeg")))).result().width(), 8192);
    EXPECT_EQ(m_decoder.calls(), QList<CountingDecoder::Call>({{"A.jpeg", 8192}, {"A.jpeg", 8192}}));
}

TEST_F(WallpaperLibraryTest, StoredNamesThatCouldLeaveTheFolderNeverBecomePaths) {
    const auto made = library();
    made->load(m_ictool);
    writeFile(m_root.filePath(QStringLiteral("secret.png")), encoded({8, 8}, Qt::red, "png"));
    const Wallpaper hostile[] = {Wallpaper::custom(QStringLiteral("../../secret.png")),
                                 Wallpaper::custom(QStringLiteral("..")), Wallpaper::custom(QString()),
                                 Wallpaper::builtIn(QStringLiteral("/etc/passwd")),
                                 Wallpaper::custom(QStringLiteral("a\\b"))};
    for (const Wallpaper &wallpaper : hostile) {
        SCOPED_TRACE(wallpaper.rawValue().toStdString());
        EXPECT_FALSE(made->url(wallpaper));
        EXPECT_TRUE(waitFor(made->image(wallpaper)).result().isNull());
        EXPECT_FALSE(waitFor(made->remove(wallpaper)).result());
    }
    EXPECT_TRUE(QFileInfo::exists(m_root.filePath(QStringLiteral("secret.png"))));
    // No x.png was written: url() builds the path from an acceptable name without asking whether
    // the file exists.
    EXPECT_EQ(made->url(Wallpaper::custom(QStringLiteral("x.png"))), customFile(QStringLiteral("x.png")));
}

// A custom wallpaper missing from a filled list is replaced by the standard one, while a missing
// built-in is handed back unchanged. Before the scan even the missing custom one is kept.
TEST_F(WallpaperLibraryTest, AvailabilityReadsOnlyTheList) {
    makeCustomFolder();
    writeFile(customFile(QStringLiteral("mine.png")), encoded({8, 8}, Qt::red, "png"));
    const Wallpaper mine = Wallpaper::custom(QStringLiteral("mine.png"));
    const Wallpaper gone = Wallpaper::custom(QStringLiteral("gone.png"));
    const Wallpaper missingBuiltIn = Wallpaper::builtIn(QStringLiteral("missing.jpeg"));
    const auto made = library();
    EXPECT_EQ(made->available(gone), gone) << "an empty list says nothing yet";
    made->load(m_ictool);
    waitForSignal(made.get(), &WallpaperLibrary::itemsChanged);
    EXPECT_EQ(made->available(mine), mine);
    EXPECT_EQ(made->available(gone), Wallpaper::standard());
    EXPECT_EQ(made->available(missingBuiltIn), missingBuiltIn);
}

// The new name is an upper-case UUID plus the suffix in lower case, so Holiday.PNG ends in .png,
// and adding the same file twice gives two different wallpapers.
TEST_F(WallpaperLibraryTest, AddingCopiesThePictureUnderANewNameAtTheEnd) {
    writeFile(builtInFile(QStringLiteral("1.png")), encoded({40, 30}, Qt::red, "png"));
    const auto made = library();
    made->load(m_ictool);
    // Asked while the scan runs: appended after the scanned items.
    const QString picked = m_root.filePath(QStringLiteral("Holiday.PNG"));
    const QByteArray bytes = encoded({300, 200}, Qt::blue, "png");
    writeFile(picked, bytes);
    const std::optional<Wallpaper> added = waitFor(made->add(picked)).result().wallpaper;
    ASSERT_TRUE(added);
    EXPECT_TRUE(added->isCustom());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.png$"))
                    .match(added->name())
                    .hasMatch())
        << added->name().toStdString();
    ASSERT_EQ(made->items().size(), 2);
    EXPECT_EQ(made->items().last().wallpaper, *added);
    // 200 × 160 / 300 is 106.67, and the fraction is dropped.
    EXPECT_EQ(made->items().last().thumbnail.size(), QSize(160, 106));
    QFile copy(customFile(added->name()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // Equal bytes show that the file is copied as it is, not encoded again.
    EXPECT_EQ(copy.readAll(), bytes);
    EXPECT_TRUE(QFileInfo::exists(picked)) << "the picked file is left alone";

    const std::optional<Wallpaper> again = waitFor(made->add(picked)).result().wallpaper;
    ASSERT_TRUE(again);
    EXPECT_NE(*again, *added);
}

// The four picks are a text file with a picture's suffix, an SVG, a path where nothing exists, and
// a folder. Each gives neither a wallpaper nor a refusal text. The user folder must not appear
// either, so the picture has to be checked before the folder is made.
TEST_F(WallpaperLibraryTest, AddingWhatIsNoPictureCopiesNothingAndMakesNoFolder) {
    const auto made = loaded(m_ictool);
    const QString text = m_root.filePath(QStringLiteral("notes.png"));
    writeFile(text, "not a picture");
    const QString svg = m_root.filePath(QStringLiteral("drawing.svg"));
    writeFile(svg, R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>)");
    for (const QString &picked : {text, svg, m_root.filePath(QStringLiteral("missing.png")), m_root.path()}) {
        SCOPED_TRACE(picked.toStdString());
        const WallpaperLibrary::Added added = waitFor(made->add(picked)).result();
        EXPECT_FALSE(added.wallpaper);
        EXPECT_EQ(added.refusal, QString());
    }
    EXPECT_TRUE(made->items().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_custom));
}

// A picture whose file is larger than a picture's may be is refused before it is read, in words naming its size
// against the limit: the user can do something about that, where a picture silently left out tells them nothing.
TEST_F(WallpaperLibraryTest, AddingAFileTooLargeToReadIsRefusedWithItsSize) {
    const auto made = loaded(m_ictool);
    const QString picked = m_root.filePath(QStringLiteral("Poster.png"));
    writeFile(picked, encoded({8, 8}, Qt::red, "png"));
    {
        QFile file(picked);
        // Sparse: no disk is spent on it.
        ASSERT_TRUE(file.resize(qint64(300) << 20));
    }
    // 300 << 20 bytes are 300 MB in units of 1,048,576 bytes, above the limit of 256. The valid
    // PNG data at the start is still there, so it is the size that gets the file refused.
    const WallpaperLibrary::Added added = waitFor(made->add(picked)).result();
    EXPECT_FALSE(added.wallpaper);
    EXPECT_EQ(added.refusal,
              "This image is too large to use: its file is 300 MB, and a picture's file can be up to 256 MB.");
    EXPECT_TRUE(made->items().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_custom));
}

// The picture is requested once before the removal so that it is cached. Had the cache kept it,
// the request afterwards would return the old image with no decode; instead the decoder is asked
// once and gives null because the file is gone. Removing a built-in is refused and leaves its file
// in place.
TEST_F(WallpaperLibraryTest, RemovingDeletesTheUsersFileThenForgetsIt) {
    makeCustomFolder();
    writeFile(builtInFile(QStringLiteral("1.png")), encoded({8, 8}, Qt::red, "png"));
    writeFile(customFile(QStringLiteral("a.png")), encoded({8, 8}, Qt::red, "png"));
    writeFile(customFile(QStringLiteral("b.png")), encoded({8, 8}, Qt::red, "png"));
    const auto made = loaded(m_ictool);
    const Wallpaper a = Wallpaper::custom(QStringLiteral("a.png"));
    ASSERT_FALSE(waitFor(made->image(a)).result().isNull());

    EXPECT_FALSE(waitFor(made->remove(Wallpaper::builtIn(QStringLiteral("1.png")))).result());
    EXPECT_TRUE(QFileInfo::exists(builtInFile(QStringLiteral("1.png"))));

    EXPECT_TRUE(waitFor(made->remove(a)).result());
    EXPECT_FALSE(QFileInfo::exists(customFile(QStringLiteral("a.png"))));
    EXPECT_EQ(names(made->items()), QStringList({"builtIn:1.png", "custom:b.png"}));
    m_decoder.clear();
    EXPECT_TRUE(waitFor(made->image(a)).result().isNull());
    EXPECT_EQ(m_decoder.count(QStringLiteral("a.png")), 1) << "the cached picture was dropped with the item";
}

TEST_F(WallpaperLibraryTest, AFailedDeletionKeepsTheItemSoTheListMatchesTheDisk) {
    makeCustomFolder();
    writeFile(customFile(QStringLiteral("a.png")), encoded({8, 8}, Qt::red, "png"));
    const auto made = loaded(m_ictool);
    // Between the scan and the removal the name came to hold a folder that cannot be deleted as a file.
    ASSERT_TRUE(QFile::remove(customFile(QStringLiteral("a.png"))));
    // The inner folder makes a.png a non-empty directory, so removing it as an empty one would
    // fail too.
    ASSERT_TRUE(QDir().mkpath(customFile(QStringLiteral("a.png/inside"))));
    EXPECT_FALSE(waitFor(made->remove(Wallpaper::custom(QStringLiteral("a.png")))).result());
    EXPECT_EQ(names(made->items()), QStringList({"custom:a.png"}));
}

TEST(SharedWallpaperLibrary, OneLibraryPerRunLoadedWithTheToolSearchsOutcome) {
    // Each round has its own AppServices, built from fakes and in-memory settings: first with a
    // tool to be found, then without one.
    for (const bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "with the tool" : "without the tool");
        AppServices services(AppServices::Environment{std::make_shared<test::FakeFileSystem>(installed),
                                                      std::make_shared<test::FakeRunner>(),
                                                      std::make_shared<test::FakeRunner>(),
                                                      test::privateTemporaryFolder()},
                             std::make_unique<Settings>(Settings::Storage::memory));
        // The library is asked for right away, possibly while the tool search is running, so it
        // has to be loaded once the outcome arrives without the test calling load().
        WallpaperLibrary *library = WallpaperLibrary::shared(services);
        EXPECT_EQ(WallpaperLibrary::shared(services), library) << "every window gets the same one";
        EXPECT_EQ(library->customFolder(), WallpaperLibrary::standardCustomFolder());
        // If the search is already over, its signal has gone out and waiting for it would be in
        // vain.
        if (services.isLocating())
            waitForSignal(&services, &AppServices::locatingFinished);
        EXPECT_TRUE(library->isReady());
        // Without a tool the library is ready all the same, only with no built-in folder.
        EXPECT_EQ(library->builtInFolder(), installed ? std::optional(WallpaperLibrary::builtInFolder(test::installedTool))
                                                      : std::nullopt);
        // The scan under way must not outlive the test's folders.
        waitForSignal(library, &WallpaperLibrary::itemsChanged);
    }
}

} // namespace
} // namespace vorla
