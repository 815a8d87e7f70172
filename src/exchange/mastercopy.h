#pragma once
// Master data copied from one account set (the sender) into another (the
// receiver): the head office's download into a store and the offline
// counter's download from the store's main set are the same routine,
// copyMasterData, with options for what differs.
//
// The sender is read whole in one read-only repeatable-read snapshot,
// closed before the receiver is written in one transaction (its time mark
// included): a failed run changes nothing. Records travel by class and code: the receiver maps
// each code to its own id and makes what it lacks under a new id
// (zq_NewItemID); a size by its group's code and its own, a barcode by
// FBarCode, a product's colour by product and name. The sender is the
// master of the columns it sends; the receiver's other columns, and rows
// only it holds (in-store barcodes, its own products), stay. A size, size
// group or category only the receiver holds goes when nothing uses it
// (zq_ArchiveInUse).

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace zq::db {
class Connection;
}

namespace zq::exchange {

struct DownloadStep {
    // "sizes", "categories", "products", "classes", "colours", "barcodes",
    // "splitrules", "members", "users", "settings", "rights", "templates",
    // "write" (by name: the receiver's writes, once the sender is read),
    // "mark"
    QString stage;
    QString caption;   // what the window's label shows
    int value = 0;     // progress within the stage
    int maximum = 0;
};

struct MasterCopyOptions {
    // How archive records travel. Exact: the head office's sizes and size
    // groups, categories, products (its fifteen columns), their barcodes
    // and colours, the colour list and the split rules, keyed on their
    // class tables; a barcode of a product the receiver lacks is skipped.
    // ByName: every class table the receiver's own t_ItemClass names, its
    // t_Item rows and class rows by column name (the columns both sets
    // have), id columns mapped through the receiver's t_ReferenceTable; a
    // code the receiver cannot map stops the run naming class and code.
    enum class Columns { Exact, ByName };
    Columns columns = Columns::Exact;

    // Exact: every product (of `brands` when given), every colour and
    // colour-list row; else the products on the store's pending dispatch
    // bills and returns (for `customerId`, the store's customer id at the
    // head office), their colours and the colours named on those bills.
    bool allProducts = false;
    // Exact: every barcode of the sender; else those of the products copied.
    bool allBarcodes = false;
    QStringList brands;
    int customerId = 0;

    // ByName: only rows changed since the receiver's time mark for this
    // sender (a NULL change time counts as changed); else every row.
    bool changedOnly = false;
    // Keep the sender's time at the start of the snapshot as the receiver's
    // mark for it (zq_DownLoadMark, by the sender's identity).
    bool timeMark = false;
    // The offline counter's own tables: members (by FVipNo), users (by
    // FUserName) with their rights, settings and receipt templates.
    bool counterTables = false;

    // Before each stage (and every few rows in ByName stages); a window
    // lets its events run. An exception thrown here ends the run like any
    // other failure.
    std::function<void(const QString &caption)> progress;
    std::function<void(const DownloadStep &)> onStep;
};

struct MasterCopyResult {
    int sizes = 0, categories = 0, products = 0, barcodes = 0, colours = 0, colourList = 0, splitRules = 0;
};

// Throws zq::Error, having changed nothing.
MasterCopyResult copyMasterData(const QString &senderConn, const QString &receiverConn, const MasterCopyOptions &options);

// The head office's master data (Exact columns) in two steps, for a caller
// that reads them with other rows in one snapshot of the sender it closes
// before the receiver's transaction: `readMasterData` inside that snapshot,
// `writeMasterData` inside the receiver's transaction.
namespace master_copy {
struct SourceData;
}
std::shared_ptr<const master_copy::SourceData> readMasterData(db::Connection &sender, const MasterCopyOptions &options);
MasterCopyResult writeMasterData(db::Connection &receiver, const master_copy::SourceData &data,
                                 const MasterCopyOptions &options);

// The head office's master data into a store (the defaults of the options).
inline MasterCopyResult copyHeadOfficeMaster(const QString &headOfficeConn, const QString &storeConn,
                                             const MasterCopyOptions &options)
{
    return copyMasterData(headOfficeConn, storeConn, options);
}

}  // namespace zq::exchange
