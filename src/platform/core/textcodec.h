#pragma once
// The Chinese code page of printers, displays and text widths (GBK, with
// GB18030 for characters GBK lacks).

#include <QByteArray>
#include <QString>

#include <optional>

namespace zq::text {

// Encodes to GB18030 (a superset of GBK: every GBK character keeps its bytes).
QByteArray toGbk(const QString &s);
QString fromGbk(const QByteArray &bytes);
// A file's text as a clerk's PC writes it: UTF-8 (a byte-order mark
// dropped) where the bytes are UTF-8, else GB18030; nullopt when they are
// neither, so no word is read garbled.
std::optional<QString> fromUtf8ElseGbk(const QByteArray &bytes);
// Width of a text as the store's printers and fixed-width fields count it:
// one byte per ASCII character, two per Chinese character.
int gbkLength(const QString &s);

}  // namespace zq::text
