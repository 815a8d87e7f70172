/*
 * Builds the import wizard's window and drives its three steps. Choosing a file fills the sheet
 * list, reading the sheet fills FlexSource with its column names, and importing hands the pairing
 * to importBarcodes. The pairing is by position alone: row n of FlexSource feeds row n of
 * FlexDest, so moving a source row changes which column a field is read from. The widgets hold the
 * whole state between steps, and importRows reads it back from them. An Error raised while a file
 * is read or imported ends in a message box, and the window stays open.
 */
#include "frmImpBarCode.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/savescope.h"
#include "importdata.h"
#include "sheet/sheet.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

namespace zq::bcimport {

namespace {

// Kept in the order of the Field enum: the constructor makes one FlexDest row of each, and
// importRows uses that row number as the Field value.
const char *const TargetFields[FieldCount] = {"货号", "颜色", "尺码", "条形码"};

// Makes an empty grid with a check box in column 0 and a name in column 1; addCheckRow fills it
// and checked() reads it back, so all three rely on this column order.
QTableWidget *checkGrid(QWidget *parent, const char *name, const QString &header)
{
    auto *g = new QTableWidget(0, 2, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels({QString(), header});
    g->setColumnWidth(0, 53);
    g->setColumnWidth(1, 147);
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // Both columns and six rows in view: the four target fields, and a
    // sheet's first columns, without scrolling.
    const int scrollBar = g->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The widths repeat the two column widths set above; change them together, or the name column
    // no longer fits without scrolling sideways.
    g->setMinimumWidth(53 + 147 + scrollBar + 2 * g->frameWidth());
    g->setMinimumHeight(g->horizontalHeader()->sizeHint().height() + 6 * g->verticalHeader()->defaultSectionSize() +
                        2 * g->frameWidth());
    return g;
}

// Neither item gets the editable flag, so a name cannot be typed over. That matters because
// importRows takes the text of column 1 as the sheet's column name.
void addCheckRow(QTableWidget *g, const QString &text, bool checked)
{
    const int row = g->rowCount();
    g->insertRow(row);
    auto *check = new QTableWidgetItem;
    check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    check->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    g->setItem(row, 0, check);
    auto *name = new QTableWidgetItem(text);
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    g->setItem(row, 1, name);
}

// The row must exist, since item() gives null beyond the last one. FlexDest keeps its four rows
// for good; for FlexSource the caller compares with rowCount() first.
bool checked(QTableWidget *g, int row) { return g->item(row, 0)->checkState() == Qt::Checked; }

}  // namespace

frmImpBarCode::frmImpBarCode(const QString &connString, int userId, QWidget *parent)
    : QWidget(parent, Qt::Window), m_connString(connString), m_userId(userId)
{
    setObjectName(QStringLiteral("frmImpBarCode"));
    setWindowTitle(QStringLiteral("条形码引入向导"));
    auto *grid = new QGridLayout(this);
    txtExcelFile = new QLineEdit(this);
    txtExcelFile->setObjectName(QStringLiteral("txtExcelFile"));
    txtExcelFile->setReadOnly(true);
    cmdOpen = new QPushButton(QStringLiteral("…"), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdOpen->setToolTip(QStringLiteral("打开Excel文件"));
    cmbSheet = new QComboBox(this);
    cmbSheet->setObjectName(QStringLiteral("cmbSheet"));
    // A sheet name can be typed as well as picked, so the later steps read currentText() and not
    // an index.
    cmbSheet->setEditable(true);
    xpcmdbutton2 = new QPushButton(QStringLiteral("下一步>>>"), this);
    xpcmdbutton2->setObjectName(QStringLiteral("xpcmdbutton2"));
    FlexDest = checkGrid(this, "FlexDest", QStringLiteral("字段名称"));
    FlexSource = checkGrid(this, "FlexSource", QStringLiteral("字段名"));
    cmdUp = new QPushButton(QStringLiteral("↑"), this);
    cmdUp->setObjectName(QStringLiteral("cmdUp"));
    cmdDown = new QPushButton(QStringLiteral("↓"), this);
    cmdDown->setObjectName(QStringLiteral("cmdDown"));
    cmdImport = new QPushButton(QStringLiteral("开始引入(&S)"), this);
    cmdImport->setObjectName(QStringLiteral("cmdImport"));
    auto counter = [this](const char *name) {
        auto *l = new QLabel(QStringLiteral("0"), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
        return l;
    };
    lblSum = counter("lblSum");
    lblComplete = counter("lblComplete");
    lblUnComplete = counter("lblUnComplete");

    grid->addWidget(new QLabel(QStringLiteral("第一步："), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Excel源文件："), this), 1, 0);
    grid->addWidget(txtExcelFile, 1, 1, 1, 3);
    grid->addWidget(cmdOpen, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("导入工作表："), this), 2, 0);
    grid->addWidget(cmbSheet, 2, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("第二步："), this), 3, 0);
    grid->addWidget(xpcmdbutton2, 3, 1);
    // Each grid spans layout rows 4 and 5, which puts cmdUp and cmdDown one above the other beside
    // them.
    grid->addWidget(FlexDest, 4, 0, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Excel文件字段："), this), 3, 2);
    grid->addWidget(FlexSource, 4, 2, 2, 2);
    grid->addWidget(cmdUp, 4, 4);
    grid->addWidget(cmdDown, 5, 4);
    grid->addWidget(new QLabel(QStringLiteral("第三步："), this), 6, 0);
    grid->addWidget(cmdImport, 6, 1);
    auto *counts = new QHBoxLayout;
    counts->addWidget(new QLabel(QStringLiteral("总记录数："), this));
    counts->addWidget(lblSum);
    counts->addWidget(new QLabel(QStringLiteral("已完成："), this));
    counts->addWidget(lblComplete);
    counts->addWidget(new QLabel(QStringLiteral("未完成："), this));
    counts->addWidget(lblUnComplete);
    grid->addLayout(counts, 7, 0, 1, 5);

    for (const char *f : TargetFields) addCheckRow(FlexDest, QString::fromUtf8(f), true);

    connect(cmdOpen, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("打开Excel文件"), QString(),
                                                          QStringLiteral("电子表格 (*.xlsx *.xls *.csv *.txt)"));
        // Cancelling the dialog gives an empty path, and then the file chosen before stays.
        if (!path.isEmpty()) openFile(path);
    });
    connect(xpcmdbutton2, &QPushButton::clicked, this, &frmImpBarCode::readColumns);
    connect(cmdUp, &QPushButton::clicked, this, [this] { moveSource(-1); });
    connect(cmdDown, &QPushButton::clicked, this, [this] { moveSource(1); });
    connect(cmdImport, &QPushButton::clicked, this, &frmImpBarCode::importRows);
    // Highlights the target field that the current source row feeds. Source rows from the fifth on
    // have no partner, and the row is -1 when the grid is emptied; both leave FlexDest as it is.
    connect(FlexSource, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && row < FlexDest->rowCount()) FlexDest->selectRow(row);
    });
}

// The path is shown and the old sheet list cleared before the file is read, so a file that cannot
// be read leaves its path in the box and an empty list.
void frmImpBarCode::openFile(const QString &path)
{
    try {
        txtExcelFile->setText(path);
        cmbSheet->clear();
        cmbSheet->addItems(sheet::sheetNames(path));
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmImpBarCode::readColumns()
{
    if (cmbSheet->currentText().isEmpty()) {
        ui::MsgBox(QStringLiteral("请选择工作表！"), ui::mb::Exclamation);
        cmbSheet->setFocus();
        return;
    }
    const QString path = txtExcelFile->text();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        ui::MsgBox(QStringLiteral("请选择引入文件！"), ui::mb::Information);
        return;
    }
    try {
        // Read before the grid is emptied: if this raises, the columns listed earlier stay.
        const sheet::Sheet s = sheet::readSheet(path, cmbSheet->currentText());
        FlexSource->setRowCount(0);
        // Columns come in sheet order and checked, so the first four are paired with the four
        // target fields until the user moves them.
        for (const QString &c : s.columns) addCheckRow(FlexSource, c, true);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Swaps the current source row with its neighbour, name and check mark together. With row 2
// current and step -1, its column moves to row 1 and now feeds 颜色, while the column from row 1
// feeds 尺码.
void frmImpBarCode::moveSource(int step)
{
    const int row = FlexSource->currentRow();
    const int other = row + step;
    // Nothing happens without a current row, at the top going up, or at the bottom going down.
    if (row < 0 || other < 0 || other >= FlexSource->rowCount()) return;
    for (int col = 0; col < 2; ++col) {
        // takeItem releases the item from the table without deleting it. Both must be taken out
        // first, because setItem deletes the item it replaces and refuses one that still belongs
        // to a table.
        QTableWidgetItem *a = FlexSource->takeItem(row, col);
        QTableWidgetItem *b = FlexSource->takeItem(other, col);
        FlexSource->setItem(row, col, b);
        FlexSource->setItem(other, col, a);
    }
    // The current cell follows the moved column, so pressing the button again carries it further,
    // and the highlight in FlexDest moves along.
    FlexSource->setCurrentCell(other, 1);
    FlexSource->scrollToItem(FlexSource->item(other, 1));
}

// Gives false when the user declines, when a checked field has no checked column beside it, and
// when reading or importing raises an Error.
bool frmImpBarCode::importRows()
{
    if (txtExcelFile->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("请选择导入文件！"), ui::mb::Exclamation);
        return false;
    }
    if (ui::MsgBox(QStringLiteral("您是否真的要从文件引入条形码？"), ui::mb::Question | ui::mb::YesNo) != ui::mb::Yes)
        return false;
    ui::WaitCursor wait;
    lblComplete->setText(QStringLiteral("0"));
    FieldMap map;
    for (int f = 0; f < FieldCount; ++f) {
        map.read[f] = checked(FlexDest, f);
        if (!map.read[f]) continue;
        // A checked target needs a checked source in the same row. With only two columns listed,
        // 尺码 (f = 2) finds no row and the message names row 3, counted from 1.
        if (f >= FlexSource->rowCount() || !checked(FlexSource, f)) {
            ui::MsgBox(QStringLiteral("第“%1”行必须选择引入！").arg(f + 1), ui::mb::Information);
            if (f < FlexSource->rowCount()) FlexSource->selectRow(f);
            return false;
        }
        map.column[f] = FlexSource->item(f, 1)->text();
    }
    // importBarcodes looks up the columns of 货号 and 条形码 even when they are not marked as read, so
    // an unchecked one still takes its name from the source row beside it.
    for (int f : {ProductNo, BarCode})
        if (map.column[f].isEmpty() && f < FlexSource->rowCount()) map.column[f] = FlexSource->item(f, 1)->text();
    try {
        // The sheet is read afresh, not kept from readColumns. The names in the map are looked up
        // in what the file holds now, and a column that has since gone is refused by
        // importBarcodes.
        const sheet::Sheet s = sheet::readSheet(txtExcelFile->text(), cmbSheet->currentText());
        // Until the import returns, each row counts as not done. If it is refused, the labels stay
        // that way: for 120 rows, 120 in total, 0 done and 120 not done.
        lblSum->setText(QString::number(s.rows.size()));
        lblUnComplete->setText(QString::number(s.rows.size()));
        int passedOver = 0;
        int done = 0;
        {
            // A server out of reach is told as the barcodes not imported.
            const db::SaveScope importing(db::SaveAction::Import, QStringLiteral("条形码"));
            done = importBarcodes(m_connString, m_userId, s, map, &passedOver) + passedOver;
        }
        lblComplete->setText(QString::number(done));
        lblUnComplete->setText(QString::number(s.rows.size() - done));
        // Says how many went in; rows passed over are a warning.
        const QString imported = QStringLiteral("引入成功，共引入%1个条形码！").arg(done - passedOver);
        if (passedOver == 0) ui::MsgBox(imported, ui::mb::Information);
        else ui::MsgBox(imported + QStringLiteral("\n条形码为空的%1行未引入。").arg(passedOver), ui::mb::Exclamation);
        return true;
    } catch (const Error &e) {
        // The import is one transaction: after any refusal nothing is in. A
        // failure of the link says so in its own words, and a commit whose
        // answer was lost and could not be looked up claims neither.
        const bool told = e.description().startsWith(QStringLiteral("未引入：")) || db::isUndecidedSave(e);
        // Other errors, such as the list of bad rows from importBarcodes, get the added sentence
        // that no barcode was imported.
        ui::MsgBox(told ? e.description() : e.description() + QStringLiteral("\n\n没有引入任何条形码。"),
                   ui::mb::Information);
        return false;
    }
}

}  // namespace zq::bcimport
