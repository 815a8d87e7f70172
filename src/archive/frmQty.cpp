#include "archive/frmQty.h"

#include "archive/browserstate.h"
#include "db/recordset.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "vb/vb.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace zq::archive {

namespace {
const char *const Columns[] = {"FNumber", "FName", "FModel", "FExchange", "FStockQty"};
const char *const Captions[] = {"商品代码", "商品名称", "规格型号", "每件数量", "库存数量"};
constexpr int QtyCol = 5;
}  // namespace

frmQty::frmQty(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("录入数量"));
    auto *layout = new QVBoxLayout(this);
    Flex = new ui::FlexGrid(this);
    Flex->setRows(1);
    Flex->setCols(6);
    Flex->setFixedRows(1);
    Flex->setFixedCols(0);
    for (int c = 0; c < 5; ++c) {
        Flex->setColKey(c, QLatin1String(Columns[c]));
        Flex->setTextMatrix(0, c, QString::fromUtf8(Captions[c]));
    }
    Flex->setColKey(QtyCol, QStringLiteral("FQty"));
    Flex->setTextMatrix(0, QtyCol, QStringLiteral("数量"));
    Flex->setEditable(ui::FlexGrid::EditKeyboardMouse);
    connect(Flex, &ui::FlexGrid::BeforeEdit, this, [](int, int col, bool &cancel) { cancel = col != QtyCol; });
    layout->addWidget(Flex);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &frmQty::cmdOK_Click);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void frmQty::setRs(db::Recordset *rs)
{
    Flex->setRows(1);
    if (!rs) return;
    for (; !rs->Eof(); rs->MoveNext()) {
        const int row = Flex->Rows();
        Flex->setRows(row + 1);
        for (int c = 0; c < 5; ++c) Flex->setTextMatrix(row, c, rs->value(QLatin1String(Columns[c])).toString());
    }
}

void frmQty::setQuantity(int index, const QString &text) { Flex->setTextMatrix(index + 1, QtyCol, text); }

void frmQty::cmdOK_Click()
{
    Flex->FinishEditing();
    for (int r = 1; r < Flex->Rows(); ++r) {
        const QString text = Flex->TextMatrix(r, QtyCol).trimmed();
        if (!text.isEmpty() && !vb::IsNumeric(text)) {
            ui::MsgBox(QStringLiteral("数量必须是数字！"), ui::mb::Information);
            return;
        }
    }
    BrowserState &st = browserState();
    st.pickedCodes.clear();
    st.pickedQtys.clear();
    for (int r = 1; r < Flex->Rows(); ++r) {
        st.pickedCodes << Flex->TextMatrix(r, 0);
        st.pickedQtys << vb::Val(Flex->TextMatrix(r, QtyCol));
    }
    m_ok = true;
    accept();
}

}  // namespace zq::archive
