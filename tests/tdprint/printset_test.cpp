// The template setup window: which template it opens on, the selection and
// the settings written together, and the boxes that are not one number.

#include "tdprint/frmPrintSet.h"
#include "tdprint_fixture.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

using namespace zq::tdprint;

// Each test opens the setup window on kind 9121 with two templates, 测试 and B, drives its boxes and
// cmdOk_Click() directly, then reads TDBill back to see what was stored.
class PrintSet : public tdprinttest::TdPrintSuite {
protected:
    void SetUp() override
    {
        // Must come first: the base deletes every template of kind 9121 and inserts 测试 anew, so a
        // B added earlier would be lost.
        TdPrintSuite::SetUp();
        // 测试 (selected) and B, whose widths are unset.
        exec("insert into TDBill (FTranType, FTDBillName, FSelected, FRowHeight) values (9121, 'B', 0, 450)");
        exec("update TDBill set FProductNoColWidth = 1400, FMinCols = 4 where FTranType = 9121 and FTDBillName = '测试'");
    }
    static QString selected()
    {
        // Joins every selected name, so comparing with one name also proves that it is the only
        // one: two selected templates would give both names with a comma, none an empty string.
        return zqtest::column(zqtest::testConnection(cs),
                              QStringLiteral("select FTDBillName from TDBill where FTranType = 9121 and FSelected = 1"))
            .join(QLatin1Char(','));
    }
};

TEST_F(PrintSet, OpensOnTheOpenersTemplateElseTheSelectedOneShowingUnsetWidthsAs1000)
{
    frmPrintSet byName;
    byName.Init(9121, cs, QStringLiteral("B"));
    EXPECT_EQ(byName.cmbTdBillName->currentText(), QStringLiteral("B"));
    EXPECT_EQ(byName.txtRowHeight->text(), QStringLiteral("450"));
    EXPECT_EQ(byName.txtProductNo->text(), QStringLiteral("1000"));
    EXPECT_EQ(byName.txtMinCols->text(), QStringLiteral("0"));

    frmPrintSet unknown;
    unknown.Init(9121, cs, QStringLiteral("无此格式"));
    EXPECT_EQ(unknown.cmbTdBillName->currentText(), QStringLiteral("测试"));
    EXPECT_EQ(unknown.txtProductNo->text(), QStringLiteral("1400"));
    EXPECT_EQ(unknown.txtMinCols->text(), QStringLiteral("4"));
    // The unknown name was not added to the list.
    EXPECT_EQ(unknown.cmbTdBillName->count(), 2);
}

TEST_F(PrintSet, SavingBLeavesOnlyBSelectedWithItsSettings)
{
    frmPrintSet w;
    w.Init(9121, cs, QString());
    w.cmbTdBillName->setCurrentText(QStringLiteral("B"));
    // Loads B's settings into the boxes. The window opened on 测试, so without this step its 300 and
    // 1400 would be saved into B instead of 450 and 1000.
    w.cmbTdBillName_Click();
    // Spaces around a number are accepted, and so is an exponent: 5.5e2 is stored as 550.
    w.txtRowsPerPage->setText(QStringLiteral(" 15 "));
    w.txtSize->setText(QStringLiteral("5.5e2"));
    w.cmdOk_Click();
    EXPECT_TRUE(w.IsOk());
    EXPECT_EQ(w.TDBillName(), QStringLiteral("B"));
    EXPECT_EQ(selected(), QStringLiteral("B"));
    // The 1000 shown for B's unset product width is written as a real value. In SQL, || with a
    // null gives null, so one column left unset would blank the whole text.
    EXPECT_EQ(scalar("select FRowsPerPage || '/' || FSizeColWidth || '/' || FRowHeight || '/' || FProductNoColWidth "
                     "from TDBill where FTranType = 9121 and FTDBillName = 'B'")
                  .toString(),
              QStringLiteral("15/550/450/1000"));
}

TEST_F(PrintSet, AFailingSaveLeavesTheSelectionAsItWasAndTheWindowOpen)
{
    // Only a row height of 777 is refused, so updates of other rows pass and the failure strikes
    // at B's own settings.
    exec("create function td_refuse() returns trigger language plpgsql as $$ begin "
         "if new.FRowHeight = 777 then raise exception 'refused by test'; end if; return new; end $$");
    exec("create trigger td_refuse before update on TDBill for each row execute function td_refuse()");
    frmPrintSet w;
    w.Init(9121, cs, QStringLiteral("B"));
    w.txtRowHeight->setText(QStringLiteral("777"));
    w.cmdOk_Click();
    // The account set is shared by the suite, so the trigger must not outlive this test. It goes
    // before the function, which PostgreSQL will not drop while a trigger depends on it.
    exec("drop trigger td_refuse on TDBill");
    exec("drop function td_refuse()");
    EXPECT_FALSE(w.IsOk());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("未保存：refused by test。模板设置没有保存。")});
    EXPECT_EQ(selected(), QStringLiteral("测试"));
}

// One input for one box, found by its object name. Either stored or message is set, the other is
// null.
struct BoxCase {
    const char *box;
    const char *text;
    const char *stored;    // FRowHeight/FRowsPerPage/FMinCols/FFooterBlankRow after the save; null: refused
    const char *message;
};

class PrintSetNumbers : public PrintSet, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(PrintSetNumbers, ABoxIsOneNumberWholeWhereStoredWholeOrRefusedByName)
{
    const BoxCase &c = GetParam();
    frmPrintSet w;
    w.Init(9121, cs, QStringLiteral("测试"));
    // Valid values first, so the case's box is the only one that can be refused. The 300 and 12
    // equal what is stored already; the blank rows' 1 is what would betray a partial write.
    w.txtRowHeight->setText(QStringLiteral("300"));
    w.txtRowsPerPage->setText(QStringLiteral("12"));
    w.txtBlankRows->setText(QStringLiteral("1"));
    w.findChild<QLineEdit *>(QString::fromLatin1(c.box))->setText(QString::fromUtf8(c.text));
    w.cmdOk_Click();
    // concat_ws skips nulls, so coalesce keeps the last place: an unset blank row count reads
    // "300/12/4/".
    const QString stored = scalar("select concat_ws('/', FRowHeight, FRowsPerPage, FMinCols, "
                                  "coalesce(FFooterBlankRow::text, '')) from TDBill "
                                  "where FTranType = 9121 and FTDBillName = '测试'")
                               .toString();
    if (c.stored) {
        EXPECT_TRUE(w.IsOk());
        EXPECT_EQ(stored, QString::fromLatin1(c.stored));
        EXPECT_TRUE(messages().isEmpty());
    } else {
        EXPECT_FALSE(w.IsOk());
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(stored, QStringLiteral("300/12/4/"));
    }
}

// 12.5 is good for the row height but refused for the rows per page, which must be whole. An empty
// box counts as 0, and 40000 shows that blank rows have an upper limit.
INSTANTIATE_TEST_SUITE_P(
    Boxes, PrintSetNumbers,
    ::testing::Values(BoxCase{"txtRowHeight", "12.5", "12.5/12/4/1", nullptr},
                      BoxCase{"txtMinCols", "", "300/12/0/1", nullptr},
                      BoxCase{"txtRowsPerPage", "1,000", nullptr, "“每页打印行数”非法的数字格式！"},
                      BoxCase{"txtRowHeight", "12abc", nullptr, "“打印行高”非法的数字格式！"},
                      BoxCase{"txtRowsPerPage", "12.5", nullptr, "“每页打印行数”非法的数字格式！"},
                      BoxCase{"txtBlankRows", "40000", nullptr, "“表尾打印空白行数”非法的数字格式！"},
                      BoxCase{"txtProductNo", "1 2", nullptr, "“货号”非法的数字格式！"}));

}  // namespace
