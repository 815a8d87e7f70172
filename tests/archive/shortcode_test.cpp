#include "archive/shortcode.h"
#include "archive/wordtable.h"
#include "core/error.h"
#include "core/textcodec.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

using namespace zq::archive;

namespace {

struct ShortCodeCase {
    const char16_t *text;
    const char16_t *pinyin;
    const char16_t *wubi;
};

}  // namespace

TEST(ShortCode, BuildsPinyinInitialsAndWubiKeysCharacterByCharacter)
{
    const ShortCodeCase cases[] = {
        {u"", u"", u""},
        {u"北京百货", u"BJBH", u"UYDW"},
        // A phrase decides how its characters read: 银行 is yín háng.
        {u"中国银行", u"ZGYH", u"KLQT"},
        {u"红色皮鞋", u"HSPX", u"XQHA"},
        // Letters (case kept), digits and punctuation stay; blanks of any
        // width disappear.
        {u"男式 T恤 xl-2", u"NSTXxl-2", u"LATNxl-2"},
        {u"中\u3000国\t（大）", u"ZG（D）", u"KL（D）"},
        {u"  abc 123  ", u"abc123", u"abc123"},
        // Beyond the basic plane: the surrogate pair is one character.
        {u"\U00020000李", u"HL", u"GS"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const ShortCodes codes = shortCodes(text);
        EXPECT_EQ(codes.pinyin, QString::fromUtf16(c.pinyin));
        EXPECT_EQ(codes.wubi, QString::fromUtf16(c.wubi));
        EXPECT_EQ(shortCode(text, ShortCodeKind::Pinyin), codes.pinyin);
        EXPECT_EQ(shortCode(text, ShortCodeKind::Wubi), codes.wubi);

        QString wubi = QStringLiteral("left over");
        EXPECT_EQ(GetQuickNum(text, wubi), codes.pinyin);
        EXPECT_EQ(wubi, codes.wubi);
    }
}

// Everyday names of a garment store whose characters have several
// readings: each is read by the longest phrase it begins, and a character
// outside any phrase takes its most used reading.
TEST(ShortCode, NamesAreReadByPhraseThenByTheCommonestReading)
{
    const struct {
        const char16_t *text;
        const char16_t *pinyin;
    } cases[] = {
        // products
        {u"长款连衣裙", u"CKLYQ"},
        {u"长袖衬衫", u"CXCS"},
        {u"重磅卫衣", u"ZBWY"},
        {u"弹力牛仔裤", u"TLNZK"},
        {u"行政夹克", u"XZJK"},
        // colours
        {u"藏青色", u"ZQS"},
        {u"深藏青", u"SZQ"},
        {u"银灰色", u"YHS"},
        // stores, suppliers and accounts
        {u"重庆长乐鞋业", u"CQCLXY"},
        {u"重庆 长乐鞋业 2店", u"CQCLXY2D"},
        {u"厦门银行", u"XMYH"},
        {u"乐清专卖店", u"YQZMD"},
        {u"长沙步行街店", u"CSBXJD"},
        {u"大厦店", u"DSD"},
        {u"银行存款", u"YHCK"},
        {u"调价单", u"TJD"},
        // the longest phrase wins, then reading goes on after it
        {u"行长", u"HZ"},
        {u"长行", u"CX"},
        // alone, a character takes its most used reading
        {u"长", u"C"},
        {u"重", u"Z"},
        {u"行", u"X"},
        {u"乐", u"L"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const ShortCodes codes = shortCodes(text);
        EXPECT_EQ(codes.pinyin, QString::fromUtf16(c.pinyin));
        // Wubi stays one key per character, phrase or not.
        QString wubi;
        for (QChar ch : text) {
            if (const auto e = wordtable::find(ch.unicode()))
                wubi += e->wubi.front();
            else if (!ch.isSpace())
                wubi += ch;
        }
        EXPECT_EQ(codes.wubi, wubi);
    }
}

// The trade's own words are read as the trade reads them, before the
// dictionary and wherever they stand in a name; the dictionary's phrases
// keep their readings elsewhere (系列, 咖啡, 咖喱).
TEST(ShortCode, TradeWordsAreReadBeforeTheDictionary)
{
    const struct {
        const char16_t *text;
        const char16_t *pinyin;
    } cases[] = {
        // colours
        {u"藏蓝色", u"ZLS"},
        {u"浅咖", u"QK"},
        {u"深咖条纹", u"SKTW"},
        {u"奶咖色毛衣", u"NKSMY"},
        {u"咖色", u"KS"},
        // shoes and garments
        {u"系带靴", u"JDX"},
        {u"系带鞋", u"JDX"},
        {u"单排系扣", u"DPJK"},
        {u"系绳短裤", u"JSDK"},
        {u"粘扣运动鞋", u"ZKYDX"},
        {u"卡腰外套", u"QYWT"},
        // stock
        {u"调货单", u"DHD"},
        // the dictionary's phrases with the same characters stay theirs
        {u"系列", u"XL"},
        {u"咖啡色", u"KFS"},
        {u"咖喱", u"GL"},
        {u"调拨", u"DB"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const ShortCodes codes = shortCodes(text);
        EXPECT_EQ(codes.pinyin, QString::fromUtf16(c.pinyin));
        EXPECT_EQ(codes.wubi.size(), text.size());
    }
}

TEST(ShortCode, LoneSurrogateIsKeptAsItIs)
{
    QString text = QStringLiteral("中");
    text += QChar(0xD840);
    text += QStringLiteral("国");
    QString expected = QStringLiteral("Z");
    expected += QChar(0xD840);
    expected += QStringLiteral("G");
    EXPECT_EQ(shortCode(text, ShortCodeKind::Pinyin), expected);
}

// Every character of the first level of GB 2312 (the 3755 common ones) has
// a pinyin initial and a wubi code, whatever the data packages bring.
TEST(WordTable, CoversTheCommonCharactersWithWellFormedCodes)
{
    int checked = 0;
    for (int hi = 0xB0; hi <= 0xD7; ++hi) {
        for (int lo = 0xA1; lo <= 0xFE; ++lo) {
            if (hi == 0xD7 && lo > 0xF9) break;  // the level ends at D7F9
            QByteArray gb;
            gb.append(char(hi)).append(char(lo));
            const QString ch = zq::text::fromGbk(gb);
            ASSERT_EQ(ch.size(), 1) << std::hex << hi << lo;
            const auto e = wordtable::find(ch[0].unicode());
            ASSERT_TRUE(e.has_value()) << ch.toStdString();
            EXPECT_TRUE(e->pinyinInitial >= 'A' && e->pinyinInitial <= 'Z') << ch.toStdString();
            ASSERT_TRUE(e->wubi.size() >= 1 && e->wubi.size() <= 4) << ch.toStdString();
            for (QChar k : e->wubi)
                EXPECT_TRUE(k >= QLatin1Char('A') && k <= QLatin1Char('Y')) << ch.toStdString();
            ++checked;
        }
    }
    EXPECT_EQ(checked, 3755);
    EXPECT_FALSE(wordtable::find(U'A').has_value());
    EXPECT_FALSE(wordtable::find(U'1').has_value());
    EXPECT_EQ(wordtable::find(U'中')->wubi, QLatin1String("KHK"));
}

TEST(ShortCode, UserFieldsEndingInNoStayOutOfTheShortCode)
{
    const struct {
        const char *field;
        bool used;
    } cases[] = {
        {"FSelf_2024115930_0", true},   {"fself_2024115930_1", true},  {"FSelf_2024115930_2NO", false},
        {"FSELF_2024115930_3no", false}, {"FSelf_1_0No", false},       {"FSelf_1_NOTE", true},
        {"FName", false},                {"FModel", false},            {"FSelfish", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isShortCodeUserField(QString::fromLatin1(c.field)), c.used) << c.field;
}

TEST(CheckDigit, Ean13AndEan8)
{
    const struct {
        QString (*add)(const QString &);
        const char *given;
        const char *expected;
    } cases[] = {
        {AddEan13CheckDigit, "400638133393", "4006381333931"},
        {AddEan13CheckDigit, "590123412345", "5901234123457"},
        {AddEan13CheckDigit, "690123456789", "6901234567892"},
        {AddEan13CheckDigit, "000000000000", "0000000000000"},
        // Longer texts: the digit of the first 12, appended to the whole.
        {AddEan13CheckDigit, "9780306406157", "97803064061577"},
        {AddEan13CheckDigit, "40063813339", ""},
        {AddEan13CheckDigit, "", ""},
        {AddEan13CheckDigit, "40063813339A", ""},
        {AddEan13CheckDigit, "400638133393A", ""},
        {AddEan8CheckDigit, "9638507", "96385074"},
        {AddEan8CheckDigit, "5512345", "55123457"},
        {AddEan8CheckDigit, "0000000", "00000000"},
        {AddEan8CheckDigit, "96385074", "963850744"},
        {AddEan8CheckDigit, "963850", ""},
        {AddEan8CheckDigit, "96385A7", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.add(QString::fromLatin1(c.given)), QString::fromLatin1(c.expected)) << c.given;
}

TEST(CheckDigit, NumberWithSignOrPointAmongTheDigitsIsATypeError)
{
    for (const char *text : {"-12345678901", "1234567890.12", " 123456789012"}) {
        try {
            AddEan13CheckDigit(QString::fromLatin1(text));
            ADD_FAILURE() << text << " gave a check digit";
        } catch (const zq::Error &e) {
            EXPECT_EQ(e.number(), zq::err::TypeMismatch) << text;
        }
    }
    EXPECT_THROW(AddEan8CheckDigit(QStringLiteral("+123456")), zq::Error);
}
