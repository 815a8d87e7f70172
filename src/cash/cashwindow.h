#pragma once
// The pieces every cash bill window builds its boxes from.

#include "db/recordset.h"

class QLabel;
class QWidget;

namespace zq::ui { class SuperTextbox; }

namespace zq::cash {

// A captioned box of a type; with a class, a look-up box of that class.
ui::SuperTextbox *cashBox(QWidget *parent, const char *name, const char *caption, int type, int itemClass = 0);
// A hidden stamp ("已审核①", "已作废").
QLabel *cashStamp(QWidget *parent, const char *name, const char *text);
// Sets the box's record by id from a row; a record that has gone (its name
// null) leaves the box empty.
void setCashRecord(ui::SuperTextbox *box, const db::RecordsetPtr &rs, const char *id, const char *number,
                   const char *name);

}  // namespace zq::cash
