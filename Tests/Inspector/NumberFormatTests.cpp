/*
 * Checks how numbers are written as text and read back under two locales that swap the roles of
 * point and comma. A scoped helper sets Qt's default locale around each check and puts the old one
 * back before the next scope opens. The tables hold one expected result for English and one for
 * German, so a row shows where the two part.
 */
#include "App/Inspector/NumberFormat.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace vorla;

namespace {

// Chooses the locale numbers are written and read in, restoring the previous one afterwards.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_saved); }

private:
    // QLocale's default constructor takes the current default, and members are built before the
    // constructor body runs, so this holds the locale from before setDefault.
    QLocale m_saved;
};

struct TextCase {
    double shown;
    int digits;
    const char *english;
    const char *german;
};

} // namespace

TEST(NumberFormat, WritesInTheLocaleWithoutGroupingOrForcedZeros) {
    // The digits are the most places kept, not a fixed count: 50 with one digit stays 50. A value
    // that rounds to zero loses its sign, so -0.01 gives 0.
    const TextCase cases[] = {
        {45.6, 1, "45.6", "45,6"},   {50, 1, "50", "50"},       {9876.5, 1, "9876.5", "9876,5"},
        {20, 1, "20", "20"},         {-0.01, 1, "0", "0"},      {-1.25, 2, "-1.25", "-1,25"},
        {0.123456, 3, "0.123", "0,123"}, {100, 0, "100", "100"}, {1.5, 0, "2", "2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.english);
        {
            LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
            EXPECT_EQ(NumberFormat::text(c.shown, c.digits), QString::fromLatin1(c.english));
        }
        {
            LocaleScope scope(QLocale(QLocale::German, QLocale::Germany));
            EXPECT_EQ(NumberFormat::text(c.shown, c.digits), QString::fromLatin1(c.german));
        }
    }
}

TEST(NumberFormat, ReadsTheLocaleFirstThenPlainNumbers) {
    // Text the locale cannot read is tried again with a point as the decimal sign. German takes
    // 2.500 as a grouped 2500, but 12.5 is no valid grouping and falls back to 12.5; 9,876.5 fails
    // both ways.
    struct Case {
        const char *text;
        std::optional<double> english;
        std::optional<double> german;
    } cases[] = {
        {"12.5", 12.5, 12.5},         {"12,5", {}, 12.5},       {"9,876.5", 9876.5, {}},        {" \t150 ", 150, 150},
        {"3e2", 300, 300},            {"2.500", 2.5, 2500},       {"-7", -7, -7},
        {"abc", {}, {}},              {"20%", {}, {}},            {"1e999", {}, {}},
        {"nan", {}, {}},              {"inf", {}, {}},            {"", {}, {}},
        {"12\n", {}, {}},             {"1\r2", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        {
            LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
            EXPECT_EQ(NumberFormat::parse(QString::fromLatin1(c.text)), c.english);
        }
        {
            LocaleScope scope(QLocale(QLocale::German, QLocale::Germany));
            EXPECT_EQ(NumberFormat::parse(QString::fromLatin1(c.text)), c.german);
        }
    }
}

TEST(NumberFormat, ThousandsOfDigitsAreNoNumber) {
    LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_FALSE(NumberFormat::parse(QStringLiteral("1") + QString(4000, u'0')).has_value());
}
