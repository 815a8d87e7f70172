#pragma once
// "费用开支单" (kind 102): an expense bill with its lines, new, shown and
// changed, or copied into a new bill; printed on a template. The header is
// read by id (a bill whose account or department has gone still shows);
// one that cannot be read cannot be saved over.

#include "cash/module.h"

#include <QDialog>

class QLabel;

namespace zq::ui {
class SuperTextbox;
class ToolBands;
}  // namespace zq::ui

namespace zq::cash {

class Bill;

class frmExpense : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool isok READ isok)
    Q_PROPERTY(int ModifyInterID WRITE setModifyInterID READ modifyInterID)
    Q_PROPERTY(QString RemoteCnstr READ RemoteCnstr)
public:
    explicit frmExpense(const CashContext &ctx, QWidget *parent = nullptr);

    // The bill to show; AsCopy: its values become a new bill.
    Q_INVOKABLE void Init(int InterID, bool AsCopy = false);

    bool isok() const { return m_saved; }
    int modifyInterID() const { return m_modifyId; }
    void setModifyInterID(int id) { m_modifyId = id; }
    QString RemoteCnstr() const { return m_ctx.connString; }
    bool readOnly() const { return m_readOnly; }
    bool loadFailed() const { return m_loadFailed; }
    bool changed() const { return m_changed; }

    // Loads the bill once (also done when first shown).
    void load();
    // Saves when something changed; false when the caller must stay.
    bool SaveBill(bool ask);
    void StartNewBill();
    void PrintBill(bool doPrint);
    Q_INVOKABLE void actBar_ToolClick(const QString &key);

    ui::SuperTextbox *txtDate = nullptr;
    ui::SuperTextbox *txtBillNo = nullptr;
    ui::SuperTextbox *txtAcct = nullptr;
    ui::SuperTextbox *txtDept = nullptr;
    ui::SuperTextbox *txtManager = nullptr;
    ui::SuperTextbox *txtRemark = nullptr;
    Bill *grid = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblChecker = nullptr;
    QLabel *lblBiller = nullptr;
    QLabel *imgCheck = nullptr;
    QLabel *imgDelete = nullptr;
    ui::ToolBands *actBar = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void loadBill();
    void SetEditable(bool value);
    void fillTemplates();

    CashContext m_ctx;
    int m_modifyId = 0;
    int m_lastSavedId = 0;   // the bill the last save wrote
    bool m_copy = false;
    bool m_saved = false;
    bool m_loaded = false;
    bool m_readOnly = false;
    bool m_loadFailed = false;
    bool m_changed = false;
    bool m_closing = false;
};

}  // namespace zq::cash
