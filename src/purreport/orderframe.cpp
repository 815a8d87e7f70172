/*
 * Supplies the building blocks that order windows and their criteria dialogs are put together
 * from: input boxes, the starting grid columns, cell texts taken from a recordset, label texts and
 * the dialog layout. The functions keep no state; they work on the grid, record or dialog handed
 * to them. A dialog creates its boxes with orderBox first and passes them to setUpOrderDialog,
 * which hands back the widgets the caller has to store and connect.
 */
#include "purreport/orderframe.h"

#include "common/sizematrix.h"
#include "core/currency.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "outside/conditionbuilder.h"
#include "purreport/module.h"
#include "purreport/rporder.h"
#include "reportframe/criteriadialog.h"
#include "reportframe/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "ui/toolband.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zq::purreport::Internal {

ui::SuperTextbox *orderBox(QWidget *parent, const char *name, const char *caption, int type)
{
    auto *b = new ui::SuperTextbox(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setDataType(type);
    if (type == ui::SuperTextbox::DateType) b->setToolTipText(orderDateTip);
    return b;
}

// The result is text with two decimals, so 12.5 becomes "12.50".
QString orderPrice(const db::Field &f) { return vb::Format(f.Value(), QStringLiteral("0.00")); }

// captions must hold at least four entries, since the loop indexes 0 to 3 without checking the
// length.
void initOrderGrid(ui::FlexGrid &g, const QStringList &captions)
{
    g.setRows(1);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.setCols(4);
    const char *const keys[] = {"FNumber", "FName", "FProductNo", "FColor"};
    for (int c = 0; c < 4; ++c) {
        g.setColKey(c, QString::fromLatin1(keys[c]));
        g.setTextMatrix(0, c, captions[c]);
        g.setColAlignment(c, ui::FlexGrid::AlignLeftCenter);
    }
    // Has to follow the loop, which left-aligns column 3 along with the others.
    g.setColAlignment(3, ui::FlexGrid::AlignCenterCenter);
    g.setCellAlignment(0, 0, 0, 3, ui::FlexGrid::AlignCenterCenter);
    g.setRowHeight(0, 400);
    g.setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    g.setSelectionMode(ui::FlexGrid::SelectionByRow);
}

std::vector<std::pair<const char *, QString>> orderProductCells(db::Recordset &r, bool withColor)
{
    std::vector<std::pair<const char *, QString>> cells{{"FNumber", r["FNumber"].toString()},
                                                        {"FName", r["FName"].toString()},
                                                        {"FProductNo", r["FProductNo"].toString()}};
    // Without colour the FColor pair is left out altogether rather than added with an empty text.
    if (withColor) cells.emplace_back("FColor", r["FColor"].toString());
    return cells;
}

void hideOrderCostColumns(ui::FlexGrid &g, bool hide, std::initializer_list<const char *> keys)
{
    // Nothing is shown again here: a column hidden by an earlier call stays hidden when hide is
    // false.
    if (!hide) return;
    for (const char *key : keys) {
        const int col = g.ColIndex(QString::fromLatin1(key));
        // A key that has no column in the grid is skipped, so callers may name columns that are
        // not built yet.
        if (col >= 0) g.setColHidden(col, true);
    }
}

QString orderDateRange(const char *prefix, const OrderCriteria &c)
{
    return reportframe::rangeText(QString::fromUtf8(prefix), c.FromDate, c.ToDate);
}

QString orderSupplierText(const char *prefix, const QString &name)
{
    return QString::fromUtf8(prefix) + (name.isEmpty() ? orderAll : name);
}

OrderDialogParts setUpOrderDialog(QDialog *dialog, const OrderDialogOptions &o, std::initializer_list<QWidget *> boxes)
{
    // tabs and filter stay null unless withCondition is set; ok and exit are filled in either
    // case.
    OrderDialogParts parts;
    auto *frame = new QGroupBox;
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *column = new QVBoxLayout(frame);
    for (QWidget *box : boxes) column->addWidget(box);
    auto *content = new QVBoxLayout;
    if (o.withCondition) {
        // The stretch takes up the spare height of the tab page, which keeps the boxes together at
        // the top.
        column->addStretch();
        parts.tabs = new QTabWidget(dialog);
        parts.tabs->setObjectName(QStringLiteral("SSTab1"));
        auto *basic = new QWidget;
        (new QVBoxLayout(basic))->addWidget(frame);
        parts.tabs->addTab(basic, QStringLiteral("基本条件(&A)"));
        parts.filter = reportframe::newConditionBuilder(dialog, "Filter");
        parts.tabs->addTab(parts.filter, QStringLiteral("高级条件(&B)"));
        content->addWidget(parts.tabs);
    } else {
        content->addWidget(frame);
    }
    const reportframe::CriteriaButtons b = reportframe::setUpCriteriaDialog(
        dialog, QString::fromLatin1(o.name), QString::fromUtf8(o.caption), content);
    parts.ok = b.ok;
    parts.exit = b.exit;
    return parts;
}

}  // namespace zq::purreport::Internal
