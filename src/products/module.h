#pragma once
// The product library's module state and routines: the account and user
// its windows work for, the rights check with the library's refusal texts,
// and the two system settings of style numbers. The state lives in the
// library's archive state (productLibrary()), so the product store writes
// through the shared archive data layer with the library's own options.

#include "archive/library.h"
#include "archive/options.h"

#include <QString>

namespace zq::products {

// What the product library sets apart: products are shifted to make room
// for a taken code on add (refused on change), numbered "0001" under their
// category, and a change of a product that is gone fails.
archive::Options productOptions();
archive::Library &productLibrary();

void SetConnString(const QString &connString);
QString GetConnString();
void SetUserID(int userId);
int GetUserID();

// The input method goes back to plain keys while a grid cell is edited.
void TurnOffIme();

// A manager passes; anyone else needs a grant row holding "1". A refusal
// raises 0x800403E9 "访问被拒绝！" (no grant row) or "对不起,您没有权限！"
// when `raise`, else returns false.
bool CheckRight(const QString &code, bool raise = true);

// Whether the current user may see purchase prices (right 702), asked of
// the database each time; the answer is also kept as the library's flag
// for the reads that follow it.
bool RefreshPurPriceRight();
bool CanViewPurPrice();

// "AutoProductNo" = "1": new products get an automatic style number. Read
// at every call, from the account set the library works on.
bool IsAutoProductNo();
// "ProductNoAlone" = "1": no two products share a style number. Read at
// every call; the second form reads on the caller's connection.
bool IsProductNoAlone();
bool IsProductNoAlone(db::Connection &connection);

// The number a typed text begins with, as exact decimal text ("12.5abc"
// gives "12.5"); "0" when it begins with no number.
QString leadingDecimal(const QString &text);
// The text as an exact decimal number when it is one and nothing else
// (blanks around it aside); empty otherwise.
QString exactDecimal(const QString &text);

}  // namespace zq::products
