#pragma once
// The customer bill windows' account set: the bills suite's products and
// users plus stores 11 (总仓, code 02) and 12 (门店, code 01), a virtual
// store 13, members 7 (card V007, owner 张三) and 8 (V008), employee 6.
// Every test starts without stock, customer bills, receipts or grants.

#include "archive/browsercomponents.h"
#include "bills/billwindows.h"
#include "bills_fixture.h"
#include "pageset/formatgrid.h"

#include <QApplication>
#include <QDate>
#include <QPointer>
#include <QWidget>

namespace billstest {

// A receipt (23) or payment (13) of 2011-09 as the windows find it.
struct PartnerBillRow {
    int id;
    int kind;
    int orga;
    const char *date = "2011-09-10";
    const char *amount = "100";
    const char *oddment = "0";
    int checker = 0;
    int deleted = 0;
    int orderBill = 0;
};

class CustBillsSuite : public BillsSuite {
protected:
    static void SetUpTestSuite()
    {
        BillsSuite::SetUpTestSuite();
        zq::archive::registerBrowserComponents();
        zq::pageset::registerFormatGrid();
        for (const char *sql : {
                 "insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (11, 5, '02', '总仓'), "
                 "(12, 5, '01', '门店'), (13, 5, '00', '样品仓'), (6, 10, 'E6', '李四')",
                 "insert into t_Stock (FItemID, FNumber, FName, FVirtual) values (11, '02', '总仓', 0), "
                 "(12, '01', '门店', 0), (13, '00', '样品仓', 1)",
                 "insert into t_Emp (FItemID, FNumber, FName) values (6, 'E6', '李四')",
                 "insert into Vip (FVipID, FVipNo, FOwner, FPhone) values (7, 'V007', '张三', '135'), "
                 "(8, 'V008', '王五', '136')",
                 "insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (10, 2, 'S10', '供应商十'), "
                 "(4, 11, 'A4', '银行')",
                 "insert into t_Supplier (FItemID, FNumber, FName) values (10, 'S10', '供应商十')",
                 "insert into t_Account (FItemID, FNumber, FName) values (4, 'A4', '银行')",
                 "update t_Item set FDetail = 1",
             })
            zqtest::exec(cs, QString::fromUtf8(sql));
    }

    void SetUp() override
    {
        BillsSuite::SetUp();
        for (const char *table :
             {"ICStockBillEntry_1", "ICStockBillEntry", "ICStockBill", "WLBill", "WLBal", "t_systemprofile where "
              "FKey = 'LimitZeroStock'"})
            zqtest::exec(cs, QStringLiteral("delete from %1").arg(QLatin1String(table)));
    }

    void TearDown() override
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!w->parentWidget() && w->testAttribute(Qt::WA_DeleteOnClose)) windows << w;
        for (const QPointer<QWidget> &w : windows) delete w.data();
        zq::bills::SetUserID(1);
    }

    // Opens a bill window as RunBill and the bill list do, modeless, and
    // hands back the one it made.
    template <class W>
    static W *openWindow(const char *name, const QVariantList &init)
    {
        const QList<QWidget *> before = QApplication::topLevelWidgets();
        zq::bills::openBillWindow(QLatin1String(name), init, false);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w->objectName() == QLatin1String(name)) return qobject_cast<W *>(w);
        return nullptr;
    }

    // The shown top-level window of that name and class.
    template <class W>
    static W *shownWindow(const char *name)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(name) && w->isVisible())
                if (auto *window = qobject_cast<W *>(w)) return window;
        return nullptr;
    }

    static void partnerBill(const PartnerBillRow &b)
    {
        exec("insert into WLBill (FInterID, FTranType, FDate, FBillNo, FAcctID, FOrgaID, FEmpID, FSumAmount, "
             "FOddMent, FSettleAmount, FMemo, FBillerID, FCheckerID, FDeleted, FOrderBillID) values (?, ?, ?::date, ?, "
             "5, ?, 6, ?::numeric, ?::numeric, ?::numeric + ?::numeric, 'memo', 1, ?, ?, ?)",
             {b.id, b.kind, b.date, QStringLiteral("SK%1").arg(b.id), b.orga, b.amount, b.oddment, b.amount,
              b.oddment, b.checker, b.deleted, b.orderBill});
    }

    // A stock bill of 2011-09-10 with one line per "item colour size qty": the
    // store is the receiving one for receipts (112, 17), the issuing one
    // for issues (27, 125).
    // A VIP order of member 7 with one line of product 100.
    static void vipOrder(int id, const char *saleQty = "0")
    {
        exec("insert into ICOrder (FInterID, FTranType, FDate, FBillNo, FOrgaID, FAcctID, FEarnest, FBillerID, FDeleted) "
             "values (?, 21, date '2011-09-12', ?, 7, 5, 50, 1, 0)",
             {id, QStringLiteral("HY%1").arg(id)});
        exec("insert into ICOrderEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FSaleQty) "
             "values (?, 0, 100, '0', 2, 10, 20, ?::numeric)",
             {id, saleQty});
        exec("insert into ICOrderEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
             "values (?, 100, '0', 'red', 300, 2)",
             {id});
    }

    static void stockBill(int id, int kind, int store, const QStringList &lines, int vip = 0, int deleted = 0)
    {
        const bool issue = kind == 27 || kind == 125;
        exec("insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FBillNo, FInStockID, FOutStockID, "
             "FVipID, FDeleted) values (?, ?, date '2011-09-10', 2011, 9, ?, ?, ?, ?, ?)",
             {id, kind, QStringLiteral("B%1").arg(id), issue ? 0 : store, issue ? store : 0, vip, deleted});
        int entry = 1;
        for (const QString &line : lines) {
            const QStringList p = line.split(QLatin1Char(' '));
            exec("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
                 "values (?, ?, ?, ?, ?::numeric, 10, 10 * ?::numeric)",
                 {id, entry, p[0].toInt(), QString::number(entry), p[3], p[3]});
            exec("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                 "values (?, ?, ?, ?, ?, ?::numeric)",
                 {id, p[0].toInt(), QString::number(entry), p[1], p[2].toInt(), p[3]});
            ++entry;
        }
    }
};

}  // namespace billstest
