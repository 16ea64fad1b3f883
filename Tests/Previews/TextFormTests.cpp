/*
 * Pins down the text forms of Wallpaper and CanvasColor: which texts are read, which give nullopt,
 * and how a value prints and reads back. The colour checks sit in plain functions over two tables,
 * so that the same cases run under the locale in force and again under a German one. Other tests
 * cover equality, hashing through QSet and the drawn colour.
 */
#include "App/Previews/CanvasColor.h"
#include "App/Previews/Wallpaper.h"
#include "Printers.h"
#include "Support/NonFinite.h"

#include <QLocale>
#include <QSet>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace vorla {
namespace {

struct WallpaperCase {
    const char16_t *text;
    std::optional<Wallpaper> expected;
};

// Colons before the kind are skipped, the next one ends the kind, and the rest is the name, so
// custom:a:b.png names a:b.png and builtIn::x.jpg names :x.jpg. The kind has to match in case. A
// name is refused when it is empty, starts with a dot or holds a slash or backslash; dots further
// in, as in a..b, are fine.
const WallpaperCase wallpaperCases[] = {
    {u"builtIn:6 - sine-gray.jpeg", Wallpaper::builtIn(QStringLiteral("6 - sine-gray.jpeg"))},
    {u"custom:a:b.png", Wallpaper::custom(QStringLiteral("a:b.png"))},
    {u"builtIn::x.jpg", Wallpaper::builtIn(QStringLiteral(":x.jpg"))},
    {u":custom:x.png", Wallpaper::custom(QStringLiteral("x.png"))},
    {u":::builtIn:x.png", Wallpaper::builtIn(QStringLiteral("x.png"))},
    {u"custom:x.png:", Wallpaper::custom(QStringLiteral("x.png:"))},
    {u"custom:no extension", Wallpaper::custom(QStringLiteral("no extension"))},
    {u"custom:a..b", Wallpaper::custom(QStringLiteral("a..b"))},
    {u"builtIn:", std::nullopt},
    {u"builtIn", std::nullopt},
    {u"", std::nullopt},
    {u":", std::nullopt},
    {u"::", std::nullopt},
    {u":x.png", std::nullopt},
    {u"Custom:x.png", std::nullopt},
    {u"BUILTIN:x.png", std::nullopt},
    {u" custom:x.png", std::nullopt},
    {u"other:x.png", std::nullopt},
    {u"custom:.hidden.png", std::nullopt},
    {u"custom:.", std::nullopt},
    {u"custom:..", std::nullopt},
    {u"custom:../x.png", std::nullopt},
    {u"custom:a/b.png", std::nullopt},
    {u"custom:a\\b.png", std::nullopt},
    {u"custom:/etc/passwd", std::nullopt},
};

TEST(WallpaperText, ReadsTheCaseTable) {
    for (const WallpaperCase &c : wallpaperCases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(Wallpaper::fromRawValue(text), c.expected);
    }
}

TEST(WallpaperText, RefusesANulInTheName) {
    // The NUL is joined on here because fromUtf16 without a length stops at the first one, so a
    // table entry could not carry it.
    const QString text = QStringLiteral("custom:a") + QChar(u'\0') + QStringLiteral(".png");
    EXPECT_FALSE(Wallpaper::fromRawValue(text));
    EXPECT_FALSE(Wallpaper::isPlainFileName(text.mid(7)));
}

TEST(WallpaperText, EveryPlainNameRoundTrips) {
    const QString names[] = {QStringLiteral("6 - sine-gray.jpeg"), QStringLiteral("a:b.png"), QStringLiteral(":"),
                             QStringLiteral("Ünïcödé 🌅.HEIC"), QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301.")};
    for (const QString &name : names) {
        for (const Wallpaper &wallpaper : {Wallpaper::builtIn(name), Wallpaper::custom(name)}) {
            SCOPED_TRACE(wallpaper.rawValue().toStdString());
            EXPECT_EQ(Wallpaper::fromRawValue(wallpaper.rawValue()), wallpaper);
        }
    }
}

TEST(WallpaperText, CaseAndNameBothTellWallpapersApart) {
    const QString name = QStringLiteral("x.png");
    EXPECT_NE(Wallpaper::builtIn(name), Wallpaper::custom(name));
    EXPECT_NE(Wallpaper::custom(name), Wallpaper::custom(QStringLiteral("X.png")));
    const QSet<Wallpaper> set{Wallpaper::builtIn(name), Wallpaper::custom(name), Wallpaper::custom(name)};
    EXPECT_EQ(set.size(), 2);
    EXPECT_EQ(Wallpaper::standard().rawValue(), QStringLiteral("builtIn:6 - sine-gray.jpeg"));
}

struct ColorCase {
    const char *text;
    std::optional<CanvasColor> expected;
};

using vorla::test::infinity;

// Fields that are empty or no number are dropped, and exactly three numbers have to remain:
// 0.2,0.4,y,0.6,1e loses y and 1e and is read. A space spoils its field, so "0.5, 0.5, 0.5" keeps
// one number, while 0,5,0,5,0,5 gives six. Values outside 0 to 1 are kept as they are.
const ColorCase colorReadCases[] = {
    {"0.2,0.4,0.6", CanvasColor(0.2, 0.4, 0.6)},
    {"0.2,,0.4,0.6", CanvasColor(0.2, 0.4, 0.6)},
    {",0.2,0.4,0.6,", CanvasColor(0.2, 0.4, 0.6)},
    {"x,0.2,0.4,0.6", CanvasColor(0.2, 0.4, 0.6)},
    {"0.2,0.4,y,0.6,1e", CanvasColor(0.2, 0.4, 0.6)},
    {"1.5,-2,0", CanvasColor(1.5, -2.0, 0.0)},
    {"1e-05,0.0,1.0", CanvasColor(0.00001, 0, 1)},
    {"-0.0,0,+1", CanvasColor(-0.0, 0, 1)},
    {"inf,-inf,1", CanvasColor(infinity, -infinity, 1)},
    {"0.2,0.4", std::nullopt},
    {"0.2,0.4,0.6,0.8", std::nullopt},
    {"0.5, 0.5, 0.5", std::nullopt},
    {"0.5 ,0.5,0.5", std::nullopt},
    {"0,5,0,5,0,5", std::nullopt},
    {"0x1p-1,0.5,0.5", std::nullopt},
    {"", std::nullopt},
    {",,,", std::nullopt},
};

void checkColorReading() {
    for (const ColorCase &c : colorReadCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CanvasColor::fromRawValue(QString::fromLatin1(c.text)), c.expected);
    }
}

struct PrintCase {
    double red, green, blue;
    const char *text;
};

// 2^53 prints with an exponent where 2^53 - 1 stays plain, and 0.00001 does where 0.0001 does not.
// Whole numbers in plain form end in .0, and negative zero keeps its sign.
const PrintCase colorPrintCases[] = {
    {1, 0.5, 0, "1.0,0.5,0.0"},
    {0.25, 0.25, 0.25, "0.25,0.25,0.25"},
    {0.00001, 0, 1, "1e-05,0.0,1.0"},
    {0.0001, -0.0, 0.1, "0.0001,-0.0,0.1"},
    {9007199254740992.0, 9007199254740991.0, -1.5, "9.007199254740992e+15,9007199254740991.0,-1.5"},
    {1e300, 5e-324, 0.3, "1e+300,5e-324,0.3"},
    {infinity, -infinity, std::nan(""), "inf,-inf,nan"},
};

void checkColorPrinting() {
    for (const PrintCase &c : colorPrintCases) {
        SCOPED_TRACE(c.text);
        const CanvasColor color(c.red, c.green, c.blue);
        EXPECT_EQ(color.rawValue(), QLatin1String(c.text));
        const std::optional<CanvasColor> back = CanvasColor::fromRawValue(color.rawValue());
        // A failed ASSERT returns from this function only: the later cases are skipped, but the
        // calling test goes on.
        ASSERT_TRUE(back);
        // Has to hold for the nan row too, where comparing the doubles would fail.
        EXPECT_EQ(*back, color);
        EXPECT_EQ(back->rawValue(), color.rawValue());
    }
}

TEST(CanvasColorText, ReadsTheCaseTable) {
    checkColorReading();
}

TEST(CanvasColorText, PrintsTheCaseTableAndReadsItBack) {
    checkColorPrinting();
}

TEST(CanvasColorText, EqualityFollowsThePrintedText) {
    // As doubles the two zeros are equal and a NaN equals nothing; the printed text reverses both,
    // with 0.0 against -0.0 and nan for either sign.
    EXPECT_NE(CanvasColor(0, 0.5, 1), CanvasColor(-0.0, 0.5, 1));
    EXPECT_EQ(CanvasColor(std::nan(""), 0, 0), CanvasColor(-std::nan(""), 0, 0));
    const QSet<CanvasColor> set{CanvasColor(0, 0, 0), CanvasColor(-0.0, 0, 0), CanvasColor(0, 0, 0)};
    EXPECT_EQ(set.size(), 2);
}

TEST(CanvasColorText, DrawsClampedWithNonFiniteAsZero) {
    const QColor shown = CanvasColor(1.5, -2, std::nan("")).shownColor();
    EXPECT_EQ(shown, QColor::fromRgbF(1, 0, 0, 1));
    EXPECT_EQ(CanvasColor(infinity, 0.5, 1).shownColor().redF(), 0);
}

// Sets the C library's and Qt's default locale for the scope and puts both back.
class GermanLocale {
public:
    // setlocale with a null name only asks, and the answer is copied because a later call may
    // overwrite it.
    GermanLocale() : m_previous(std::setlocale(LC_ALL, nullptr)) {
        m_active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~GermanLocale() {
        std::setlocale(LC_ALL, m_previous.c_str());
        QLocale::setDefault(m_previousQt);
    }
    bool active() const { return m_active; }

private:
    std::string m_previous;
    // Default-constructed, so it holds Qt's default locale from before the constructor's body
    // changes it.
    QLocale m_previousQt;
    bool m_active = false;
};

TEST(CanvasColorText, TextsDoNotFollowAGermanLocale) {
    GermanLocale german;
    if (!german.active())
        GTEST_SKIP() << "no German locale installed";
    // Proves that the switch took hold; otherwise the checks below could pass without ever meeting
    // a decimal comma.
    ASSERT_EQ(QLocale().toString(0.5), QStringLiteral("0,5"));
    checkColorReading();
    checkColorPrinting();
}

} // namespace
} // namespace vorla
