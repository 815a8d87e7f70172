#include "archive_garment/frmItem.h"

namespace zq::garment {

// The range starts on its first node unless the opener says otherwise.
frmItem::frmItem(archive::Library &library, QWidget *parent) : archive::frmItem(library, parent)
{
    CurModifyID = 0;
}

}  // namespace zq::garment
