// The colour by size window with colours typed freely (AllowEditColor on):
// typed rows saved and read back row by row, the rules of a typed colour,
// completion from the colours in stock, the shortage kinds, its keys, and a
// new size added to the product's size group.

#include "billgrid/frmItemDetail_SelColor.h"
#include "griddata_fixture.h"
#include "keyboard.h"
#include "modal.h"
#include "settings/settings.h"

#include <QAction>
#include <QLabel>

namespace billgridtest {

namespace {

using zq::billgrid::frmItemDetail;

// S1 sized (31, 32) with 红/31 = 3 and BLK黑/32 = 2 in stock at 总仓.
class FreeColour : public GridData {
protected:
    // Stock comes from a real bill of kind 112, so the tests read quantities that went through the
    // bill tables. The two settings at the end allow free typing and switch completion on, with
    // the Chinese rule and the pick list off. A test that needs other values calls tools again
    // before opening the window.
    void SetUp() override
    {
        GridData::SetUp();
        item = addProduct(QStringLiteral("S1"), QStringLiteral("10"), QStringLiteral("4"), {}, sizeGroup);
        const int store = addStore(QStringLiteral("总仓"));
        addBill(10, 112, store, item, {{"红", size31, 3}, {"BLK黑", size32, 2}});
        setProfile("AllowEditColor", "1");
        tools("1", "0", "0");
    }
    // Writes the three settings as stored text, "1" or "0", in the order completion, Chinese rule,
    // pick list.
    static void tools(const char *autoColor, const char *mustChinese, const char *selectColor)
    {
        const QString app = QStringLiteral("ZqSyJxc_Ikpo"), section = QStringLiteral("DefaultValue");
        zq::settings::SaveSetting(app, section, QStringLiteral("AutoColor"), QLatin1String(autoColor));
        zq::settings::SaveSetting(app, section, QStringLiteral("MustChinese"), QLatin1String(mustChinese));
        zq::settings::SaveSetting(app, section, QStringLiteral("SelectColor"), QLatin1String(selectColor));
    }
    // The stock grid's line of S1, the window opened as its quantity cell does.
    void openLine(int kind, int userId = Manager)
    {
        // The order matters: the bill and its stock name must be there before the product is
        // typed, and the quantity cell must be current when the test itself calls
        // ShowColorSizeDialog.
        makeBill(kind, userId);
        bill->setStockName(QStringLiteral("总仓"));
        typeProductNo(1, QStringLiteral("S1"));
        grid()->Select(1, col("FQty"));
    }
    // A cell typed over and left with Enter.
    static void typeAt(zq::ui::FlexGrid *m, int row, int c, const QString &text)
    {
        // Selecting may already have opened the editor, hence the test before EditCell. The text
        // is cleared so that the typed text replaces the old content, and the final Return leaves
        // the cell, which sets off the checks and the move to the next cell.
        m->Select(row, c);
        if (!m->isEditing()) m->EditCell();
        m->setEditText(QString());
        zqtest::typeIntoGrid(m, text);
        zqtest::sendKey(m->editorWidget(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    }
    static void key(zq::ui::FlexGrid *m, int k, Qt::KeyboardModifiers mods, const QString &text = {})
    {
        // While a cell is being edited the key must go to the editor, as it would for a user;
        // otherwise the grid itself gets it.
        zqtest::sendKey(m->isEditing() ? m->editorWidget() : m, QEvent::KeyPress, k, mods, text);
    }
    static QAction *tool(frmItemDetail *d, const char *name) { return d->findChild<QAction *>(QLatin1String(name)); }
    QStringList detailRows()
    {
        // Lists the bill's detail lines as "colour entry size quantity", for example "红 2 31 3",
        // leaving out those marked deleted. Whatever is not size31 is printed as 32, so it suits
        // the suite's own two sizes only. The walk moves the recordset's cursor to the end.
        QStringList rows;
        auto detail = bill->GetBillDetail();
        for (detail->MoveFirst(); !detail->Eof(); detail->MoveNext())
            if (detail->value("FDel").toInt() == 0)
                rows << QStringLiteral("%1 %2 %3 %4")
                            .arg(detail->value("FColor").toString(), detail->value("FColorEntryID").toString(),
                                 detail->value("FSizeID").toInt() == size31 ? QStringLiteral("31") : QStringLiteral("32"),
                                 zq::Currency::fromVariant(detail->value("Fqty")).toString());
        return rows;
    }

    int item = 0;
};

TEST_F(FreeColour, TypedRowsAreSavedAndComeBackRowByRow)
{
    openLine(112);
    QStringList seen;
    zqtest::whenModal<frmItemDetail>([&](frmItemDetail *d) {
        // Row 0 holds the headings and the last row the totals; column 0 is the colour, columns 1
        // and 2 are sizes 31 and 32, column 3 the sum. A fresh window has 3 rows and opens in the
        // colour cell, already editing: "1,0,1".
        zq::ui::FlexGrid *m = d->matrix();
        seen << QStringLiteral("%1,%2,%3").arg(m->Row()).arg(m->Col()).arg(m->isEditing());
        typeAt(m, 1, 0, QStringLiteral("红"));
        seen << d->findChild<QLabel *>(QStringLiteral("lblStockQty"))->text();
        typeAt(m, 1, 1, QStringLiteral("2"));
        typeAt(m, 1, 2, QStringLiteral("3"));   // Enter on the last size: a new row
        seen << QStringLiteral("%1,%2,%3").arg(m->Rows()).arg(m->Row()).arg(m->Col());
        // The same colour again on purpose: the rows must be kept apart by their entry number, not
        // merged by colour.
        typeAt(m, 2, 0, QStringLiteral("红"));
        typeAt(m, 2, 1, QStringLiteral("3"));
        // Row 3 is now the totals row, since the added line pushed it down by one: 2 + 3 + 3 = 8.
        seen << m->TextMatrix(3, 3);
        key(m, Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
    });
    bill->ShowColorSizeDialog();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1,0,1"), QStringLiteral("库存：3"), QStringLiteral("4,2,0"),
                                 QStringLiteral("8")}));
    EXPECT_EQ(cell(1, "FQty"), QStringLiteral("8"));   // 2 + 3 + 3
    // FColorEntryID is 1 for the first row and 2 for the second. Size 32 of the second row was
    // left empty and gives no detail line, so there are three lines and not four.
    EXPECT_EQ(detailRows(), (QStringList{QStringLiteral("红 1 31 2"), QStringLiteral("红 1 32 3"),
                                         QStringLiteral("红 2 31 3")}));

    // One colour on two rows stays two rows.
    zqtest::whenModal<frmItemDetail>([&](frmItemDetail *d) {
        zq::ui::FlexGrid *m = d->matrix();
        // The first row is read at size 32 and the second at size 31, so each gives 红3 from a
        // different line. The 5 rows are the headings, the two colours, one further line and the
        // totals.
        seen << QString::number(m->Rows()) << m->TextMatrix(1, 0) + m->TextMatrix(1, 2) << m->TextMatrix(2, 0) + m->TextMatrix(2, 1);
        d->reject();
    });
    bill->ShowColorSizeDialog();
    // The first four entries of seen belong to the first opening, so the comparison starts at
    // index 4.
    EXPECT_EQ(seen.mid(4), (QStringList{QStringLiteral("5"), QStringLiteral("红3"), QStringLiteral("红3")}));
}

struct ColourRuleCase {
    const char *name;
    int kind;
    const char *mustChinese;
    const char *typed;
    // 0 means that no question is expected and no answer is queued.
    int answer;               // to the question, when one is asked
    const char *kept;         // the cell afterwards
    // The prompts in the order they appear; an empty list demands that none is shown.
    std::vector<const char *> told;
};

// GoogleTest finds this overload by argument type and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const ColourRuleCase &c, std::ostream *os) { *os << c.name; }

class FreeColourRules : public FreeColour, public ::testing::WithParamInterface<ColourRuleCase> {};

TEST_P(FreeColourRules, ATypedColourIsCheckedWhenLeft)
{
    const ColourRuleCase &c = GetParam();
    // Completion is off here, so the cell holds exactly what was typed, and the fixture's Chinese
    // rule is replaced by that of the case.
    tools("0", c.mustChinese, "0");
    auto detail = zq::billgrid::NewBillDetailRs();
    frmItemDetail dialog;
    dialog.init(c.kind, 0, QStringLiteral("品S1"), item, QStringLiteral("K"), false, QStringLiteral("总仓"), detail);
    QString kept;
    zqtest::whenModal<frmItemDetail>([&](frmItemDetail *d) {
        // The question comes up while typeAt is still running, when Enter leaves the cell, so the
        // answer has to be queued beforehand.
        if (c.answer) zq::ui::MsgBoxHook::enqueue(c.answer);
        typeAt(d->matrix(), 1, 0, QString::fromUtf8(c.typed));
        // Read before the window is rejected, while the grid still shows the outcome of the check.
        kept = d->matrix()->TextMatrix(1, 0);
        d->reject();
    });
    dialog.exec();
    EXPECT_EQ(kept, QString::fromUtf8(c.kept));
    QStringList told, expected;
    for (const auto &m : zq::ui::MsgBoxHook::messages()) told << m.prompt;
    for (const char *m : c.told) expected << QString::fromUtf8(m);
    EXPECT_EQ(told, expected);
}

// Kind 22 asks about a colour without stock, such as 蓝, while kind 112 takes AB12 silently once
// the Chinese rule is off. A colour refused by that rule is emptied and not asked about as well:
// AB on kind 22 gives one message, not two. A cell of two blanks passes the rule and stays as
// typed.
INSTANTIATE_TEST_SUITE_P(
    Rules, FreeColourRules,
    ::testing::Values(
        ColourRuleCase{"latinRefused", 112, "1", "AB12", 0, "", {"色号“AB12”必须包含中文文字！"}},
        ColourRuleCase{"oneChineseAccepted", 112, "1", "A红1", 0, "A红1", {}},
        ColourRuleCase{"blankNotTested", 112, "1", "  ", 0, "  ", {}},
        ColourRuleCase{"latinFreeWithoutTheRule", 112, "0", "AB12", 0, "AB12", {}},
        ColourRuleCase{"refusedAsksNoMore", 22, "1", "AB", 0, "", {"色号“AB”必须包含中文文字！"}},
        ColourRuleCase{"notInStockKeptOnYes", 22, "0", "蓝", zq::ui::mb::Yes, "蓝", {"色号“蓝”不存在，是否继续？"}},
        ColourRuleCase{"notInStockEmptiedOnNo", 22, "0", "蓝", zq::ui::mb::No, "", {"色号“蓝”不存在，是否继续？"}},
        ColourRuleCase{"inStockAsksNothing", 22, "0", "红", 0, "红", {}}),
    [](const auto &info) { return std::string(info.param.name); });

// "+" saves as the hint says, from the keypad or the main keyboard (Shift
// and =), with the size cell still being typed: its figure is taken, never
// a "+" in it.
TEST_F(FreeColour, EitherPlusKeySavesWithTheTypedCell)
{
    const struct {
        const char *name;
        Qt::KeyboardModifiers mods;
    } pluses[] = {{"keypad", Qt::KeypadModifier}, {"main keyboard", Qt::ShiftModifier}};
    for (const auto &p : pluses) {
        SCOPED_TRACE(p.name);
        openLine(112);
        // Starts as true so that the test fails if the window never comes up and the handler does
        // not run.
        bool open = true;
        zqtest::whenModal<frmItemDetail>([&](frmItemDetail *d) {
            zq::ui::FlexGrid *m = d->matrix();
            typeAt(m, 1, 0, QStringLiteral("红"));
            m->Select(1, 1);
            m->EditCell();
            m->setEditText(QString());
            // No Enter follows: the 4 is still in the editor when the plus arrives, and saving has
            // to take it from there. The plus carries its own text, which must not end up in the
            // figure.
            zqtest::typeIntoGrid(m, QStringLiteral("4"));
            key(m, Qt::Key_Plus, p.mods, QStringLiteral("+"));
            open = d->isVisible();
            // A window that did not close on the key is closed here, as otherwise the modal call
            // would not return and the test would hang instead of failing.
            if (open) d->reject();
        });
        bill->ShowColorSizeDialog();
        EXPECT_FALSE(open);
        EXPECT_EQ(cell(1, "FQty"), QStringLiteral("4"));
    }
}

TEST_F(FreeColour, CapitalsCompleteFromTheColoursInStock)
{
    tools("1", "0", "0");
    openLine(112);
    QStringList seen;
    zqtest::whenModal<frmItemDetail>([&](frmItemDetail *d) {
        zq::ui::FlexGrid *m = d->matrix();
        // With SelectColor at 0 the colour column has no list, so the first entry of seen is
        // empty.
        seen << m->ColComboList(0);
        // One capital is filled up to BLK黑 with the added part selected: start 1, length 3. The
        // next typed letter replaces the selection, so L gives the same text with start 2 and
        // length 2.
        zqtest::typeIntoGrid(m, QStringLiteral("B"));
        seen << QStringLiteral("%1 %2 %3").arg(m->EditText()).arg(m->EditSelStart()).arg(m->EditSelLength());
        zqtest::typeIntoGrid(m, QStringLiteral("L"));
        seen << QStringLiteral("%1 %2 %3").arg(m->EditText()).arg(m->EditSelStart()).arg(m->EditSelLength());
        m->setEditText(QString());
        // A small letter is left alone, although BLK黑 begins with the same letter.
        zqtest::typeIntoGrid(m, QStringLiteral("b"));
        seen << m->EditText();
        // Unchecking the tool stores it and ends completion.
        tool(d, "autocolor")->trigger();
        m->setEditText(QString());
        zqtest::typeIntoGrid(m, QStringLiteral("B"));
        seen << m->EditText();
        d->reject();
    });
    bill->ShowColorSizeDialog();
    EXPECT_EQ(seen, (QStringList{QString(), QStringLiteral("BLK黑 1 3"), QStringLiteral("BLK黑 2 2"),
                                 QStringLiteral("b"), QStringLiteral("B")}));
    EXPECT_EQ(zq::settings::GetSetting(QStringLiteral("ZqSyJxc_Ikpo"), QStringLiteral("DefaultValue"),
                                       QStringLiteral("AutoColor")),
              QStringLiteral("0"));

    // With 选用色号 the colours in stock are a pick list that may be typed over.
    tools("0", "0", "1");
    // The window is opened anew because the settings were changed after the last one closed.
    zqtest::whenModal<frmItemDetail>([&](frmItemDetail *d) {
        seen << d->matrix()->ColComboList(0);
        d->reject();
    });
    bill->ShowColorSizeDialog();
    EXPECT_EQ(seen.last(), QStringLiteral("|红|BLK黑"));
}

struct ShortageCase {
    const char *name;
    // The action is 0 for no check, 1 for cutting the quantity with a message and 2 for asking
    // first. An answer of 0 queues nothing.
    int kind, action, answer;
    const char *kept;
    const char *told;   // nullptr: nothing
};

void PrintTo(const ShortageCase &c, std::ostream *os) { *os << c.name; }

class FreeColourShortage : public FreeColour, public ::testing::WithParamInterface<ShortageCase> {};

TEST_P(FreeColourShortage, TheKindsOfTheFreeEntryCheckTheStock)
{
    const ShortageCase &c = GetParam();
    // Each case sets the action itself, so none depends on what the case before it left behind.
    zq::billgrid::SetActionWhenShortStock(c.action);
    frmItemDetail dialog;
    dialog.init(c.kind, 0, QStringLiteral("品S1"), item, QStringLiteral("K"), false, QStringLiteral("总仓"),
                zq::billgrid::NewBillDetailRs());
    QString kept;
    zqtest::whenModal<frmItemDetail>([&](frmItemDetail *d) {
        // The colour goes in first, as the shortage is judged for colour and size together: 红 in
        // size 31 has 3.
        typeAt(d->matrix(), 1, 0, QStringLiteral("红"));
        if (c.answer) zq::ui::MsgBoxHook::enqueue(c.answer);
        // More than the 3 in stock. The leading zero also shows that the cell is kept as a number:
        // where the quantity stands, it reads 5 and not 05.
        typeAt(d->matrix(), 1, 1, QStringLiteral("05"));
        kept = d->matrix()->TextMatrix(1, 1);
        d->reject();
    });
    dialog.exec();
    EXPECT_EQ(kept, QLatin1String(c.kept));
    if (!c.told) {
        EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty());
        return;
    }
    ASSERT_EQ(zq::ui::MsgBoxHook::messages().size(), 1);
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QString::fromUtf8(c.told));
}

// The expected prompts are compared character for character, including the line break and the
// plain question mark in the second one. The 3 is the stock of 红 in size 31 from SetUp.
const char *const kCut = "货号：品S1，颜色：红，尺码：31，库存只剩下“3”，不足出库！";
const char *const kAsk = "货号：品S1，颜色：红，尺码：31，库存只剩下“3”，\r\n不足出库，是否用现有库存出库?";

// On action 2, Yes cuts the typed 5 to the 3 in stock and No keeps the 5. Kind 114 keeps 5 without
// a message even with action 1, and so does kind 25 when the action is 0.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FreeColourShortage,
    ::testing::Values(ShortageCase{"cutOnAReturn", 25, 1, 0, "3", kCut},
                      ShortageCase{"askedAndKept", 25, 2, zq::ui::mb::No, "5", kAsk},
                      ShortageCase{"askedAndCut", 26, 2, zq::ui::mb::Yes, "3", kAsk},
                      ShortageCase{"otherIssue", 14, 1, 0, "3", kCut},
                      ShortageCase{"transferIssue", 22, 1, 0, "3", kCut},
                      ShortageCase{"notAFreeEntryKind", 114, 1, 0, "5", nullptr},
                      ShortageCase{"noRuleSet", 25, 0, 0, "5", nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FreeColour, KeysAddAndRemoveRowsAndViewOnlyIgnoresThem)
{
    openLine(112);
    QStringList seen;
    zqtest::whenModal<frmItemDetail>([&](frmItemDetail *d) {
        zq::ui::FlexGrid *m = d->matrix();
        // Records "rows:row,column", so each step shows both the size of the grid and where the
        // cursor went.
        auto shape = [&] { seen << QStringLiteral("%1:%2,%3").arg(m->Rows()).arg(m->Row()).arg(m->Col()); };
        key(m, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));   // empty colour: stays
        shape();
        typeAt(m, 1, 2, QStringLiteral("4"));   // Enter on the last size: a row, colour or not
        shape();
        typeAt(m, 2, 0, QStringLiteral("红"));
        m->Select(2, 0);
        // With a colour in the row the period adds a line and moves to its colour cell: 4 rows
        // become 5, and the cursor goes to row 3.
        key(m, Qt::Key_Period, Qt::KeypadModifier, QStringLiteral("."));
        shape();
        m->Select(1, 1);
        // Removes the row with the 4 and no colour. The 红 row moves up to row 1, the cursor stays
        // at 1,1 and the total falls back to 0.
        key(m, Qt::Key_D, Qt::ControlModifier);
        shape();
        seen << m->TextMatrix(1, 0) << m->TextMatrix(m->Rows() - 1, 3);
        // Three removals for two remaining rows, by tool and by key. The grid never drops below
        // one entry row: it ends at 3 rows with an empty colour and a total of 0.
        tool(d, "delete")->trigger();
        tool(d, "delete")->trigger();
        key(m, Qt::Key_D, Qt::ControlModifier);
        shape();
        seen << m->TextMatrix(1, 0) << m->TextMatrix(m->Rows() - 1, 3);
        d->reject();
    });
    bill->ShowColorSizeDialog();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("3:1,0"), QStringLiteral("4:2,0"), QStringLiteral("5:3,0"),
                                 QStringLiteral("4:1,1"), QStringLiteral("红"), QStringLiteral("0"),
                                 QStringLiteral("3:1,0"), QString(), QStringLiteral("0")}));

    // From here the bill is view only. The window still opens, but its save, new size and delete
    // tools are disabled.
    bill->setDisableEdit(true);
    zqtest::whenModal<frmItemDetail>([&](frmItemDetail *d) {
        zq::ui::FlexGrid *m = d->matrix();
        for (const char *name : {"save", "newsize", "delete"}) seen << QString::number(tool(d, name)->isEnabled());
        key(m, Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
        // Neither plus nor Escape closes the view-only window, so the esc tool has to end the
        // modal call.
        key(m, Qt::Key_Escape, Qt::NoModifier);
        seen << QString::number(d->isVisible());
        tool(d, "esc")->trigger();
    });
    bill->ShowColorSizeDialog();
    EXPECT_EQ(seen.mid(9), (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                        QStringLiteral("1")}));
    // Holds for both openings: the first was rejected and the second ignored the plus.
    EXPECT_TRUE(detailRows().isEmpty());
}

// ------------------------------------------------------------------ new sizes

struct NewSizeCase {
    const char *name;
    std::vector<const char *> codes;   // sizes already in group 03
    // The code the new size must get, group prefix included.
    const char *expected;
};

void PrintTo(const NewSizeCase &c, std::ostream *os) { *os << c.name; }

class NewSize : public FreeColour, public ::testing::WithParamInterface<NewSizeCase> {
protected:
    void TearDown() override
    {
        // The suite's own sizes stay for the next test.
        cn->Execute(QStringLiteral("delete from t_Size where FItemID not in (?, ?, ?)"), {sizeGroup, size31, size32});
        cn->Execute(QStringLiteral("delete from t_Item where FItemClassID = 15 and FItemID not in (?, ?, ?)"),
                    {sizeGroup, size31, size32});
        FreeColour::TearDown();
    }
    // Starts at column 1, past the colour; the sum column is included as the last heading.
    QStringList headers(zq::ui::FlexGrid *m) const
    {
        QStringList out;
        for (int c = 1; c < m->Cols(); ++c) out << m->TextMatrix(0, c);
        return out;
    }
};

TEST_P(NewSize, JoinsTheGroupWithTheNextCodeAndAColumn)
{
    const int group = addSize(0, QStringLiteral("03"), QStringLiteral("鞋码"));
    for (const char *code : GetParam().codes) addSize(group, QLatin1String(code), QStringLiteral("码") + QLatin1String(code));
    // The product is moved to the new group before the line is opened, so that the window builds
    // its columns from that group.
    cn->Execute(QStringLiteral("update t_ICItem set FSizeID = ? where FItemID = ?"), {group, item});
    openLine(112);
    const int sizes = int(GetParam().codes.size());
    QStringList seen;
    zqtest::whenModal<frmItemDetail>([&](frmItemDetail *d) {
        zq::ui::FlexGrid *m = d->matrix();
        // A group without sizes has no quantity cell to type in: column 1 is then the sum.
        if (sizes > 0) typeAt(m, 1, 1, QStringLiteral("2"));
        // The trailing blank is deliberate: the name is expected unchanged in the heading and in
        // both tables.
        zq::ui::MsgBoxHook::enqueueInput(QStringLiteral("38 "));
        key(m, Qt::Key_Asterisk, Qt::KeypadModifier, QStringLiteral("*"));
        seen = headers(m);
        // The new size takes the column right after the existing ones and pushes the sum one
        // further. The total is read before anything is typed in the new column, so a 2 entered
        // earlier must have survived the insertion.
        seen << m->ColKey(sizes + 1) << m->ColKey(sizes + 2) << m->TextMatrix(m->Rows() - 1, sizes + 2);
        typeAt(m, 1, sizes + 1, QStringLiteral("3"));
        // The row's sum has to count the new column too: 2 + 3 = 5, or 3 alone when the group was
        // empty.
        seen << m->TextMatrix(1, sizes + 2);
        d->reject();   // the size stays without the quantities
    });
    bill->ShowColorSizeDialog();
    const QVariant id = zqtest::scalar(*cn, QStringLiteral("select FItemID from t_Size where FParentID = ? and FName = '38 '"),
                                       {group});
    ASSERT_FALSE(id.isNull());
    // The headings give sizes + 2 entries, the new size and the sum being the two; the keys, the
    // total and the row sum add 4 more.
    EXPECT_EQ(seen.size(), sizes + 6);
    EXPECT_EQ(seen.at(sizes), QStringLiteral("38 "));
    EXPECT_EQ(seen.at(sizes + 1), QStringLiteral("合计"));
    EXPECT_EQ(seen.at(sizes + 2), QStringLiteral("F_") + id.toString());
    EXPECT_EQ(seen.at(sizes + 3), QStringLiteral("FSum"));
    EXPECT_EQ(seen.at(sizes + 4), sizes > 0 ? QStringLiteral("2") : QStringLiteral("0"));
    EXPECT_EQ(seen.last(), sizes > 0 ? QStringLiteral("5") : QStringLiteral("3"));
    // Joins the fields into one string, so a single comparison covers both tables, for example
    // 03.08|03.08|38 |group|1|1|0. The code must be the same in t_Size and t_Item.
    EXPECT_EQ(zqtest::scalar(*cn, QStringLiteral("select t.FNumber || '|' || i.FNumber || '|' || i.FFullName || '|' || "
                                                 "i.FParentID || '|' || i.FDetail || '|' || i.FLevel || '|' || i.FDeleted "
                                                 "from t_Size t join t_Item i on i.FItemID = t.FItemID and "
                                                 "i.FItemClassID = 15 where t.FItemID = ?"),
                             {id})
                  .toString(),
              QStringLiteral("%1|%1|38 |%2|1|1|0").arg(QLatin1String(GetParam().expected)).arg(group));
    // The stored highest number for type 10 must have moved on to the new id.
    EXPECT_EQ(zqtest::scalar(*cn, QStringLiteral("select FMaxNum from ICMaxNum where FTranType = 10")).toInt(), id.toInt());
    EXPECT_TRUE(detailRows().isEmpty());
}

// The next code follows the highest one, so the gap between 03.02 and 03.07 stays open. Compared
// as text, 03.9 would come after 03.10 and lead to a second 03.10; compared as numbers, 10 is
// highest and 11 follows. An empty group starts at 01, with two digits.
INSTANTIATE_TEST_SUITE_P(Codes, NewSize,
                         ::testing::Values(NewSizeCase{"afterTheLast", {"03.01", "03.02", "03.07"}, "03.08"},
                                           NewSizeCase{"byNumberNotText", {"03.9", "03.10"}, "03.11"},
                                           NewSizeCase{"firstOfTheGroup", {}, "03.01"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(FreeColour, NewSizeNeedsRightB41AndANewName)
{
    openLine(112, Clerk);
    const int before = zqtest::scalar(*cn, QStringLiteral("select count(*) from t_Size")).toInt();
    QStringList seen;
    zqtest::whenModal<frmItemDetail>([&](frmItemDetail *d) {
        // Refused before a name is asked for, so no input is queued for this call.
        d->AddNewSize();   // no grant row for the clerk
        // Granted while the window is open: the right is looked up at each call, not once at
        // opening.
        grant(Clerk, "B41", "1");
        // Cancelling the input ends the call without a message, which is why only two prompts are
        // expected below.
        zq::ui::MsgBoxHook::enqueueInputCancel();
        d->AddNewSize();
        // 31 is already a size of the product's group, so it is turned down as a duplicate.
        zq::ui::MsgBoxHook::enqueueInput(QStringLiteral("31"));
        d->AddNewSize();
        seen = QStringList{QString::number(d->matrix()->Cols())};
        d->reject();
    });
    bill->ShowColorSizeDialog();
    QStringList told;
    for (const auto &m : zq::ui::MsgBoxHook::messages())
        if (!m.input) told << m.prompt;
    EXPECT_EQ(told, (QStringList{QStringLiteral("没有“增加商品档案”的权限！"), QStringLiteral("增加的尺码重复！")}));
    // Still colour, 31, 32 and sum: none of the three calls added a column.
    EXPECT_EQ(seen, QStringList{QStringLiteral("4")});
    EXPECT_EQ(zqtest::scalar(*cn, QStringLiteral("select count(*) from t_Size")).toInt(), before);
}

}  // namespace

}  // namespace billgridtest
