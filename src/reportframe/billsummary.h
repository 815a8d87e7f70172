#pragma once
// The bill summary by size, one for every report library: for one kind of
// bill in a date range (the library's kinds), the quantities by product and
// colour across the sizes of the product's size group, with amounts,
// subtotals and a total. What differs between libraries is a
// BillSummaryOptions value. This file holds the options and the query; the
// criteria dialog is billsummarydialog.*, the window billsummarywindow.*.

#include "db/condition.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace zq::db {
class Connection;
class Recordset;
}  // namespace zq::db

namespace zq::reportframe {

class ReportModule;

// One kind the summary offers.
struct BillSummaryKind {
    const char *caption;   // the option's text
    int kind;              // the kind asked for (310/311: transfers seen from either side)
    int storedKind;        // FTranType of the bills
    bool inStock, outStock;   // which store boxes apply
    bool issuing;          // a bound user's store is the bill's issuing store
    const char *title;     // the report's title for the kind
};

struct BillSummaryOptions {
    std::vector<BillSummaryKind> kinds;
    // Two store boxes (receiving, issuing) or one box "专卖店：" naming the
    // kind's own side.
    bool twoStores = true;
    // The advanced condition's captions and the fields they test (aliases of
    // billTotal: t1 bill, t2 line, t4 product, t5 receiving and t6 issuing
    // store, t7 the product's supplier, ts the bill's own supplier).
    QStringList fieldCaptions, fields;
    QString dateCaption;   // before the dates on the title panel
    // The bills' amounts are at purchase prices: shown only with the
    // module's purchase-price right.
    bool amountIsCost = true;
    // Where the last chosen kind is remembered (application, key).
    QString kindApp, kindKey;
    // A supplier box (the bill's own supplier, by name) in the dialog and
    // on the title panel.
    bool supplierBox = false;
    // The one store box's caption in the dialog and on the title panel.
    QString storeCaption = QStringLiteral("专卖店："), storeLabel = QStringLiteral("专卖店：");
    // Every size column this wide in twips; 0: the module's width.
    int sizeWidth = 0;
};

// The stock library's kinds: transfers in and out, other receipts and issues.
const BillSummaryOptions &stockBillSummary();
// The sales library's: counter sales, sales issues and sales returns.
const BillSummaryOptions &saleBillSummary();
// The purchase library's: purchase receipts and returns by their receiving
// store, purchase orders (the order tables, no store).
const BillSummaryOptions &purBillSummary();

// The quantities and amounts of one kind of bill in a date range by
// product, colour and size (`FColor`, `FQty`, `FAmount`, `FRetailAmount`,
// `FItemID`, `FRetailPrice`, `FName`, `FNumber`, `FProductNo`, `FSize`,
// `FSizeID`), ordered by code, colour and size. Empty store names are every
// store; a user bound to a store reads the bills of his side only. Kind 11
// reads the order tables, which name no store. `supplier` names the bills'
// own supplier (empty: every one). `FAmount`
// is null without the module's purchase-price right. The rows are left in
// the temporary BillHzb and the sizes of their size groups in
// tmp_SizeGroup, both of `cn` (a connection of its own when none is given).
std::shared_ptr<db::Recordset> billTotal(const ReportModule &module, const BillSummaryOptions &options,
                                         const QDate &fromDate, const QDate &toDate, const db::Condition &querySql,
                                         int tranType, const QString &inStock, const QString &outStock,
                                         db::Connection *cn = nullptr, const QString &supplier = QString());

struct BillHzbCriteria {
    QDate FromDate, ToDate;
    db::Condition QuerySql;
    QString QueryTip;
    int TranType = 0;
    QString TranTypeCaption, InStock, OutStock;
    QString Supplier{};
};

// The criteria dialog's name, under which it remembers its choices.
QString billSummaryDialogName();
// What the store boxes offer, and the labels show, for every store.
QString billSummaryAllStores();

}  // namespace zq::reportframe
