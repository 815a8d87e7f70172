#pragma once
// The one copy of stock bills between two account sets of our schema: a
// store's bills to the head office, the head office's dispatch bills to a
// store, an offline counter's bills to its main set.
//
// The source is read in one read-only repeatable-read snapshot; the
// receiver is written in one transaction, with its own ids (zq_NewInterID,
// drawn in one statement on a connection opened before the receiver's
// transaction, so the counter row is never held while the copy runs),
// its own archive ids (products and sizes mapped by code), and each copy
// naming its origin (FOriginSet = the source set's identity, FOriginInterID
// = the bill's id there), so a bill sent again replaces its copy in place
// under the copy's id. Only after the receiver's commit are the source's
// headers marked, in a transaction of the source, and only those unchanged
// since they were read: a bill saved again meanwhile stays unmarked and goes
// next time, and a failed mark only means a resend.

#include "db/condition.h"

namespace zq::db { class Connection; }

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace zq::exchange {

// A receiver's column of a copied row: a fixed value, or an expression over
// the source row (alias h header, e line, d colour and size row; the
// column of the same name when empty), optionally mapped from the source's
// archive id to the receiver's by code: products by FNumber, sizes by their
// group's code and their own, stores, employees and suppliers by FNumber,
// users by FUserName, members by card (FVipNo). Under the last five a
// missing value stays missing.
struct CopyColumn {
    enum class Map { None, Product, Size, Store, Employee, User, Member, Supplier };
    QString name;
    QString source = {};
    QVariant fixed = {};
    Map map = Map::None;
};

struct BillCopyOptions {
    // The source headers to copy (alias h): fixed SQL and bound values.
    db::Condition select;
    // Receiver kind by source kind; a kind not listed stays.
    QHash<int, int> kinds;
    // Header columns besides FInterID, FTranType, FBillNo, FYear, FPeriod
    // and the origin, which the copy writes itself (FYear and FPeriod from
    // FDate). FDate must be among them.
    QList<CopyColumn> header;
    QList<CopyColumn> lines;      // besides FInterID
    QList<CopyColumn> details;    // besides FInterID
    // Only colour and size rows with a quantity other than 0.
    bool skipEmptyDetails = false;
    // Lines numbered from 1 in the order of their source FEntryID (FEntryID
    // must then not be among `lines`).
    bool renumberLines = false;
    // Put before the source's number.
    QString billNoPrefix;
    // Blanked-out source bills are not stored, but marked all the same.
    bool skipBlankedOut = false;
    // Receiver kinds stored as purchase bills are saved (112, 114): a copy
    // replaced goes through the purchase removal rules, every stored bill
    // writes its price adjustments and cost chain, and the cost run
    // follows the commit.
    QSet<int> purchaseKinds;
    // Of those, the kinds whose bills set the products' FPurPrice from the
    // last line (by line number) of each product.
    QSet<int> purchasePriceKinds;
    // And their FSupplierID from the bill's FOrgaID, as the purchase
    // window sets it.
    bool purchaseSupplier = false;
    // The source column set to 1 after the receiver's commit.
    QString markColumn;
    // A bill dated in a month the receiver has closed is left at the source
    // unmarked, named in the result, and the others go; without, it stops the
    // run (the message below).
    bool closedMonthLeavesTheRest = false;
    // A bill dated in a month the receiver has closed is taken all the same
    // (a store's bills at its head office: they are the store's books, which
    // the head office cannot leave out), and the receiver's balances of that
    // month and of every month after it are carried again for the stores
    // `closedMonthStores` names (none: every store) in the same transaction.
    // The result tells it in `closedMonthTakenText` (%1 year, %2 month of the
    // first month carried again) and the bills' numbers.
    bool closedMonthTaken = false;
    QList<int> closedMonthStores;
    QString closedMonthTakenText;
    // What the refusal of bills in a closed month says before their numbers.
    QString closedMonthText = QStringLiteral("以下单据的日期在已结账的月份，未能上传/下载：");
    // The sent bills are deleted from the source after the receiver's
    // commit instead of marked, by the same rule: only headers unchanged
    // since they were read.
    bool clearSent = false;
    // How copyBills names its stages and what a failure before the
    // receiver's commit left (see runfailure.h).
    QString readingText = QStringLiteral("正在读取要发送的单据");
    QString writingText = QStringLiteral("正在写入单据");
    QString notDone = QStringLiteral("本次没有复制任何单据");
    // Called before each bill is written, with its source number (a set
    // stored in parts: after each part, with its last bill's); a window lets
    // its events run here.
    std::function<void(const QString &billNo, int done, int total)> progress;
};

struct BillCopyResult {
    int read = 0;          // source bills selected
    int stored = 0;        // bills written at the receiver
    QList<int> storedIds;  // their ids there
    int replaced = 0;      // of them, earlier copies replaced
    int marked = 0;        // source headers marked (or cleared) after the commit
    QString markError;     // why the marking or clearing failed (the bills go again)
    QString costError;     // why the cost run after the commit failed (the bills are stored)
    // The bills left in the receiver's closed months (closedMonthLeavesTheRest),
    // told by number and date with the month to move them to; empty: none.
    QString leftInClosedMonths;
    // The bills taken into the receiver's closed months (closedMonthTaken)
    // and the months carried again; empty: none.
    QString takenInClosedMonths;
};

// A run stored at the receiver by a server call a part (the offline
// upload's), so that the receiver's transactions never wait on the link: every row mapped to the receiver's
// ids and each bill's earlier copy found, all read beforehand outside any
// transaction (the call locks the copies and checks they are still those).
struct BillSet {
    struct Bill {
        int sourceId = 0;
        int kind = 0;            // the receiver's
        QString sourceNo;        // as refusals name it
        QDate date;
        int receiverId = 0;      // the earlier copy's; else drawn by the caller
        bool replaces = false;   // an earlier copy is there
        QString earlierNo;       // its number
        // How the caller's receiver numbers it, if it must: {h: the number's
        // head, k: the counter's key, d: the day}.
        QJsonObject draw;
        QJsonObject header;      // the header row by lower-case column name
    };
    QString origin;              // the source set's identity
    int openMonth = 0;           // year * 12 + month, as read (not held)
    QList<Bill> bills;           // in the order stored
    QStringList headerColumns, lineColumns, detailColumns;   // lower case
    // Lines and colour and size rows by their bill's position in `bills`.
    QList<QPair<int, QJsonObject>> lines, details;
    // The rows of the bills from `from` up to `to` (positions in `bills`),
    // each with its bill's receiver id.
    QJsonArray headerRows(qsizetype from, qsizetype to) const;
    QJsonArray lineRows(qsizetype from, qsizetype to) const;
    QJsonArray detailRows(qsizetype from, qsizetype to) const;
};

// Begins the read-only repeatable-read snapshot a copy reads its source in
// (inside a transaction just begun), kept off the idle-in-transaction limit.
void beginReadSnapshot(db::Connection &cn);

// The copy in transactions its caller holds, so that the caller's other
// work (the head office's master data) lands with the bills, or nothing
// does: `read` inside a repeatable-read snapshot of the source, `store`
// inside the receiver's transaction, and `finish` after the receiver's
// commit (the source's marks, in a transaction of their own, and the cost
// run). Each raises as copyBills does.
class BillCopy {
public:
    explicit BillCopy(BillCopyOptions options);
    ~BillCopy();
    BillCopy(const BillCopy &) = delete;
    BillCopy &operator=(const BillCopy &) = delete;
    void read(db::Connection &source);
    // `draws`: a second connection to the receiver, opened before its
    // transaction and outside any, on which the ids are drawn.
    void store(db::Connection &receiver, db::Connection &draws);
    void finish(db::Connection &source, db::Connection &receiver);
    // Instead of `store`, for a receiver that stores the run by server
    // calls: the set as BillSet has it, read on `receiver` outside any
    // transaction. Raises as store does, with nothing written.
    BillSet stage(db::Connection &receiver);
    // The first `count` bills of that set committed at the receiver: the
    // result's counts, `finish` marking or clearing those alone at the
    // source, and its cost run when purchases went.
    void setStored(const BillSet &set, qsizetype count);
    const BillCopyResult &result() const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// Copies, commits and marks. A failure before the receiver's commit raises
// with nothing stored and nothing marked, told as runFailure tells it; a
// failed marking or cost run after it is reported in the result, not raised.
BillCopyResult copyBills(const QString &sourceConn, const QString &receiverConn, const BillCopyOptions &options);

// The column lists of the two head-office directions.
// A store's counter sales, other receipts and issues and opening stock to
// the head office's upload set (kinds 115 → 15, 125 → 25), into store
// `storeId` there, on header and lines alike; `manual` carries the biller
// and FCheckID_1 1.
BillCopyOptions storeUploadOptions(int storeId, const QString &storeName, bool manual);
// The head office's dispatch bills (22) and returns (24) of customer
// `customerId` to the store as purchase receipts (112) and returns (114)
// from `supplierId` into `stockId`, biller `userId`; `noPrices`: prices and
// amounts left out.
BillCopyOptions dispatchOptions(int customerId, int supplierId, int stockId, int userId, bool noPrices);

}  // namespace zq::exchange
