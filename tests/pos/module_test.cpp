// The counter's number texts: amounts rounded for the payment window and
// amounts in capital numerals for the receipt.

#include "pos/PrintList.h"
#include "pos/module.h"
#include "pos_fixture.h"

namespace postest {

namespace {

// A value, the two digit settings and the text expected for them.
struct RoundCase {
    const char *value;
    // roundDigits sets where the value is rounded and formatDigits how many places are written:
    // 2.25 with 1 and 2 becomes 2.3 and reads 2.30.
    int formatDigits, roundDigits;
    const char *text;
};

TEST(CounterNumbers, RoundFormatRoundsHalfAwayAndWritesNoSeparators)
{
    // Halves go away from zero on both sides, so 2.345 gives 2.35 and -12.5 gives -13. Zero is
    // special: it is empty when roundDigits is -1 and a bare 0 otherwise, not 0.00.
    const RoundCase cases[] = {
        {"0", 2, -1, ""},         {"0", 2, 2, "0"},          {"2.345", 2, 2, "2.35"},   {"2.5", 0, 0, "3"},
        {"-2.345", 2, 2, "-2.35"}, {"2.25", 2, 1, "2.30"},   {"1.2", 2, -1, "1.20"},    {"1234.5", 2, 2, "1234.50"},
        {"-12.5", 0, 0, "-13"},   {"123456.78", 2, 1, "123456.80"}, {"0.005", 2, 2, "0.01"},
    };
    for (const RoundCase &c : cases)
        EXPECT_EQ(zq::pos::RoundFormat(cur(c.value), c.formatDigits, c.roundDigits), QString::fromUtf8(c.text))
            << c.value << " " << c.formatDigits << "/" << c.roundDigits;
}

// One amount in both forms: with the units written out, and as digits with two spaces after each.
struct WordsCase {
    const char *amount;
    const char *full, *spaced;
};

TEST(CounterNumbers, AmountsInWordsFullAndSpaced)
{
    const WordsCase cases[] = {
        {"123", "壹佰贰拾叁元零角零分整", "壹  贰  叁  零  零  "},
        {"123.5", "壹佰贰拾叁元伍角零分整", "壹  贰  叁  伍  零  "},
        {"123.45", "壹佰贰拾叁元肆角伍分整", "壹  贰  叁  肆  伍  "},
        {"0.5", "零元伍角零分整", "零  伍  零  "},
        {"10.05", "壹拾零元零角伍分整", "壹  零  零  伍  "},
        {"0", "零元零角零分整", "零  零  零  "},
        // A refund reads as one; a large amount keeps both fraction places.
        {"-12.5", "负壹拾贰元伍角零分整", "负壹  贰  伍  零  "},
        {"123456.78", "壹拾贰万叁仟肆佰伍拾陆元柒角捌分整", "壹  贰  叁  肆  伍  陆  柒  捌  "},
    };
    for (const WordsCase &c : cases) {
        EXPECT_EQ(zq::pos::PrintList::GetDxAmount(cur(c.amount), false), QString::fromUtf8(c.full)) << c.amount;
        EXPECT_EQ(zq::pos::PrintList::GetDxAmount(cur(c.amount), true), QString::fromUtf8(c.spaced)) << c.amount;
    }
    // An amount of ten digits before the point throws instead of giving wrong words.
    EXPECT_THROW(zq::pos::PrintList::GetDxAmount(cur("1000000000"), false), zq::Error);
}

TEST(CounterNumbers, TypedNumbersReadTheirLeadingNumber)
{
    // Spaces are skipped, even between digits, so " 1 2" is 12. Reading stops at the first
    // character that cannot continue the number, such as a second point; with no number at all the
    // result is 0.
    const std::pair<const char *, const char *> cases[] = {
        {"12.5", "12.5"}, {" 1 2", "12"}, {"-10", "-10"}, {"0.9abc", "0.9"}, {"abc", "0"}, {"", "0"}, {"1.2.3", "1.2"},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(zq::pos::leadingNumber(QString::fromUtf8(text)), cur(value)) << text;
}

}  // namespace

}  // namespace postest
