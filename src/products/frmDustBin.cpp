/*
 * Lists the products marked as deleted and lets the user put chosen ones back or purge those no
 * longer used. The constructor sets up the tool band and the grid, then Fill reads the rows.
 * onTool runs the action of a button and calls Fill again after a change, so the grid follows the
 * database. rowIds stands between the two, turning grid rows into the product ids that the
 * catalogue functions take.
 */
#include "products/frmDustBin.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "products/catalog.h"
#include "products/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/twips.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QVBoxLayout>

namespace zq::products {

namespace {

// Both SaveGridWidths and SetGridFormat get this key, so the widths kept after a resize belong to
// the same grid that is formatted on opening.
const QString BinKey = QStringLiteral("frmDustBin");

struct BinColumn {
    const char *key, *header;
};
// The order here is the column order. Each key is also the field name Fill reads by, so a new
// entry needs its field in that select as well. FItemID has no heading because its column is
// hidden.
const BinColumn BinColumns[] = {{"FNumber", "代码"},        {"FName", "品名"}, {"FProductNo", "货号"},
                                {"FRetailPrice_1", "零售价"}, {"FUnit", "单位"}, {"FItemID", ""}};

}  // namespace

frmDustBin::frmDustBin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDustBin"));
    setWindowTitle(QStringLiteral("已删除的商品档案"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(ui::twipsToPixels(30), 0, ui::twipsToPixels(30), ui::twipsToPixels(30));
    actBar = new ui::ToolBands(this);
    actBar->addBand(QStringLiteral("tools"), ui::BandKind::ToolBar);
    actBar->addTool(QStringLiteral("tools"), QStringLiteral("reuse"), QStringLiteral("还原"));
    actBar->addTool(QStringLiteral("tools"), QStringLiteral("clear"), QStringLiteral("清理不再使用的档案"))
        .setToolTip(QStringLiteral("清除没有再发生过的档案"));
    actBar->addTool(QStringLiteral("tools"), QStringLiteral("exit"), QStringLiteral("关闭"));
    connect(actBar, &ui::ToolBands::ToolClick, this, &frmDustBin::onTool);
    Flex = new ui::FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    Flex->setEditable(ui::FlexGrid::EditNone);
    Flex->setSelectionMode(ui::FlexGrid::SelectionListBox);
    Flex->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    box->addWidget(Flex, 1);
    resize(640, 420);
    // The error is caught inside the slot because Qt does not support exceptions that leave a
    // slot.
    connect(Flex, &ui::FlexGrid::AfterUserResize, this, [this](int, int) {
        try {
            productLibrary().SaveGridWidths(Flex, BinKey);
        } catch (const Error &e) {
            ui::MsgBox(e.description(), ui::mb::Information);
        }
    });

    ui::WaitCursor busy;
    try {
        Flex->setCols(int(std::size(BinColumns)));
        Flex->setRows(1);
        Flex->setFixedRows(1);
        Flex->setFixedCols(0);
        for (int c = 0; c < Flex->Cols(); ++c) {
            Flex->setColKey(c, QLatin1String(BinColumns[c].key));
            Flex->setTextMatrix(0, c, QString::fromUtf8(BinColumns[c].header));
            Flex->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
            Flex->setColAlignment(c, ui::FlexGrid::AlignLeftCenter);
        }
        productLibrary().SetGridFormat(Flex, BinKey);
        // Hidden after the format is applied, so the id column ends up hidden whatever the format
        // sets; rowIds still reads it.
        Flex->setColHidden(Flex->ColIndex(QStringLiteral("FItemID")), true);
    } catch (const Error &e) {
        busy.restore();
        ui::MsgBox(e.description(), ui::mb::Information);
    }
    Fill();
}

void frmDustBin::Fill()
{
    // One row left means the heading alone, so a refill does not append to the old list. If the
    // read fails, the rows fetched so far stay.
    Flex->setRows(1);
    try {
        db::Connection cn(GetConnString());
        auto rs = cn.OpenRecordset(QStringLiteral("select FItemID, FProductNo, FUnit, FNumber, FName, FRetailPrice_1 "
                                                  "from t_ICItem where FDel = 1 order by FProductNo"));
        for (; !rs->Eof(); rs->MoveNext()) {
            const int r = Flex->Rows();
            Flex->setRows(r + 1);
            for (int c = 0; c < Flex->Cols(); ++c) Flex->setTextMatrix(r, c, rs->Fields(Flex->ColKey(c)).toString());
        }
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

QList<int> frmDustBin::rowIds(bool selectedOnly) const
{
    QList<int> ids;
    const int c = Flex->ColIndex(QStringLiteral("FItemID"));
    if (selectedOnly) {
        for (int i = 0; i < Flex->SelectedRows(); ++i) ids << int(vb::Val(Flex->TextMatrix(Flex->SelectedRow(i), c)));
    } else {
        for (int r = 1; r < Flex->Rows(); ++r) ids << int(vb::Val(Flex->TextMatrix(r, c)));
    }
    // Val gives 0 for text without a number, and 0 is no product id here: cells 12, empty and 7
    // yield 12 and 7.
    ids.removeAll(0);
    return ids;
}

void frmDustBin::onTool(const QString &key)
{
    try {
        if (key == QLatin1String("reuse")) {
            CheckRight(QStringLiteral("B42"));
            // Declared inside the try block, so it is gone before the handler below shows its
            // message.
            ui::WaitCursor busy;
            db::Connection cn(GetConnString());
            restoreProducts(cn, rowIds(true));
            Fill();
        } else if (key == QLatin1String("clear")) {
            CheckRight(QStringLiteral("B43"));
            ui::WaitCursor busy;
            db::Connection cn(GetConnString());
            // The whole list goes in, whatever is selected; purgeUnusedProducts picks the ones to
            // delete.
            purgeUnusedProducts(cn, rowIds(false));
            Fill();
        } else if (key == QLatin1String("exit")) {
            close();
        }
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

}  // namespace zq::products
