/*
 * Drives a NumberFieldView with simulated keys and clicks and checks the text it shows and the
 * values it sends. The tests play the model: show(value, mixed) gives the field a value, and its
 * set callback reports what the user enters, flagged as live or final. After a send the field
 * keeps the new text until the model answers with another show() or 150 ms pass. Keyboard tests
 * need the field's window to be active, so they wait for that before they type.
 */
#include "App/Inspector/FieldText.h"
#include "App/Inspector/InspectorStyle.h"
#include "App/Inspector/NumberFieldView.h"
#include "App/Inspector/ScrubbingView.h"
#include "Support/ManualTimers.h"
#include "Support/UndoKeys.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

using namespace vorla;

namespace {

// The limits are in stored units while the text is scaled by 100, so 0.456 reads 45.6 and the
// largest text is 100. The percent sign is not part of the text field's text.
const NumberFormat opacity{100, QStringLiteral("%"), 0, 1, 1};

// Equality is exact, which suits values taken straight from a limit or a typed number. Stepped
// values are compared with EXPECT_DOUBLE_EQ instead.
struct Sent {
    double value;
    bool live;
    friend bool operator==(const Sent &, const Sent &) = default;
};

// A shown opacity field that records what it sends.
class NumberFieldTest : public testing::Test {
protected:
    void SetUp() override {
        // Both reading and writing numbers follow the default locale, so the tests that expect a
        // decimal point have to fix it.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Records without answering: to the field, the model stays silent until a test calls
        // show() with a value.
        field.set = [this](double value, bool live) { sent.push_back({value, live}); };
        field.onEscape = [this] { ++escapes; };
        field.resize(72, 24);
        // Without arguments this is the widget's own show(), which puts it on screen; the overload
        // with a value and a flag sets what the field displays.
        field.show();
        field.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
    }

    void focusAndType(const QString &text) {
        field.focus();
        // Lets whatever focusing has queued finish first, since the typing has to replace the
        // whole text.
        QApplication::processEvents();
        field.textField()->selectAll();
        QTest::keyClicks(field.textField(), text);
    }

    QString text() const { return field.textField()->text(); }

    // Declared ahead of field, so it is there for any delay the field starts and is destroyed
    // after it.
    test::ManualTimers delays;
    NumberFieldView field{opacity, QString(), QStringLiteral("O"), QStringLiteral("Opacity")};
    std::vector<Sent> sent;
    int escapes = 0;
};

} // namespace

TEST_F(NumberFieldTest, ShowsTheScaledValueWithoutForcedZeros) {
    field.show(0.456, false);
    EXPECT_EQ(text(), QStringLiteral("45.6"));
    field.show(0.5, false);
    EXPECT_EQ(text(), QStringLiteral("50"));
    // Several values are in play, so the 0.5 passed along is not shown; the placeholder stands in
    // for it.
    field.show(0.5, true);
    EXPECT_EQ(text(), QString());
    EXPECT_EQ(field.textField()->placeholderText(), QStringLiteral("Mixed"));
}

TEST_F(NumberFieldTest, ReturnSendsTheClampedValueOnce) {
    field.show(0.456, false);
    focusAndType(QStringLiteral("150"));
    QTest::keyClick(field.textField(), Qt::Key_Return);
    // 150 is read as 1.5 and clamped to the upper limit of 1.0, then sent as a final value.
    EXPECT_EQ(sent, (std::vector<Sent>{{1.0, false}}));
    // Return keeps the focus and selects the text, so typing again replaces it.
    EXPECT_TRUE(field.isEditing());
    EXPECT_EQ(field.textField()->selectedText(), text());
}

TEST_F(NumberFieldTest, UnreadableTextShowsTheValueAgainAndSendsNothing) {
    // The second of these is too large for a double and the third is not a number; both are
    // refused just like letters.
    for (const QString &typed : {QStringLiteral("abc"), QStringLiteral("1e999"), QStringLiteral("nan")}) {
        SCOPED_TRACE(typed.toStdString());
        field.show(0.456, false);
        focusAndType(typed);
        QTest::keyClick(field.textField(), Qt::Key_Return);
        EXPECT_EQ(text(), QStringLiteral("45.6"));
    }
    EXPECT_TRUE(sent.empty());
}

TEST_F(NumberFieldTest, ACommitEqualToTheValueSendsNothingUnlessMixed) {
    field.show(0.5, false);
    focusAndType(QStringLiteral("50"));
    QTest::keyClick(field.textField(), Qt::Key_Return);
    // 50 reads back as the 0.5 already shown, so there is nothing to send. With mixed values the
    // same text does mean a change, as it gives them all one value.
    EXPECT_TRUE(sent.empty());
    field.show(0.5, true);
    focusAndType(QStringLiteral("50"));
    QTest::keyClick(field.textField(), Qt::Key_Return);
    EXPECT_EQ(sent, (std::vector<Sent>{{0.5, false}}));
}

TEST_F(NumberFieldTest, ArrowsStepLiveAndAccumulateBeforeTheModelAnswers) {
    field.show(0.5, false);
    field.focus();
    // An arrow moves the shown number by 1 and Shift makes it 10, so 50 goes to 51, 52, 62 and
    // then 61. No show() comes in between, so a step has to build on the last value sent; starting
    // from the model's 0.5, the second press would give 51 again.
    QTest::keyClick(field.textField(), Qt::Key_Up);
    QTest::keyClick(field.textField(), Qt::Key_Up);
    QTest::keyClick(field.textField(), Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(field.textField(), Qt::Key_Down);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_DOUBLE_EQ(sent[0].value, 0.51);
    EXPECT_DOUBLE_EQ(sent[1].value, 0.52);
    EXPECT_DOUBLE_EQ(sent[2].value, 0.62);
    EXPECT_DOUBLE_EQ(sent[3].value, 0.61);
    EXPECT_TRUE(sent[0].live && sent[3].live);
    EXPECT_EQ(text(), QStringLiteral("61"));
}

TEST_F(NumberFieldTest, AnUnansweredSendSnapsBackAfter150Milliseconds) {
    field.show(0.5, false);
    field.focus();
    QTest::keyClick(field.textField(), Qt::Key_Up);
    EXPECT_EQ(text(), QStringLiteral("51"));
    delays.advance(149);
    EXPECT_EQ(text(), QStringLiteral("51"));
    delays.advance(1);
    // The model did not take the value, so the field returns to the last one it was given.
    EXPECT_EQ(text(), QStringLiteral("50"));
}

TEST_F(NumberFieldTest, AnAnsweredSendStays) {
    field.show(0.5, false);
    field.focus();
    QTest::keyClick(field.textField(), Qt::Key_Up);
    field.show(0.51, false);
    // Well past the 150 ms, so a revert that the answer failed to cancel would show here.
    delays.advance(200);
    EXPECT_EQ(text(), QStringLiteral("51"));
}

TEST_F(NumberFieldTest, TypedTextSurvivesAModelUpdateUntilEscape) {
    field.show(0.5, false);
    focusAndType(QStringLiteral("7"));
    // The new value is remembered but not displayed, as it would wipe out what the user is typing.
    // Escape then brings up 25, not the 50 from before.
    field.show(0.25, false);
    EXPECT_EQ(text(), QStringLiteral("7"));
    QTest::keyClick(field.textField(), Qt::Key_Escape);
    EXPECT_EQ(text(), QStringLiteral("25"));
    EXPECT_EQ(escapes, 1);
    EXPECT_FALSE(field.isEditing());
    EXPECT_TRUE(sent.empty());
}

TEST_F(NumberFieldTest, AClickSelectsTheWholeTextRatherThanPlacingACaret) {
    field.show(0.456, false);
    // The click goes to the field itself, right of its letter and at half height, not to the text
    // field inside it.
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(50, 12));
    QApplication::processEvents();
    EXPECT_TRUE(field.isEditing());
    EXPECT_EQ(field.textField()->selectedText(), QStringLiteral("45.6"));
}

TEST_F(NumberFieldTest, ADisabledFieldCannotBeFocusedOrStepped) {
    field.show(0.5, false);
    field.setEnabled(false);
    field.focus();
    // Focus is tried both from code and by mouse, as the two could reach the text field by
    // different ways.
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(50, 12));
    EXPECT_FALSE(field.isEditing());
    EXPECT_FALSE(field.canFocus());
    EXPECT_FALSE(field.accessory()->canScrub());
}

TEST_F(NumberFieldTest, DiscardingTypingDropsItWithoutSending) {
    field.show(0.5, false);
    focusAndType(QStringLiteral("9"));
    // Ends the editing like Escape does, and must not commit the 9 on the way out.
    field.discardTyping();
    EXPECT_EQ(text(), QStringLiteral("50"));
    EXPECT_FALSE(field.isEditing());
    EXPECT_TRUE(sent.empty());
}

// Ctrl+Z and Ctrl+Shift+Z undo the typing while there is some, else they are the window's: a committed or
// untouched field never makes an edit of its own when they are pressed, and never sends what the user did not type.
TEST_F(NumberFieldTest, UndoKeysUndoTypingElseReachTheWindow) {
    // A case is a script of words split at spaces, with an argument after a colon. The undos and
    // redos are how often the window got the key, and text is what the field shows at the end. In
    // the first case 80 is typed and committed, the model answers 0.8, and the undo key then goes
    // to the window while the field keeps 80.
    const struct {
        const char *name;
        const char *steps;
        int undos;
        int redos;
        std::vector<Sent> sent;
        const char *text;
    } cases[] = {
        {"undo after a commit", "type:80 return answer:0.8 undo leave", 1, 0, {{0.8, false}}, "80"},
        {"redo after a commit", "type:80 return answer:0.8 redo leave", 0, 1, {{0.8, false}}, "80"},
        {"undo after an unanswered commit", "type:80 return undo leave", 1, 0, {{0.8, false}}, "80"},
        {"undo with nothing typed", "undo leave", 1, 0, {}, "100"},
        {"undo after an arrow step", "down answer:0.99 undo leave", 1, 0, {{0.99, true}}, "99"},
        {"undo while typing", "type:5 undo leave", 0, 0, {}, "100"},
        {"typing undone, then the window's", "type:5 undo undo leave", 1, 0, {}, "100"},
        {"typing after a commit undoes only itself",
         "type:80 return answer:0.8 type:5 undo leave",
         0,
         0,
         {{0.8, false}},
         "80"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Hides the fixture's field of the same name, so that a case starts with no typing or
        // pending send left from the one before.
        NumberFieldView field{opacity, QString(), QStringLiteral("O"), QStringLiteral("Opacity")};
        std::vector<Sent> sent;
        field.set = [&sent](double value, bool live) { sent.push_back({value, live}); };
        field.show(1, false);
        test::WindowUndo window(&field);
        field.show();
        field.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
        field.focus();
        for (const QString &step : QString::fromLatin1(c.steps).split(u' ')) {
            // Everything after the first colon, or an empty string for a word without one.
            const QString argument = step.section(u':', 1);
            if (step.startsWith(QLatin1String("type:"))) {
                field.textField()->selectAll();
                QTest::keyClicks(field.textField(), argument);
            } else if (step.startsWith(QLatin1String("answer:"))) {
                field.show(argument.toDouble(), false);
            } else if (step == QLatin1String("return")) {
                QTest::keyClick(field.textField(), Qt::Key_Return);
            } else if (step == QLatin1String("down")) {
                QTest::keyClick(field.textField(), Qt::Key_Down);
            } else if (step == QLatin1String("leave")) {
                // Losing focus is when a field could still commit its text, so the scripts end
                // with it to catch a value the user did not leave there.
                field.textField()->clearFocus();
            } else {
                // The words left over are undo and redo, which are passed on as they are.
                test::pressUndoKey(step);
            }
        }
        EXPECT_EQ(window.undos, c.undos);
        EXPECT_EQ(window.redos, c.redos);
        // Has to stop the test on a mismatch, because the loop below indexes both lists by the
        // length of one.
        ASSERT_EQ(sent.size(), c.sent.size());
        for (std::size_t index = 0; index < sent.size(); ++index) {
            EXPECT_DOUBLE_EQ(sent[index].value, c.sent[index].value);
            EXPECT_EQ(sent[index].live, c.sent[index].live);
        }
        EXPECT_EQ(field.textField()->text(), QString::fromLatin1(c.text));
    }
}

TEST(NumberFieldLocale, WritesAndReadsInACommaDecimalLocale) {
    // Set before the field is made, so that nothing in it is formatted with another locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    NumberFieldView field(opacity, QString(), QString(), QStringLiteral("Opacity"));
    std::vector<Sent> sent;
    field.set = [&](double value, bool live) { sent.push_back({value, live}); };
    field.show(0.456, false);
    EXPECT_EQ(field.textField()->text(), QStringLiteral("45,6"));
    field.show();
    field.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
    field.focus();
    field.textField()->selectAll();
    QTest::keyClicks(field.textField(), QStringLiteral("12,5"));
    QTest::keyClick(field.textField(), Qt::Key_Return);
    ASSERT_EQ(sent.size(), 1u);
    // The comma is read as the decimal sign: 12,5 is 12.5, and divided by the scale of 100 that is
    // 0.125.
    EXPECT_DOUBLE_EQ(sent[0].value, 0.125);
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

namespace {

// The columns of the text field where its text leaves ink, as it is drawn: pixels far from its background.
std::pair<int, int> inkColumns(FieldText *text) {
    const QImage image = text->grab().toImage();
    const QColor background = text->palette().color(QPalette::Window);
    // Start values outside the image on opposite sides: if no pixel counts as ink, left stays
    // greater than right, which the caller checks for.
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Lightness runs from 0 to 255, so the faint smoothed edges of the characters do not
            // count as ink.
            if (std::abs(pixel.lightness() - background.lightness()) > 60) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

} // namespace

TEST(NumberFieldText, EveryValueTheFieldAcceptsShowsWholeBesideItsLetter) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The limits allow up to eight characters, as in -99999.5, which is what makes the text hard
    // to fit.
    const NumberFormat position{1, QString(), -100000, 100000, 1};
    const NumberFormat angle{1, QStringLiteral("\u00B0"), -3600, 3600, 0};
    const struct {
        NumberFormat format;
        double value;
        const char *text;
    } cases[] = {
        {position, -100000, "-100000"}, {position, 99999.5, "99999.5"},   {position, 1e5, "100000"},
        {position, -0.5, "-0.5"},       {position, -99999.5, "-99999.5"}, {angle, -3600, "-3600"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        NumberFieldView field(c.format, QString(), QStringLiteral("X"), QStringLiteral("X"));
        field.resize(72, 24);
        field.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
        field.show(c.value, false);
        FieldText *text = field.textField();
        // Rules out a shortened or rounded text first, since the checks on the drawing could not
        // tell it from a whole one.
        ASSERT_EQ(text->text(), QLatin1String(c.text));
        const auto [left, right] = inkColumns(text);
        ASSERT_LE(left, right) << "the text is drawn";
        // The line edit keeps 2 pixels inside each edge; a text wider than the rest is scrolled and cut there.
        EXPECT_GE(left, 2) << "nothing cut at the left";
        // Columns count from 0, so width - 3 is the last one before the two kept free at the right
        // edge.
        EXPECT_LE(right, text->width() - 3) << "nothing cut at the right";
        const int middle = text->height() / 2;
        // The position under the left edge is 0 only if the text is not scrolled, and the one
        // under the right edge is the text's length only if its end is in view.
        EXPECT_EQ(text->cursorPositionAt(QPoint(0, middle)), 0) << "the first character is in view";
        EXPECT_EQ(text->cursorPositionAt(QPoint(text->width() - 1, middle)), text->text().size());
        // QRect::right() is the last column inside the rectangle, so this asks for at least three
        // free columns between letter and text.
        EXPECT_GE(text->geometry().left(), field.accessory()->geometry().right() + 4) << "clear of the letter";
    }
}

TEST(NumberFieldText, ATextThatFitsKeepsTheFullSize) {
    NumberFieldView field(NumberFormat{1, QString(), -100000, 100000, 1}, QString(), QStringLiteral("X"),
                          QStringLiteral("X"));
    field.resize(72, 24);
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    const int full = QFontInfo(InspectorStyle::digitsFont()).pixelSize();
    field.show(12, false);
    EXPECT_EQ(field.textField()->font().pixelSize(), full);
    // Eight characters do not fit at the normal size, so the font shrinks. The short text after it
    // has to return to full size, which fails if the field shrinks from its current font instead
    // of starting from the full one.
    field.show(-99999.5, false);
    EXPECT_LT(field.textField()->font().pixelSize(), full);
    field.show(12, false);
    EXPECT_EQ(field.textField()->font().pixelSize(), full) << "and back";
}
