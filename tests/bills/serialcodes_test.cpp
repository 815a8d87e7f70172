// In-store barcodes: the codes of serials in both layouts, the check digit
// of typed codes, the setting, and serials taken by several sessions.

#include "archive/shortcode.h"
#include "bills/serialcodes.h"
#include "bills_fixture.h"

#include <QSet>

#include <thread>

namespace {

using namespace zq::bills;
using billstest::BillsSuite;

// A code is a leading 2, the serial padded with zeros, and a check digit: 11 serial digits for
// EAN-13, 6 for EAN-8. Serial 41 in EAN-8 gives 2000041; weighted 3,1,3,1,3,1,3 that sums to 6 + 4
// + 3 = 13, so the check digit is 7. 999999 is the last serial that fits six digits, hence the
// refusal from 1000000 on in the short layout only.
TEST(SerialCodes, SerialAndLayoutGiveTheCode)
{
    const struct {
        int serial;
        bool ean8;
        const char *code;   // "" when refused
    } cases[] = {
        {1, false, "2000000000015"},   {41, false, "2000000000411"}, {999999, false, "2000009999990"},
        {1000000, false, "2000010000005"},
        {1, true, "20000011"},         {41, true, "20000417"},       {999999, true, "29999996"},
        {1000000, true, ""},           {12345678, true, ""},
    };
    for (const auto &c : cases) {
        QString code;
        const qint64 error = zqtest::errorNumberOf([&] { code = MakeSerialBarCode(c.serial, c.ean8); });
        EXPECT_EQ(code, QString::fromLatin1(c.code)) << c.serial << (c.ean8 ? " EAN-8" : " EAN-13");
        // An empty expected code stands for a refusal, which must carry the DataLayer number; the
        // assignment is then never reached and code keeps its empty start value.
        EXPECT_EQ(error, *c.code ? 0 : zq::err::DataLayer) << c.serial;
    }
}

TEST(SerialCodes, TypedCodesGetTheirCheckDigitOrNothing)
{
    // The rejected texts with a letter, space, sign or point are all exactly twelve characters
    // long, so a length check alone would let them through.
    const struct {
        const char *text;
        int body;
        const char *expected;
    } cases[] = {
        {"690123456789", 12, "6901234567892"}, {"69012345678", 12, ""},      {"6901234A6789", 12, ""},
        {" 69012345678", 12, ""},              {"-69012345678", 12, ""},     {"6901234567.8", 12, ""},
        {"", 12, ""},                          {"9638507", 7, "96385074"},   {"963850", 7, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zq::archive::eanWithCheckDigit(QString::fromLatin1(c.text), c.body), QString::fromLatin1(c.expected))
            << '"' << c.text << '"';
}

class SerialCounter : public BillsSuite {
protected:
    void SetUp() override
    {
        BillsSuite::SetUp();
        // Removed after the base setup, so a test starts with neither a counter row nor a layout
        // setting.
        exec("delete from ICMaxNum where FTranType = 200");
        exec("delete from t_systemprofile where FKey = 'BarCodeType'");
    }
    static int counter() { return scalar("select FMaxNum from ICMaxNum where FTranType = 200").toInt(); }
};

TEST_F(SerialCounter, FirstTakeMakesTheRowAndBlocksFollowEachOther)
{
    zq::db::Connection cn(cs);
    EXPECT_EQ(TakeSerialBarCode(cn, false), QStringLiteral("2000000000015"));
    // FMaxNum holds the next serial to give, not the last one given: taking 1 leaves 2, and a
    // block of five from 41 covers 41 to 45 and leaves 46.
    EXPECT_EQ(counter(), 2);
    exec("update ICMaxNum set FMaxNum = 41 where FTranType = 200");
    EXPECT_EQ(TakeBarCodeSerials(cn, 5), 41);
    EXPECT_EQ(counter(), 46);
}

TEST_F(SerialCounter, ATakeRolledBackMovesNothing)
{
    exec("insert into ICMaxNum (FTranType, FMaxNum) values (200, 41)");
    zq::db::Connection cn(cs);
    {
        // Leaves scope without a commit, which undoes the take.
        zq::db::Transaction t(cn);
        EXPECT_EQ(TakeBarCodeSerials(cn, 3), 41);
    }
    EXPECT_EQ(counter(), 41);
}

TEST_F(SerialCounter, TwoSessionsTakingAtOnceNeverShareASerial)
{
    constexpr int Takes = 40;
    QList<int> taken[2];
    auto taker = [](QList<int> *out, int size) {
        // Each thread opens its own connection, so the takes meet in the database and not in
        // shared client state. The counter row does not exist yet, so its creation is contested
        // too.
        zq::db::Connection cn(cs);
        for (int i = 0; i < Takes; ++i) {
            zq::db::Transaction t(cn);
            const int first = TakeBarCodeSerials(cn, size);
            for (int k = 0; k < size; ++k) *out << first + k;
            t.commit();
        }
    };
    std::thread one(taker, &taken[0], 1);
    std::thread two(taker, &taken[1], 3);
    one.join();
    two.join();
    QSet<int> all;
    for (const auto &list : taken)
        for (int serial : list) EXPECT_FALSE(all.contains(serial)) << serial << " handed out twice";
    for (const auto &list : taken)
        for (int serial : list) all.insert(serial);
    // A set keeps one copy of a serial, so 40 blocks of 1 and 40 of 3 reach 160 only without a
    // duplicate.
    EXPECT_EQ(all.size(), Takes * 4);
    EXPECT_EQ(counter(), Takes * 4 + 1);
}

TEST_F(SerialCounter, SettingChoosesTheLayout)
{
    EXPECT_FALSE(ReadUseEan8(cs));
    exec("insert into t_systemprofile (FKey, FValue) values ('BarCodeType', '1')");
    EXPECT_TRUE(ReadUseEan8(cs));
    exec("update t_systemprofile set FValue = '0' where FKey = 'BarCodeType'");
    EXPECT_FALSE(ReadUseEan8(cs));
    // A value that is no number raises an error instead of falling back to a layout.
    exec("update t_systemprofile set FValue = 'EAN' where FKey = 'BarCodeType'");
    EXPECT_EQ(zqtest::errorNumberOf([] { ReadUseEan8(cs); }), zq::err::TypeMismatch);
}

}  // namespace
