/*
 * Checks the text rules of archive codes and of number formatting on plain strings, without a
 * database. A table pairs each input with the text expected back, and small wrappers give
 * functions of different shapes the one signature the table needs. One loop then runs all the rows
 * through the same comparison. The failing code and the number format have tests of their own.
 */
#include "archive/library.h"
#include "archive/numbering.h"
#include "core/error.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zq::archive;

namespace {

// The function is a std::function so that named wrappers and lambdas fit in one table. The texts
// are zero-terminated UTF-16 literals, which fromUtf16 reads without a length.
struct TextCase {
    const char *what;
    std::function<QString(const QString &)> fn;
    const char16_t *input;
    const char16_t *expected;
};

QString next(const QString &s) { return NextNumber(s); }
// The shift tests bind the step here: 1, -1 and 12 are the distances the last segment moves.
QString up1(const QString &s) { return shiftedCode(s, 1); }
QString down1(const QString &s) { return shiftedCode(s, -1); }
QString up12(const QString &s) { return shiftedCode(s, 12); }

}  // namespace

TEST(CodeNumbering, TextRules)
{
    // Next and shift pad differently. Next keeps the segment's width: "01.1E9" reads its leading
    // 1, steps to 2 and pads back to three places as "002". Shift down keeps the zeros already
    // there: "0100" is one zero and 100, so it becomes "099".
    const TextCase cases[] = {
        // Numeric step, leading zeros kept while the value fits.
        {"next", next, u"", u"0001"},
        {"next", next, u"01", u"02"},
        {"next", next, u"09", u"10"},
        {"next", next, u"99", u"100"},
        {"next", next, u"9", u"10"},
        {"next", next, u"0099", u"0100"},
        {"next", next, u"01.0001", u"01.0002"},
        {"next", next, u"01.0009", u"01.0010"},
        // Three levels no longer read as a number: the last character steps,
        // unless it is a "9".
        {"next", next, u"01.01.0001", u"01.01.0002"},
        {"next", next, u"01.01.0009", u"01.01.0010"},
        {"next", next, u"01.01.0099", u"01.01.0100"},
        {"next", next, u"01.01.9999", u"01.01.10000"},
        {"next", next, u"A9", u"01"},
        {"next", next, u"01.01.00A9", u"01.01.0001"},
        {"next", next, u"01.01.000Z", u"01.01.000["},
        {"next", next, u"A1", u"A2"},
        {"next", next, u"AB", u"AC"},
        // Codes are text: an exponent or a run of digits longer than any
        // number is no number.
        {"next", next, u"01.E500", u"01.E501"},
        {"next", next, u"1E500", u"1E501"},
        {"next", next, u"01.1E9", u"01.002"},
        {"next", next, u"99999999999999999999", u"100000000000000000000"},
        {"free", [](const QString &s) { return NextFreeCode(s.split(QLatin1Char(' '))); }, u"01.E500 01.9 01.10",
         u"01.11"},
        // Short form and level.
        {"short", [](const QString &s) { return GenShortNumber(s); }, u"01.01.02", u"010102"},
        {"level", [](const QString &s) { return QString::number(levelOf(s)); }, u"01.01.0001", u"2"},
        {"level", [](const QString &s) { return QString::number(levelOf(s)); }, u"01", u"0"},
        {"parent", [](const QString &s) { return parentCode(s); }, u"01.02.0003", u"01.02"},
        {"parent", [](const QString &s) { return parentCode(s); }, u"01", u""},
        // The shift's renumbering: zeros give way as the number grows and
        // stay when it shrinks; a letter segment counts from 0.
        {"shift", up1, u"01.0009", u"01.0010"},
        {"shift", up1, u"01.0099", u"01.0100"},
        {"shift", up1, u"099", u"100"},
        {"shift", up1, u"99", u"100"},
        {"shift", up1, u"000", u"001"},
        {"shift", up1, u"01.A1", u"01.1"},
        {"shift", down1, u"0100", u"099"},
        {"shift", down1, u"01.0010", u"01.009"},
        {"shift", up12, u"01.0009", u"01.0021"},
    };
    for (const auto &c : cases) {
        const QString in = QString::fromUtf16(c.input);
        // All rows share this assertion, so the message has to name the rule and the input.
        EXPECT_EQ(c.fn(in), QString::fromUtf16(c.expected)) << c.what << " of \"" << in.toStdString() << "\"";
    }
    EXPECT_EQ(RepeatString(QStringLiteral("0"), 0), QString());
    EXPECT_EQ(RepeatString(QStringLiteral("0"), 3), QStringLiteral("000"));
}

TEST(CodeNumbering, CodeEndingInADotCannotStep)
{
    // The try block is needed because the error's number is checked, not just its type.
    try {
        NextNumber(QStringLiteral("01.01."));
        FAIL() << "no error";
    } catch (const zq::Error &e) {
        EXPECT_EQ(e.number(), 5);
    }
}

TEST(LibraryModule, FormatNumberText)
{
    // Values are rounded to four places and shown with at least two; a result of zero gives an
    // empty text. Ties go to the even digit: 0.00005 becomes 0 and so "", while 0.00015 becomes
    // 0.0002.
    const struct {
        double value;
        const char *text;
    } cases[] = {{0, ""},          {0.00004, ""},         {3, "3.00"},       {1234.5, "1,234.50"},
                 {1.123, "1.123"}, {2.123456, "2.1235"},  {-2.5, "-2.50"},   {0.00005, ""},
                 {0.00015, "0.0002"}};
    for (const auto &c : cases)
        EXPECT_EQ(Library::FormatNumberText(c.value), QString::fromUtf8(c.text)) << c.value;
}
