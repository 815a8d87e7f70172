#include "pos/frmJfExchange.h"

#include "core/error.h"
#include "db/condition.h"
#include "db/connection.h"
#include "pos/frmJfToAmount.h"
#include "pos/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::pos {

namespace {

const char *const GoodsCols[][2] = {{"FName", "品名"},   {"FProductNo", "货号"}, {"FColor", "颜色"},
                                    {"FSize", "尺码"},   {"FRetailPrice", "零售价"}, {"FQty", "库存数"},
                                    {"FSupplier", "供应商"}, {"FPp", "品牌"},   {"FPurYear", "采购年度"},
                                    {"FItemID", ""},     {"FUnitCost", ""},     {"FSize_ID", ""}};
const QString ExchangeForm = QStringLiteral("frmJfExchange");

}  // namespace

frmJfExchange::frmJfExchange(QWidget *parent) : QDialog(parent)
{
    setObjectName(ExchangeForm);
    setWindowTitle(QStringLiteral("积分换商品（按回车键确认,Esc键取消）"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    auto box = [this, form](const char *name, const QString &caption, bool enabled) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setEnabled(enabled);
        form->addRow(caption, e);
        return e;
    };
    txtSumJf = box("txtSumJf", QStringLiteral("可用积分："), false);
    txtJf = box("txtJf", QStringLiteral("本次兑换："), true);
    txtJfBal = box("txtJfBal", QStringLiteral("积分余额："), false);
    cmbValue = new QComboBox(this);
    cmbValue->setObjectName(QStringLiteral("cmbValue"));
    cmbValue->setEditable(true);
    auto *search = new QHBoxLayout;
    search->addWidget(cmbValue, 1);
    auto button = [this, search](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        search->addWidget(b);
        return b;
    };
    auto *query = button("cmdQuery", QStringLiteral("搜(&Q)"));
    auto *all = button("cmdShowAll", QStringLiteral("显示全部赠品"));
    auto *get = button("cmdGet", QStringLiteral("取回赠品"));
    form->addRow(QStringLiteral("货号/条码："), search);
    Flex = new ui::FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    Flex->setCols(int(std::size(GoodsCols)));
    Flex->setRows(1);
    Flex->setFixedRows(1);
    Flex->setFixedCols(0);
    for (int c = 0; c < Flex->Cols(); ++c) {
        Flex->setColKey(c, QLatin1String(GoodsCols[c][0]));
        Flex->setTextMatrix(0, c, QString::fromUtf8(GoodsCols[c][1]));
        Flex->setColAlignment(c, c == 4 ? ui::FlexGrid::AlignRightCenter : ui::FlexGrid::AlignLeftCenter);
    }
    for (int c = 9; c < 12; ++c) Flex->setColHidden(c, true);
    Flex->setEditable(ui::FlexGrid::EditNone);
    layout->addWidget(Flex, 1);

    connect(txtJf, &QLineEdit::textChanged, this,
            [this] { txtJfBal->setText(plainNumber(m_available - leadingNumber(txtJf->text()))); });
    connect(query, &QPushButton::clicked, this, [this] {
        FillExchangeItems();
        Flex->setFocus();
    });
    connect(all, &QPushButton::clicked, this, [this] {
        cmbValue->setEditText(QString());
        FillExchangeItems();
    });
    connect(get, &QPushButton::clicked, this, &frmJfExchange::cmdGet_Click);
    connect(Flex, &ui::FlexGrid::AfterUserResize, this, [this](int, int) { SaveGridWidths(Flex, ExchangeForm); });
    for (QWidget *w : {static_cast<QWidget *>(txtJf), static_cast<QWidget *>(cmbValue), static_cast<QWidget *>(Flex)})
        w->installEventFilter(this);
}

void frmJfExchange::init(const QString &StockName, int VipID)
{
    m_stockName = StockName;
    try {
        SetGridFormat(Flex, ExchangeForm);
        m_available = availablePoints(GetConnString(), VipID);
        txtSumJf->setText(plainNumber(m_available));
        db::Connection cn(GetConnString());
        auto rs = cn.OpenRecordset(
            QStringLiteral("select FExchangeJf from t_CxStyle_5 where FFromDate <= ? and FToDate >= ? "
                           "and (FStockName = '(全部专卖店)' or FStockName = ?) group by FExchangeJf "
                           "order by FExchangeJf desc"),
            {module().serverDate, module().serverDate, StockName});
        for (; !rs->Eof(); rs->MoveNext()) m_levels << Currency::fromVariant(rs->value(0));
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmJfExchange::FillExchangeItems()
{
    const Currency points = leadingNumber(txtJf->text());
    if (points.isZero()) {
        ui::MsgBox(QStringLiteral("请输入兑换积分数！"), ui::mb::Exclamation);
        txtJf->setFocus();
        return;
    }
    if (m_available < points) return (void)ui::MsgBox(QStringLiteral("兑换积分不能大于可用积分！"), ui::mb::Exclamation);
    if (m_levels.isEmpty()) return (void)ui::MsgBox(QStringLiteral("没有赠送计划！"), ui::mb::Exclamation);
    if (!m_levels.contains(points)) {
        ui::MsgBox(QStringLiteral("兑换积分数值与兑换规则不能匹配！"), ui::mb::Exclamation);
        txtJf->setFocus();
        return;
    }
    ui::WaitCursor wait;
    try {
        db::Connection cn(GetConnString());
        auto rs = cn.OpenRecordset(
            QStringLiteral(
                "select i.FItemID, i.FProductNo, i.FName, i.Fpp, sp.FName as FSupplier, i.FPurYear, i.FQuarter, "
                "i.FRetailPrice_1, i.FPjCost, c.FColor, sz.FItemID as FSize_ID, sz.FName as FSize "
                "from t_ICItem i left join t_Supplier sp on sp.FItemID = i.FSupplierID "
                "left join t_Color c on c.FItemID = i.FItemID "
                "left join t_Size sz on sz.FParentID = i.FSizeID and coalesce(i.FSizeID, 0) > 0 "
                "where i.FItemID in (select x.FItemID from t_CxStyle_5 x where x.FExchangeJf = ? "
                "  and (x.FStockName = ? or x.FStockName = '(全部专卖店)') "
                "  and x.FFromDate <= localtimestamp and localtimestamp <= x.FToDate + 1) "
                "and coalesce(i.FProductNo, '') like ? "
                "order by i.FProductNo, c.FColor, sz.FNumber"),
            {points.toVariant(), m_stockName, QLatin1Char('%') + db::likeLiteral(cmbValue->currentText()) + QLatin1Char('%')});
        Flex->setRows(1);
        for (; !rs->Eof(); rs->MoveNext()) {
            const int r = Flex->Rows();
            Flex->setRows(r + 1);
            auto put = [&](const char *key, const QString &text) { Flex->setTextMatrix(r, Flex->ColIndex(QLatin1String(key)), text); };
            for (const char *key : {"FProductNo", "FName", "FPp", "FSupplier", "FItemID", "FSize_ID", "FColor", "FSize"})
                put(key, rs->value(QLatin1String(key)).toString());
            QStringList year;
            for (const char *part : {"FPurYear", "FQuarter"})
                if (!rs->value(QLatin1String(part)).isNull()) year << rs->value(QLatin1String(part)).toString();
            put("FPurYear", year.join(QLatin1Char('.')));
            if (!rs->value(QStringLiteral("FRetailPrice_1")).isNull())
                put("FRetailPrice", vb::Format(rs->value(QStringLiteral("FRetailPrice_1")), QStringLiteral("#,0.00")));
            put("FQty", QStringLiteral("1"));
            put("FUnitCost", Currency::fromVariant(rs->value(QStringLiteral("FPjCost"))).toString());
        }
        if (Flex->Rows() > 1) Flex->Select(1, 0);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmJfExchange::cmdGet_Click()
{
    const int r = Flex->Row();
    if (r < 1 || r >= Flex->Rows()) return;
    auto cell = [&](const char *key) { return Flex->TextMatrix(r, Flex->ColIndex(QLatin1String(key))); };
    m_itemId = int(leadingNumber(cell("FItemID")).toInt64Truncated());
    m_qty = int(leadingNumber(cell("FQty")).toInt64Truncated());
    m_productNo = cell("FProductNo");
    m_name = cell("FName");
    m_color = cell("FColor");
    m_size = cell("FSize");
    m_sizeId = int(leadingNumber(cell("FSize_ID")).toInt64Truncated());
    m_unitCost = leadingNumber(cell("FUnitCost"));
    m_retail = leadingNumber(cell("FRetailPrice").remove(QLatin1Char(',')));
    m_points = leadingNumber(txtJf->text());
    m_ok = true;
    accept();
}

bool frmJfExchange::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtJf) cmbValue->setFocus();
            else if (watched == cmbValue) {
                FillExchangeItems();
                Flex->setFocus();
            } else cmdGet_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zq::pos
