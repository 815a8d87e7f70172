#pragma once
// Saved layouts of report grids: column widths, visibility and alignment in
// t_BillFormat, cell font and row height in t_PrintFormat, both under a
// format key chosen by the window that owns the grid (usually its name).

#include <QObject>
#include <QString>

namespace zq::ui { class FlexGrid; }

namespace zq::pageset {

class FormatGrid : public QObject {
    Q_OBJECT
public:
    explicit FormatGrid(QObject *parent = nullptr) : QObject(parent) {}

    // Applies the saved widths only; every column starts at 1000 twips and
    // shown. Failures are shown in an information box, never thrown.
    Q_INVOKABLE void ReadWidth(QObject *flex, const QString &New_CnStr, const QString &New_BillName);
    // Saves the grid's column widths under the key. With New_DoUpdate the
    // widths of the key's existing rows are updated (nothing is inserted);
    // without it the key's rows are replaced by one row per grid column.
    Q_INVOKABLE void WriteWidth(QObject *flex, const QString &New_CnStr, const QString &New_BillName,
                                bool New_DoUpdate);
    // Applies the saved layout (unless OnlyFont) and the saved cell font and
    // minimum row height.
    Q_INVOKABLE void SetFlexFormat(QObject *flex, const QString &New_CnStr, const QString &cBillName,
                                   bool OnlyFont = false);
    // The outside grid-format component's name for the full apply.
    Q_INVOKABLE void SetFormatWithoutHeader(QObject *flex, const QString &New_CnStr, const QString &cBillName);

    // The alignment a saved column gets: money and rates right, quantities
    // and units centred, else what was stored.
    static int alignmentFor(const QString &colKey, int storedAlign);
};

// Registers ZqIkpnu_Pageset.FormatGrid (also serving XqdFmtGrid.FormatGrid).
void registerFormatGrid();

}  // namespace zq::pageset
