#pragma once
// The data of the barcode label list: the product texts a label carries, the
// lines of a bill, an order or a store's opening stock, and the barcodes of
// products by colour and size, made and stored where they are missing.

#include "core/currency.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace zq::db { class Connection; }

namespace zq::bills {

// A product's columns as text, by lower-case column name (a null column is
// absent), with "fsupnum", its supplier's code without dots.
using LabelProduct = QHash<QString, QString>;

// One label line as a source gives it.
struct LabelLine {
    QString barCode;
    QString color;
    QString size;
    Currency qty;
    LabelProduct product;
};

// What the list fills itself from.
struct LabelSource {
    int interId = 0;          // a stock bill, or an order with readOrderData
    bool readOrderData = false;
    bool readInitData = false; // the opening stock of stockId
    int stockId = 0;
};

// The product user fields (key, caption) in the order the labels list them.
QList<QPair<QString, QString>> ReadLabelUserFields(const QString &connString);

// The product of an id; none when it does not exist.
std::optional<LabelProduct> ReadLabelProduct(const QString &connString, int itemId);

// The lines of a source, one per product, stored colour and size with a
// positive quantity, each with its stored barcode or a code made and stored
// now. All of it runs in one transaction: the product's row is locked from
// the look-up to the insert, so two fills never make two codes for one
// product, colour and size. A missing bill or order raises "单据不存在!".
QList<LabelLine> FillLabelLines(const QString &connString, const LabelSource &source, bool useEan8);

// The barcode stored for a product, colour and size (size 0: none) on `cn`,
// the own barcode of a product without sizes first; none when there is none.
std::optional<QString> StoredBarCode(db::Connection &cn, int itemId, const QString &color, int sizeId);

// Makes an in-store code for a product, colour and size and stores it in
// `cn`'s transaction, a serial per try until a code not yet stored is found.
// A product without sizes whose own barcode is empty gets it as its own.
QString StoreNewBarCode(db::Connection &cn, int itemId, const QString &productNo, const QString &color, int sizeId,
                        const QString &sizeName, bool useEan8);

// Locks the product's row until `cn`'s transaction ends, so that the look-up
// of its barcodes and the insert of a new one are one step for other takers.
void LockLabelProduct(db::Connection &cn, int itemId);

// The label total of lines: each line's count added and the sum rounded to
// a whole number (a half to the even one) after every line.
int LabelTotal(const QList<Currency> &counts);
// A label count is whole: a part of a label is never printed.
inline bool wholeLabels(const Currency &count) { return count.raw() % Currency::Scale == 0; }

}  // namespace zq::bills
