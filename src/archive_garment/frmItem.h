#pragma once
// The garment build's record editor: the one record card
// (archive/frmItem.h) on the garment library, whose editor options make it
// a plain property sheet with references picked from lists. The browser
// opens it modally to add a node under a group, to change the nodes of its
// list one after the other, or to add a copy of one. It keeps the build's
// own names of the card's members.

#include "archive/frmItem.h"
#include "archive_garment/library.h"

namespace zq::garment {

class frmItem : public archive::frmItem {
    Q_OBJECT
public:
    explicit frmItem(archive::Library &library = garmentLibrary(), QWidget *parent = nullptr);

    // Stores the node shown. With `askFirst` the user is asked first. True:
    // the caller may go on; false: stay (cancelled, refused or failed).
    bool SaveRecord(bool askFirst = false) { return SaveCard(askFirst); }
    // Shows the node at CurModifyID; false when it is gone (nothing changes).
    bool LoadCurrentRecord() { return LoadRecord(); }
    void ClearValues() { ClearCard(); }
    void PrepareNewRecord() { NewRecord(); }
};

}  // namespace zq::garment
