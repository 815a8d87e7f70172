#include "purreport/frmRp_JhHzb.h"

#include "core/currency.h"
#include "core/error.h"
#include "db/recordset.h"
#include "outside/conditionbuilder.h"
#include "purreport/module.h"
#include "purreport/purreport.h"
#include "reportframe/calccolumn.h"
#include "reportframe/criteriadialog.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zq::purreport::Internal {

namespace {

const QString jhHzbDialog = QStringLiteral("frmRp_JhHzb_1");
const QString jhHzbName = QStringLiteral("frmRp_JhHzb");
const QString allText = QStringLiteral("(全部)");
// The groupings are remembered under ZqSyJxc / Jhhzb / SaleHzb.Total(.2).
const QString groupingSection = QStringLiteral("Jhhzb");
const QString groupingPrefix = QStringLiteral("SaleHzb");

QStringList texts(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *t : list) out << QString::fromUtf8(t);
    return out;
}

QComboBox *listBox(QWidget *parent, const char *name, bool editable)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    if (editable) c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QString chosen(const QComboBox *box)
{
    const QString text = box->currentText().trimmed();
    return text == allText ? QString() : text;
}

void restoreIndex(QComboBox *box, const char *suffix)
{
    bool ok = false;
    const int i = purModule().criteriaSetting(groupingPrefix, suffix, QStringLiteral("0"), groupingSection).toInt(&ok);
    box->setCurrentIndex(ok && i >= 0 && i < box->count() ? i : -1);
}

void keepIndex(const QComboBox *box, const char *suffix)
{
    purModule().keepCriteria(groupingPrefix, suffix, QString::number(box->currentIndex()), groupingSection);
}

QString amountText(Currency v) { return vb::Format(v.toVariant(), QStringLiteral("#,0.00")); }

struct Figures {
    Currency qty, amount, retail;
    Figures &operator+=(const Figures &o)
    {
        qty += o.qty;
        amount += o.amount;
        retail += o.retail;
        return *this;
    }
};

}  // namespace

frmRp_JhHzb_1::frmRp_JhHzb_1(QWidget *parent) : QDialog(parent)
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *basic = new QWidget;
    auto *form = new QFormLayout(basic);
    txtFromDate = reportframe::criteriaDateBox(basic, "txtFromDate");
    txtToDate = reportframe::criteriaDateBox(basic, "txtToDate");
    txtFromDate->setDate(QDate::currentDate());
    txtToDate->setDate(QDate::currentDate());
    txtSupplier = listBox(basic, "txtSupplier", true);
    txtStock = listBox(basic, "txtStock", true);
    cmbTotal1 = listBox(basic, "cmbTotal1", false);
    cmbTotal2 = listBox(basic, "cmbTotal2", false);
    form->addRow(QStringLiteral("起始日期："), txtFromDate);
    form->addRow(QStringLiteral("截止日期："), txtToDate);
    form->addRow(QStringLiteral("供应商："), txtSupplier);
    form->addRow(QStringLiteral("仓库名称："), txtStock);
    form->addRow(QStringLiteral("汇总依据一："), cmbTotal1);
    form->addRow(QStringLiteral("汇总依据二："), cmbTotal2);
    SSTab1->addTab(basic, QStringLiteral("基本条件"));
    Filter1 = new outside::ConditionBuilder;
    Filter1->setObjectName(QStringLiteral("Filter1"));
    connect(Filter1, &outside::ConditionBuilder::ShowMessage, this,
            [](const QString &text, int style) { ui::MsgBox(text, style); });
    SSTab1->addTab(Filter1, QStringLiteral("高级条件"));
    auto *content = new QVBoxLayout;
    content->addWidget(SSTab1);
    const reportframe::CriteriaButtons b =
        reportframe::setUpCriteriaDialog(this, jhHzbDialog, QStringLiteral("设置报表条件"), content);
    cmdOK = b.ok;
    cmdExit = b.exit;
    connect(cmdOK, &QPushButton::clicked, this, &frmRp_JhHzb_1::cmdOK_Click);

    const QStringList groupings = purGroupings();
    cmbTotal1->addItems(groupings);
    cmbTotal2->addItem(QString());
    cmbTotal2->addItems(groupings);
    try {
        Filter1->SetFieldList(purModule().GetConnString(),
                              texts({"商品代码", "商品名称", "商品分类1", "商品分类2", "货号", "采购年度", "采购季度", "品牌"}),
                              texts({"t4.FNumber", "t4.FName", "ic.FGroup1", "ic.FGroup2", "t4.FProductNo",
                                     "t4.FPurYear", "t4.FQuarter", "t4.Fpp"}),
                              jhHzbDialog, QStringLiteral("Ikpo"));
        restoreIndex(cmbTotal1, "Total");
        restoreIndex(cmbTotal2, "Total.2");
        Filter1->LoadCondition();
        QStringList suppliers{allText};
        db::Recordset rs;
        rs.Open(QStringLiteral("select FName from t_Supplier order by FNumber"), purModule().GetConnString());
        for (; !rs.Eof(); rs.MoveNext()) suppliers << rs["FName"].toString();
        txtSupplier->addItems(suppliers);
        // A user bound to a store is offered his store alone.
        txtStock->addItems(purModule().storeChoices(allText));
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmRp_JhHzb_1::cmdOK_Click()
{
    try {
        const QString t1 = cmbTotal1->currentText(), t2 = cmbTotal2->currentText();
        if (t1.isEmpty()) {
            ui::MsgBox(QStringLiteral("请选择汇总依据！"), ui::mb::Exclamation);
            cmbTotal1->setFocus();
            return;
        }
        if (t1 == t2) {
            ui::MsgBox(QStringLiteral("汇总依据1不能与汇总依据2相同！"), ui::mb::Exclamation);
            return;
        }
        bool valid = false;
        const db::Condition condition = Filter1->GetCondition(valid);
        if (!valid) {
            ui::MsgBox(QStringLiteral("高级条件设置不正确！"), ui::mb::Information);
            return;
        }
        m_criteria = {txtFromDate->date(), txtToDate->date(), condition, Filter1->ConditionTip(), t1, t2,
                      chosen(txtSupplier), chosen(txtStock)};
        Filter1->SaveCondition();
        m_ok = true;
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmRp_JhHzb_1::done(int result)
{
    // The groupings are remembered however the dialog closes.
    keepIndex(cmbTotal1, "Total");
    keepIndex(cmbTotal2, "Total.2");
    QDialog::done(result);
}

frmRp_JhHzb::frmRp_JhHzb(QWidget *parent)
    : ReportWindow(purModule(), jhHzbName, QStringLiteral("采购入库汇总表"), jhHzbName,
                   QStringLiteral("采购入库汇总表"), parent)
{
    addTools({{"preview", "预览"}, {"print", "打印"}, {"pageset", "页面"}, {"excel", "导出"}, {"filter", "条件"},
              {"refresh", "刷新"}, {"cacu", "辅助计算"}, {"exit", "关闭"}});
    reportframe::FrameOptions frame;
    frame.narrowColumns = true;
    setFrameOptions(frame);
    auto *labels = new QGridLayout(panel());
    lblTitle = addTitleLabel(QStringLiteral("采购入库汇总表"));
    auto label = [this](const char *name, const char *text) {
        auto *l = new QLabel(QString::fromUtf8(text), panel());
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lblDate = label("lblDate", "查询日期：");
    lblSupplier = label("lblSupplier", "供应商：");
    lblStock = label("lblStock", "仓库：");
    lblQuerytip = label("lblQuerytip", "");
    labels->addWidget(lblTitle, 0, 0, 1, 5, Qt::AlignCenter);
    labels->addWidget(lblDate, 1, 0);
    labels->addWidget(lblSupplier, 1, 1);
    labels->addWidget(lblStock, 1, 2);
    labels->addWidget(label("ab", "高级条件："), 1, 3);
    labels->addWidget(lblQuerytip, 1, 4);
    Flex->setRows(1);
    Flex->setCols(2);
    Flex->setFixedRows(1);
    Flex->setFixedCols(0);
    Flex->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    Flex->setSelectionMode(ui::FlexGrid::SelectionByRow);
    // Columns move by their header; rows keep their order, so subtotals
    // and the total stay under the rows they sum.
    Flex->setExplorerBar(ui::FlexGrid::ExplorerMove);
}

bool frmRp_JhHzb::runCriteria()
{
    frmRp_JhHzb_1 dialog(this);
    dialog.exec();
    if (!dialog.Isok()) return false;
    takeCriteria(dialog.criteria());
    return true;
}

void frmRp_JhHzb::takeCriteria(const JhHzbCriteria &c)
{
    m_criteria = c;
    lblSupplier->setText(QStringLiteral("供应商：") + (c.Supplier.isEmpty() ? allText : c.Supplier));
    lblStock->setText(QStringLiteral("仓库：") + (c.Stock.isEmpty() ? allText : c.Stock));
    lblQuerytip->setText(c.QueryCaption.isEmpty() ? QStringLiteral("(无)") : c.QueryCaption);
    lblDate->setText(QStringLiteral("查询日期：") + reportframe::shortDate(c.FromDate) + QStringLiteral(" ～ ")
                     + reportframe::shortDate(c.ToDate));
    // Each pair of groupings keeps a layout of its own.
    setFormatKey(jhHzbName + c.TotalName1 + c.TotalName2);
    buildColumns();
}

void frmRp_JhHzb::buildColumns()
{
    struct Col {
        QString key, caption;
    };
    std::vector<Col> cols;
    auto grouping = [&](const QString &caption, const QString &key) {
        cols.push_back({key, caption});
        if (caption == QStringLiteral("商品代码")) {
            cols.push_back({QStringLiteral("FName"), QStringLiteral("品名")});
            cols.push_back({QStringLiteral("FProductNo"), QStringLiteral("货号")});
            cols.push_back({QStringLiteral("FUnit"), QStringLiteral("单位")});
        }
    };
    grouping(m_criteria.TotalName1, QStringLiteral("FTotal1"));
    grouping(m_criteria.TotalName2, QStringLiteral("FTotal2"));
    const int figuresFrom = int(cols.size());
    const char *const figures[][2] = {{"FQty", "进货数量"},
                                      {"FPrice", "平均进价"},
                                      {"FAmount", "进货金额"},
                                      {"FRetailPrice", "零售价"},
                                      {"FRetailAmount", "零售金额"}};
    for (const auto &f : figures) cols.push_back({QString::fromLatin1(f[0]), QString::fromUtf8(f[1])});
    Flex->setRows(1);
    Flex->setCols(int(cols.size()));
    for (int c = 0; c < Flex->Cols(); ++c) {
        Flex->setColKey(c, cols[size_t(c)].key);
        Flex->setTextMatrix(0, c, cols[size_t(c)].caption);
        Flex->setColHidden(c, false);
        Flex->setColAlignment(c, c < figuresFrom ? ui::FlexGrid::AlignLeftCenter : ui::FlexGrid::AlignRightCenter);
    }
    module().SetGridFormat(Flex, formatKey(), false);
    Flex->setCellAlignment(0, 0, 0, Flex->Cols() - 1, ui::FlexGrid::AlignCenterCenter);
    Flex->setColHidden(Flex->ColIndex(QStringLiteral("FTotal2")), m_criteria.TotalName2.isEmpty());
    Flex->setRowHeight(0, 420);
    m_kinds.clear();
    afterPageSet();
}

void frmRp_JhHzb::FillData()
{
    ui::WaitCursor wait;
    Flex->setRows(1);
    m_kinds.clear();
    auto rs = PurReport().Rp_PurHzb(m_criteria.FromDate, m_criteria.ToDate, m_criteria.QuerySql,
                                    m_criteria.TotalName1, m_criteria.TotalName2, m_criteria.Supplier,
                                    m_criteria.Stock);
    const bool purPrice = module().CanSeePurPrice();
    Flex->setRedraw(false);
    // A computed column stays, its cells empty until computed again.
    const int cQty = Flex->ColIndex(QStringLiteral("FQty")), cPrice = Flex->ColIndex(QStringLiteral("FPrice")),
              cAmount = Flex->ColIndex(QStringLiteral("FAmount")),
              cRetailPrice = Flex->ColIndex(QStringLiteral("FRetailPrice")),
              cRetail = Flex->ColIndex(QStringLiteral("FRetailAmount"));
    // Average prices from the row's own figures; none for a quantity of 0.
    auto writeFigures = [&](int row, const Figures &f) {
        Flex->setTextMatrix(row, cQty, f.qty.toString());
        if (purPrice) Flex->setTextMatrix(row, cAmount, amountText(f.amount));
        Flex->setTextMatrix(row, cRetail, amountText(f.retail));
        if (f.qty.isZero()) return;
        if (purPrice) Flex->setTextMatrix(row, cPrice, amountText(f.amount / f.qty));
        Flex->setTextMatrix(row, cRetailPrice, amountText(f.retail / f.qty));
    };
    reportframe::GroupFill<Figures> fill;
    fill.writeItem = [&](int at, db::Recordset &r) {
        for (int c = 0; c < cQty; ++c) {
            const QString key = Flex->ColKey(c);
            if (r.Fields().contains(key)) Flex->setTextMatrix(at, c, r[key].toString());
        }
        Figures f{r["FQty"].toCurrency(), purPrice ? r["FAmount"].toCurrency() : Currency(),
                  r["FRetailAmount"].toCurrency()};
        writeFigures(at, f);
        return f;
    };
    fill.writeSums = writeFigures;
    reportframe::GroupFillOptions options;
    options.twoLevels = !m_criteria.TotalName2.isEmpty();
    try {
        m_kinds = reportframe::fillGroups(*Flex, *rs, options, fill);
    } catch (...) {
        Flex->setRedraw(true);
        throw;
    }
    afterPageSet();
    Flex->setRedraw(true);
}

QStringList frmRp_JhHzb::withheldColumns() const
{
    if (module().CanSeePurPrice()) return {};
    return {QStringLiteral("FPrice"), QStringLiteral("FAmount")};
}

// Without the purchase-price right its columns stay out of sight, also
// after a page setup showed them.
void frmRp_JhHzb::afterPageSet()
{
    for (const QString &key : withheldColumns()) {
        const int col = Flex->ColIndex(key);
        if (col >= 0) Flex->setColHidden(col, true);
    }
}

void frmRp_JhHzb::CacuColumn(const QString &formula, const QString &caption)
{
    reportframe::AddCalcColumn(*Flex, formula, caption, [this](int row) { return rowKind(row) == RowKind::Item; },
                               withheldColumns());
    Flex->setCellAlignment(0, 0, 0, Flex->Cols() - 1, ui::FlexGrid::AlignCenterCenter);
}

void frmRp_JhHzb::onTool(const QString &key)
{
    if (key == QLatin1String("cacu")) {
        runCalcTool([this](int row) { return rowKind(row) == RowKind::Item; }, withheldColumns());
        Flex->setCellAlignment(0, 0, 0, Flex->Cols() - 1, ui::FlexGrid::AlignCenterCenter);
    }
}

QStringList frmRp_JhHzb::headerCells() const
{
    return {lblDate->text(), lblSupplier->text(), lblStock->text()};
}

QString frmRp_JhHzb::exportTitle() const { return lblTitle->text(); }

}  // namespace zq::purreport::Internal
