#include "reportframe/billsummary.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "outside/conditionbuilder.h"
#include "settings/settings.h"
#include "reportframe/criteriadialog.h"
#include "reportframe/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>

namespace zq::reportframe {

namespace {

const QString billHzbDialog = QStringLiteral("frmRp_BillHzb_1");
const QString billHzbKey = QStringLiteral("frmRp_BillHzb");
const QString allText = QStringLiteral("(全部)");

QString rememberedKind(const BillSummaryOptions &o)
{
    return settings::GetSetting(o.kindApp, QStringLiteral("DefaultValue"), o.kindKey, QStringLiteral("0"));
}

const BillSummaryKind *kindOf(const BillSummaryOptions &o, int kind)
{
    for (const BillSummaryKind &k : o.kinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

QStringList texts(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *t : list) out << QString::fromUtf8(t);
    return out;
}

}  // namespace

const BillSummaryOptions &stockBillSummary()
{
    static const BillSummaryOptions options{
        {{"调拨单调入", 310, 31, true, true, false, "调拨入库汇总表"},
         {"调拨单调出", 311, 31, true, true, true, "调拨出库汇总表"},
         {"其他入库单", 115, 115, true, false, false, "其他入库单汇总表"},
         {"其他出库单", 125, 125, false, true, true, "其他出库单汇总表"}},
        true,
        texts({"商品代码", "商品名称", "商品分类1", "商品分类2", "货号", "单据备注", "表格备注", "供应商021)",
               "采购年度", "采购季度"}),
        texts({"t4.FNumber", "t4.FName", "ic.FGroup1", "ic.FGroup2", "t4.FProductNo", "t1.FRemark", "t2.FMemo",
               "t7.FName", "t4.FPurYear", "t4.FQuarter"}),
        QStringLiteral("报表日期："),
        true,
        QStringLiteral("StockReport"),
        billHzbDialog + QStringLiteral(".TranType")};
    return options;
}

const BillSummaryOptions &saleBillSummary()
{
    static const BillSummaryOptions options{
        {{"POS销售单", 99, 99, false, true, true, "POS销售单汇总表"},
         {"外借出库单", 27, 27, false, true, true, "外借出库单汇总表"},
         {"外借入库单", 17, 17, true, false, false, "外借入库单汇总表"}},
        false,
        texts({"商品代码", "商品名称", "商品分类1", "商品分类2", "货号", "单据备注", "表格备注", "仓库名称051)",
               "供应商021)", "采购年度", "采购季度", "品牌"}),
        texts({"t4.FNumber", "t4.FName", "ic.FGroup1", "ic.FGroup2", "t4.FProductNo", "t1.FRemark", "t2.FMemo",
               "coalesce(t5.FName, t6.FName)", "t7.FName", "t4.FPurYear", "t4.FQuarter", "t4.Fpp"}),
        QStringLiteral("日期："),
        false,
        QStringLiteral("SaleReport"),
        billHzbDialog + QStringLiteral(".TranType")};
    return options;
}

const BillSummaryOptions &purBillSummary()
{
    static const BillSummaryOptions options = [] {
        BillSummaryOptions o{
            {{"采购入库单", 112, 112, true, false, false, "采购入库单汇总表"},
             {"采购退货单", 114, 114, true, false, false, "采购退货单汇总表"},
             {"采购订货单", 11, 11, false, false, false, "采购订货单汇总表"}},
            false,
            texts({"商品代码040)", "商品名称041)", "商品分类1", "商品分类2", "货号", "单据备注", "表格备注", "采购年度",
                   "采购季度"}),
            texts({"t4.FNumber", "t4.FName", "ic.FGroup1", "ic.FGroup2", "t4.FProductNo", "t1.FRemark", "t2.FMemo",
                   "t4.FPurYear", "t4.FQuarter"}),
            QStringLiteral("查询日期："),
            true,
            QStringLiteral("PurReport"),
            billHzbDialog + QStringLiteral(".TranType")};
        o.supplierBox = true;
        o.storeCaption = QStringLiteral("仓库名称：");
        o.storeLabel = QStringLiteral("仓库：");
        o.sizeWidth = 500;
        return o;
    }();
    return options;
}

std::shared_ptr<db::Recordset> billTotal(const ReportModule &module, const BillSummaryOptions &options,
                                         const QDate &fromDate, const QDate &toDate, const db::Condition &querySql,
                                         int tranType, const QString &inStock, const QString &outStock,
                                         db::Connection *cn, const QString &supplier)
{
    std::optional<db::Connection> own;
    if (!cn) cn = &own.emplace(module.GetConnString());
    const BillSummaryKind *k = kindOf(options, tranType);
    const int stored = k ? k->storedKind : tranType;
    // Purchase orders live in the order tables and name no store.
    const bool orders = stored == 11;
    db::Condition where{QStringLiteral("coalesce(t1.FDeleted, 0) = 0 and t1.FTranType = ? and t1.FDate between ? and ?"),
                        {stored, fromDate, toDate}};
    where &= querySql;
    if (!orders && !inStock.isEmpty()) where &= db::Condition{QStringLiteral("t5.FName = ?"), {inStock}};
    if (!orders && !outStock.isEmpty()) where &= db::Condition{QStringLiteral("t6.FName = ?"), {outStock}};
    if (!supplier.isEmpty()) where &= db::Condition{QStringLiteral("ts.FName = ?"), {supplier}};
    // A user bound to a store reads the bills of his side: what came into
    // it, or what left it for the issuing kinds.
    const QVariant bound = orders ? QVariant() : module.storeFilter(QString(), QString());
    if (!bound.isNull()) {
        const bool issuing = k && k->issuing;
        where &= db::Condition{issuing ? QStringLiteral("t1.FOutStockID = ?") : QStringLiteral("t1.FInStockID = ?"),
                               {bound}};
    }
    // The work table is the connection's own, so users running the summary
    // at once never see each other's rows.
    cn->Execute(QStringLiteral(
        "create temp table if not exists BillHzb (FColor varchar, FQty numeric, FAmount numeric, "
        "FRetailAmount numeric, FItemID integer, FRetailPrice numeric, FName varchar, FNumber varchar, "
        "FProductNo varchar, FSize varchar, FSizeID integer)"));
    cn->Execute(QStringLiteral("truncate BillHzb"));
    QVariantList values{!options.amountIsCost, module.GetUserID(), module.options().purPriceRight};
    values += where.values;
    // Bill prices are purchase prices for receipts: null without the right.
    // A counter sale's row takes its share of the line's sales figure.
    cn->Execute(
        QStringLiteral(
            "insert into BillHzb select tt1.FColor, tt1.FQty, "
            "case when ?::boolean or zq_HasRight(?, ?) then tt1.FAmount end, tt1.FRetailAmount, tt2.FItemID, "
            "tt2.FRetailPrice_1 as FRetailPrice, tt2.FName, tt2.FNumber, tt2.FProductNo, tt3.FName as FSize, tt2.FSizeID "
            "from (select t3.FItemID, t3.FColor, t3.FSizeID, sum(t3.FQty) as FQty, sum(%4) as FAmount, "
            "      sum(t3.FQty * t2.FRetailPrice) as FRetailAmount "
            "      from %2 t1 join %2Entry t2 on t1.FInterID = t2.FInterID "
            "      join %2Entry_1 t3 on t2.FInterID = t3.FInterID and t2.FRowKey = t3.FRowKey "
            "       and t2.FItemID = t3.FItemID "
            "      left join t_ICItem t4 on t3.FItemID = t4.FItemID "
            "      left join zq_ItemCategory ic on ic.FItemID = t3.FItemID %3"
            "      left join t_Supplier t7 on t4.FSupplierID = t7.FItemID "
            "      left join t_Supplier ts on t1.FOrgaID = ts.FItemID "
            "      where %1 group by t3.FItemID, t3.FColor, t3.FSizeID) tt1 "
            "join t_ICItem tt2 on tt1.FItemID = tt2.FItemID left join t_Size tt3 on tt1.FSizeID = tt3.FItemID")
            .arg(where.sql, orders ? QStringLiteral("ICOrder") : QStringLiteral("ICStockBill"),
                 orders ? QString()
                        : QStringLiteral("left join t_Stock t5 on t1.FInStockID = t5.FItemID "
                                         "left join t_Stock t6 on t1.FOutStockID = t6.FItemID "),
                 orders ? QStringLiteral("t3.FQty * t2.FPrice")
                        : QStringLiteral("case when t1.FTranType = 99 and coalesce(t2.FQty, 0) <> 0 "
                                         "then zq_SaleAmount(t2.FAmount, t2.FOddMentEntry) * t3.FQty / t2.FQty "
                                         "else t3.FQty * t2.FPrice end")),
        values);
    cn->Execute(QStringLiteral("select zq_FillSizeGroup(array(select FItemID from BillHzb))"));
    return cn->OpenRecordset(QStringLiteral("select * from BillHzb order by FNumber, FColor, FSize"));
}

frmRp_BillHzb_1::frmRp_BillHzb_1(ReportModule &module, const BillSummaryOptions &options, QWidget *parent)
    : QDialog(parent), m_module(module), m_options(options)
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *basic = new QWidget;
    auto *form = new QFormLayout(basic);
    txtFromDate = criteriaDateBox(basic, "txtFromDate");
    txtToDate = criteriaDateBox(basic, "txtToDate");
    txtFromDate->setDate(QDate::currentDate());
    txtToDate->setDate(QDate::currentDate());
    auto storeBox = [basic](const char *name) {
        auto *c = new QComboBox(basic);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    txtInStock = storeBox("txtInStock");
    txtOutStock = storeBox("txtOutStock");
    form->addRow(QStringLiteral("起始日期："), txtFromDate);
    form->addRow(QStringLiteral("截止日期："), txtToDate);
    if (m_options.twoStores) {
        form->addRow(QStringLiteral("入库仓库："), txtInStock);
        form->addRow(QStringLiteral("出库仓库："), txtOutStock);
    } else {
        // One box names the kind's own store; the other stays out of sight.
        txtInStock->setObjectName(QStringLiteral("txtStock"));
        form->addRow(m_options.storeCaption, txtInStock);
        txtOutStock->hide();
    }
    if (m_options.supplierBox) {
        txtSupplier = storeBox("txtSupplier");
        form->addRow(QStringLiteral("供应商："), txtSupplier);
    }
    Frame1 = new QGroupBox(basic);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *kinds = new QGridLayout(Frame1);
    for (int i = 0; i < int(m_options.kinds.size()); ++i) {
        auto *opt = new QRadioButton(QString::fromUtf8(m_options.kinds[size_t(i)].caption), Frame1);
        opt->setObjectName(QStringLiteral("optTranType_%1").arg(i));
        kinds->addWidget(opt, i / 2, i % 2);
        connect(opt, &QRadioButton::clicked, this, [this, i] { optTranType_Click(i); });
        optTranType.push_back(opt);
    }
    form->addRow(Frame1);
    SSTab1->addTab(basic, QStringLiteral("基本条件"));
    Filter1 = new outside::ConditionBuilder;
    Filter1->setObjectName(QStringLiteral("Filter1"));
    SSTab1->addTab(Filter1, QStringLiteral("高级条件"));
    connect(Filter1, &outside::ConditionBuilder::ShowMessage, this,
            [](const QString &text, int style) { ui::MsgBox(text, style); });
    auto *content = new QVBoxLayout;
    content->addWidget(SSTab1);
    const CriteriaButtons buttons = setUpCriteriaDialog(this, billHzbDialog, QStringLiteral("单据汇总表条件"), content);
    cmdOK = buttons.ok;
    cmdExit = buttons.exit;
    connect(cmdOK, &QPushButton::clicked, this, &frmRp_BillHzb_1::cmdOK_Click);
    optTranType[0]->setChecked(true);

    try {
        m_boundStore = m_module.GetUserStockName();
        QStringList stores{allText};
        db::Recordset rs;
        rs.Open(QStringLiteral("select FName from t_stock order by FNumber"), m_module.GetConnString());
        for (; !rs.Eof(); rs.MoveNext()) stores << rs["FName"].toString();
        txtInStock->addItems(stores);
        txtOutStock->addItems(stores);
        if (txtSupplier) {
            QStringList suppliers{allText};
            db::Recordset sup;
            sup.Open(QStringLiteral("select FName from t_Supplier order by FNumber"), m_module.GetConnString());
            for (; !sup.Eof(); sup.MoveNext()) suppliers << sup["FName"].toString();
            txtSupplier->addItems(suppliers);
        }
        Filter1->SetFieldList(m_module.GetConnString(), m_options.fieldCaptions, m_options.fields, billHzbDialog,
                              QStringLiteral("ikpo"));
        Filter1->LoadCondition();
        bool ok = false;
        const int index = rememberedKind(m_options).toInt(&ok);
        if (!ok || index < 0 || index >= int(optTranType.size()))
            zq::raise(QStringLiteral("无效的选项：%1").arg(rememberedKind(m_options)));
        optTranType[size_t(index)]->setChecked(true);
    } catch (const Error &e) {
        ui::MsgBox(e.description());
    }
    optTranType_Click(selectedOption());
}

frmRp_BillHzb_1::~frmRp_BillHzb_1() = default;

int frmRp_BillHzb_1::selectedOption() const
{
    for (int i = 0; i < int(optTranType.size()); ++i)
        if (optTranType[size_t(i)]->isChecked()) return i;
    return 0;
}

void frmRp_BillHzb_1::optTranType_Click(int index)
{
    const BillSummaryKind &k = m_options.kinds[size_t(index)];
    if (!m_options.twoStores) {
        // A kind without a store (orders) hides the box.
        const bool stored = k.inStock || k.outStock;
        txtInStock->setVisible(stored);
        if (auto *form = qobject_cast<QFormLayout *>(txtInStock->parentWidget()->layout()))
            if (QWidget *label = form->labelForField(txtInStock)) label->setVisible(stored);
        txtInStock->setEnabled(stored && m_boundStore.isEmpty());
        if (!m_boundStore.isEmpty()) txtInStock->setCurrentText(m_boundStore);
        return;
    }
    txtInStock->setEnabled(k.inStock);
    txtOutStock->setEnabled(k.outStock);
    // A user bound to a store reads his side only: that box holds his store.
    if (!m_boundStore.isEmpty()) {
        QComboBox *own = k.issuing ? txtOutStock : txtInStock;
        own->setCurrentText(m_boundStore);
        own->setEnabled(false);
    }
}

void frmRp_BillHzb_1::cmdOK_Click()
{
    bool valid = false;
    db::Condition condition = Filter1->GetCondition(valid);
    if (!valid) {
        ui::MsgBox(QStringLiteral("高级条件设置不正确！"), ui::mb::Information);
        return;
    }
    const int index = selectedOption();
    const BillSummaryKind &k = m_options.kinds[size_t(index)];
    auto storeOf = [&](QComboBox *box, bool own) {
        const QString text = box->currentText().trimmed();
        if ((!box->isEnabled() && !own) || text == allText) return QString();
        return text;
    };
    const bool bound = !m_boundStore.isEmpty();
    QString in, out;
    if (m_options.twoStores) {
        in = storeOf(txtInStock, bound && !k.issuing);
        out = storeOf(txtOutStock, bound && k.issuing);
    } else if (k.inStock || k.outStock) {
        // The one box names the store on the kind's own side.
        (k.issuing ? out : in) = storeOf(txtInStock, true);
    }
    const QString supplier = txtSupplier ? storeOf(txtSupplier, true) : QString();
    if (!supplier.isEmpty() && !knownSupplier(m_module.GetConnString(), supplier)) {
        SSTab1->setCurrentIndex(0);
        txtSupplier->setFocus();
        return;
    }
    m_criteria = {txtFromDate->date(), txtToDate->date(), condition, Filter1->ConditionTip(), k.kind,
                  QString::fromUtf8(k.caption), in, out, supplier};
    settings::SaveSetting(m_options.kindApp, QStringLiteral("DefaultValue"), m_options.kindKey, QString::number(index));
    Filter1->SaveCondition();
    m_ok = true;
    accept();
}

frmRp_BillHzb::frmRp_BillHzb(ReportModule &module, const BillSummaryOptions &options, QWidget *parent)
    : ReportWindow(module, QStringLiteral("frmRp_BillHzb"), QStringLiteral("业务单据汇总表"), billHzbKey,
                   QStringLiteral("业务单据汇总表"), parent),
      m_options(options)
{
    addTools({{"preview", "预览"}, {"print", "打印"}, {"pageset", "页面"}, {"excel", "导出"}, {"filter", "条件"},
              {"refresh", "刷新"}, {"exit", "关闭"}});
    auto *labels = new QGridLayout(panel());
    lblTitle = addTitleLabel(QStringLiteral("业务单据汇总表"));
    auto label = [this](const char *name, const char *text) {
        auto *l = new QLabel(QString::fromUtf8(text), panel());
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lblDate = label("lblDate", "");
    lblDate->setText(m_options.dateCaption);
    lblFilter = label("lblFilter", "");
    lblInStock = label("lblInStock", m_options.twoStores ? "入库仓库：" : "");
    lblOutStock = label("lblOutStock", "出库仓库：");
    if (!m_options.twoStores) {
        lblInStock->setObjectName(QStringLiteral("lblStock"));
        lblInStock->setText(m_options.storeLabel);
    }
    if (m_options.supplierBox) {
        lblSupplier = label("lblSupplier", "供应商：");
        labels->addWidget(lblSupplier, 2, 2);
    }
    labels->addWidget(lblTitle, 0, 0, 1, 4, Qt::AlignCenter);
    labels->addWidget(lblDate, 1, 0);
    labels->addWidget(label("Label1", "高级条件："), 1, 1);
    labels->addWidget(lblFilter, 1, 2);
    labels->addWidget(lblInStock, 2, 0);
    labels->addWidget(lblOutStock, 2, 1);
    setWindowTitle(lblTitle->text());
    initGrid();
}

void frmRp_BillHzb::initGrid()
{
    Flex->setRows(1);
    Flex->setFixedRows(1);
    Flex->setFixedCols(0);
    Flex->setRowHeight(0, 400);
    Flex->setCols(4);
    const char *const keys[] = {"FNumber", "FName", "FProductNo", "FColor"};
    const char *const captions[] = {"商品代码", "商品名称", "货号", "颜色"};
    for (int c = 0; c < 4; ++c) {
        Flex->setColKey(c, QString::fromLatin1(keys[c]));
        Flex->setTextMatrix(0, c, QString::fromUtf8(captions[c]));
        Flex->setColAlignment(c, ui::FlexGrid::AlignLeftCenter);
    }
    Flex->setCellAlignment(0, 0, 0, 3, ui::FlexGrid::AlignCenterCenter);
    Flex->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    Flex->setSelectionMode(ui::FlexGrid::SelectionByRow);
}

bool frmRp_BillHzb::runCriteria()
{
    frmRp_BillHzb_1 dialog(module(), m_options, this);
    dialog.exec();
    if (!dialog.IsOk()) return false;
    takeCriteria(dialog.criteria());
    return true;
}

void frmRp_BillHzb::takeCriteria(const BillHzbCriteria &c)
{
    m_criteria = c;
    lblFilter->setText(c.QueryTip);
    if (m_options.twoStores) {
        lblInStock->setText(QStringLiteral("入库仓库：") + c.InStock);
        lblInStock->setHidden(c.InStock.isEmpty());
        lblOutStock->setText(QStringLiteral("出库仓库：") + c.OutStock);
        lblOutStock->setHidden(c.OutStock.isEmpty());
    } else {
        const QString store = c.InStock.isEmpty() ? c.OutStock : c.InStock;
        lblInStock->setText(m_options.storeLabel + (store.isEmpty() ? allText : store));
        lblOutStock->setHidden(true);
    }
    if (lblSupplier) lblSupplier->setText(QStringLiteral("供应商：") + (c.Supplier.isEmpty() ? allText : c.Supplier));
    for (const BillSummaryKind &k : m_options.kinds)
        if (k.kind == c.TranType) lblTitle->setText(QString::fromUtf8(k.title));
    setWindowTitle(lblTitle->text());
    lblDate->setText(m_options.dateCaption + shortDate(c.FromDate) + QStringLiteral(" ～ ") + shortDate(c.ToDate));
}

void frmRp_BillHzb::FillData()
{
    ui::WaitCursor wait;
    const bool showCost = !m_options.amountIsCost || module().CanSeePurPrice();
    // The work tables are the connection's own: query and sizes on one.
    db::Connection cn(module().GetConnString());
    auto rs = billTotal(module(), m_options, m_criteria.FromDate, m_criteria.ToDate, m_criteria.QuerySql,
                        m_criteria.TranType, m_criteria.InStock, m_criteria.OutStock, &cn, m_criteria.Supplier);
    // Sizes in their group's order (S M L XL), as every size matrix lays them.
    const std::vector<common::SizeName> sizes = common::readSizeGroups(cn);
    std::vector<common::MatrixRecord> records;
    for (; !rs->Eof(); rs->MoveNext()) {
        db::Recordset &r = *rs;
        common::MatrixRecord m;
        m.item = r["FItemID"].toString();
        m.row = r["FColor"].toString();
        m.cells = {{"FNumber", r["FNumber"].toString()},
                   {"FName", r["FName"].toString()},
                   {"FProductNo", r["FProductNo"].toString()},
                   {"FColor", r["FColor"].toString()}};
        if (!r["FRetailPrice"].isNull())
            m.cells.emplace_back("FRetailPrice", vb::Format(r["FRetailPrice"].Value(), QStringLiteral("0.00")));
        m.sizeId = r["FSizeID"].toInt();
        m.size = r["FSize"].Value();
        m.qty = r["FQty"].toCurrency();
        m.amount = r["FAmount"].toCurrency();
        m.retailAmount = r["FRetailAmount"].toCurrency();
        records.push_back(std::move(m));
    }

    Flex->setRedraw(false);
    m_header = common::buildMatrixColumns(
        *Flex, {QStringLiteral("商品代码"), QStringLiteral("商品名称"), QStringLiteral("货号"), QStringLiteral("颜色")}, sizes,
        {{"FRetailPrice", QStringLiteral("零售价"), ui::FlexGrid::AlignRightCenter, 0},
         {"FQty", QStringLiteral("数量"), ui::FlexGrid::AlignRightCenter, 0},
         {"FAmount", QStringLiteral("金额"), ui::FlexGrid::AlignRightCenter, 0},
         {"FRetailAmount", QStringLiteral("零售金额"), ui::FlexGrid::AlignRightCenter, 0}},
        m_options.sizeWidth > 0 ? m_options.sizeWidth : module().GetSizeColWidth());
    module().SetGridFormat(Flex, billHzbKey, false);
    common::fillSizeMatrix(*Flex, m_header, records, showCost);
    afterPageSet();
    Flex->setRedraw(true);
}

QStringList frmRp_BillHzb::headerCells() const
{
    QStringList cells{lblDate->text()};
    if (!lblInStock->isHidden()) cells << lblInStock->text();
    if (!lblOutStock->isHidden()) cells << lblOutStock->text();
    if (lblSupplier) cells << lblSupplier->text();
    return cells;
}

QString frmRp_BillHzb::printTitle() const { return lblTitle->text(); }

// Without the cost right the amount at bill prices stays out of sight.
void frmRp_BillHzb::afterPageSet()
{
    const int col = Flex->ColIndex(QStringLiteral("FAmount"));
    if (col >= 0 && m_options.amountIsCost && !module().CanSeePurPrice()) Flex->setColHidden(col, true);
}

void frmRp_BillHzb::afterColumnResize(int) { saveColumnWidths(); }

void frmRp_BillHzb::saveColumnWidths()
{
    db::Connection cn(module().GetConnString());
    db::Transaction tx(cn);
    for (int c = 0; c < Flex->Cols(); ++c) {
        const QString key = Flex->ColKey(c);
        if (key.isEmpty()) continue;
        const int width = std::max(Flex->ColWidth(c), 50);
        const qint64 updated = cn.Execute(
            QStringLiteral("update t_BillFormat set FColWidth = ? where FBillName = ? and FColKey = ?"),
            {width, billHzbKey, key});
        if (updated > 0) continue;
        // A position another column of the layout holds is never taken.
        cn.Execute(QStringLiteral("insert into t_BillFormat (FBillName, FColID, FColKey, FColWidth) "
                                  "select ?, coalesce(max(FColID) + 1, 0), ?, ? from t_BillFormat where FBillName = ?"),
                   {billHzbKey, key, width, billHzbKey});
    }
    tx.commit();
}

}  // namespace zq::reportframe
