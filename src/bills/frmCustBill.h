#pragma once
// The frame of the customer bill windows (VIP orders, goods lent out and
// returned): a header of captioned boxes, the lines in the sale grid, the
// totals, the marks and the toolbar; moving between bills, checking, the
// save sequence with its period rules, new bills, the edit state, printing
// and the print choices kept per user. What differs per window is its
// Params and the few hooks below.

#include "bills/custdata.h"
#include "db/recordset.h"

#include <QWidget>

class QLabel;
class QGridLayout;
class QVBoxLayout;

namespace zq::billgrid { class LsBill; }
namespace zq::ui { class SuperTextbox; class ToolBands; }

namespace zq::bills {

// A bill's mark (checked, blanked out): red framed text, hidden at first.
QLabel *markLabel(const QString &text, const char *name, QWidget *parent);
// "数据已经改变，是否保存改变？" with Yes, No and Cancel; the answer.
int askToSaveChanges();

class frmCustBill : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool IsOk READ IsOk)
    Q_PROPERTY(QString remoteCnstr READ remoteCnstr)

public:
    struct Params {
        QString windowName;        // settings keys
        QString title;
        QString takenOnText;
        QString gridFormatKey;
        bool pagesetOnMain = false;
        bool newFollowsEditState = false;
        bool askTwoMonthsAhead = false;   // else refused
        bool priceRightBeforeInit = false;
        bool lockEarlierMonth = false;    // a bill of an earlier month opens locked
    };

    ~frmCustBill() override;

    bool IsOk() const { return m_saved; }
    QString remoteCnstr() const;
    int tranType() const { return m_kind; }
    int interId() const { return m_interId; }
    bool changed() const { return m_changed; }
    bool editLocked() const { return m_editLock; }
    int memberId() const { return m_memberId; }

    // True when the caller may go on (move, start anew, close).
    bool SaveBill(bool Ask);
    void StartNewBill();
    void LoadBill();
    void ApplyEditState();
    void PrintCustomerBill(int InterID);
    void LookUpMember();
    void actBar_ToolClick(const QString &key);

    ui::ToolBands *actBar = nullptr;
    QLabel *lblBillType = nullptr;
    QLabel *lblChecker = nullptr;
    QLabel *lblBiller = nullptr;
    QLabel *lblOk = nullptr;
    QLabel *imgCheck = nullptr;
    QLabel *imgdeleted = nullptr;
    ui::SuperTextbox *txtDate = nullptr;
    ui::SuperTextbox *txtBillNo = nullptr;
    ui::SuperTextbox *txtVipNo = nullptr;
    ui::SuperTextbox *txtOwner = nullptr;
    ui::SuperTextbox *txtPhone = nullptr;
    ui::SuperTextbox *txtRemark = nullptr;
    ui::SuperTextbox *txtSumQty = nullptr;
    ui::SuperTextbox *txtSumAmount = nullptr;
    billgrid::LsBill *LsBill = nullptr;

protected:
    frmCustBill(int kind, Params params, QWidget *parent);
    // Makes the controls; the window's constructor calls it once its own
    // parts can be asked for.
    void build();

    // The window's own header boxes and what goes below the grid.
    virtual void buildHeader(QGridLayout *header) = 0;
    virtual void buildBelowGrid(QVBoxLayout *) {}
    // Header boxes that follow the edit state.
    virtual QList<ui::SuperTextbox *> headerBoxes() const = 0;
    virtual void afterGridInit() {}
    virtual void fillHeader(const CustomerBillHead &head) = 0;
    virtual void emptyHeader() {}
    virtual db::RecordsetPtr readLines() = 0;
    enum class OwnCheck { GoOn, Refuse, SkipSave };
    virtual OwnCheck ownSaveChecks() { return OwnCheck::GoOn; }
    // Saves through the kind's data class; interId 0 is a new bill, and
    // both come back as saved.
    virtual void saveCall(int &interId, QString &billNo) = 0;
    virtual int printStore() const { return 0; }
    virtual void afterMemberLookUp() {}

    void setKind(int kind) { m_kind = kind; }
    void setInterId(int id) { m_interId = id; }
    void markChanged();
    void watchChanges(ui::SuperTextbox *box);
    ui::SuperTextbox *textBox(const char *name, const QString &caption, int itemClass = 0, int dataType = 0);
    QString right(int actionDigit) const;
    const Params &params() const { return m_params; }

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void loadWindow();
    void loadLines();
    void checkBill(bool check);
    void moveTo(bool next);
    void saveToDatabase(bool Ask);
    bool refusePeriod();
    void showTotals();
    void togglePrintStyle(bool receiptPrinter);
    void runTool(const QString &key);

    Params m_params;
    int m_kind = 0;
    int m_interId = 0;
    int m_memberId = 0;
    bool m_changed = false;
    bool m_checked = false;
    bool m_editLock = false;
    bool m_saved = false;
    bool m_loaded = false;
    bool m_missing = false;   // the bill asked for is not there
};

}  // namespace zq::bills
