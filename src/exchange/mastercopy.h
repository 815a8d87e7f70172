#pragma once
// The head office's master data copied into a store: size groups and sizes,
// categories, products, barcodes, product colours, the colour list and the
// barcode split rules.
//
// Read in one read-only repeatable-read snapshot of the head office and
// written in one transaction of the store. Records travel by class and
// code: the store maps each code to its own id and makes what it lacks
// under a new id (zq_NewItemID); a size by its group's code and its own,
// a barcode by FBarCode, a product's colour by product and name. The head
// office is the master of what it sends (the columns it sends are written
// exactly); the store's other columns (purchase price, VIP price, …) and
// its own barcodes and colours stay. A size, size group or category that
// only the store has goes only when nothing uses it.

#include <QString>
#include <QStringList>
#include <functional>

namespace zq::exchange {

struct MasterCopyOptions {
    // Every product (of `brands` when given), every colour and colour-list
    // row; else the products on the store's pending dispatch bills and
    // returns, their colours and the colours named on those bills.
    bool allProducts = false;
    // Every barcode of the head office; else those of the products copied.
    bool allBarcodes = false;
    QStringList brands;
    // The store's customer id at the head office.
    int customerId = 0;
    // The stage's caption, before each stage; a window lets its events run.
    std::function<void(const QString &caption)> progress;
};

struct MasterCopyResult {
    int sizes = 0, categories = 0, products = 0, barcodes = 0, colours = 0, colourList = 0, splitRules = 0;
};

MasterCopyResult copyHeadOfficeMaster(const QString &headOfficeConn, const QString &storeConn,
                                      const MasterCopyOptions &options);

}  // namespace zq::exchange
