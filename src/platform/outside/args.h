#pragma once
// Reading the loosely typed arguments that callers hand to components by
// member name: objects inside QVariants, text-or-label titles, tables of texts.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QObject;

namespace zq::ui {
class FlexGrid;
}

namespace zq::outside {

// The object a QVariant carries (any QObject-derived pointer), or nullptr.
QObject *objectOf(const QVariant &v);
// The grid an argument names: the grid itself, or a control that holds one.
ui::FlexGrid *gridOf(const QVariant &v);
// A text, or the caption of a label-like object (its "text" or "Caption").
QString textOf(const QVariant &v);
// Rows of texts from a table argument: a list of lists is rows of cells, a
// flat list is one row, a single text is one cell. Null gives no rows.
QList<QStringList> textTableOf(const QVariant &v);

}  // namespace zq::outside
