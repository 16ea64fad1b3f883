/*
 * Formats doubles as text and parses text back, comparing the results with tables of hand-written
 * cases. One table run uses whatever locale the process has and another uses a locale with a
 * decimal comma, so a conversion that consulted the locale would pass the first and fail the
 * second. Random doubles then extend the tables: shortest texts must parse back to the same bits,
 * and fixed texts must equal what snprintf prints. The locale belongs to the whole process, so the
 * tests that change it hold a scope object that restores it.
 */
#include "Platform/NumberText.h"
#include "Support/NonFinite.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

using namespace vorla;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
using vorla::test::nan;

// The two texts differ only where the plain one has neither a point nor an exponent: 512 gives
// "512" and "512.0", while "1e+16" and "inf" stay as they are in both.
struct ShortestCase {
    double value;
    const char *plain;
    const char *withPoint;
};

// Neighbouring rows pin where the notation switches: 0.0001 is written out but 1e-5 is "1e-05",
// and 9007199254740991 is written out but the next integer takes an exponent. Negative zero keeps
// its sign, while a negated NaN loses it.
const ShortestCase shortestCases[] = {
    {0.5, "0.5", "0.5"},
    {1, "1", "1.0"},
    {0, "0", "0.0"},
    {-0.0, "-0", "-0.0"},
    {0.75, "0.75", "0.75"},
    {-10, "-10", "-10.0"},
    {512, "512", "512.0"},
    {0.6000000000000001, "0.6000000000000001", "0.6000000000000001"},
    {0.1 + 0.2, "0.30000000000000004", "0.30000000000000004"},
    {-1.1710802843734882, "-1.1710802843734882", "-1.1710802843734882"},
    {1e-4, "0.0001", "0.0001"},
    {1e-5, "1e-05", "1e-05"},
    {5e-5, "5e-05", "5e-05"},
    {-1.5e-5, "-1.5e-05", "-1.5e-05"},
    {9007199254740991.0, "9007199254740991", "9007199254740991.0"},
    {9007199254740992.0, "9.007199254740992e+15", "9.007199254740992e+15"},
    {1e16, "1e+16", "1e+16"},
    {1.7976931348623157e308, "1.7976931348623157e+308", "1.7976931348623157e+308"},
    {5e-324, "5e-324", "5e-324"},
    {inf, "inf", "inf"},
    {-inf, "-inf", "-inf"},
    {nan, "nan", "nan"},
    {-nan, "nan", "nan"},
};

// A negative count of decimals counts as zero, so 0.5 with -1 is a tie that rounds to the even
// "0".
struct FixedCase {
    double value;
    int decimals;
    const char *text;
};

// A negative value that rounds to zero keeps its minus sign: -0.000001 with 5 decimals is
// "-0.00000".
const FixedCase fixedCases[] = {
    {0.123456, 5, "0.12346"},
    {1, 5, "1.00000"},
    {0.53333, 5, "0.53333"},
    {-0.0, 5, "-0.00000"},
    {-0.000001, 5, "-0.00000"},
    {0.125, 2, "0.12"}, // exact tie rounds to even, as printf does
    {0.375, 2, "0.38"},
    {1.005, 2, "1.00"}, // 1.005 is stored just below the tie
    {2.5, 0, "2"},
    {0.5, 4, "0.5000"},
    {1e20, 3, "100000000000000000000.000"},
    {-123.4567, 3, "-123.457"},
    {0.5, -1, "0"},
    {inf, 5, "inf"},
    {-inf, 5, "-inf"},
    {-nan, 5, "nan"},
};

// An empty value means the text must be refused, which differs from a number out of range: that
// one parses, to infinity or zero.
struct ParseCase {
    const char *text;
    std::optional<double> value;
};

// The whole text has to be a number, so spaces, a trailing newline or an unfinished exponent such
// as "1e+" refuse it. Values out of range keep their sign: "-1e400" is -inf and "-1e-400" is -0.0.
// Two rows have exponents too long for a 64-bit integer and must still land on the right side.
const ParseCase parseCases[] = {
    {"1", 1},
    {"-0.5", -0.5},
    {"+2", 2},
    {".5", 0.5},
    {"5.", 5},
    {"1e3", 1000},
    {"1E-3", 0.001},
    {"+1e+3", 1000},
    {"0.53333", 0.53333},
    {"123456789012345678901234567890", 123456789012345678901234567890.0},
    {"4e-320", 4e-320},
    {"inf", inf},
    {"-Infinity", -inf},
    {"+inf", inf},
    {"1e400", inf},
    {"-1e400", -inf},
    {"123456789e99999999999999999999", inf},
    {"1e-400", 0.0},
    {"-1e-400", -0.0},
    {"0.00001e-99999999999999999999", 0.0},
    {"", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {" 1", std::nullopt},
    {"1 ", std::nullopt},
    {"1\n", std::nullopt},
    {"1,5", std::nullopt},
    {"0x10", std::nullopt},
    {"1e", std::nullopt},
    {"1e+", std::nullopt},
    {"++1", std::nullopt},
    {"+-1", std::nullopt},
    {"--1", std::nullopt},
    {"1.2.3", std::nullopt},
    {"abc", std::nullopt},
    {"infinit", std::nullopt},
};

// Compares bits because == holds 0.0 and -0.0 equal and would miss a lost sign.
bool sameDouble(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The assertion returns from this helper on a mismatch, so both optionals hold a value when they
// are dereferenced, and the caller's loop goes on with the next case.
void expectParse(const ParseCase &c, std::optional<double> parsed) {
    ASSERT_EQ(parsed.has_value(), c.value.has_value());
    if (parsed) {
        EXPECT_TRUE(sameDouble(*parsed, *c.value)) << *parsed << " expected " << *c.value;
    }
}

void checkAllTables() {
    for (const ShortestCase &c : shortestCases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(NumberText::shortest(c.value), QLatin1String(c.plain));
        EXPECT_EQ(NumberText::shortestWithPoint(c.value), QLatin1String(c.withPoint));
    }
    for (const FixedCase &c : fixedCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumberText::fixed(c.value, c.decimals), QLatin1String(c.text));
    }
    for (const ParseCase &c : parseCases) {
        SCOPED_TRACE(c.text);
        // Both overloads, bytes and UTF-16, must agree on each case.
        expectParse(c, NumberText::parseDouble(std::string_view(c.text)));
        expectParse(c, NumberText::parseDouble(QString::fromLatin1(c.text)));
    }
}

// Sets LC_ALL for the scope and puts the previous locale back.
class ScopedLocale {
public:
    // The string that setlocale returns may be overwritten by a later call, so it is copied into
    // m_previous before the body changes the locale.
    explicit ScopedLocale(const char *name) : m_previous(std::setlocale(LC_ALL, nullptr)) {
        // A null result means the locale could not be set and the old one still holds, so
        // restoring it later changes nothing.
        m_active = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    bool active() const { return m_active; }

private:
    std::string m_previous;
    bool m_active = false;
};

// NaN and the infinities can come out too, so callers filter them.
double randomDouble(QRandomGenerator &random) {
    // Any bit pattern: covers subnormals, huge exponents and every digit count.
    return std::bit_cast<double>(random.generate64());
}

} // namespace

TEST(NumberText, FormatsAndParsesTheCaseTables) {
    checkAllTables();
}

TEST(NumberText, ParseRejectsNonAsciiDigitsAndEmbeddedNul) {
    EXPECT_FALSE(NumberText::parseDouble(QStringLiteral("\u0661")));  // Arabic-Indic one
    EXPECT_FALSE(NumberText::parseDouble(QStringLiteral("1\uFF10"))); // full-width zero
    // The explicit length keeps the NUL inside the view; built from the pointer alone, the view
    // would end before it and hold a valid "1".
    EXPECT_FALSE(NumberText::parseDouble(std::string_view("1\0", 2)));
    EXPECT_FALSE(NumberText::parseDouble(QStringView(u"1\0", 2)));
}

// These spellings stay out of the table because NaN has many bit patterns, and sameDouble would
// demand one of them.
TEST(NumberText, ParseAcceptsNaNSpellings) {
    for (const char *text : {"nan", "NaN", "-nan", "+nan", "nan(123)"}) {
        SCOPED_TRACE(text);
        const std::optional<double> value = NumberText::parseDouble(std::string_view(text));
        ASSERT_TRUE(value);
        EXPECT_TRUE(std::isnan(*value));
    }
}

TEST(NumberText, ShortestTextsReadBackAsTheSameDouble) {
    // A fixed seed makes a failure repeatable.
    QRandomGenerator random(20240611);
    for (int i = 0; i < 20000; ++i) {
        const double value = randomDouble(random);
        if (!std::isfinite(value))
            continue;
        for (const QString &text : {NumberText::shortest(value), NumberText::shortestWithPoint(value)}) {
            const std::optional<double> back = NumberText::parseDouble(text);
            ASSERT_TRUE(back) << text.toStdString();
            ASSERT_TRUE(sameDouble(*back, value)) << text.toStdString();
        }
    }
}

// snprintf takes its decimal separator from the process locale, so the locale is pinned before its
// output serves as the reference.
TEST(NumberText, FixedMatchesCPrintfInTheCLocale) {
    ScopedLocale c("C");
    ASSERT_TRUE(c.active());
    QRandomGenerator random(7);
    for (int i = 0; i < 20000; ++i) {
        // Magnitudes around the colour and coordinate range, where rounding matters most.
        const double value = (random.generateDouble() - 0.5) * std::pow(10.0, random.bounded(-6, 7));
        // The upper bound is exclusive, so there are 0 to 7 decimals. Magnitudes stay within
        // 500000, so the longest text fits easily in the buffer.
        const int decimals = random.bounded(0, 8);
        char expected[128];
        std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
        ASSERT_EQ(NumberText::fixed(value, decimals), QLatin1String(expected)) << value << " " << decimals;
    }
}

TEST(NumberText, TextDoesNotFollowTheProcessLocale) {
    ScopedLocale german("de_DE.UTF-8");
    if (!german.active())
        GTEST_SKIP() << "no comma-decimal locale installed (localedef -i de_DE -f UTF-8 de_DE.UTF-8)";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5") << "the locale does not use a decimal comma, so this test would prove nothing";
    // The scope object is still alive here, so the tables run under the comma locale.
    checkAllTables();
}
