#pragma once
// The archive classes and the field list of a class as the definitions
// window and the field dialog read and change them. Every routine works on
// the caller's connection, so a caller's transaction holds them together.

#include <QString>
#include <optional>
#include <vector>

namespace zq::db { class Connection; }

namespace zq::archive {

struct ClassEntry {
    int id = 0;          // FItemClassID
    QString number;      // FNumber, the order of class lists
    QString name;
    QString table;       // FTableName as stored
    bool system = false;
};

// Every class, in FNumber order.
std::vector<ClassEntry> readClasses(db::Connection &connection);
std::optional<ClassEntry> classNamed(db::Connection &connection, const QString &name);
std::optional<ClassEntry> classById(db::Connection &connection, int itemClassId);

// One shown field of a class (FVisibleForView = 1) as the definitions grid
// holds it.
struct FieldLayoutRow {
    int interId = 0;
    QString caption;        // FFieldDesc
    QString fieldName;
    bool visible = true;    // FVisibleForUse
    int colWidth = 0;       // twips
    QString defaultValue;   // empty for Null
    QString selectText;     // choices separated by "|"
    bool system = false;
};

// The shown fields of a class in display order (FFieldID).
std::vector<FieldLayoutRow> readFieldLayout(db::Connection &connection, int itemClassId);
// Stores the rows in the order given: FFieldID 1, 2, 3 …, visibility,
// width, default value and choices. Rows of other classes are not touched.
void saveFieldLayout(db::Connection &connection, int itemClassId, const std::vector<FieldLayoutRow> &rows);
// FFieldID of one field of the class.
void setFieldPosition(db::Connection &connection, int itemClassId, int interId, int position);

// The two flags of a field that its dialog changes; both false when the
// row is missing or Null.
struct FieldFlags {
    bool mustInputForCheck = false;   // must be filled when an outgoing bill is verified
    bool showInReport = false;
};
FieldFlags readFieldFlags(db::Connection &connection, int interId);
void writeFieldFlags(db::Connection &connection, int interId, const FieldFlags &flags);

// True when another field of the class (not `exceptInterId`) has the caption.
bool captionTaken(db::Connection &connection, int itemClassId, const QString &caption, int exceptInterId);
// New caption and flags of an existing field; its column stays as it is.
// A caption another field of its class has raises "项目名称不允许重复！".
void updateFieldCaption(db::Connection &connection, int interId, const QString &caption, const FieldFlags &flags);

}  // namespace zq::archive
