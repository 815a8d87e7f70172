#pragma once
// The frame every stock bill entry window is built on (purchase receipts
// and returns, transfers, other receipts and issues, purchase orders): the
// title, the date, number and remark boxes, the bill grid, the maker and
// checker labels, the stamps and the tool bands; loading a bill by inner
// id, saving with the month rule and the rights of the kind, starting a new
// bill, walking the kind, checking, unchecking and printing. A window adds
// its own header boxes and what its kind saves through.

#include "bills/billheader.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QLabel;

namespace zq::billgrid { class Bill; }
namespace zq::products { class SpItem; }
namespace zq::ui { class SuperTextbox; class ToolBands; }

namespace zq::bills {

class BillEntry : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString remoteCnstr READ remoteCnstr)
    Q_PROPERTY(QString RemoteCnstr READ remoteCnstr)
    Q_PROPERTY(bool IsOk READ IsOk)

public:
    ~BillEntry() override;

    bool IsOk() const { return m_isOk; }
    QString remoteCnstr() const;

    int TranType() const { return m_kind; }
    int InterID() const { return m_interId; }
    bool DataChanged() const { return m_changed; }
    bool Checked() const { return m_checked; }
    bool Locked() const { return m_locked; }
    bool NoModifyRight() const { return m_noModifyRight; }
    QString WorkKey() const { return m_workKey; }

    // The data operations behind the tools.
    void LoadBill();
    // True when the window may go on: nothing to save, changes dropped or
    // saved. `ask` puts the question first and saves quietly.
    bool SaveBill(bool ask);
    // 审核 checks the bill as it stands on screen, saving it first when it
    // is new or changed, and says so.
    void NewBill();
    void MoveBill(bool previous);
    void CheckCurrentBill();
    void UnCheckCurrentBill();
    void PrintCurrentBill();
    void ApplyEditMode();

    // Every tool click comes here; an error is shown and ends the action.
    void actBar_ToolClick(const QString &key);
    void m_objItem_SelectItem(int ItemID);

    QLabel *lblBillType = nullptr;
    ui::SuperTextbox *txtDate = nullptr;
    ui::SuperTextbox *txtBillNo = nullptr;
    ui::SuperTextbox *txtRemark = nullptr;
    billgrid::Bill *Bill = nullptr;
    QLabel *lblBiller = nullptr;
    QLabel *lblChecker = nullptr;
    QLabel *imgCheck = nullptr;
    QLabel *imgdeleted = nullptr;
    ui::ToolBands *actBar = nullptr;

protected:
    struct Options {
        QString formName = {};             // object name; the grid's layouts are kept under it + the kind
        QStringList fileTools = {};        // the window's own tools of the file menu
        QStringList toolTools = {};        // … of the tools menu
        QStringList barTools = {};         // … of the menu bar itself
        bool barcodeModal = false;    // the label list of the bill opens modal
        bool ordersAskAhead = false;  // a date over a month ahead is asked about, not refused
    };
    BillEntry(const Options &options, QWidget *parent);

    // What Init stores; the window loads when it is first shown. A window
    // opened only to show the bill takes no change.
    void setBill(int kind, int interId, bool viewOnly = false);
    ui::SuperTextbox *addBox(const char *name, const QString &caption, int row, int column, int itemClass = 0,
                             int dataType = 0);
    void markChangedBy(ui::SuperTextbox *box);
    QGridLayout *headerGrid() const { return m_header; }
    QHBoxLayout *footer() const { return m_footer; }
    QString kindName() const;

    // What each window adds.
    virtual void formLoad() = 0;                        // captions, lists and rights of the kind
    virtual QList<ui::SuperTextbox *> headerBoxes() const = 0;
    virtual void showHeader(const BillHeader &header) = 0;
    virtual void emptyHeader() = 0;
    virtual bool checkHeader() = 0;                     // shows its refusal and returns false
    // A record box whose typed text names no record is refused naming the
    // box and the text (true), never saved as no record at all.
    bool refuseUnknownRecord(ui::SuperTextbox *box);
    // Hands the bill to the data layer; false when the layer answers so.
    virtual bool writeBill(QString &billNo, int &interId) = 0;
    // The window's own handling of a tool (lower-case key); true when done.
    virtual bool runTool(const QString &) { return false; }
    virtual void afterClose() {}
    virtual int printKind() const { return m_kind; }
    virtual int designerKind() const { return m_kind; }
    virtual QList<QString> editTools() const;

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildFrame();
    void windowLoad();
    bool monthRulePasses();
    bool datesAreDates();   // every date box holds a date, else refused naming it
    // Saves what is on screen; `tell` shows the success and readies the
    // saved bill's tools, as the save tool does.
    bool save(bool ask, bool tell);
    bool setChecked(bool check);
    void enableTools(const QStringList &keys, bool on);

    Options m_options;
    int m_kind = 0;
    int m_interId = 0;
    bool m_changed = false;
    bool m_isOk = false;
    bool m_checked = false;
    bool m_locked = false;
    bool m_noModifyRight = false;
    bool m_mayCheck = true;
    bool m_viewOnly = false;
    bool m_loaded = true;          // the bill shown is the one of InterID
    bool m_windowLoaded = false;
    bool m_firstActivate = false;
    QString m_workKey;
    QGridLayout *m_header = nullptr;
    QHBoxLayout *m_footer = nullptr;
    QPointer<products::SpItem> m_objItem;
};

}  // namespace zq::bills
