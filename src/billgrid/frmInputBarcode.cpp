#include "billgrid/frmInputBarcode.h"

#include "billgrid/barcode.h"
#include "billgrid/billrecordsets.h"
#include "billgrid/module.h"
#include "core/error.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

namespace zq::billgrid {

namespace {

struct BarcodeColumn {
    const char *key, *caption;
};
constexpr BarcodeColumn kBarcodeColumns[] = {
    {"FProductNo", "货号"}, {"FName", "品名"}, {"FColor", "颜色"}, {"FSize", "尺码"}, {"FQty", "数量"},
    {"FRetailPrice_1", "零售价"}, {"FSizeID", ""}, {"FItemID", ""}, {"FOK", ""},
};

// A line key of the barcode window: product id, a random fraction, ".",
// the date, a blank and the time of day.
QString barcodeRowKey(int itemId)
{
    const QDateTime now = QDateTime::currentDateTime();
    return QString::number(itemId) + QStringLiteral("0.%1").arg(QRandomGenerator::global()->bounded(100000000), 8, 10,
                                                                 QLatin1Char('0'))
           + QLatin1Char('.') + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

frmInputBarcode::frmInputBarcode(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInputBarcode"));
    setWindowTitle(QStringLiteral("条形码输入"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("条形码："), this));
    m_txtBarCode = new QLineEdit(this);
    m_txtBarCode->setObjectName(QStringLiteral("txtBarCode"));
    top->addWidget(m_txtBarCode, 1);
    m_lblQty = new QLabel(QStringLiteral("合计数量："), this);
    m_lblQty->setObjectName(QStringLiteral("lblQty"));
    top->addWidget(m_lblQty);
    auto *save = new QPushButton(QStringLiteral("保存(&S)"), this);
    save->setObjectName(QStringLiteral("cmdSave"));
    save->setAutoDefault(false);
    auto *exit = new QPushButton(QStringLiteral("关闭(&C)"), this);
    exit->setObjectName(QStringLiteral("cmdExit"));
    exit->setAutoDefault(false);
    top->addWidget(save);
    top->addWidget(exit);
    layout->addLayout(top);
    m_flex = new ui::FlexGrid(this);
    m_flex->setObjectName(QStringLiteral("Flex"));
    m_flex->setCols(int(std::size(kBarcodeColumns)));
    m_flex->setRows(1);
    m_flex->setFixedCols(0);
    for (int c = 0; c < m_flex->Cols(); ++c) {
        m_flex->setColKey(c, QLatin1String(kBarcodeColumns[c].key));
        m_flex->setTextMatrix(0, c, QString::fromUtf8(kBarcodeColumns[c].caption));
    }
    for (const char *hidden : {"FSizeID", "FItemID", "FOK"}) m_flex->setColHidden(col(hidden), true);
    m_flex->setColAlignment(col("FSize"), ui::FlexGrid::AlignCenterCenter);
    m_flex->setColAlignment(col("FQty"), ui::FlexGrid::AlignCenterCenter);
    m_flex->setColAlignment(col("FRetailPrice_1"), ui::FlexGrid::AlignRightCenter);
    m_flex->setEditable(ui::FlexGrid::EditKeyboardMouse);
    connect(m_flex, &ui::FlexGrid::BeforeEdit, this,
            [this](int, int c, bool &cancel) { cancel = c != col("FQty"); }, Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::AfterEdit, this, [this](int, int) { showTotal(); });
    layout->addWidget(m_flex, 1);
    resize(640, 400);

    connect(m_txtBarCode, &QLineEdit::returnPressed, this, [this] { Scan(m_txtBarCode->text()); });
    connect(save, &QPushButton::clicked, this, &frmInputBarcode::cmdSave_Click);
    connect(exit, &QPushButton::clicked, this, &frmInputBarcode::cmdExit_Click);
}

frmInputBarcode::~frmInputBarcode() = default;

int frmInputBarcode::col(const char *key) const { return m_flex->ColIndex(QLatin1String(key)); }

void frmInputBarcode::init(const db::RecordsetPtr &detail, bool)
{
    m_detail = detail;
}

void frmInputBarcode::showTotal()
{
    Currency total;
    for (int r = 1; r < m_flex->Rows(); ++r) total += m_flex->ValueMatrixCurrency(r, col("FQty"));
    m_lblQty->setText(QStringLiteral("合计数量：") + total.toString());
}

void frmInputBarcode::Scan(const QString &code)
{
    if (code.isEmpty()) return;
    try {
        if (!m_rules) m_rules = ReadSplitRules();
        const auto found = DecodeBarCode(code, *m_rules);
        if (!found) {
            ui::MsgBox(QStringLiteral("找不到条码！"), ui::mb::Exclamation);
            return;
        }
        if (found->sizeGroupId > 0 && found->sizeId == 0) {
            ui::MsgBox(QStringLiteral("货号“") + found->productNo
                           + QStringLiteral("”有采用尺码管理，但是扫入的条码不包含尺码信息，被取消！"),
                       ui::mb::Exclamation);
            return;
        }
        const QString sizeText = found->sizeId ? QString::number(*found->sizeId) : QString();
        const QString itemText = QString::number(found->itemId);
        for (int r = 1; r < m_flex->Rows(); ++r) {
            if (m_flex->TextMatrix(r, col("FItemID")) == itemText && m_flex->TextMatrix(r, col("FSizeID")) == sizeText
                && m_flex->TextMatrix(r, col("FColor")) == found->color) {
                m_flex->setTextMatrix(r, col("FQty"), (m_flex->ValueMatrixCurrency(r, col("FQty")) + Currency(1)).toString());
                m_txtBarCode->clear();
                showTotal();
                return;
            }
        }
        const int r = m_flex->Rows();
        m_flex->setRows(r + 1);
        m_flex->setTextMatrix(r, col("FProductNo"), found->productNo);
        m_flex->setTextMatrix(r, col("FName"), found->name);
        m_flex->setTextMatrix(r, col("FColor"), found->color);
        m_flex->setTextMatrix(r, col("FSize"), found->size);
        m_flex->setTextMatrix(r, col("FQty"), QStringLiteral("1"));
        m_flex->setTextMatrix(r, col("FRetailPrice_1"), FormatAmount(found->retailPrice));
        m_flex->setTextMatrix(r, col("FSizeID"), sizeText);
        m_flex->setTextMatrix(r, col("FItemID"), itemText);
        m_txtBarCode->clear();
        showTotal();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmInputBarcode::cmdSave_Click()
{
    if (m_flex->Rows() <= 1) {
        ui::MsgBox(QStringLiteral("没有保存数据！"), ui::mb::Information);
        return;
    }
    try {
        if (m_flex->isEditing()) m_flex->FinishEditing();
        auto items = std::make_shared<db::Recordset>();
        items->Fields().Append(QStringLiteral("FItemID"), db::DataType::Integer);
        items->Fields().Append(QStringLiteral("FQty"), db::DataType::Currency);
        items->Fields().Append(QStringLiteral("FRowKey"), db::DataType::VarChar, 255);
        items->Open();
        const int itemCol = col("FItemID"), okCol = col("FOK");
        for (int r = 1; r < m_flex->Rows(); ++r) m_flex->setTextMatrix(r, okCol, QString());
        for (int first = 1; first < m_flex->Rows(); ++first) {
            if (!m_flex->TextMatrix(first, okCol).isEmpty()) continue;
            const QString item = m_flex->TextMatrix(first, itemCol);
            const QString key = barcodeRowKey(item.toInt());
            Currency qty;
            for (int r = first; r < m_flex->Rows(); ++r) {
                if (m_flex->TextMatrix(r, itemCol) != item) continue;
                const Currency rowQty = m_flex->ValueMatrixCurrency(r, col("FQty"));
                qty += rowQty;
                const int sizeId = m_flex->TextMatrix(r, col("FSizeID")).toInt();
                if (sizeId != 0 && m_detail)
                    AddDetailRecord(*m_detail, key, item.toInt(), m_flex->TextMatrix(r, col("FColor")), 1, sizeId, rowQty);
                m_flex->setTextMatrix(r, okCol, QStringLiteral("OK"));
            }
            items->AddNew();
            items->setValue("FItemID", item.toInt());
            items->setValue("FQty", qty.toVariant());
            items->setValue("FRowKey", key);
            items->Update();
        }
        if (m_detail && m_detail->RecordCount() > 0) m_detail->MoveFirst();
        items->MoveFirst();
        m_rsItem = items;
        m_ok = true;
        m_closing = true;
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmInputBarcode::cmdExit_Click()
{
    if (m_flex->Rows() > 1
        && ui::MsgBox(QStringLiteral("数据还没有保存，是否现在退出？"),
                      ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2)
               != ui::mb::Yes)
        return;
    m_ok = false;
    m_closing = true;
    reject();
}

void frmInputBarcode::reject()
{
    // Esc and the close box ask as 关闭 does.
    if (!m_closing) {
        cmdExit_Click();
        return;
    }
    QDialog::reject();
}

}  // namespace zq::billgrid
