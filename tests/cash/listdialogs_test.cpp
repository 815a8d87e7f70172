/*
 * Runs the filter and layout dialogs the way the list opens them, by clicking its tools, and
 * checks what comes back to the list or into ICBillFormat. A modal dialog holds up the click until
 * it closes, so the edits are queued with onModal before the click and run from the dialog's own
 * event loop. An edit has to leave the dialog closed in every case, or the click would never
 * return.
 */
#include "cash_fixture.h"

#include "cash/CashBill.h"
#include "cash/frmCashBillList.h"
#include "cash/frmFilter.h"
#include "cash/frmPageSet.h"
#include "outside/conditionbuilder.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"
#include "ui/supertextbox.h"
#include "ui/toolband.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTimer>

#include <functional>

using namespace cashtest;
using zq::cash::frmCashBillList;
using zq::cash::frmFilter;
using zq::ui::MsgBoxHook;

namespace {

// Runs `act` on the modal dialog the next event loop shows.
void onModal(const std::function<void(QDialog *)> &act)
{
    // The action is copied into the timer's callback and runs once, when an event loop next turns.
    // What the action itself refers to must live until then; the callers ensure this by clicking
    // the tool in the same scope. If no modal dialog is up, nothing happens.
    QTimer::singleShot(0, [act] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) act(d);
    });
}

// Leaves out both the header and the closing total row, so only bills are returned.
QStringList billNos(frmCashBillList &list)
{
    QStringList out;
    const int c = list.Flex->ColIndex(QStringLiteral("FBillNo"));
    for (int r = 1; r < list.Flex->Rows() - 1; ++r) out << list.Flex->TextMatrix(r, c);
    return out;
}

}  // namespace

// As the list's filter tool runs it: the dialog by name, its dates and
// the builder's condition bound into the list's statement.
TEST_F(CashTest, TheFilterDialogGivesTheListItsDatesAndCondition)
{
    addBill(901, 101, "2011-11-05", "10", cash, 0);
    addBill(902, 101, "2011-11-06", "20", cash, 0);
    addBill(903, 101, "2011-11-06", "30", bank, 0);
    // The remark looks like SQL on purpose. Bound as a value it matches bill 903 alone; read as
    // part of the statement, its or 1=1 would bring in all three bills.
    exec(QStringLiteral("update CashBill set FRemark = 'x'' or 1=1 --' where FInterID = 903"));
    // With the stored settings gone, the dialog starts from its defaults, which the tick box check
    // relies on.
    zq::settings::DeleteSetting(QStringLiteral("ZqSyJxc"));
    const zq::cash::ConditionFields fields = zq::cash::conditionFields(101);
    frmCashBillList list(context());
    list.Init(101, fields.captions, fields.fields);
    list.load();

    // The cases share one list and run in order. The third is refused, so the grid must still hold
    // B903 from the second. Both dates are inclusive: from and to on November 6 give the two bills
    // of that day and leave out 901.
    const struct {
        const char *what;
        QDate from, to;
        const char *content;   // a condition on 收入内容, or none
        bool accepted;
        QStringList rows;
    } cases[] = {
        {"one day", QDate(2011, 11, 6), QDate(2011, 11, 6), nullptr, true, {"B903", "B902"}},
        {"typed text stays a value", QDate(2011, 11, 1), QDate(2011, 11, 30), "x' or 1=1 --", true, {"B903"}},
        {"end before start", QDate(2011, 11, 6), QDate(2011, 11, 5), nullptr, false, {"B903"}},
    };
    for (const auto &c : cases) {
        MsgBoxHook::clear();
        bool ticked = false;
        onModal([&](QDialog *d) {
            auto *f = qobject_cast<frmFilter *>(d);
            // Any other dialog is closed at once, so the test fails on its checks and does not
            // hang.
            if (!f) return d->reject();
            ticked = f->chkShowXj->isChecked();
            f->txtFromDate->setDate(c.from);
            f->txtToDate->setDate(c.to);
            // Drops whatever condition the dialog opened with, so that each case is filtered only
            // by what it sets itself.
            f->Filter->ClearCondition();
            if (c.content) {
                auto *g = f->Filter->Grid();
                g->setTextMatrix(1, zq::outside::ConditionBuilder::ColField, QStringLiteral("收入内容"));
                g->setTextMatrix(1, zq::outside::ConditionBuilder::ColCompare, QStringLiteral("等于"));
                g->setTextMatrix(1, zq::outside::ConditionBuilder::ColValue, QString::fromUtf8(c.content));
            }
            f->cmdOk_Click();
            if (f->isVisible()) f->cmdExit_Click();   // refused: the user gives up
        });
        list.actBar->clickTool(QStringLiteral("filter"));
        EXPECT_TRUE(ticked) << c.what;   // never saved: ticked
        EXPECT_EQ(billNos(list), c.rows) << c.what;
        if (c.accepted) {
            EXPECT_TRUE(list.lblFilter->text().startsWith(
                QStringLiteral("查询条件>> 起始日期：%1  截止日期：%2").arg(c.from.toString(Qt::ISODate), c.to.toString(Qt::ISODate))))
                << list.lblFilter->text().toStdString();
        } else {
            EXPECT_EQ(prompts(), QStringList{QStringLiteral("截止日期不能小于起始日期！")}) << c.what;
        }
    }
    // All three bills are still there after the typed text went through the statement.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from CashBill")).toInt(), 3);
}

// As the list's layout tool runs it: by name, on the list's account set and
// kind; the new layout stored whole or not at all.
TEST_F(CashTest, TheLayoutDialogStoresTheListColumnsWholeOrNotAtAll)
{
    // Seeds alignments that the dialog treats differently: 4 on an ordinary column and on an
    // amount, and 9, which it has no name for.
    exec(QStringLiteral("update ICBillFormat set FColAlign = 4 where FTranType = 101 and FCateGory = 1 "
                        "and FColKey in ('FAmount', 'FExp')"));
    exec(QStringLiteral("update ICBillFormat set FColAlign = 9 where FTranType = 101 and FCateGory = 1 "
                        "and FColKey = 'FDate'"));
    // Flattens the layout to key:index:alignment:hidden, joined by commas. The key is the second
    // sort term because two columns can share an index, and the before and after texts must be
    // comparable.
    const QString layout = QStringLiteral(
        "select string_agg(FColKey || ':' || FColIndex || ':' || FColAlign || ':' || FColHidden, ',' "
        "order by FColIndex, FColKey) from ICBillFormat where FTranType = 101 and FCateGory = 1");
    const QString before = scalar(layout).toString();
    frmCashBillList list(context());
    list.Init(101, {}, {});
    list.load();

    // A save that fails half way keeps the old layout.
    exec(QStringLiteral("create function t_refuse() returns trigger language plpgsql as "
                        "$$ begin raise exception 'layout refused'; end $$; "
                        "create trigger t_refuse before insert on ICBillFormat for each row "
                        "when (new.FColKey = 'FBiller') execute function t_refuse()"));
    // Opens the dialog, applies the edit and presses OK. After a failed save the dialog stays open
    // and is rejected here.
    const auto run = [&](const std::function<void(zq::bills::frmPageSet *)> &edit) {
        onModal([&](QDialog *d) {
            auto *p = qobject_cast<zq::bills::frmPageSet *>(d);
            if (!p) return d->reject();
            edit(p);
            p->cmdOk_Click();
            if (p->isVisible()) p->reject();
        });
        list.actBar->clickTool(QStringLiteral("pageset"));
    };
    QString amountAlign, dateAlign;
    run([&](zq::bills::frmPageSet *p) {
        // The texts are copied out while the dialog is open, since its grid cannot be read once
        // the click has returned.
        for (int r = 1; r < p->Flex->Rows(); ++r) {
            const QString key = p->Flex->TextMatrix(r, zq::bills::frmPageSet::ColKey);
            if (key == QLatin1String("FAmount")) amountAlign = p->Flex->TextMatrix(r, zq::bills::frmPageSet::ColAlign);
            if (key == QLatin1String("FDate")) dateAlign = p->Flex->TextMatrix(r, zq::bills::frmPageSet::ColAlign);
        }
    });
    EXPECT_EQ(amountAlign, QStringLiteral("右中"));   // an amount stands right whatever is stored
    EXPECT_EQ(dateAlign, QString());                  // no code it knows
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_TRUE(prompts().first().contains(QStringLiteral("layout refused")));
    // Rows written before the refused FBiller insert must be gone again and the old ones back,
    // down to the last value.
    EXPECT_EQ(scalar(layout).toString(), before);

    exec(QStringLiteral("drop trigger t_refuse on ICBillFormat"));
    MsgBoxHook::clear();
    run([&](zq::bills::frmPageSet *p) {
        // FDeleted first, FExp (stored centred) second: move FExp up, hide it.
        p->Flex->Select(2, zq::bills::frmPageSet::ColName);
        // The two rows change places, so row 1 is now FExp and the next line hides that column,
        // not FDeleted.
        p->cmdUp_Click();
        p->Flex->setCellChecked(1, zq::bills::frmPageSet::ColShown, false);
    });
    EXPECT_EQ(prompts(), QStringList{});
    const QStringList after = scalar(layout).toString().split(QLatin1Char(','));
    // The key row keeps its place.
    EXPECT_TRUE(after.contains(QStringLiteral("FInterID:1:1:1"))) << after.join(QLatin1Char(',')).toStdString();
    // FExp has index 1, keeps alignment 4 and is hidden; FDeleted has moved down to 2 and stays
    // visible. The hidden flag is the reverse of the tick in the dialog.
    EXPECT_TRUE(after.contains(QStringLiteral("FExp:1:4:1"))) << after.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("FDeleted:2:4:0"))) << after.join(QLatin1Char(',')).toStdString();
    // The empty alignment kept its own code; the amount was stored right.
    EXPECT_TRUE(after.contains(QStringLiteral("FDate:3:9:0"))) << after.join(QLatin1Char(',')).toStdString();
    // Seeded as 4, the amount comes back as 7 although nobody edited it: saving writes the
    // alignment the dialog showed.
    EXPECT_TRUE(after.contains(QStringLiteral("FAmount:4:7:0"))) << after.join(QLatin1Char(',')).toStdString();
}
