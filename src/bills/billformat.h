#pragma once
// Bill list layouts (ICBillFormat): one row a column of the list of a kind,
// in the detail layout (category 0, one row a bill line) or the main layout
// (category 1, one row a bill).

#include <QList>
#include <QString>
#include <QStringList>

namespace zq::bills {

struct ListColumnFormat {
    int index = 0;
    QString name;            // caption
    QString key;             // the list field it shows
    int align = 1;           // 1 left, 4 centred, 7 right
    int width = 0;           // twips
    bool hidden = false;
    QString systemCaption;
};

inline int layoutCategory(bool detail) { return detail ? 0 : 1; }

// The columns of a layout in their order; `withKeyRows` false leaves out the
// rows of FInterID and FID, which the layout dialog neither shows nor writes.
QList<ListColumnFormat> readListLayout(const QString &connString, int kind, bool detail, bool withKeyRows = true);
// Replaces the layout's columns (bar FInterID and FID) with `columns`,
// numbered 1 to n in their order, in one transaction.
void saveListLayout(const QString &connString, int kind, bool detail, const QList<ListColumnFormat> &columns);
// The list's columns now stand in the order of `keys`: each takes its
// position (0 upward) in this layout, in one transaction.
void saveColumnOrder(const QString &connString, int kind, bool detail, const QStringList &keys);
void saveColumnWidth(const QString &connString, int kind, bool detail, const QString &key, int width);

}  // namespace zq::bills
