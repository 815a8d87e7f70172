#pragma once
// "职员借款单" (kind 103) and "资金调拨单" (kind 105): one-row cash bills,
// new or shown and changed. Each window keeps the context it was opened
// with; a bill that cannot be read cannot be saved over.

#include "cash/cashheader.h"
#include "core/currency.h"

#include <QDialog>

#include <initializer_list>

class QLabel;
class QPushButton;

namespace zq::ui { class SuperTextbox; }
namespace zq::db { class Recordset; }

namespace zq::cash {

// What the two windows share: the context, the mode, the stamps and the
// save's outcome.
class CashHeaderWindow : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool isok READ isok)
    Q_PROPERTY(int ModifyInterID WRITE setModifyInterID READ modifyInterID)
    Q_PROPERTY(QString RemoteCnstr READ RemoteCnstr)
public:
    CashHeaderWindow(const CashContext &ctx, QWidget *parent);

    bool isok() const { return m_saved; }
    int modifyInterID() const { return m_modifyId; }
    void setModifyInterID(int id) { m_modifyId = id; }
    QString RemoteCnstr() const { return m_ctx.connString; }
    bool readOnly() const { return m_readOnly; }
    bool loadFailed() const { return m_loadFailed; }

    // Loads the bill once (also done when first shown).
    void load();

    QLabel *lblBiller = nullptr;
    QLabel *imgDelete = nullptr;
    QLabel *imgCheck = nullptr;
    QPushButton *cmdExit = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    // Fills the boxes from the bill's row; returns FDate, FCheckerID, FDeleted.
    struct Shown {
        bool found = false;
        QDate date;
        int checkerId = 0;
        bool deleted = false;
        bool frozen = false;   // made by another bill (FRefBillInterID -1)
    };
    // What every loaded header says of itself (FDate, FCheckerID,
    // FDeleted); not found when the query found no row.
    static Shown shownOf(db::Recordset &rs);
    virtual Shown loadBill() = 0;
    virtual void setEditable(bool editable) = 0;
    // Refuses the first bad box (message, focus); true when all are good.
    bool refuse(ui::SuperTextbox *box, const QString &message, int icon);
    // The amount box's value, refused (naming the box) when it is no number.
    bool amountOf(ui::SuperTextbox *box, const QString &caption, Currency &amount);
    // Saves; on success shows the message and clears (new) or closes.
    bool store(int kind, const QDate &date, const QList<HeaderColumn> &columns, QString *billNo = nullptr);
    // The open month's refusal of a date before it (as Init read it; the
    // save tests it again).
    bool refuseEarlyDate(ui::SuperTextbox *box);
    virtual void clearForNextBill() = 0;
    // The boxes in a column with the biller under them, the save and exit
    // buttons and the stamps beside them.
    void layOut(std::initializer_list<QWidget *> boxes, QPushButton *save);

    CashContext m_ctx;
    QString m_savedMessage = QStringLiteral("保存数据成功！");   // after a new bill
    int m_modifyId = 0;
    bool m_saved = false;
    bool m_loaded = false;
    bool m_readOnly = false;
    bool m_loadFailed = false;
};

class frmJkd : public CashHeaderWindow {
    Q_OBJECT
public:
    explicit frmJkd(const CashContext &ctx, QWidget *parent = nullptr);

    Q_INVOKABLE void cmdOk_Click();

    ui::SuperTextbox *txtEmp = nullptr;
    ui::SuperTextbox *txtDate = nullptr;
    ui::SuperTextbox *txtEstimate = nullptr;
    ui::SuperTextbox *txtExp = nullptr;
    ui::SuperTextbox *txtAcctName = nullptr;
    ui::SuperTextbox *txtAmount = nullptr;
    ui::SuperTextbox *txtBillNo = nullptr;
    QPushButton *cmdOk = nullptr;

protected:
    // The loan (103) or the repayment (104).
    frmJkd(const CashContext &ctx, int kind, QWidget *parent);
    Shown loadBill() override;
    void setEditable(bool editable) override;
    void clearForNextBill() override;
    QString accountColumn() const
    {
        return m_kind == 103 ? QStringLiteral("FOutAcctID") : QStringLiteral("FInAcctID");
    }

    int m_kind = 103;
};

// "职员还款单" (kind 104): the loan window's twin. The account receives;
// no repayment date; a typed number is kept for a new bill; a repayment
// another bill made (FRefBillInterID -1) is only shown.
class frmhkd : public frmJkd {
    Q_OBJECT
public:
    explicit frmhkd(const CashContext &ctx, QWidget *parent = nullptr) : frmJkd(ctx, 104, parent) {}
};

class frmCash_Db : public CashHeaderWindow {
    Q_OBJECT
public:
    explicit frmCash_Db(const CashContext &ctx, QWidget *parent = nullptr);

    // The bill to change, as the list hands it over.
    Q_INVOKABLE void Init(int interId) { setModifyInterID(interId); }
    Q_INVOKABLE void cmdSave_Click();

    ui::SuperTextbox *txtDate = nullptr;
    ui::SuperTextbox *txtExp = nullptr;
    ui::SuperTextbox *txtInAcct = nullptr;
    ui::SuperTextbox *txtOutAcct = nullptr;
    ui::SuperTextbox *txtAmount = nullptr;
    ui::SuperTextbox *txtBillNo = nullptr;
    ui::SuperTextbox *txtEmp = nullptr;
    QPushButton *cmdSave = nullptr;

protected:
    Shown loadBill() override;
    void setEditable(bool editable) override;
    void clearForNextBill() override;
};

}  // namespace zq::cash
