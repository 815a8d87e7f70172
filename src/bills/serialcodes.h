#pragma once
// In-store barcodes: "2", the serial filled with zeros to 11 (EAN-13) or 6
// (EAN-8) digits, and the check digit. Serials come from counter row 200,
// one atomic take inside the transaction that stores the code.

#include <QString>

namespace zq::db { class Connection; }

namespace zq::bills {

// The code length setting ("BarCodeType": 0 or missing EAN-13, any other
// number EAN-8); true for 8-digit codes. A value that is no number raises.
bool ReadUseEan8(const QString &connString);

// The code of one serial. A serial the 8-digit layout has no room for
// (1000000 and up) is refused: the code would lose its leading "2".
QString MakeSerialBarCode(int serial, bool useEan8);

// Takes `count` consecutive serials on `cn` (in its transaction, when one is
// open) and returns the first.
int TakeBarCodeSerials(db::Connection &cn, int count = 1);

// One serial taken and made into a code, for the callers that store one
// code at a time.
QString TakeSerialBarCode(db::Connection &cn, bool useEan8);

}  // namespace zq::bills
