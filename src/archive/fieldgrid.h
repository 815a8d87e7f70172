#pragma once
// The record editor's field grid as the data layer reads it: one row per
// column of the class table in display order, the code first and the name
// second.

#include <QString>
#include <vector>

namespace zq::ui { class FlexGrid; }

namespace zq::archive {

struct FieldRow {
    QString text;        // what the user sees (column 1)
    QString fieldName;   // class-table column (column 2, key "FieldName")
    QString dataType;    // FDataType of the field (key "DataType")
    QString value;       // the value to store (key "Value"): text, or the id of a referred record
};

struct FieldGrid {
    std::vector<FieldRow> rows;   // rows[0] the code, rows[1] the name

    // Grid rows 1 to the last of the editor's grid (row 0 is its header).
    static FieldGrid fromFlexGrid(const ui::FlexGrid &flex);

    QString code() const { return rows.size() > 0 ? rows[0].text.trimmed() : QString(); }
    QString name() const { return rows.size() > 1 ? rows[1].text.trimmed() : QString(); }
};

}  // namespace zq::archive
