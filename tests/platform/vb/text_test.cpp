// 1-based text routines, GBK byte widths and Like.

#include "vb/vb.h"

#include "core/error.h"
#include "errornumber.h"

#include <gtest/gtest.h>

using namespace zq::vb;
using vbtest::errorNumber;

TEST(Text, PositionsAreOneBased)
{
    // The text holds bc at 2 and at 5, so a search that starts or ends at the wrong place finds
    // the other one.
    const QString s = QStringLiteral("abcabc");
    // The got values are computed while the table is built, so an error raised by one of them ends
    // the test before any row is compared. Lengths past the end are cut, and Mid at 7, one past
    // the last character, gives an empty text. Replace drops what lies before its start: from 3
    // the text is cabc, giving ca-c.
    const struct { QString got; const char *expected; } cases[] = {
        {Left(s, 2), "ab"},
        {Left(s, 99), "abcabc"},
        {Right(s, 2), "bc"},
        {Mid(s, 2, 3), "bca"},
        {Mid(s, 5), "bc"},
        {Mid(s, 7), ""},
        {Mid(s, 5, 99), "bc"},
        {Trim(QStringLiteral("  a b \t ")), "a b \t"},   // only spaces are trimmed
        {LTrim(QStringLiteral("  a ")), "a "},
        {RTrim(QStringLiteral("  a ")), "  a"},
        {Replace(s, QStringLiteral("b"), QStringLiteral("XY")), "aXYcaXYc"},
        {Replace(s, QStringLiteral("b"), QStringLiteral("-"), 1, 1), "a-cabc"},
        {Replace(s, QStringLiteral("B"), QStringLiteral("-"), 3, -1, Qt::CaseInsensitive), "ca-c"},  // starts at 3
        {Join(Split(QStringLiteral("a,b,,c"), QStringLiteral(",")), QStringLiteral("|")), "a|b||c"},
        {Join(Split(QStringLiteral("a,b,c"), QStringLiteral(","), 2), QStringLiteral("|")), "a|b,c"},
        {Join(Split(QStringLiteral("aXbxc"), QStringLiteral("x"), -1, Qt::CaseInsensitive), QStringLiteral("|")), "a|b|c"},
        {Space(3), "   "},
        {String(3, QStringLiteral("*-")), "***"},
    };
    for (const auto &c : cases) EXPECT_EQ(c.got, QString::fromUtf8(c.expected));

    // 0 means not found. An empty search text matches at the start, here 1. InStrRev counts its
    // answer from the left: with limit 5 the bc at 5 to 6 ends too late, so the one at 2 is found.
    const struct { qsizetype got; qsizetype expected; } positions[] = {
        {InStr(s, QStringLiteral("c")), 3},
        {InStr(4, s, QStringLiteral("c")), 6},
        {InStr(s, QStringLiteral("C")), 0},
        {InStr(1, s, QStringLiteral("C"), Qt::CaseInsensitive), 3},
        {InStr(s, QString()), 1},
        {InStr(QString(), QStringLiteral("a")), 0},
        {InStr(7, s, QStringLiteral("a")), 0},
        {InStrRev(s, QStringLiteral("bc")), 5},
        {InStrRev(s, QStringLiteral("bc"), 5), 2},     // the match must end by position 5
        {InStrRev(s, QStringLiteral("bc"), 6), 5},
        {InStrRev(s, QStringLiteral("x")), 0},
        {Len(QStringLiteral("中文ab")), 4},
    };
    for (const auto &p : positions) EXPECT_EQ(p.got, p.expected);

    EXPECT_TRUE(Split(QString(), QStringLiteral(",")).isEmpty());
    EXPECT_EQ(Split(QStringLiteral("a,b"), QString()), QStringList{QStringLiteral("a,b")});
    // Each call is wrapped in a lambda so that it raises inside errorNumber. Positions below 1 and
    // negative lengths are errors, unlike lengths that are merely too large.
    for (const auto &bad : std::initializer_list<std::function<void()>>{
             [] { Mid(QStringLiteral("a"), 0); }, [] { Left(QStringLiteral("a"), -1); },
             [] { InStr(0, QStringLiteral("a"), QStringLiteral("a")); }, [] { Space(-1); }}) {
        EXPECT_EQ(errorNumber(bad), 5);
    }
}

TEST(Text, GbkByteWidthsNeverSplitACharacter)
{
    const QString s = QStringLiteral("ab中文c");   // bytes: a b 中中 文文 c
    EXPECT_EQ(LenB(s), 7);
    EXPECT_EQ(LenB(QStringLiteral("货号：A01")), 9);
    EXPECT_EQ(LenB(QString()), 0);

    // The bytes are a 1, b 2, 中 3 to 4, 文 5 to 6 and c 7. A character counts only when both its
    // bytes lie in the range: MidB from 4 for 2 covers half of 中 and half of 文 and gives nothing.
    const struct { QString got; const char *expected; } cases[] = {
        {LeftB(s, 2), "ab"},
        {LeftB(s, 3), "ab"},        // 中 would be cut in half
        {LeftB(s, 4), "ab中"},
        {LeftB(s, 99), "ab中文c"},
        {MidB(s, 3, 2), "中"},
        {MidB(s, 3, 3), "中"},
        {MidB(s, 4, 2), ""},        // starts inside 中, ends inside 文
        {MidB(s, 4), "文c"},
        {MidB(s, 1, 1), "a"},
        {RightB(s, 3), "文c"},
        {RightB(s, 2), "c"},
    };
    for (const auto &c : cases) EXPECT_EQ(c.got, QString::fromUtf8(c.expected));
}

TEST(Text, Like)
{
    // exact is the expected case-sensitive answer, blind the case-insensitive one. Blind is not
    // merely looser: B fits [!abc] only while case counts. Brackets also make *, ?, # and [
    // literal, and the pattern must cover the whole text.
    const struct { const char *text; const char *pattern; bool exact; bool blind; } cases[] = {
        {"abc", "abc", true, true},
        {"ABC", "abc", false, true},
        {"abc", "a*", true, true},
        {"abc", "*c", true, true},
        {"abcbc", "*bc", true, true},       // needs backtracking past the first "bc"
        {"abcbd", "*bc", false, false},
        {"aXbYc", "a*b*c", true, true},
        {"", "*", true, true},
        {"", "?", false, false},
        {"abc", "a?c", true, true},
        {"ac", "a?c", false, false},
        {"a1c", "a#c", true, true},
        {"abc", "a#c", false, false},
        {"b", "[abc]", true, true},
        {"m", "[a-z]", true, true},
        {"M", "[a-z]", false, true},
        {"d", "[!abc]", true, true},
        {"a", "[!abc]", false, false},
        {"B", "[!abc]", true, false},
        {"[x", "[[]x", true, true},
        {"a*b", "a[*]b", true, true},
        {"axb", "a[*]b", false, false},
        {"a?b", "a[?]b", true, true},
        {"1#", "1[#]", true, true},
        {"x-y", "x[-]y", true, true},
        {"K2", "[A-Z]#", true, true},
        {"运动鞋001", "*鞋###", true, true},
        {"UnitPrice", "*Price*", true, true},
        {"unitprice", "*Price*", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " like " + c.pattern);
        const QString text = QString::fromUtf8(c.text), pattern = QString::fromUtf8(c.pattern);
        EXPECT_EQ(Like(text, pattern), c.exact);
        EXPECT_EQ(Like(text, pattern, Qt::CaseInsensitive), c.blind);
    }
    // An unclosed bracket raises 93 instead of counting as no match.
    EXPECT_EQ(errorNumber([] { Like(QStringLiteral("a"), QStringLiteral("[ab")); }), 93);
}
