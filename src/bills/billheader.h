#pragma once
// What the stock bill entry windows read of a saved bill: its header by
// inner id (whatever its date, blanked out or not), its lines as the bill
// grid takes them, and its neighbours of the same kind. The windows never
// load through the filtered bill lists: those leave out bills without
// colour rows and bills older than the user's look-back days.

#include "core/currency.h"
#include "db/recordset.h"
#include "ui/supertextbox.h"

#include <QDate>
#include <QString>

namespace zq::bills {

// The three families of stock bill entry: purchase receipts and returns
// (112, 114), transfers and other receipts and issues (31, 115, 125) and
// purchase orders (11, kept in ICOrder).
enum class BillFamily { Purchase, Other, Order };
BillFamily familyOf(int kind);

struct BillHeader {
    bool found = false;
    int interId = 0;
    int kind = 0;
    QDate date;
    QString billNo;
    ui::ItemRecord orga;       // supplier
    ui::ItemRecord inStock;    // receiving store (other issues: the issuing one)
    ui::ItemRecord outStock;   // issuing store
    ui::ItemRecord account;
    int settleId = 0;
    QString cause;
    QString remark;
    Currency earnest;          // orders: the deposit
    QString biller;
    QString checker;           // empty when unchecked
    int checkerId = 0;
    bool blankedOut = false;
};

// Bill `interId` of `kind`. A user bound to a store (t_User.FStockID) finds
// only bills that touch that store; another store's bill reads as not found.
BillHeader readBillHeader(int kind, int interId, int userId);

// Gives a bound user's store box his store alone: shown, locked against a
// pick, and any other text typed into it names no store. False when the
// user is not bound; the box is left as it is.
bool bindStoreBox(ui::SuperTextbox *box, int userId);

// The bill's lines with the product columns the grid shows, in line order;
// price-adjustment lines (negative line numbers) stay out.
db::RecordsetPtr readBillLines(int kind, int interId);
// The table of the colour and size rows the grid reads for the kind.
QString colourSizeTable(int kind);

// The greatest inner id of the kind below `interId` (previous) or the
// smallest above it; 0 when there is none. Blanked-out bills count; for a
// user bound to a store (userId) only the stock bills of that store do.
int neighbourBill(int kind, int interId, bool previous, int userId = 0);

}  // namespace zq::bills
