/*
 * Opens the library's windows for callers outside it, mostly by passing a form name and a list of
 * start values to openBillWindow. Init has to run first, because the windows work with the
 * connection and user it stores in the module; Showbill does both steps itself, then lets
 * RunBill::ViewBill find the kind.
 */
#include "bills/RunBill.h"

#include "bills/billkinds.h"
#include "bills/billwindows.h"
#include "bills/frmPrintBarCode.h"
#include "bills/frmSearchBill.h"
#include "bills/module.h"
#include "db/recordset.h"
#include "vb/vb.h"
#include "ui/windowplace.h"

#include <cmath>

namespace zq::bills {

void RunBill::Init(const QString &New_PromptString, int New_UserID, const QString &New_UserName)
{
    InitModule(New_PromptString, New_UserID, New_UserName);
}

void RunBill::PrintBarCode()
{
    frmPrintBarCode *window = frmPrintBarCode::shared();
    ui::showMaximized(window);
    window->raise();
    window->activateWindow();
}
// The start values are the kind, then the bill id, in the order ViewBill builds them; id 0 stands
// for no saved bill.
void RunBill::DoJcd() { openBillWindow(QStringLiteral("frmCredit"), {27, 0}, false); }
void RunBill::DoJrd() { openBillWindow(QStringLiteral("frmCredit"), {17, 0}, false); }
void RunBill::DoJhd() { openBillWindow(QStringLiteral("frmPurRkd"), {112, 0, false}, false); }
void RunBill::DoThd() { openBillWindow(QStringLiteral("frmPurRkd"), {114, 0, false}, false); }
void RunBill::DoOtherBill(int TranType) { openBillWindow(QStringLiteral("frmOtherBill"), {TranType, 0}, false); }
void RunBill::DoFkd() { openBillWindow(QStringLiteral("frmFkd"), {}, false); }
// The last argument is true here, as in ViewBill, so this window opens modal.
void RunBill::DoSkd() { openBillWindow(QStringLiteral("frmSkd"), {}, true); }
void RunBill::DoPurOrder() { openBillWindow(QStringLiteral("frmOrderBill"), {}, false); }
void RunBill::DoVipOrder() { openBillWindow(QStringLiteral("frmVipOrder"), {}, false); }

void RunBill::SearchBill(int TranType)
{
    auto *window = new frmSearchBill;
    // Nothing keeps the pointer, so the window must delete itself when closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->Init(TranType);
    window->show();
}

void RunBill::ViewBill(int TranType, int BillID)
{
    if (TranType == 0) {
        db::Recordset rs;
        rs.Open(QStringLiteral("select FTranType from ICStockBill where FInterID = ?"), GetConnString(), {BillID});
        if (rs.Eof()) return;
        TranType = rs["FTranType"].toInt();
    }
    // A kind without a window gives an empty name, and the call ends quietly.
    const BillWindow window = billWindow(TranType);
    if (window.name.isEmpty()) return;
    QVariantList init;
    if (window.initTakesKind) init << TranType;
    init << BillID;
    openBillWindow(window.name, init, true);
}

void ViewBill::Showbill(const QString &Cnstr, const QString &LocalCnStr, double BillID, int UserID,
                        QVariant &Rs_SysProfile, bool Ismanager)
{
    Q_UNUSED(LocalCnStr);
    Q_UNUSED(Ismanager);
    Q_UNUSED(Rs_SysProfile);   // handed back as it came
    // The id comes as a double and must be a whole number above 0: 12.5 rounds to 12, differs and
    // is dropped, as are 0 and NaN.
    const double id = std::nearbyint(BillID);
    if (id != BillID || id <= 0) return;
    QString userName;
    db::Recordset user;
    user.Open(QStringLiteral("select FUserName from t_User where FUserID = ?"), Cnstr, {UserID});
    // An unknown user leaves the name empty; the bill still opens.
    if (!user.Eof()) userName = user.value(0).toString();
    RunBill run;
    run.Init(Cnstr, UserID, userName);
    run.ViewBill(0, int(id));
}

}  // namespace zq::bills
