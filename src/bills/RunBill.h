#pragma once
// ZqDj_Ikpnu.RunBill: how other libraries reach the bill entry library.
// Init writes the login context and the open period into the library's
// module state; each other member opens one window.

#include <QObject>
#include <QString>
#include <QVariant>

namespace zq::bills {

class RunBill : public QObject {
    Q_OBJECT
public:
    explicit RunBill(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE void Init(const QString &New_PromptString, int New_UserID, const QString &New_UserName);
    Q_INVOKABLE void PrintBarCode();
    Q_INVOKABLE void DoJcd();
    Q_INVOKABLE void DoJrd();
    Q_INVOKABLE void DoJhd();
    Q_INVOKABLE void DoThd();
    Q_INVOKABLE void DoOtherBill(int TranType);
    Q_INVOKABLE void DoFkd();
    Q_INVOKABLE void DoSkd();
    Q_INVOKABLE void DoPurOrder();
    Q_INVOKABLE void DoVipOrder();
    Q_INVOKABLE void DoSptjd() {}
    Q_INVOKABLE void SearchBill(int TranType);
    // Opens saved bill BillID modal in the window of its kind; kind 0 takes
    // the kind of the stock bill of that id (none: nothing happens).
    Q_INVOKABLE void ViewBill(int TranType, int BillID);
};

// zqDj_Ikpnu.ViewBill: the stock-management reports' way to a saved bill.
// Showbill opens the stock bill of that inner id as RunBill.ViewBill(0, id)
// does, for that user, and hands the settings rows back unchanged.
class ViewBill : public QObject {
    Q_OBJECT
public:
    explicit ViewBill(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE void Showbill(const QString &Cnstr, const QString &LocalCnStr, double BillID, int UserID,
                              QVariant &Rs_SysProfile, bool Ismanager);
};

}  // namespace zq::bills
