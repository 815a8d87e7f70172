#include "cash_fixture.h"

#include "cash/CashBill.h"
#include "cash/frmCashBillList.h"
#include "cash/frmFilter.h"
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
    QTimer::singleShot(0, [act] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) act(d);
    });
}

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
    exec(QStringLiteral("update CashBill set FRemark = 'x'' or 1=1 --' where FInterID = 903"));
    zq::settings::DeleteSetting(QStringLiteral("ZqSyJxc"));
    const zq::cash::ConditionFields fields = zq::cash::conditionFields(101);
    frmCashBillList list(context());
    list.Init(101, fields.captions, fields.fields);
    list.load();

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
            if (!f) return d->reject();
            ticked = f->chkShowXj->isChecked();
            f->txtFromDate->setDate(c.from);
            f->txtToDate->setDate(c.to);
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
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from CashBill")).toInt(), 3);
}
