/*
 * Finds today's sales of the current user by their exact amount and prints the chosen one again.
 * init supplies the store and the print settings first; SearchReceipts fills the grid and
 * PrintReceipt takes the sale's id from the grid's hidden last column. Enter drives the whole flow
 * through the event filter: in the amount box it searches, in the grid it prints.
 */
#include "pos/frmPrintHis.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "pos/PrintList.h"
#include "pos/module.h"
#include "ui/flexgrid.h"
#include "ui/button.h"
#include "ui/msgbox.h"
#include "ui/twips.h"
#include "vb/vb.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::pos {

frmPrintHis::frmPrintHis(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintHis"));
    setWindowTitle(QStringLiteral("重复打印"));
    auto *layout = new QVBoxLayout(this);
    auto *amountRow = new QHBoxLayout;
    amountRow->addWidget(new QLabel(QStringLiteral("应收金额："), this));
    txtAmount = new QLineEdit(this);
    txtAmount->setObjectName(QStringLiteral("txtAmount"));
    amountRow->addWidget(txtAmount);
    layout->addLayout(amountRow);
    Flex = new ui::FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    Flex->setCols(4);
    Flex->setRows(1);
    Flex->setFixedRows(1);
    Flex->setFixedCols(0);
    const char *const headers[] = {"开单时间", "应收金额", "单号", "FInterID"};
    for (int c = 0; c < 4; ++c) {
        Flex->setTextMatrix(0, c, QString::fromUtf8(headers[c]));
        Flex->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
    }
    // This column carries FInterID, which PrintReceipt needs and the cashier does not.
    Flex->setColHidden(3, true);
    Flex->setEditable(ui::FlexGrid::EditNone);
    layout->addWidget(Flex);
    auto *print = ui::namedButton(this, "cmdPrint", "打印(&P)");
    auto *exit = ui::namedButton(this, "cmdExit", "取消(&C)");
    layout->addLayout(ui::buttonRow({print, exit}));
    connect(print, &QPushButton::clicked, this, &frmPrintHis::PrintReceipt);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    txtAmount->installEventFilter(this);
    Flex->installEventFilter(this);
}

// Needed before a search as well as before printing: the store id is part of the search condition,
// and stays 0 without this call.
void frmPrintHis::init(int StockID, int PrintStyle, const QString &PrintFmt)
{
    m_stockId = StockID;
    m_printStyle = PrintStyle;
    m_printFmt = PrintFmt;
}

// The user, today's date, the store and the amount must all match. The newest sale comes first,
// and the higher id wins between equal times.
void frmPrintHis::SearchReceipts()
{
    try {
        db::Connection cn(GetConnString());
        auto rs = cn.OpenRecordset(QStringLiteral("select FInterID, FSysTime, FBillNo, FSumAmount from ICStockBill "
                                                  "where FTranType = 99 and FBillerID = ? and FDate = ? and FSumAmount = ? "
                                                  "and FOutStockID = ? order by FSysTime desc, FInterID desc"),
                                   {GetUserID(), QDate::currentDate(), leadingNumber(txtAmount->text()).toVariant(), m_stockId});
        // Going back to one row drops the hits of the previous search and keeps the header.
        Flex->setRows(1);
        for (; !rs->Eof(); rs->MoveNext()) {
            // The old row count is the index of the new row: with only the header it is 1, so the
            // first hit lands in row 1.
            const int r = Flex->Rows();
            Flex->setRows(r + 1);
            Flex->setTextMatrix(r, 0, rs->value(1).toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            Flex->setTextMatrix(r, 1, vb::Format(rs->value(3), QStringLiteral("#,0.00")));
            Flex->setTextMatrix(r, 2, rs->value(2).toString());
            Flex->setTextMatrix(r, 3, rs->value(0).toString());
        }
        // Times and bill numbers are read whole: the columns fit them, and
        // the window the columns.
        Flex->AutoSize(0, 2);
        // Column widths are in twips, so their sum is converted before the frame and a margin of
        // 24 pixels are added. The grid's minimum width is only ever raised here, so a later
        // search with narrower rows does not shrink it.
        int twips = 0;
        for (int c = 0; c < 3; ++c) twips += Flex->ColWidth(c);
        const int wanted = ui::twipsToPixels(twips) + Flex->frameWidth() * 2 + 24;
        if (Flex->width() < wanted) {
            Flex->setMinimumWidth(wanted);
            adjustSize();
        }
        // With a hit, the newest sale is selected and takes the focus, so a second Enter prints
        // it. Without one, the focus is not moved.
        if (Flex->Rows() > 1) {
            Flex->Select(1, 1);
            Flex->setFocus();
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmPrintHis::PrintReceipt()
{
    try {
        const int r = Flex->Row();
        // Row 0 is the header, so only a row below it yields an id; otherwise the id is 0.
        const int interId = r > 0 && r < Flex->Rows() ? Flex->TextMatrix(r, 3).toInt() : 0;
        PrintList printer(GetConnString());
        printer.PrintData(interId, m_stockId, true, false, m_printStyle, m_printFmt, false);
        // Reached only when PrintData throws no Error; after one, the window stays open for
        // another try.
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

bool frmPrintHis::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtAmount) SearchReceipts();
            else PrintReceipt();
            // Returning true ends the key here, so the dialog does not also press a default button
            // with it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zq::pos
