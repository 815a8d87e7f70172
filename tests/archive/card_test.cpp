/*
 * Drives the product card and its helper windows the way a clerk would, then reads the database to
 * see what was kept. The first two tests evaluate price formulas alone, without a database. The
 * others share one fixture, which builds an account set per test, opens frmItem on item class 4
 * and types into its grid by field name. Message boxes and input prompts go through MsgBoxHook, so
 * an answer must be queued before the action that asks, and old messages cleared before new ones
 * are counted. Tests of the entry points reach the card through setCardRunner and have to reset it
 * afterwards.
 */
#include "datetyping.h"
#include "dbcheck.h"
#include "archive/components.h"
#include "archive/frmBarCode.h"
#include "archive/frmColor.h"
#include "archive/frmItem.h"
#include "archive/frmModifySizeGroup.h"
#include "archive/frmPwd.h"
#include "archive/itementry.h"
#include "archive/priceformula.h"
#include "archive/viewimg.h"
#include "vb/vb.h"
#include "modal.h"
#include <QLineEdit>
#include <QRegularExpression>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include "core/error.h"
#include "crypto/crypto.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "testenv.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace zq;
using namespace zq::archive;
using zq::ui::MsgBoxHook;

namespace {

// ---------------------------------------------------------------- formulas

TEST(card_PriceFormula, ChainIsComputedInDependencyOrderFromWholeCaptions)
{
    // Styles: 零售价 = [进价]*2, 会员价 = [零售价]*0.9 (listed first, so order
    // by id alone would use the old 零售价), 批发价 = [进价]+5, 价 is a
    // caption whose characters occur everywhere but is named by nobody.
    const std::vector<PriceStyleFormula> styles = {
        {2, QStringLiteral("[零售价]*0.9"), QStringLiteral("会员价")},
        {1, QStringLiteral("[进价]*2"), QStringLiteral("零售价")},
        {3, QStringLiteral("[进价] + 5"), QStringLiteral("批发价")},
        {4, QStringLiteral("[价]*3"), QStringLiteral("价")},
        {5, QStringLiteral("([进价]-[未知])/4"), QString()},   // hidden style
    };
    // The old prices of 1 make a wrong order visible. With 进价 at 10, a 会员价 computed from the stale
    // 零售价 would come out as 0.9 instead of 18.
    const QMap<QString, Decimal6> shown = {{QStringLiteral("进价"), 10},   {QStringLiteral("零售价"), 1},
                                           {QStringLiteral("会员价"), 1},  {QStringLiteral("批发价"), 1},
                                           {QStringLiteral("价"), 7}};
    // The first case traces the chain: 零售价 is 10*2 = 20, then 会员价 is 20*0.9 = 18, and 批发价 is 10+5
    // = 15. Style 5 names the unknown caption 未知, which counts as 0, so it gives (10-0)/4 = 2.5;
    // it has no caption of its own but is still returned under its id.
    struct Case {
        const char *edited;
        int purchase;
        QMap<int, const char *> expected;   // exactly these styles change
    } cases[] = {
        {"进价", 10, {{1, "20"}, {2, "18"}, {3, "15"}, {5, "2.5"}}},
        {"进价", 0, {{1, "0"}, {2, "0"}, {3, "5"}, {5, "0"}}},
        // A typed 零售价 stays; only what depends on it follows.
        {"零售价", 10, {{2, "0.9"}}},
        {"批发价", 10, {}},
        // The row of a style whose formula names itself: the typed price stays,
        // and formulas that merely share a character are not run.
        {"价", 10, {}},
    };
    for (const Case &c : cases) {
        QMap<QString, Decimal6> values = shown;
        // Every case sets 进价 again, also where another price is the edited one, so that formulas
        // naming it would give a visible result if they were run by mistake.
        values[QStringLiteral("进价")] = c.purchase;
        const QMap<int, Decimal6> got = recomputePriceStyles(styles, values, QString::fromUtf8(c.edited), 6);
        // Comparing the key lists catches a style that was recomputed without need, which the
        // value loop below would miss. QMap keeps its keys sorted, so the order of computing does
        // not matter here.
        EXPECT_EQ(got.keys(), c.expected.keys()) << c.edited << " " << c.purchase;
        for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it)
            EXPECT_EQ(got.value(it.key()).toString(), QString::fromLatin1(it.value())) << c.edited << " style " << it.key();
    }
}

TEST(card_PriceFormula, Expressions)
{
    // A price name that is not known, and plain letters, count as nothing rather than as an error:
    // [无此价]*2+1 is 0*2+1 = 1 and abc+4 is 4. Division keeps six decimals, so 10/3 is 3.333333, and
    // 0.1+0.2-0.3 must be exactly 0, which binary floating point would not give.
    struct Case {
        const char *text;
        const char *value;
    } cases[] = {{"1+2*3", "7"}, {"(1+2)*3", "9"}, {"-2*-3", "6"}, {"10/4", "2.5"}, {"[无此价]*2+1", "1"},
                 {"abc+4", "4"},  {"12.345678", "12.345678"}, {"6×2÷4", "3"}, {"19.99*1.1", "21.989"},
                 {"0.1+0.2-0.3", "0"}, {"10/3", "3.333333"}, {"2.5e-1*4", "1"}};
    for (const Case &c : cases)
        EXPECT_EQ(evaluatePriceExpression(QString::fromUtf8(c.text)).toString(), QString::fromLatin1(c.value)) << c.text;
    // Unlike an unknown name, these have no usable value: a division by zero, a missing operand or
    // bracket, two numbers without an operator, a second decimal point, and a product too large to
    // hold.
    for (const char *bad : {"1/0", "2*", "(1+2", "1 2", "1.2.3", "9999999999999*9"})
        EXPECT_THROW(evaluatePriceExpression(QString::fromUtf8(bad)), Error) << bad;
    // Cycles are left alone rather than looping.
    const std::vector<PriceStyleFormula> cycle = {{1, QStringLiteral("[乙]+[进价]"), QStringLiteral("甲")},
                                                  {2, QStringLiteral("[甲]+1"), QStringLiteral("乙")}};
    // 甲 also depends on the edited 进价 directly, yet neither style is returned, because each needs
    // the other's new value first.
    EXPECT_TRUE(recomputePriceStyles(cycle, {{QStringLiteral("进价"), 1}}, QStringLiteral("进价"), 2).isEmpty());
}

// ---------------------------------------------------------------- the card

class card_Card : public ::testing::Test {
protected:
    // Order matters: the connection string must exist before the connection is opened, and the
    // user row before its id is kept in lib. The field descriptions are changed before a test
    // opens a card, since a card lays out its rows from t_ItemDetail in prepare(). The message
    // hook is cleared at both ends because it outlives a single test.
    void SetUp() override
    {
        lib.connString = zqtest::freshAccountSet();
        cn = std::make_unique<db::Connection>(lib.connString);
        lib.userId = scalar("insert into t_User (FUserID, FUserName, FManager) values (1, '管理员', 1) returning FUserID")
                         .toInt();
        // Products carry a barcode on the card; 规格型号 is required.
        cn->Execute("alter table t_ICItem add column if not exists FBar_Code varchar(50)");
        cn->Execute("insert into t_ItemDetail (FItemClassID, FFieldID, FFieldName, FDataType, FLength, FFieldDesc, "
                    "FVisibleForEdit, FVisibleForUse) values (4, 20, 'FBar_Code', 'varchar', 50, '条形码', 1, 1)");
        // Makes FModel required for every test that does not turn it off again, so a card saved
        // here needs a model typed even when the test is about something else.
        cn->Execute("update t_ItemDetail set FMust = 1 where FItemClassID = 4 and FFieldName = 'FModel'");
        registerArchiveComponents();
        MsgBoxHook::clear();
    }
    void TearDown() override { MsgBoxHook::clear(); }

    QVariant scalar(const QString &sql, const QVariantList &values = {}) { return zqtest::scalar(*cn, sql, values); }
    // Stores a product through ItemData rather than the card, at the top level (parent 0), and
    // returns the id that AddItem fills in. Each row gives the text, field name, data type and
    // value. The model defaults to M because the field is required.
    int addProduct(const QString &code, const QString &name, const QString &model = QStringLiteral("M"))
    {
        ItemData data(lib);
        FieldGrid g;
        g.rows = {{code, "FNumber", "varchar", code}, {name, "FName", "varchar", name}, {model, "FModel", "varchar", model}};
        int parent = 0, id = 0;
        EXPECT_TRUE(data.AddItem(g, false, 4, parent, id));
        return id;
    }
    // Opens a card the way its callers do. The mode, starting code and record range must be set
    // before prepare(), which fills the grid from them. current is a position in range, counted
    // from 0, and not an item id; both are left at their defaults when adding.
    std::unique_ptr<frmItem> openCard(int mode, QList<int> range = {}, int current = 0)
    {
        auto card = std::make_unique<frmItem>(lib);
        card->itemClassID = 4;
        card->CaptionName = QStringLiteral("商品");
        card->EditMode = mode;
        card->InitNumber = QStringLiteral("01");
        card->ModifyItemRange = range;
        card->CurModifyID = current;
        card->prepare();
        card->show();
        return card;
    }
    // Types into the row of a field. Data rows start at 1, and rowOf gives a negative number for a
    // field that is not on the card, so a missing row is reported under its field name instead of
    // as a puzzling grid failure.
    bool type(frmItem &card, const char *field, const QString &text)
    {
        const int row = card.rowOf(QLatin1String(field));
        EXPECT_GT(row, 0) << field;
        return card.typeInto(row, text);
    }
    // A price style with its formula, shown on the product card as a price row.
    int style(const QString &code, const QString &name, const QString &formula)
    {
        ItemData data(lib);
        FieldGrid g;
        g.rows = {{code, "FNumber", "varchar", code}, {name, "FName", "varchar", name}, {formula, "FFormula", "varchar", formula}};
        int parent = 0, id = 0;
        EXPECT_TRUE(data.AddItem(g, false, 6, parent, id));
        // AddItem stores the style itself; this describes its price field to the product card. The
        // column name carries the full id while the field id is folded into 30 to 79, away from
        // the 20 to 24 that tests use directly. For example, id 57 gives field id 37 and the name
        // FPrice_57.
        cn->Execute("insert into t_ItemDetail (FItemClassID, FFieldID, FFieldName, FDataType, FLength, FFieldDesc, "
                    "FVisibleForEdit, FVisibleForUse) values (4, ?, ?, 'decimal', 18, ?, 1, 1)",
                    {30 + id % 50, QStringLiteral("FPrice_%1").arg(id), name});
        return id;
    }
    // Lists the texts of the boxes shown since the last clear, so that a test can compare the
    // whole sequence and notice an extra box, not just the last one.
    QStringList prompts()
    {
        QStringList out;
        for (const auto &m : MsgBoxHook::messages()) out << m.prompt;
        return out;
    }

    // Windows and entry objects are built on this one object, and ModifyItem changes its garment
    // flag, so it must outlive them. It is declared before cn so that the connection is destroyed
    // first.
    Library lib;
    std::unique_ptr<db::Connection> cn;
};

// A refused save must leave both the database and the card as they were, still marked as changed,
// so the clerk can complete the missing field and save again. A successful one empties the card
// and moves from code 01 to 02, ready for the next record.
TEST_F(card_Card, AddWithRequiredFieldMissingIsRefusedThenStored)
{
    auto card = openCard(EditForAdd);
    EXPECT_EQ(card->fieldGrid()->TextMatrix(1, 1), QStringLiteral("01"));
    ASSERT_TRUE(type(*card, "FName", QStringLiteral("衬衫")));

    EXPECT_FALSE(card->SaveCard());
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("“规格型号”必须录入！"));
    EXPECT_EQ(scalar("select count(*) from t_Item where FItemClassID = 4").toInt(), 0);
    EXPECT_TRUE(card->isChanged());

    ASSERT_TRUE(type(*card, "FModel", QStringLiteral("XL")));
    EXPECT_TRUE(card->SaveCard());
    EXPECT_EQ(scalar("select FModel from t_ICItem where FNumber = '01'").toString(), QStringLiteral("XL"));
    EXPECT_TRUE(card->Isok());
    // Cleared for the next record, with the next code.
    EXPECT_EQ(card->fieldGrid()->TextMatrix(1, 1), QStringLiteral("02"));
    EXPECT_TRUE(card->fieldGrid()->TextMatrix(2, 1).isEmpty());
    EXPECT_FALSE(card->isChanged());
}

// SaveCard returning true means the card may be left, not that something was written. On an
// untouched card it returns true while Isok stays false, and Isok turns true once a change is
// really stored.
TEST_F(card_Card, ChangeARecordAndAnUnchangedCardStoresNothing)
{
    const int id = addProduct(QStringLiteral("01"), QStringLiteral("衬衫"));
    auto card = openCard(EditForModify, {id}, 0);
    EXPECT_EQ(card->valueOf(QStringLiteral("FName")), QStringLiteral("衬衫"));
    EXPECT_TRUE(card->SaveCard());   // nothing changed
    EXPECT_TRUE(MsgBoxHook::messages().isEmpty());
    EXPECT_FALSE(card->Isok());

    // Typing an empty text into a required field is accepted in the cell; the check comes at the
    // save.
    ASSERT_TRUE(type(*card, "FModel", QString()));
    EXPECT_FALSE(card->SaveCard());
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("“规格型号”必须录入！"));
    ASSERT_TRUE(type(*card, "FModel", QStringLiteral("S")));
    ASSERT_TRUE(type(*card, "FName", QStringLiteral("短袖衬衫")));
    // Records the signal as text so that one comparison covers how often it came and what it
    // carried. isNew prints as 0 for a changed record, and the second name in the list must be
    // FName.
    QStringList events;
    QObject::connect(card.get(), &frmItem::AddItem, [&](bool isNew, int itemId, const QStringList &names, const QVariantList &) {
        events << QStringLiteral("%1 %2 %3").arg(isNew).arg(itemId).arg(names.value(1));
    });
    EXPECT_TRUE(card->SaveCard());
    EXPECT_TRUE(card->Isok());
    EXPECT_EQ(events, QStringList{QStringLiteral("0 %1 FName").arg(id)});
    EXPECT_EQ(scalar("select FName from t_Item where FItemID = ?", {id}).toString(), QStringLiteral("短袖衬衫"));
    EXPECT_EQ(scalar("select FModel from t_ICItem where FItemID = ?", {id}).toString(), QStringLiteral("S"));
}

// A listener that fails must not make a stored record look unsaved. The save is already committed
// when the signal goes out, so SaveCard still returns true and the listener's error is only told
// in a message.
TEST_F(card_Card, HandlerFailureAfterCommitStillReportsTheSave)
{
    const int id = addProduct(QStringLiteral("01"), QStringLiteral("衬衫"));
    const struct {
        int mode;
        QList<int> range;
    } cases[] = {{EditForAdd, {}}, {EditForModify, {id}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        MsgBoxHook::clear();
        auto card = openCard(c.mode, c.range, 0);
        if (c.mode == EditForAdd) {
            // Code 01 is taken by the product added above. Keeping it would bring up the duplicate
            // code question and upset the count of one message below.
            ASSERT_TRUE(type(*card, "FNumber", QStringLiteral("02")));
            ASSERT_TRUE(type(*card, "FModel", QStringLiteral("L")));
        }
        // The connection is direct, because sender and receiver are the same card in one thread,
        // so the exception is raised inside the emit and reaches the code that is saving.
        QObject::connect(card.get(), &frmItem::AddItem, card.get(), [](bool, int, const QStringList &, const QVariantList &) {
            throw Error(err::DataLayer, QStringLiteral("列表已关闭"));
        });
        ASSERT_TRUE(type(*card, "FName", QStringLiteral("长袖衬衫%1").arg(c.mode)));
        EXPECT_TRUE(card->SaveCard());
        EXPECT_TRUE(card->Isok());
        EXPECT_FALSE(card->isChanged());
        // Exactly one box is allowed: it has to open by saying the data was saved and also contain
        // the listener's own error text.
        ASSERT_EQ(MsgBoxHook::messages().size(), 1) << prompts().join('|').toStdString();
        EXPECT_TRUE(MsgBoxHook::last().prompt.startsWith(QStringLiteral("数据已保存")));
        EXPECT_TRUE(MsgBoxHook::last().prompt.contains(QStringLiteral("列表已关闭")));
    }
    // The underscore in LIKE matches one character, here the mode number appended to each name.
    // Both records must be there, the added one and the changed one.
    EXPECT_EQ(scalar("select count(*) from t_Item where FName like '长袖衬衫_'").toInt(), 2);
}

// The answer to the duplicate question decides between two whole outcomes. No leaves the one old
// record under 01 and the typed text in the card. Yes gives 01 to the new record and pushes the
// old one to 02, which makes two records.
TEST_F(card_Card, DuplicateCodeAnsweredNoStoresNothingAnsweredYesShiftsAndStores)
{
    addProduct(QStringLiteral("01"), QStringLiteral("旧品"));
    struct Case {
        int answer;
        bool stored;
    } cases[] = {{ui::mb::No, false}, {ui::mb::Yes, true}};
    // No has to come first: it leaves the table untouched, so the second case starts from the same
    // state. After Yes the code 01 would belong to 新品.
    for (const Case &c : cases) {
        MsgBoxHook::clear();
        auto card = openCard(EditForAdd);
        ASSERT_TRUE(type(*card, "FName", QStringLiteral("新品")));
        ASSERT_TRUE(type(*card, "FModel", QStringLiteral("N")));
        MsgBoxHook::enqueue(c.answer);
        EXPECT_EQ(card->SaveCard(), c.stored) << c.answer;
        ASSERT_FALSE(MsgBoxHook::messages().isEmpty());
        EXPECT_TRUE(MsgBoxHook::messages().first().prompt.startsWith(QStringLiteral("代码“01”已经存在")));
        EXPECT_EQ(scalar("select FName from t_Item where FItemClassID = 4 and FNumber = '01'").toString(),
                  c.stored ? QStringLiteral("新品") : QStringLiteral("旧品"));
        EXPECT_EQ(scalar("select count(*) from t_Item where FItemClassID = 4").toInt(), c.stored ? 2 : 1);
        if (!c.stored) {
            EXPECT_EQ(card->fieldGrid()->TextMatrix(2, 1), QStringLiteral("新品"));   // the typing stays
        }
    }
    EXPECT_EQ(scalar("select FNumber from t_Item where FName = '旧品'").toString(), QStringLiteral("02"));
}

// Walks through two records with the toolbar. A move from an unchanged card is silent, while a
// move from a changed one asks and the answer decides whether the card stays, drops the edits or
// stores them first.
TEST_F(card_Card, MovingAwayWithUnsavedEditsAsks)
{
    const int a = addProduct(QStringLiteral("01"), QStringLiteral("甲"));
    const int b = addProduct(QStringLiteral("02"), QStringLiteral("乙"));
    auto card = openCard(EditForModify, {a, b}, 0);
    ui::ToolBands &tools = *card->toolBands();
    EXPECT_FALSE(tools.tool("previous").Enabled());
    EXPECT_TRUE(tools.tool("next").Enabled());

    // Unchanged: moves without a question.
    tools.clickTool("next");
    EXPECT_TRUE(MsgBoxHook::messages().isEmpty());
    EXPECT_EQ(card->valueOf("FName"), QStringLiteral("乙"));
    EXPECT_FALSE(tools.tool("next").Enabled());

    // The cases build on each other. Cancel stays on the second record with its edit, No moves on
    // and leaves the stored name alone, and Yes comes last because it is the one that alters the
    // stored name the other two expect.
    struct Case {
        int answer;
        const char *nameAfter;    // shown after the click
        const char *storedName;   // of record b
    } cases[] = {{ui::mb::Cancel, "乙二", "乙"}, {ui::mb::No, "甲", "乙"}, {ui::mb::Yes, "甲", "乙二"}};
    for (const Case &c : cases) {
        // CurModifyID is the position in the range, so 1 is the second record. After Cancel the
        // card is still there and no click is needed; clicking then would only raise the question
        // early.
        if (card->CurModifyID != 1) tools.clickTool("last");
        ASSERT_TRUE(type(*card, "FName", QStringLiteral("乙二")));
        // Cleared after the typing and the move back, so that the count of one below belongs to
        // the click on first alone.
        MsgBoxHook::clear();
        MsgBoxHook::enqueue(c.answer);
        tools.clickTool("first");
        ASSERT_EQ(MsgBoxHook::messages().size(), 1) << c.answer;
        EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("数据已经改变，是否保存修改！"));
        EXPECT_EQ(card->fieldGrid()->TextMatrix(2, 1), QString::fromUtf8(c.nameAfter)) << c.answer;
        EXPECT_EQ(scalar("select FName from t_Item where FItemID = ?", {b}).toString(), QString::fromUtf8(c.storedName));
    }
}

// The units' pack quantities are read exactly and written with the record:
// one that is no number, or a unit too long, is refused naming it before
// anything is stored.
TEST_F(card_Card, MultiUnitsAreExactAndGoWithTheRecord)
{
    cn->Execute("insert into t_systemprofile (FKey, FValue) values ('UseMuliUnit', '1')");
    // The long unit has 21 characters. Both refusals name grid row 2 and the column at fault,
    // because the clerk fills several unit rows at once.
    const struct {
        const char *what, *mainUnit, *rate, *refusal;
    } bad[] = {
        {"letters after the number", "箱", "12a", "多级单位第2行“包装数”“12a”不是数字！"},
        {"a unit too long", "一二三四五六七八九十一二三四五六七八九十一", "12", "多级单位第2行“单位”太长"},
    };
    // Fills row 1 with the base unit, row 2 with the unit under test and row 3 with a further one.
    // setTextMatrix writes the cells directly, without the cell editor, so bad text is still there
    // when the save checks it.
    const auto fill = [&](frmItem &card, const char *mainUnit, const char *rate) {
        EXPECT_TRUE(type(card, "FName", QStringLiteral("靴子")));
        EXPECT_TRUE(type(card, "FModel", QStringLiteral("B")));
        card.unitGrid()->setTextMatrix(1, 1, QStringLiteral("双"));
        card.unitGrid()->setTextMatrix(2, 1, QString::fromUtf8(mainUnit));
        card.unitGrid()->setTextMatrix(2, 2, QString::fromUtf8(rate));
        card.unitGrid()->setTextMatrix(3, 1, QStringLiteral("包"));
        card.unitGrid()->setTextMatrix(3, 2, QStringLiteral("0.333333"));
    };
    for (const auto &c : bad) {
        auto card = openCard(EditForAdd);
        fill(*card, c.mainUnit, c.rate);
        MsgBoxHook::clear();
        EXPECT_FALSE(card->SaveCard()) << c.what;
        // All messages are joined because the refusal need not be the last or the only one shown.
        EXPECT_TRUE(prompts().join(QLatin1Char('|')).contains(QString::fromUtf8(c.refusal)))
            << c.what << ": " << prompts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(scalar("select count(*) from t_ICItem where FName = '靴子'").toInt(), 0) << c.what;
    }
    auto card = openCard(EditForAdd);
    fill(*card, "箱", "12.5");
    ASSERT_TRUE(card->SaveCard()) << prompts().join(QLatin1Char('|')).toStdString();
    // trim_scale drops the trailing zeros of the numeric columns, so 12.500000 reads as 12.5. The
    // final 0 is the quantity of the third extra unit, which was never filled; it must be stored
    // as 0, since concat_ws leaves out a null together with its separator.
    EXPECT_EQ(scalar("select concat_ws('/', FUnit, FMainUnit, trim_scale(FExchange), FUnit1, trim_scale(FExchange1), "
                     "trim_scale(FExchange2)) from t_ICItem where FName = '靴子'")
                  .toString(),
              QStringLiteral("双/箱/12.5/包/0.333333/0"));
}

// Follows a barcode list from the card to its table window and back, then into the database. The
// pack quantity belongs to the list entry, not to the barcode text, so renaming a barcode in
// either place must keep it.
TEST_F(card_Card, BarcodesAreSavedWithTheRecordAndKeepTheirPackQuantity)
{
    // The price style is needed twice: as the price column of the barcode window, and as the style
    // id 900 stored with each entry.
    cn->Execute("insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (900, 6, '1', '零售')");
    cn->Execute("insert into t_PriceStyle (FItemID, FNumber, FName) values (900, '1', '零售')");
    auto card = openCard(EditForAdd);
    ASSERT_TRUE(type(*card, "FName", QStringLiteral("裤子")));
    ASSERT_TRUE(type(*card, "FModel", QStringLiteral("L")));
    ASSERT_TRUE(type(*card, "FBar_Code", QStringLiteral("111")));
    ASSERT_NE(card->barCodes(), nullptr);
    EXPECT_EQ(card->barCodes()->RecordCount(), 1);

    // The barcode table: a second barcode packs 12 and has a price.
    frmBarCode dialog(lib);
    dialog.init(*card->barCodes());
    EXPECT_EQ(dialog.grid()->TextMatrix(1, 1), QStringLiteral("111"));
    // A new barcode starts with a pack quantity of 1. The rename to 223 further down must not
    // apply that default again, or the 12 typed in between would be lost.
    dialog.typeInto(2, 1, QStringLiteral("222"));
    EXPECT_EQ(dialog.grid()->TextMatrix(2, 2), QStringLiteral("1"));
    dialog.typeInto(2, 2, QStringLiteral("12"));
    dialog.typeInto(2, 3, QStringLiteral("99.5"));
    dialog.typeInto(2, 1, QStringLiteral("223"));   // renamed: still packs 12
    EXPECT_EQ(vb::Val(dialog.grid()->TextMatrix(2, 2)), 12);
    dialog.toolBands()->clickTool("save");
    ASSERT_TRUE(dialog.Isok());
    // The card takes the window's result only through this call; without it the save would know
    // just the barcode 111 typed on the card.
    card->setBarCodes(dialog.rs_BarCode());
    // Renaming the first barcode on the card keeps its entry's pack quantity.
    card->barCodes()->MoveFirst();
    // The recordset writes to its current entry, so MoveFirst must come before and Update after.
    // The 6 makes the first entry's quantity differ from the default of 1, which shows whether the
    // rename to 112 keeps it.
    card->barCodes()->setValue(QStringLiteral("FExchange"), 6.0);
    card->barCodes()->Update();
    ASSERT_TRUE(type(*card, "FBar_Code", QStringLiteral("112")));

    ASSERT_TRUE(card->SaveCard());
    auto rs = cn->OpenRecordset("select FBarCode, FExchange, FPriceStyleID, FPrice from t_ICItem_BarCode b "
                                "join t_Item i on i.FItemID = b.FItemID where i.FName = '裤子' order by FEntryID");
    QStringList rows;
    for (; !rs->Eof(); rs->MoveNext())
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(rs->value(0).toString())
                    .arg(rs->value(1).toDouble())
                    .arg(rs->value(2).toInt())
                    .arg(rs->value(3).toDouble());
    // An entry without a price is still stored, with price 0 under the style 900.
    EXPECT_EQ(rows, (QStringList{"112 6 900 0", "223 12 900 99.5"}));

    // The barcode of another product is asked about.
    auto other = openCard(EditForAdd);
    ASSERT_TRUE(type(*other, "FName", QStringLiteral("帽子")));
    ASSERT_TRUE(type(*other, "FModel", QStringLiteral("F")));
    ASSERT_TRUE(type(*other, "FBar_Code", QStringLiteral("223")));
    MsgBoxHook::clear();
    // This card also opens with code 01, which 裤子 already holds. The single No is taken by the
    // barcode question, which shows that it is asked before the one about the code.
    MsgBoxHook::enqueue(ui::mb::No);
    EXPECT_FALSE(other->SaveCard());
    EXPECT_TRUE(MsgBoxHook::last().prompt.startsWith(QStringLiteral("条形码“223”与商品“01 裤子”")));
}

// A number goes from the typed text to the column without losing a digit; thousands commas and
// outer blanks are accepted. Text that is no number is refused at once and the cell goes back to
// the earlier value.
TEST_F(card_Card, TypedNumbersAreStoredExactlyAndTextThatIsNoNumberIsRefused)
{
    cn->Execute("alter table t_ICItem add column if not exists FUnitPrice numeric(18,6)");
    cn->Execute("insert into t_ItemDetail (FItemClassID, FFieldID, FFieldName, FDataType, FLength, FDecimal, FFieldDesc, "
                "FVisibleForEdit, FVisibleForUse) values (4, 21, 'FUnitPrice', 'decimal', 18, 6, '单价', 1, 1)");
    struct Case {
        const char *typed;
        const char *stored;    // after "7" was typed first
        bool refused;
    } cases[] = {{"12.345678", "12.345678", false}, {"1,234.5", "1234.5", false}, {" -0.000001 ", "-0.000001", false},
                 {"abc", "7", true}, {"1.2.3", "7", true}};
    int n = 0;
    for (const Case &c : cases) {
        // Each card opens at code 01 again, and a save over a taken code can move the older record
        // to another code. The rows are therefore told apart by name.
        const QString name = QStringLiteral("价%1").arg(++n);
        auto card = openCard(EditForAdd);
        ASSERT_TRUE(type(*card, "FName", name));
        ASSERT_TRUE(type(*card, "FModel", QStringLiteral("M")));
        // Gives the refused cases something to fall back to: after abc the cell must show 7 again,
        // and the save that follows stores 7.
        ASSERT_TRUE(type(*card, "FUnitPrice", QStringLiteral("7")));
        MsgBoxHook::clear();
        ASSERT_TRUE(type(*card, "FUnitPrice", QString::fromUtf8(c.typed)));
        EXPECT_EQ(prompts(), c.refused ? QStringList{QStringLiteral("“单价”非法的数字格式！")} : QStringList()) << c.typed;
        if (c.refused) {
            EXPECT_EQ(card->fieldGrid()->TextMatrix(card->rowOf(QStringLiteral("FUnitPrice")), 1), QStringLiteral("7"));
        }
        ASSERT_TRUE(card->SaveCard()) << c.typed;
        // The cast to text hands over the digits as the database holds them, so the exact
        // comparison does not pass through a floating point number.
        const QVariant stored = scalar("select c.FUnitPrice::text from t_ICItem c join t_Item i on i.FItemID = c.FItemID "
                                       "where i.FName = ?", {name});
        EXPECT_EQ(Decimal6::fromVariant(stored).toString(), QString::fromLatin1(c.stored)) << c.typed;
    }
}

// The price and pack quantity cells of the barcode window show and keep numbers differently, so
// shown and stored values are listed apart. A price is shown with at least two decimals, as in
// 1234.50, but more are kept if typed, as in 12.345678; a quantity is shown as it is.
TEST_F(card_Card, BarcodePricesAndPackQuantitiesAreExact)
{
    cn->Execute("insert into t_PriceStyle (FItemID, FNumber, FName) values (900, '1', '零售')");
    struct Case {
        int col;               // 2 pack quantity, 3 price
        const char *typed;
        const char *shown;
        const char *stored;    // empty when refused
    } cases[] = {{3, "12.345678", "12.345678", "12.345678"}, {3, "1,234.5", "1234.50", "1234.5"},
                 {2, "2.5", "2.5", "2.5"}, {3, "abc", "5.00", ""}, {2, "x1", "3", ""}};
    for (const Case &c : cases) {
        auto list = newBarCodeList();
        frmBarCode dialog(lib);
        dialog.init(*list);
        dialog.typeInto(1, 1, QStringLiteral("111"));
        dialog.typeInto(1, 2, QStringLiteral("3"));
        dialog.typeInto(1, 3, QStringLiteral("5"));
        MsgBoxHook::clear();
        dialog.typeInto(1, c.col, QString::fromUtf8(c.typed));
        // An empty stored text marks a refused case. Such a case expects one message naming the
        // column, and the price column goes by the name of the price style inserted above.
        const bool refused = *c.stored == 0;
        const QString caption = c.col == 2 ? QStringLiteral("包装数") : QStringLiteral("零售");
        EXPECT_EQ(prompts(), refused ? QStringList{QStringLiteral("“%1”非法的数字格式！").arg(caption)} : QStringList())
            << c.typed;
        EXPECT_EQ(dialog.grid()->TextMatrix(1, c.col), QString::fromLatin1(c.shown)) << c.typed;
        dialog.toolBands()->clickTool("save");
        ASSERT_TRUE(dialog.Isok()) << c.typed;
        auto rs = dialog.rs_BarCode();
        ASSERT_EQ(rs->RecordCount(), 1);
        // After a refusal the entry must still hold the values typed first, 3 for the quantity or
        // 5 for the price. The price is 5 here though the cell shows 5.00, because the comparison
        // is by number.
        const QString want = refused ? (c.col == 2 ? QStringLiteral("3") : QStringLiteral("5")) : QString::fromLatin1(c.stored);
        EXPECT_EQ(Decimal6::fromVariant(rs->value(c.col == 2 ? "FExchange" : "FPrice")).toString(), want) << c.typed;
    }
}

// Colours are compared with their case: with red on the product, Red is a new colour and a second
// red is refused. A blank input adds nothing and shows no refusal.
TEST_F(card_Card, ColoursAreSavedForTheProduct)
{
    const int id = addProduct(QStringLiteral("01"), QStringLiteral("衬衫"));
    cn->Execute("insert into t_Color (FItemID, FColor) values (?, 'red')", {id});
    frmColor dialog(lib);
    dialog.init(id, QStringLiteral("A01"));
    EXPECT_EQ(dialog.grid()->TextMatrix(0, 0), QStringLiteral("〖颜色集〗A01"));
    struct Case {
        const char *typed;
        const char *refusal;   // empty: added
    } cases[] = {{"Red", ""}, {"red", "色号重复，增加失败！"}, {"   ", ""}, {"蓝", ""}};
    for (const Case &c : cases) {
        MsgBoxHook::clear();
        MsgBoxHook::enqueueInput(QString::fromUtf8(c.typed));
        dialog.toolBands()->clickTool("add");
        if (*c.refusal) {
            EXPECT_EQ(MsgBoxHook::last().prompt, QString::fromUtf8(c.refusal));
        }
    }
    EXPECT_TRUE(dialog.isChanged());
    // The argument tells whether to ask first. With false the list is stored straight away; with
    // true, as on closing, changes bring up the question answered further down.
    EXPECT_TRUE(dialog.SaveColors(false));
    // The C collation sorts by byte value, so capital R comes before small r and both before the
    // Chinese name, whatever the database's own sort order is.
    auto rs = cn->OpenRecordset("select FColor from t_Color where FItemID = ? order by FColor collate \"C\"", {id});
    QStringList colours;
    for (; !rs->Eof(); rs->MoveNext()) colours << rs->value(0).toString();
    EXPECT_EQ(colours, (QStringList{"Red", "red", "蓝"}));

    // Closing with changes answered No leaves the table alone.
    dialog.grid()->Select(1, 0);
    dialog.toolBands()->clickTool("delete");
    MsgBoxHook::enqueue(ui::mb::No);
    // True here means the window may close. The deletion was not stored, so the three colours are
    // still counted below.
    EXPECT_TRUE(dialog.SaveColors(true));
    EXPECT_EQ(scalar("select count(*) from t_Color where FItemID = ?", {id}).toInt(), 3);
}

// A product without sizes holding stock without a colour, given colours in
// its colour set: one first colour takes the stock in the same save, so the
// next sale meets it there; two at once cannot tell it apart and the save
// is refused naming it, the colours as they were.
TEST_F(card_Card, ColoursGivenAfterStockKeepOneCell)
{
    cn->Execute("insert into t_Stock (FItemID, FNumber, FName) values (7001, '01', '总店')");
    // Builds a product with stock but no colour: a bill, its line of 5 at 4 making 20, and the
    // detail row that splits the line by colour and size. The detail has an empty colour and size
    // 0, and is tied to the line by the bill, the product and the row key a.
    const auto stocked = [&](const char *code, int bill) {
        const int id = addProduct(QString::fromLatin1(code), QStringLiteral("袜子"));
        cn->Execute("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FDeleted) "
                    "values (?, 112, current_date, ?, 7001, 0)",
                    {bill, QStringLiteral("J%1").arg(bill)});
        cn->Execute("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
                    "values (?, 1, ?, 'a', 5, 4, 20)",
                    {bill, id});
        cn->Execute("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                    "values (?, ?, 'a', '', 0, 5)",
                    {bill, id});
        return id;
    };
    // Reads the stock on hand as one text per colour. Stock without a colour shows as a leading
    // blank, so " 5" means five pieces with no colour.
    const auto cells = [&](int id) {
        QStringList out;
        for (auto rs = cn->OpenRecordset("select coalesce(FColor, '') || ' ' || trim_scale(sum(FQty)) "
                                         "from zq_StockAt(current_date, null, ?) group by FColor order by 1",
                                         {id});
             !rs->Eof(); rs->MoveNext())
            out << rs->value(0).toString();
        return out;
    };
    // Adds each colour through the window, queueing the name before the click that asks for it.
    // The messages are cleared just before the save, so a refusal read afterwards comes from the
    // save itself.
    const auto give = [&](int id, const QStringList &colours) {
        frmColor dialog(lib);
        dialog.init(id, QStringLiteral("W"));
        for (const QString &c : colours) {
            MsgBoxHook::enqueueInput(c);
            dialog.toolBands()->clickTool("add");
        }
        MsgBoxHook::clear();
        return dialog.SaveColors(false);
    };

    // With a single new colour there is no doubt where the stock belongs, so the five pieces move
    // from no colour to 白 and no second cell is left behind.
    const int socks = stocked("01", 9001);
    EXPECT_TRUE(give(socks, {QStringLiteral("白")}));
    EXPECT_EQ(cells(socks), QStringList{"白 5"});

    // With two new colours the save must change nothing: the message names the shop and the
    // quantity without a colour, no colour row is stored and the stock still has no colour.
    const int tights = stocked("02", 9002);
    EXPECT_FALSE(give(tights, {QStringLiteral("红"), QStringLiteral("蓝")}));
    EXPECT_TRUE(MsgBoxHook::last().prompt.contains(QStringLiteral("总店：无颜色 5"))) << MsgBoxHook::last().prompt.toStdString();
    EXPECT_EQ(scalar("select count(*) from t_Color where FItemID = ?", {tights}).toInt(), 0);
    EXPECT_EQ(cells(tights), QStringList{" 5"});
}

// A colour of the colour archive typed by its code is kept under its name
// with its code; a code the archive lacks, or one the product held, stays.
TEST_F(card_Card, AColourTypedByItsArchiveCodeIsSavedByName)
{
    const int id = addProduct(QStringLiteral("01"), QStringLiteral("衬衫"));
    cn->Execute("insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (zq_NewItemID(), 21, '01', '黑色'), "
                "(zq_NewItemID(), 21, '02', '白色')");
    // Held before under its code, which its bills carry: it stays.
    cn->Execute("insert into t_Color (FItemID, FColor) values (?, '02')", {id});
    frmColor dialog(lib);
    dialog.init(id, QStringLiteral("A01"));
    // 01 is in the colour archive and is turned into its name, while 77 is not there and is kept
    // as typed.
    for (const char *typed : {"01", "77"}) {
        MsgBoxHook::enqueueInput(QString::fromUtf8(typed));
        dialog.toolBands()->clickTool("add");
    }
    EXPECT_TRUE(dialog.SaveColors(false));
    // Puts the code before the star and the colour after it. An empty left side, as in *02 and
    // *77, means the colour was kept as text without an archive code.
    auto rs = cn->OpenRecordset("select coalesce(FNumber, '') || '*' || FColor from t_Color where FItemID = ? "
                                "order by FColor collate \"C\"", {id});
    QStringList colours;
    for (; !rs->Eof(); rs->MoveNext()) colours << rs->value(0).toString();
    EXPECT_EQ(colours, (QStringList{"*02", "*77", "01*黑色"}));
}

// Checks that the card depends on the stored picture and not on the chosen file. The bytes are
// read before the file is removed, and the stored picture and the cached copy must both equal them
// exactly, so nothing may encode the image again.
TEST_F(card_Card, PictureIsStoredAndReadBack)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString file = QDir(zqtest::tempDir()).filePath(QStringLiteral("A001.png"));
    ASSERT_TRUE(image.save(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();

    const int id = addProduct(QStringLiteral("01"), QStringLiteral("衬衫"));
    {
        auto card = openCard(EditForModify, {id}, 0);
        EXPECT_TRUE(card->picturePath().isEmpty());
        card->choosePicture(file);
        ASSERT_TRUE(card->SaveCard());
    }
    EXPECT_EQ(scalar("select FPicture from t_icitem_Picture where FItemID = ?", {id}).toByteArray(), bytes);
    QFile::remove(file);   // gone from where it was chosen: the card uses its own copy

    // The card gives the path the picture was chosen from, although that file no longer exists;
    // the bytes come from a copy of the same file name in the cache folder.
    auto card = openCard(EditForModify, {id}, 0);
    EXPECT_EQ(card->picturePath(), QFileInfo(file).absoluteFilePath());
    QFile cached(QDir(pictureCacheDir()).filePath("A001.png"));
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_EQ(cached.readAll(), bytes);
    // Saving again while the chosen file is gone keeps the stored bytes.
    ASSERT_TRUE(type(*card, "FModel", QStringLiteral("M2")));
    // This save changes just the model. A card that read the chosen path again would find nothing
    // there and could lose the picture.
    ASSERT_TRUE(card->SaveCard());
    EXPECT_EQ(scalar("select FPicture from t_icitem_Picture where FItemID = ?", {id}).toByteArray(), bytes);
}

// AutoSaveItem stores a record from little more than a name, so the code, level and parent have to
// be worked out from the group. The model is made optional first, because nobody is there to type
// it.
TEST_F(card_Card, AutoSaveItemComputesTheLevelAndChecks)
{
    cn->Execute("update t_ItemDetail set FMust = 0 where FItemClassID = 4 and FFieldName = 'FModel'");
    ItemData data(lib);
    FieldGrid g;
    g.rows = {{"01", "FNumber", "varchar", "01"}, {"男装", "FName", "varchar", "男装"}};
    int parent = 0, group = 0;
    ASSERT_TRUE(data.AddItem(g, true, 4, parent, group));
    NewItemEntry entry(lib);
    const int id = entry.AutoSaveItem(4, group, lib.connString, QStringLiteral("t_ICItem"), QStringLiteral("T恤"));
    ASSERT_GT(id, 0);
    // Under the group 01 the first free code is 01.0001, one level below the top.
    EXPECT_EQ(scalar("select FNumber || ' ' || FLevel || ' ' || FParentID from t_Item where FItemID = ?", {id}).toString(),
              QStringLiteral("01.0001 1 %1").arg(group));
    EXPECT_EQ(scalar("select FName from t_ICItem where FItemID = ?", {id}).toString(), QStringLiteral("T恤"));

    cn->Execute("update t_ItemDetail set FMust = 1 where FItemClassID = 4 and FFieldName = 'FModel'");
    // With the model required again the same call must throw and leave no trace of the record,
    // rather than store it incomplete.
    EXPECT_THROW(entry.AutoSaveItem(4, group, lib.connString, QStringLiteral("t_ICItem"), QStringLiteral("裙")), Error);
    EXPECT_EQ(scalar("select count(*) from t_Item where FName = '裙'").toInt(), 0);
}

TEST_F(card_Card, PassCodeIsKeptHashedAndCompared)
{
    // The lowest hashing cost keeps the repeated checks fast. Nothing here sets it back, so it
    // stays in force for the tests that follow in this process.
    crypto::setHashCost(crypto::HashCost::Minimal);
    cn->Execute("delete from t_SystemProfile where lower(FKey) = 'sbjkkc'");
    // With no pass code kept, even an empty entry is refused; otherwise deleting the row would
    // open the check to everybody.
    EXPECT_FALSE(frmPwd::CheckPassCode(lib.connString, QString()));   // none kept refuses all
    frmPwd::StorePassCode(lib.connString, QStringLiteral("o'k1"));
    EXPECT_NE(scalar("select FValue from t_SystemProfile where FKey = 'sbjkkc'").toString(), QStringLiteral("o'k1"));
    // The code contains a quote, so these cases also show that storing and comparing treat the
    // text as it is. A shortened code, an empty one and one made of SQL words are all refused.
    struct Case {
        const char *typed;
        bool ok;
    } cases[] = {{"o'k1", true}, {"o'k", false}, {"", false}, {"' or '1'='1", false}};
    for (const Case &c : cases) {
        frmPwd dialog(lib);
        dialog.passwordBox()->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog.passwordBox()->echoMode(), QLineEdit::Password);
        dialog.confirm();
        EXPECT_EQ(dialog.Isok(), c.ok) << c.typed;
    }
}

TEST_F(card_Card, PriceFormulaChainOnTheCardIsShownAndStored)
{
    // Has to be set before the card is opened, since the purchase price row is laid out from it.
    lib.purchasePriceVisible = true;
    // Listed before the style it depends on, and sharing characters with 进价.
    const int member = style("1", "会员价", "[零售价]*0.9");
    const int retail = style("2", "零售价", "[进价]*2");
    // 价格 is no caption on the card, though it shares a character with 进价. Changing the purchase
    // price must therefore leave the 7 typed into this price alone.
    const int other = style("3", "批发价", "[价格]+1");
    // An emptied purchase price counts as 0 and is passed down the chain, so both dependent prices
    // become 0 instead of keeping 25 and 22.5.
    struct Case {
        const char *purchase;
        const char *retail, *member;
    } cases[] = {{"10", "20", "18"}, {"12.5", "25", "22.5"}, {"", "0", "0"}};
    auto card = openCard(EditForAdd);
    ASSERT_TRUE(type(*card, "FName", QStringLiteral("外套")));
    ASSERT_TRUE(type(*card, "FModel", QStringLiteral("W")));
    ASSERT_TRUE(card->typeInto(card->rowOf(QStringLiteral("FPrice_%1").arg(other)), QStringLiteral("7")));
    for (const Case &c : cases) {
        ASSERT_TRUE(type(*card, "FPurPrice", QString::fromUtf8(c.purchase)));
        EXPECT_EQ(card->valueOf(QStringLiteral("FPrice_%1").arg(retail)), QString::fromUtf8(c.retail)) << c.purchase;
        EXPECT_EQ(card->valueOf(QStringLiteral("FPrice_%1").arg(member)), QString::fromUtf8(c.member)) << c.purchase;
        EXPECT_EQ(card->valueOf(QStringLiteral("FPrice_%1").arg(other)), QStringLiteral("7")) << c.purchase;
    }
    // The last case left the prices at 0, so the purchase price is typed again to have 20 and 18
    // to store.
    ASSERT_TRUE(type(*card, "FPurPrice", QStringLiteral("10")));
    ASSERT_TRUE(card->SaveCard());
    // The pattern takes the zeros off the end of each number, so 20.000000 becomes 20. It needs
    // the decimal point to be there: a bare 20 would lose its own zero and become 2.
    EXPECT_EQ(scalar(QStringLiteral("select FPrice_%1 || ' ' || FPrice_%2 from t_ICItem where FName = '外套'")
                         .arg(retail)
                         .arg(member))
                  .toString()
                  .replace(QRegularExpression("\\.?0+(?= |$)"), QString()),
              QStringLiteral("20 18"));
}

// Computed prices are rounded to the store's price decimals, and to two when none are set. The
// purchase price is kept as typed: with two decimals, 2.675 is still stored as 2.675.
TEST_F(card_Card, ComputedPricesAreExactAndRoundedToThePriceDecimals)
{
    lib.purchasePriceVisible = true;
    const int retail = style("1", "零售价", "[进价]*1.1");
    const int third = style("2", "三分价", "[进价]/3");
    // The formulas use the exact purchase price. 19.99*1.1 is 21.989, which gives 21.99 with the
    // default and stays 21.989 with three decimals; 12.00004/3 is 4.0000133 and gives 4.000013
    // with six.
    struct Case {
        const char *decimals;   // the store's price decimals; nullptr: not set
        const char *purchase;
        const char *retail, *third;
    } cases[] = {
        {nullptr, "19.99", "21.99", "6.66"},
        {"2", "2.675", "2.94", "0.89"},    // 2.9425 and 0.891666...
        {"3", "19.99", "21.989", "6.663"},
        {"6", "12.00004", "13.200044", "4.000013"},
        {"0", "-5", "-6", "-2"},           // -5.5 and -1.666...: half away from zero
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.purchase);
        // Removes the setting left by the case before, so that the nullptr case really runs
        // without one and the others do not add a second row. The key is matched in lower case
        // because its spelling may differ.
        cn->Execute("delete from t_systemprofile where lower(FKey) = 'pricedecimalbit'");
        if (c.decimals)
            cn->Execute("insert into t_systemprofile (FKey, FValue) values ('PriceDecimalBit', ?)",
                        {QString::fromLatin1(c.decimals)});
        auto card = openCard(EditForAdd);
        const QString name = QStringLiteral("外套%1").arg(++n);
        ASSERT_TRUE(type(*card, "FName", name));
        ASSERT_TRUE(type(*card, "FModel", QStringLiteral("W")));
        ASSERT_TRUE(type(*card, "FPurPrice", QString::fromLatin1(c.purchase)));
        EXPECT_EQ(card->valueOf(QStringLiteral("FPrice_%1").arg(retail)), QString::fromLatin1(c.retail));
        EXPECT_EQ(card->valueOf(QStringLiteral("FPrice_%1").arg(third)), QString::fromLatin1(c.third));
        ASSERT_TRUE(card->SaveCard());
        // Reads the prices back through decimal fields, so the comparison sees the stored digits
        // and not a rounded double.
        db::Recordset rs;
        rs.Open(QStringLiteral("select FPurPrice, FPrice_%1, FPrice_%2 from t_ICItem where FName = ?").arg(retail).arg(third),
                lib.connString, {name});
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(rs.Fields(0).toDecimal6().toString(), QString::fromLatin1(c.purchase));
        EXPECT_EQ(rs.Fields(1).toDecimal6().toString(), QString::fromLatin1(c.retail));
        EXPECT_EQ(rs.Fields(2).toDecimal6().toString(), QString::fromLatin1(c.third));
    }
}

TEST_F(card_Card, TypingIsFilteredByTheFieldType)
{
    // Must come before the card is opened, because the length limit is taken from the field
    // description.
    cn->Execute("update t_ItemDetail set FLength = 5 where FItemClassID = 4 and FFieldName = 'FModel'");
    auto card = openCard(EditForAdd);
    // The rules differ by field. A quote is dropped from the model, and the Chinese full stop
    // turns into a plain one in the code, where it separates levels, but stays in a name.
    struct Case {
        const char *field;
        const char *keys;
        const char *result;
    } cases[] = {
        {"FModel", "abcdefg", "abcde"},   // exactly its length
        {"FModel", "a'b", "ab"},
        {"FNumber", "01。2", "01.2"},
        {"FName", "甲。", "甲。"},
    };
    for (const Case &c : cases) {
        const int row = card->rowOf(QLatin1String(c.field));
        card->fieldGrid()->Select(row, 1);
        card->fieldGrid()->EditCell();
        ASSERT_TRUE(card->fieldGrid()->isEditing()) << c.field;
        // Empties the editor first, because the code field already holds 01 and the typed
        // characters would be added to it.
        card->fieldGrid()->setEditText(QString());
        QWidget *editor = card->fieldGrid()->editorWidget();
        ASSERT_NE(editor, nullptr);
        // Sends the keys one by one to the editor, since the filter works on key presses and text
        // set as a whole could go past it. Qt names letter keys by their capitals, so a is sent as
        // key A with the text a; characters outside ASCII have no such key and are carried by the
        // text alone.
        for (const QChar ch : QString::fromUtf8(c.keys)) {
            QKeyEvent press(QEvent::KeyPress, ch.unicode() < 128 ? int(ch.toUpper().unicode()) : int(Qt::Key_unknown),
                            Qt::NoModifier, QString(ch));
            QApplication::sendEvent(editor, &press);
        }
        card->fieldGrid()->FinishEditing();
        EXPECT_EQ(card->fieldGrid()->TextMatrix(row, 1), QString::fromUtf8(c.result)) << c.field << " " << c.keys;
    }
}

}  // namespace

namespace {

TEST_F(card_Card, EntryPointsOpenTheCardAndReportIsok)
{
    cn->Execute("update t_ItemDetail set FMust = 0 where FItemClassID = 4 and FFieldName = 'FModel'");
    const int id = addProduct(QStringLiteral("01"), QStringLiteral("衬衫"));
    // The three runs share one database. The first two store nothing, so each run is offered code
    // 02, and the one record counted at the end comes from the run answered Yes.
    struct Case {
        const char *name;        // given by the opener
        bool typeModel;          // the user types in the card before closing
        int answer;              // to "数据已经改变…" on close, 0 when none is expected
        bool isOk;
    } cases[] = {
        {"", false, 0, false},            // untouched: nothing stored
        {"新名", false, ui::mb::No, false},  // a given name counts as a change
        {"新名", false, ui::mb::Yes, true},
    };
    for (const Case &c : cases) {
        MsgBoxHook::clear();
        if (c.answer) MsgBoxHook::enqueue(c.answer);
        // The runner stands in for the user: it gets the card the entry point has prepared and
        // closes it. It refers to the loop's variables, so it is set again for every case.
        setCardRunner([&](frmItem &card) {
            EXPECT_EQ(card.fieldGrid()->TextMatrix(2, 1), QString::fromUtf8(c.name));
            EXPECT_EQ(card.fieldGrid()->TextMatrix(1, 1), QStringLiteral("02"));
            card.show();
            card.close();
        });
        // A new entry per case keeps Isok from carrying over from the run before.
        NewItemEntry entry(lib);
        entry.NewItem(4, 0, lib.connString, 1, QStringLiteral("商品"), QStringLiteral("t_ICItem"), QString::fromUtf8(c.name));
        EXPECT_EQ(entry.Isok(), c.isOk) << c.name << c.answer;
        EXPECT_EQ(MsgBoxHook::messages().size(), c.answer ? 1 : 0);
    }
    EXPECT_EQ(scalar("select count(*) from t_Item where FName = '新名'").toInt(), 1);

    // Modify: a flag the caller leaves out clears the garment edition.
    lib.garment = true;
    setCardRunner([&](frmItem &card) {
        EXPECT_EQ(card.valueOf(QStringLiteral("FName")), QStringLiteral("衬衫"));
        // Row 2 is the name, following the code in row 1.
        EXPECT_TRUE(card.typeInto(2, QStringLiteral("衬衣")));
        EXPECT_TRUE(card.SaveCard());
    });
    ModifyItemEntry modify(lib);
    modify.ModifyItem(4, id, lib.connString, 1, QStringLiteral("商品"));
    // Resets the runner before anything else can use it; it refers to variables of this test that
    // are gone once the test ends.
    setCardRunner({});
    EXPECT_TRUE(modify.Isok());
    EXPECT_FALSE(lib.garment);
    EXPECT_EQ(scalar("select FName from t_Item where FItemID = ?", {id}).toString(), QStringLiteral("衬衣"));
    EXPECT_THROW(modify.ModifyItem(70000, id, lib.connString, 1, QString()), Error);
}

TEST_F(card_Card, SizeGroupChangeMapsEveryOldSize)
{
    // Creates a size group and its sizes. A size is written twice under the same id, into t_Item
    // and into t_Size, with codes such as 500.1 and 500.2 that count up within the group.
    auto group = [&](int id, const char *name, std::vector<std::pair<int, const char *>> sizes) {
        cn->Execute("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FDetail) values (?, 15, ?, ?, 0)",
                    {id, QString::number(id), QString::fromUtf8(name)});
        int n = 0;
        for (auto [sid, sname] : sizes) {
            cn->Execute("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID) values (?, 15, ?, ?, ?)",
                        {sid, QStringLiteral("%1.%2").arg(id).arg(++n), QString::fromUtf8(sname), id});
            cn->Execute("insert into t_Size (FItemID, FNumber, FName, FParentID) values (?, ?, ?, ?)",
                        {sid, QStringLiteral("%1.%2").arg(id).arg(n), QString::fromUtf8(sname), id});
        }
    };
    group(500, "字母", {{501, "S"}, {502, "M"}, {503, "L"}});
    // Two sizes share the name 2 on purpose, to see which one a choice by name picks.
    group(600, "数字", {{601, "1"}, {602, "2"}, {603, "2"}});
    frmModifySizeGroup dialog(lib);
    QString newName = QStringLiteral("数字");
    // The old group is given by id and the new one by name alone; its sizes are looked up from
    // that name.
    dialog.init(500, QStringLiteral("字母"), newName);
    ui::FlexGrid &g = *dialog.grid();
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(0, 0), QStringLiteral("旧尺码组(字母)"));
    EXPECT_EQ(g.ColComboList(1), QStringLiteral("1|2|2"));
    dialog.choose(1, QStringLiteral("2"));
    dialog.choose(3, QStringLiteral("2"));
    // M is still without a new size, so the window refuses, names it and moves to its row 2. A gap
    // in the mapping would leave old sizes with nowhere to go.
    EXPECT_FALSE(dialog.confirm());
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("请指定旧尺码“M”对应的新尺码！"));
    EXPECT_EQ(g.Row(), 2);
    dialog.choose(2, QStringLiteral("X"));   // no such size: never mapped to 0
    EXPECT_FALSE(dialog.confirm());
    dialog.choose(2, QStringLiteral("1"));
    ASSERT_TRUE(dialog.confirm());
    QStringList map;
    for (auto rs = dialog.SizeRelation(); !rs->Eof(); rs->MoveNext())
        map << QStringLiteral("%1>%2").arg(rs->value(0).toInt()).arg(rs->value(1).toInt());
    // Several old sizes may go to one new size, as S and L both do. Of the two sizes named 2 the
    // first, 602, is taken.
    EXPECT_EQ(map, (QStringList{"501>602", "502>601", "503>602"}));
}

// A product that has a size group cannot be given none (its stock rows name
// sizes): refused on the card before any size mapping is asked for (the
// mapping window opened for "(无)").
TEST_F(card_Card, ASizeGroupIsNeverSetToNoneOnTheCard)
{
    lib.garment = true;
    cn->Execute("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FDetail) values (500, 15, '500', '字母', 0)");
    const int sized = addProduct(QStringLiteral("P1"), QStringLiteral("有尺码"));
    cn->Execute("update t_Item set FSizeGroupID = 500 where FItemID = ?", {sized});
    QString told;
    bool mapped = false;
    // Works on the card from inside, as the entry point runs it, and passes the results out
    // through told and mapped so they can be checked after it has closed.
    setCardRunner([&](frmItem &card) {
        ASSERT_EQ(card.sizeList()->currentText(), QStringLiteral("字母"));
        // Picked from the list, as the clerk does.
        card.sizeList()->setCurrentIndex(card.sizeList()->findText(QStringLiteral("(无)")));
        // Qt sends activated only when a user picks an entry, not when the index is set in code,
        // so it is sent by hand to let the card react.
        emit card.sizeList()->activated(card.sizeList()->currentIndex());
        MsgBoxHook::clear();
        // Prepared before the save in case the mapping window opens after all. It would then be
        // noted and closed at once, where an open modal window would block the test.
        zqtest::whenModal<frmModifySizeGroup>([&](frmModifySizeGroup *d) {
            mapped = true;
            d->reject();
        });
        EXPECT_FALSE(card.SaveCard());
        told = MsgBoxHook::last().prompt;
    });
    ModifyItemEntry modify(lib);
    // The last argument keeps the garment edition on. Left out, it would clear the flag set above.
    modify.ModifyItem(4, sized, lib.connString, 1, QStringLiteral("商品"), true);
    setCardRunner({});
    EXPECT_FALSE(mapped);
    EXPECT_EQ(told, QStringLiteral("原来已经设置尺码组的商品不允许将尺码组设置为空！"));
    EXPECT_EQ(scalar("select FSizeGroupID from t_Item where FItemID = ?", {sized}).toInt(), 500);
}

}  // namespace

namespace {

TEST_F(card_Card, ChecksAfterACellEdit)
{
    // The schema has FSupplierID (the cost chain writes it); the others are extra.
    cn->Execute("alter table t_ICItem add column if not exists FSupplierID integer, add column FBuyDate timestamp, "
                "add column FSeason integer, add column FColorName varchar(20)");
    // Three kinds of field beside the plain date: ref names the item class a value is looked up
    // in, here 2 for suppliers, and select lists the fixed choices, separated by bars. A choice is
    // kept by its position when the column is an int and by its text when it is a varchar.
    const struct { int id; const char *field, *type, *desc; int ref; const char *select; } extra[] = {
        {21, "FSupplierID", "int", "供应商", 2, nullptr},
        {22, "FBuyDate", "datetime", "进货日期", 0, nullptr},
        {23, "FSeason", "int", "季节", 0, "春|夏|秋"},
        {24, "FColorName", "varchar", "颜色", 0, "红|蓝"},
    };
    for (const auto &f : extra)
        cn->Execute("insert into t_ItemDetail (FItemClassID, FFieldID, FFieldName, FDataType, FLength, FFieldDesc, "
                    "FRefItemClassID, FSelectText, FVisibleForEdit, FVisibleForUse) values (4, ?, ?, ?, 20, ?, ?, ?, 1, 1)",
                    {f.id, f.field, f.type, QString::fromUtf8(f.desc), f.ref,
                     f.select ? QVariant(QString::fromUtf8(f.select)) : QVariant()});
    ItemData data(lib);
    FieldGrid g;
    g.rows = {{"S01", "FNumber", "varchar", "S01"}, {"华美", "FName", "varchar", "华美"}};
    int parent = 0, supplier = 0;
    ASSERT_TRUE(data.AddItem(g, false, 2, parent, supplier));

    auto card = openCard(EditForAdd);
    // The captions tell the two kinds apart: one ellipsis character for a field looked up in an
    // archive, three separate dots for one with a fixed list.
    EXPECT_TRUE(card->fieldGrid()->TextMatrix(card->rowOf("FSupplierID"), 0).endsWith(QStringLiteral("…")));
    EXPECT_TRUE(card->fieldGrid()->TextMatrix(card->rowOf("FSeason"), 0).endsWith(QStringLiteral("...")));
    // The cases run on one card, so a cell starts with what the case before left. 12a is refused
    // while the price is empty and leaves it empty; 12.5.0 is refused after 12.50 and leaves 12.5.
    // A supplier may be typed by code or by name, and an unknown one empties the cell without a
    // message. 夏 is the second of three choices and has the value 2.
    struct Case {
        const char *field, *typed;
        const char *shown, *value;
        const char *message;   // empty: none
    } cases[] = {
        {"FSupplierID", "S01", "华美", "", ""},   // value: the supplier's id (below)
        {"FSupplierID", "没有", "", "", ""},
        {"FSupplierID", "华美", "华美", "", ""},
        {"FPurPrice", "12a", "", "", "“进价”非法的数字格式！"},
        {"FPurPrice", "", "", "", ""},
        {"FPurPrice", "12.50", "12.50", "12.5", ""},
        {"FPurPrice", "12.5.0", "12.5", "12.5", "“进价”非法的数字格式！"},   // the price stays
        {"FBuyDate", "2009-13-40", "", "", "非法的日期格式！"},
        {"FBuyDate", "2009-12-31", "2009-12-31", "2009-12-31", ""},
        {"FSeason", "夏", "夏", "2", ""},
        {"FSeason", "秋", "秋", "3", ""},
        {"FColorName", "蓝", "蓝", "蓝", ""},
    };
    // The card is opened a second time because the first was laid out while the purchase price was
    // still hidden.
    lib.purchasePriceVisible = true;
    card = openCard(EditForAdd);
    for (const Case &c : cases) {
        MsgBoxHook::clear();
        const int row = card->rowOf(QLatin1String(c.field));
        ASSERT_GT(row, 0) << c.field;
        ASSERT_TRUE(card->typeInto(row, QString::fromUtf8(c.typed))) << c.field;
        const QString where = QStringLiteral("%1 %2").arg(QLatin1String(c.field), QString::fromUtf8(c.typed));
        EXPECT_EQ(card->fieldGrid()->TextMatrix(row, 1), QString::fromUtf8(c.shown)) << where.toStdString();
        // The supplier's id is known only at run time, so the table leaves it empty and the shown
        // name 华美 stands for it.
        const QString value = QString::fromUtf8(c.shown) == QStringLiteral("华美") ? QString::number(supplier)
                                                                                   : QString::fromUtf8(c.value);
        EXPECT_EQ(card->valueOf(QLatin1String(c.field)), value) << where.toStdString();
        EXPECT_EQ(MsgBoxHook::messages().isEmpty() ? QString() : MsgBoxHook::last().prompt, QString::fromUtf8(c.message))
            << where.toStdString();
    }
    EXPECT_TRUE(card->isChanged());
}

}  // namespace

namespace {

// A date field typed in its picker as no date, after a click or a
// double-click: the cell shows it as typed, never a date met on the way
// (2026-02-03), and the save refuses it naming the field.
TEST_F(card_Card, ADateTypedAsNoDateInThePickerIsRefusedNamingTheField)
{
    cn->Execute("alter table t_ICItem add column if not exists FBuyDate timestamp");
    cn->Execute("insert into t_ItemDetail (FItemClassID, FFieldID, FFieldName, FDataType, FLength, FFieldDesc, "
                "FVisibleForEdit, FVisibleForUse) values (4, 22, 'FBuyDate', 'datetime', 20, '进货日期', 1, 1)");
    // Both ways of clicking into the picker put the cursor or selection in a different state
    // before the typing, and neither may change the outcome.
    for (zqtest::DateClick click : {zqtest::DateClick::Once, zqtest::DateClick::Twice}) {
        auto card = openCard(EditForAdd);
        // The picker needs the keyboard focus, which Qt gives to the active window.
        QApplication::setActiveWindow(card.get());
        type(*card, "FName", QStringLiteral("衬衫"));
        const int row = card->rowOf(QStringLiteral("FBuyDate"));
        ui::FlexGrid &grid = *card->fieldGrid();
        grid.Select(row, 1);
        grid.EditCell();
        auto *picker = qobject_cast<ui::DateEdit *>(card->datePicker());
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(picker->isVisible());
        zqtest::typeDate(picker, click, QStringLiteral("2026-02-30"));
        EXPECT_EQ(grid.TextMatrix(row, 1), QStringLiteral("2026-02-30"));
        MsgBoxHook::clear();
        card->toolBands()->clickTool("save");
        // The required model was left empty as well, yet the date is the one thing reported: the
        // save stops at it before it gets to the missing field.
        EXPECT_EQ(prompts(), QStringList{QStringLiteral("进货日期“2026-02-30”不是有效的日期！")});
        EXPECT_EQ(scalar("select count(*) from t_Item where FItemClassID = 4").toInt(), 0);
    }
}

TEST_F(card_Card, GroupToolShortensTheCodeAndShowsOnlyCodeAndName)
{
    // Groups use two digits on their level where products use four, so 01.0003 becomes 01.03. A
    // last part that is already short, such as 12, 3 or 05, and a code with a single part stay as
    // they are.
    const struct { const char *proposed, *group; } cases[] = {
        {"01.0003", "01.03"}, {"01.12", "01.12"}, {"01.3", "01.3"}, {"01.05", "01.05"}, {"07", "07"}};
    for (const auto &c : cases) {
        auto card = std::make_unique<frmItem>(lib);
        card->itemClassID = 4;
        card->EditMode = EditForAdd;
        card->InitNumber = QString::fromUtf8(c.proposed);
        card->prepare();
        ui::FlexGrid &grid = *card->fieldGrid();
        // Kept so that the second click can be shown to bring back the original caption, whatever
        // the field description calls it.
        const QString caption1 = grid.TextMatrix(1, 0);
        card->toolBands()->clickTool("group");
        EXPECT_TRUE(card->isGroup());
        EXPECT_EQ(grid.TextMatrix(1, 1), QString::fromUtf8(c.group)) << c.proposed;
        EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("类别代码"));
        // Row 3 is the first one after the code and the name, the two a group still shows.
        EXPECT_TRUE(grid.RowHidden(3));
        card->toolBands()->clickTool("group");
        EXPECT_FALSE(card->isGroup());
        EXPECT_EQ(grid.TextMatrix(1, 0), caption1);
        EXPECT_FALSE(grid.RowHidden(3));
        EXPECT_EQ(grid.TextMatrix(1, 1), QString::fromUtf8(c.group));   // the short code stays
    }
}

}  // namespace

namespace {

// With the unit setting on, a grid takes the place of the separate unit rows. The base unit stays
// on the card and is copied into row 1 of the grid, where it always counts as 1.
TEST_F(card_Card, UnitGridReplacesUnitRowsAndIsStored)
{
    // Execute returns the number of rows changed, so the setting is inserted only when there was
    // none to update.
    if (cn->Execute("update t_systemprofile set FValue = '1' where lower(FKey) = 'usemuliunit'") == 0)
        cn->Execute("insert into t_systemprofile (FKey, FValue) values ('UseMuliUnit', '1')");
    auto card = openCard(EditForAdd);
    EXPECT_LT(card->rowOf("FMainUnit"), 0);
    EXPECT_LT(card->rowOf("FExchange"), 0);
    ASSERT_TRUE(type(*card, "FName", QStringLiteral("袜子")));
    ASSERT_TRUE(type(*card, "FModel", QStringLiteral("均码")));
    ASSERT_TRUE(type(*card, "FUnit", QStringLiteral("双")));
    ui::FlexGrid &units = *card->unitGrid();
    EXPECT_EQ(units.TextMatrix(1, 1), QStringLiteral("双"));
    EXPECT_EQ(units.TextMatrix(1, 2), QStringLiteral("1"));
    // Units are filled top down: a rate needs its name, row 3 needs row 2.
    const struct { int row, col; bool opens; } order[] = {{1, 2, false}, {2, 2, false}, {3, 1, false}, {2, 1, true}};
    for (const auto &o : order) {
        units.Select(o.row, o.col);
        units.EditCell();
        EXPECT_EQ(units.isEditing(), o.opens) << o.row << "," << o.col;
        if (units.isEditing()) {
            units.setEditText(QStringLiteral("打"));
            units.FinishEditing();
        }
    }
    units.setTextMatrix(3, 1, QStringLiteral("箱"));
    units.setTextMatrix(3, 2, QStringLiteral("120"));
    ASSERT_TRUE(card->SaveCard());
    // 打 was given no quantity and is stored with 1. The unused last unit goes through coalesce,
    // because joining text with a null would make the whole line null.
    EXPECT_EQ(scalar("select FUnit || '/' || FMainUnit || '/' || FExchange::float8 || '/' || FUnit1 || '/' || "
                     "FExchange1::float8 || '/' || coalesce(FUnit2, '') || '/' || coalesce(FExchange2, 0)::float8 "
                     "from t_ICItem where FName = '袜子'")
                  .toString(),
              QStringLiteral("双/打/1/箱/120//0"));
}

}  // namespace
