#pragma once
// The base of every cash bill window and the pieces each builds its boxes
// from. A window keeps the context it was opened with; its header is read
// by id, every name through a left join, so a bill whose account, person
// or department has gone still shows (that box empty); a bill that cannot
// be read cannot be saved over.

#include "cash/cashheader.h"
#include "core/currency.h"
#include "db/recordset.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <initializer_list>
#include <utility>

class QLabel;
class QPushButton;
class QWidget;

namespace zq::ui { class SuperTextbox; }

namespace zq::cash {

// A captioned box of a type; with a class, a look-up box of that class.
ui::SuperTextbox *cashBox(QWidget *parent, const char *name, const char *caption, int type, int itemClass = 0);
// A hidden stamp ("已审核①", "已作废").
QLabel *cashStamp(QWidget *parent, const char *name, const char *text);
// Sets the box's record by id from a row; a record that has gone (its name
// null) leaves the box empty.
void setCashRecord(ui::SuperTextbox *box, const db::RecordsetPtr &rs, const char *id, const char *number,
                   const char *name);

// A look-up box of a header: the bill's column holding the record's id and
// the record's class. `classOnBill`: the bill's FItemClassID, where set,
// names another class (a loan to a customer).
struct HeaderRecord {
    ui::SuperTextbox *box = nullptr;
    QString column;
    int itemClass = 0;
    bool classOnBill = false;
};

// What a window reads of its bill's header row (t1) beside the date, the
// stamps and the biller, and which boxes it fills.
struct HeaderRead {
    QString table = QStringLiteral("CashBill");
    int kind = 0;
    ui::SuperTextbox *date = nullptr;                               // FDate
    QList<std::pair<ui::SuperTextbox *, QString>> texts;           // box, column
    QList<std::pair<ui::SuperTextbox *, QString>> amounts;         // box, column
    QList<HeaderRecord> records;
    QStringList more;   // further expressions the window reads itself
    QLabel *checker = nullptr;   // the checker's name after `checkerCaption`
    QString checkerCaption = QStringLiteral("审核：");
};

// What every cash bill window shares: the context, the mode, the stamps,
// the biller and the save's outcome.
class CashBillWindow : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool isok READ isok)
    Q_PROPERTY(int ModifyInterID WRITE setModifyInterID READ modifyInterID)
    Q_PROPERTY(QString RemoteCnstr READ RemoteCnstr)
public:
    bool isok() const { return m_saved; }
    int modifyInterID() const { return m_modifyId; }
    void setModifyInterID(int id) { m_modifyId = id; }
    QString RemoteCnstr() const { return m_ctx.connString; }
    bool readOnly() const { return m_readOnly; }
    bool loadFailed() const { return m_loadFailed; }

    QLabel *lblBiller = nullptr;
    QLabel *imgDelete = nullptr;
    QLabel *imgCheck = nullptr;

protected:
    CashBillWindow(const CashContext &ctx, QWidget *parent);

    // What a loaded header says of itself.
    struct Shown {
        bool found = false;
        QDate date;
        int checkerId = 0;
        bool deleted = false;
        bool frozen = false;   // only shown: made by another bill, or by the opening entry
    };
    static Shown shownOf(db::Recordset &rs);
    // Reads the bill's header (m_modifyId) as `read` says and fills its
    // boxes, the biller, the checker and the stamps; `shown` is not found
    // when no row was read, and then nothing is filled.
    db::RecordsetPtr readHeader(const HeaderRead &read, Shown &shown);

    CashContext m_ctx;
    int m_modifyId = 0;
    bool m_saved = false;
    bool m_loaded = false;
    bool m_readOnly = false;
    bool m_loadFailed = false;
};

// A one-row cash bill: its boxes in a column, save and exit beside them. A
// saved bill opens read-only when it may not change.
class CashHeaderWindow : public CashBillWindow {
    Q_OBJECT
public:
    CashHeaderWindow(const CashContext &ctx, QWidget *parent);

    // Loads the bill once (also done when first shown).
    void load();

    QPushButton *cmdExit = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    virtual Shown loadBill() = 0;
    virtual void setEditable(bool editable) = 0;
    virtual void clearForNextBill() = 0;
    // Refuses the first bad box (message, focus); true when all are good.
    bool refuse(ui::SuperTextbox *box, const QString &message, int icon);
    // The amount box's value, refused (naming the box) when it is no number.
    bool amountOf(ui::SuperTextbox *box, const QString &caption, Currency &amount);
    // Saves; on success shows the message and clears (new) or closes.
    bool store(int kind, const QDate &date, const QList<HeaderColumn> &columns, QString *billNo = nullptr);
    // The open month's refusal of a date before it (as Init read it; the
    // save tests it again).
    bool refuseEarlyDate(ui::SuperTextbox *box);
    // The boxes in a column with the biller under them, the save and exit
    // buttons and the stamps beside them.
    void layOut(std::initializer_list<QWidget *> boxes, QPushButton *save);

    QString m_savedMessage = QStringLiteral("保存数据成功！");   // after a new bill
};

}  // namespace zq::cash
