#pragma once
// Short codes for look-up at the keyboard, and the check digits of in-store
// product codes.
//
// A short code is built character by character: a Chinese character gives
// its pinyin initial (or the first key of its wubi code), any other
// character stays as it is (letters keep their case, digits and punctuation
// stay), and blanks disappear. "中国 A-1" gives "ZGA-1" and "KLA-1".

#include <QString>

namespace zq::archive {

enum class ShortCodeKind { Pinyin, Wubi };

struct ShortCodes {
    QString pinyin;  // FQuickNum
    QString wubi;    // FQuickNum_Wb
};

// Both codes of a text in one pass.
ShortCodes shortCodes(const QString &text);
QString shortCode(const QString &name, ShortCodeKind kind);

// The record store's form: the pinyin code, and the wubi code through `wubi`.
QString GetQuickNum(const QString &source, QString &wubi);

// True for a user-defined column that takes part in the short code of a
// product: its name begins with "FSelf_" and does not end with "no"
// (neither compared with case).
bool isShortCodeUserField(const QString &fieldName);

// The GS1 check digit (weights 3 and 1 from the right) of a run of digits.
int gs1CheckDigit(QStringView digits);

// `digits` followed by the check digit of its first 12 (EAN-13) or 7
// (EAN-8) characters. A shorter text, or one that is not a number, gives
// "". A text that reads as a number but has a sign, point or blank among
// the characters used raises zq::Error 13 (callers pass digits only).
QString AddEan13CheckDigit(const QString &digits);
QString AddEan8CheckDigit(const QString &digits);

// The same digit for the in-store codes and the label list, which store or
// show what they get: any text whose first `bodyLength` characters are not
// all digits, or that is not a number as a whole, gives "" and never raises.
QString eanWithCheckDigit(const QString &text, int bodyLength);

}  // namespace zq::archive
