#pragma once
// Readable failures for text values: GoogleTest prints a QString as text.

#include <QString>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
