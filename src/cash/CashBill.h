#pragma once
// ZqIkp_CashMan.CashBill: what the main program's cash commands call. Init
// takes the login; each window opened afterwards gets its own copy of it.

#include "cash/module.h"

#include <QDialog>
#include <QObject>
#include <functional>
#include <memory>

namespace zq::cash {

class CashBill : public QObject {
    Q_OBJECT
public:
    explicit CashBill(QObject *parent = nullptr);

    Q_INVOKABLE void Init(const QString &New_PromptString, int New_UserID, const QString &New_UserName);
    // The entry window of a kind: modal, the expense bill modeless.
    Q_INVOKABLE void NewBill(int TranType);
    // A new list of the bills of a kind, modeless.
    Q_INVOKABLE void SearchBill(int TranType);
    Q_INVOKABLE void RunReport(int ReportID);

    const CashContext &context() const { return m_ctx; }
    // The list or report window the last SearchBill or RunReport opened
    // (tests drive it).
    QWidget *lastWindow() const { return m_lastWindow; }

private:
    CashContext m_ctx;
    bool m_initialised = false;
    QWidget *m_lastWindow = nullptr;
};

// The entry window of a cash kind, by kind. Kinds whose windows are not
// built yet answer "component not available" (429).
using CashWindowCreator = std::function<QDialog *(const CashContext &)>;
void registerCashWindow(int kind, CashWindowCreator creator);
std::unique_ptr<QDialog> createCashWindow(int kind, const CashContext &ctx);

// The captions and field expressions the condition dialogs of a kind offer.
struct ConditionFields {
    QStringList captions;
    QStringList fields;
};
ConditionFields conditionFields(int kind);

// ZqIkp_CashMan.CashBill and CashBillData, the keeper of the cash kinds in
// the bill data layer, the loan and transfer windows.
void registerCashComponents();

}  // namespace zq::cash
