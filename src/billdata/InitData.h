#pragma once
// Carries the opening balances of the first month into the balance tables,
// and takes them out again: stock, balances with partners, cash. Each close
// and reopen is one transaction. Program id Zq_BillData_IKPNu.InitData.

#include "db/recordset.h"

#include <QObject>

namespace zq::billdata {

class InitData : public QObject {
    Q_OBJECT
public:
    explicit InitData(QObject *parent = nullptr);

    Q_INVOKABLE void CloseICInit(const QString &PromptString, int StartYear, int StartPeriod);
    Q_INVOKABLE void UnCloseICInit(const QString &PromptString);
    Q_INVOKABLE bool CloseWLInit(const QString &PromptString);
    // Also makes New_CnStr the layer's connection string.
    Q_INVOKABLE bool UnCloseWLInit(const QString &New_CnStr);
    // Replaces the opening balances of a partner class by the rows of `rs`
    // (FItemID, FAmount) from its current row on.
    Q_INVOKABLE void SaveInitWLData(int ItemClassID, const zq::db::RecordsetPtr &rs);
    Q_INVOKABLE void CloseCashInit();
    Q_INVOKABLE void UnCloseCashInit();
};

}  // namespace zq::billdata
