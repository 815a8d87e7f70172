#pragma once
// "待摊费用单": the card of one opening deferred expense (Fx_Assets, kind
// 120, FInit 1): a new record, or a change of one, with its monthly
// write-off, the part already written off and what remains worked out from
// the amount and the months.

#include "common/deferredshares.h"

#include <QDialog>

class QLabel;

namespace zq::db { class Connection; }

namespace zq::ui {
class SuperTextbox;
class ToolBands;
}

namespace zq::opening {

// The figures of a deferred expense (shared with the cash library's window).
using common::DeferredShares;
using common::deferredShares;

class frmInitAssets : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool IsOk READ IsOk)
    Q_PROPERTY(QString RemoteCnstr READ RemoteCnstr)
public:
    explicit frmInitAssets(QWidget *parent = nullptr);

    // The record to change or view (0: a new one) and whether it is shown
    // read-only; before the card shows.
    void init(int interId, bool readOnly);
    bool IsOk() const { return m_saved; }
    QString RemoteCnstr() const;

    void actBar_ToolClick(const QString &key);
    void SaveData();

    ui::ToolBands *actBar = nullptr;
    ui::SuperTextbox *txtDate = nullptr;
    ui::SuperTextbox *txtNumber = nullptr;
    ui::SuperTextbox *txtName = nullptr;
    ui::SuperTextbox *txtDept = nullptr;
    ui::SuperTextbox *txtAmount = nullptr;
    ui::SuperTextbox *txtExpense = nullptr;
    ui::SuperTextbox *txtPeriods = nullptr;
    ui::SuperTextbox *txtCompletePeriods = nullptr;
    QLabel *lblAmount_Period = nullptr;
    QLabel *lblCompletePeriod = nullptr;
    QLabel *lblCompleteAmount = nullptr;
    QLabel *lblUnCompletePeriod = nullptr;
    QLabel *lblUnCompleteAmount = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void recompute();
    void ClearForm();
    bool checkFilled();
    void writeRecord(db::Connection &cn);

    int m_interId = 0;
    bool m_readOnly = false;
    bool m_loaded = false;
    bool m_saved = false;
    bool m_filling = false;
};

}  // namespace zq::opening
