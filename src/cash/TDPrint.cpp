/*
 * Turns one expense bill into a recordset of printable rows and hands it to the printer object
 * registered as ZqTdPrinter.Printer. The rows are read over the connection string set beforehand,
 * then copied into a second recordset, because the total in capitals is worked out here and not in
 * SQL. A bill that yields no rows ends with a message before the printer is given anything.
 */
#include "cash/TDPrint.h"

#include "com/registry.h"
#include "common/capitals.h"
#include "core/error.h"
#include "outside/tdprinter.h"

namespace zq::cash {

db::RecordsetPtr CashTDPrint::printRows(const QString &BillInterID) const
{
    bool ok = false;
    // Text that is no whole number, such as "12a", leaves ok false, and the query then runs with
    // id 0.
    const int interId = BillInterID.trimmed().toInt(&ok);
    db::Recordset source;
    source.Open(
        QStringLiteral(
            "select t1.FInterID, t1.FDate, t1.FBillNo, t4.FName as FAcctName, t11.FName as FObjName, "
            "coalesce(t3.FName, '') as FManager, coalesce(t5.FName, '') as FDeptName, t1.FSumAmount, "
            "t6.FUserName as FBiller, t7.FUserName as FChecker, t1.FRemark, "
            "case when coalesce(t10.FName, '') <> '' then t10.FName || '—' || t8.FName else t8.FName end "
            "as FExpenseItem, t2.FExp, t2.FAmount, localtimestamp(0) as FPrintTime, t2.FEntryID + 1 as FOrder "
            "from CashBill t1 join CashBillEntry t2 on t2.FInterID = t1.FInterID "
            "left join t_Item t11 on t11.FItemID = t2.FObjItemID left join t_Account t4 on t4.FItemID = t1.FOutAcctID "
            "left join t_Emp t3 on t3.FItemID = t1.FManagerID left join t_DepartMent t5 on t5.FItemID = t1.FDeptID "
            "left join t_User t6 on t6.FUserID = t1.FBillerID left join t_User t7 on t7.FUserID = t1.FCheckerID "
            "left join t_ExpenseItem t8 on t8.FItemID = t2.FItemID left join t_Item t9 on t9.FItemID = t8.FItemID "
            "left join t_Item t10 on t10.FItemID = t9.FParentID "
            "where t1.FTranType = 102 and t1.FInterID = ? order by t2.FEntryID"),
        m_connString, {ok ? interId : 0});
    // The same rows with the total in capitals beside them.
    auto rows = std::make_shared<db::Recordset>();
    const int count = source.Fields().Count();
    // The source's columns are appended first and in their order, so index i means the same field
    // in both recordsets during the copy below.
    for (int i = 0; i < count; ++i) rows->Fields().Append(source.Fields(i).Name(), db::DataType::Variant);
    rows->Fields().Append(QStringLiteral("FDxAmount"), db::DataType::VarChar, 255);
    rows->Open();
    for (; !source.Eof(); source.MoveNext()) {
        rows->AddNew();
        for (int i = 0; i < count; ++i) rows->Fields(i) = source.Fields(i).Value();
        rows->Fields(QStringLiteral("FDxAmount")) = common::capitalAmount(source["FSumAmount"].toCurrency());
        rows->Update();
    }
    // After the loop the last added row is current, and the caller should start at the first.
    if (rows->RecordCount() > 0) rows->MoveFirst();
    return rows;
}

namespace {

// The kind's name as its window shows it, the printed page's title.
QString cashBillTitle(int tranType)
{
    switch (tranType) {
    case 101: return QStringLiteral("现金收入单");
    case 111: return QStringLiteral("现金支出单");
    case 102: return QStringLiteral("费用开支单");
    case 103: return QStringLiteral("职员借款单");
    case 104: return QStringLiteral("职员还款单");
    case 105: return QStringLiteral("资金调拨单");
    case 120: return QStringLiteral("待摊费用");
    default: return {};
    }
}

}  // namespace

bool CashTDPrint::TDPrint(bool DoPrint, int TranType, const QString &BillInterID, const QString &TDName)
{
    const db::RecordsetPtr rows = printRows(BillInterID);
    auto object = com::createObject(QStringLiteral("ZqTdPrinter.Printer"));
    auto *printer = qobject_cast<outside::TdPrinter *>(object.get());
    if (!printer) zq::raise(QStringLiteral("部件“ZqTdPrinter.Printer”不可用"));
    if (rows->RecordCount() == 0) zq::raise(QStringLiteral("没有可打印的单据，请先保存！"));
    printer->setTitle(cashBillTitle(TranType));
    printer->DoPrint(DoPrint, m_connString, TranType, false, true, *rows, TDName);
    return false;
}

}  // namespace zq::cash
