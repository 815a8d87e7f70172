/*
 * Reports stock bills of one kind over a date range, laid out as product and colour rows against
 * size columns. The dialog checks its boxes on OK and packs them into one criteria value;
 * runCriteria passes that to takeCriteria, which writes the labels, and FillData queries and fills
 * the grid from the same value. One index links the radio buttons, optTranType, billKinds and the
 * remembered choice, so these must stay in step. A user bound to a store has that store forced on
 * his side of the bill, both in the dialog and in the criteria. Column widths go to t_BillFormat
 * under billHzbKey.
 */
#include "stockreport/frmRp_BillHzb.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "outside/conditionbuilder.h"
#include "settings/settings.h"
#include "stockreport/criteriadialog.h"
#include "stockreport/mdlStockMan.h"
#include "stockreport/stockreport.h"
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

namespace zq::stockreport::Internal {

namespace {

// Names the dialog for its remembered kind and its saved conditions; the grid layout has its own
// name in billHzbKey.
const QString billHzbDialog = QStringLiteral("frmRp_BillHzb_1");
const QString billHzbKey = QStringLiteral("frmRp_BillHzb");
// Stands for no restriction on the store: cmdOK_Click compares the box with this very text and
// passes an empty name on.
const QString allText = QStringLiteral("(全部)");

// The kinds offered: caption, kind, and which store boxes apply.
const struct {
    // The order of the rows is the order of the buttons and the number kept in the settings, so
    // moving a row changes what a remembered choice selects.
    const char *caption;
    int kind;
    bool inStock, outStock;
} billKinds[] = {{"调拨单调入", 310, true, true},
                 {"调拨单调出", 311, true, true},
                 {"其他入库单", 115, true, false},
                 {"其他出库单", 125, false, true}};

// The sales library's bill summary shares this remembered kind.
QString rememberedKind()
{
    // The value is the button's index, not the kind: "2" means 其他入库单, kind 115. With nothing
    // stored yet it is "0", the first button.
    return settings::GetSetting(QStringLiteral("StockReport"), QStringLiteral("DefaultValue"),
                                billHzbDialog + QStringLiteral(".TranType"), QStringLiteral("0"));
}

// Kinds 311 and 125 take goods out, so a bound user's store is the issuing one; for 310 and 115 it
// is the receiving one.
bool issuingSide(int kind) { return kind == 311 || kind == 125; }

}  // namespace

// The controls are complete before the first database read, so a failure there shows its message
// and still leaves a dialog that can be opened and closed.
frmRp_BillHzb_1::frmRp_BillHzb_1(QWidget *parent) : QDialog(parent)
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
        // An editable box accepts a bound store's name through setCurrentText even if the list
        // lacks it; NoInsert keeps typed names out of the list.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    txtInStock = storeBox("txtInStock");
    txtOutStock = storeBox("txtOutStock");
    form->addRow(QStringLiteral("起始日期："), txtFromDate);
    form->addRow(QStringLiteral("截止日期："), txtToDate);
    form->addRow(QStringLiteral("入库仓库："), txtInStock);
    form->addRow(QStringLiteral("出库仓库："), txtOutStock);
    Frame1 = new QGroupBox(basic);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *kinds = new QGridLayout(Frame1);
    for (int i = 0; i < int(optTranType.size()); ++i) {
        auto *opt = new QRadioButton(QString::fromUtf8(billKinds[i].caption), Frame1);
        opt->setObjectName(QStringLiteral("optTranType_%1").arg(i));
        // Two buttons to a row: index 3 lands in row 1, column 1.
        kinds->addWidget(opt, i / 2, i % 2);
        // The clicked signal comes from the user only, not from setChecked, so the constructor has
        // to call optTranType_Click itself once the remembered kind is set.
        connect(opt, &QRadioButton::clicked, this, [this, i] { optTranType_Click(i); });
        optTranType[size_t(i)] = opt;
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
    // Keeps one kind chosen if the reading below fails before the remembered one is set.
    optTranType[0]->setChecked(true);

    try {
        // Has to be read before optTranType_Click runs at the end, which pins the user's own box
        // to this store.
        m_boundStore = GetUserStockName();
        // The entry for all stores comes first, so both boxes start on it and the report is
        // unrestricted until a store is picked.
        QStringList stores{allText};
        db::Recordset rs;
        rs.Open(QStringLiteral("select FName from t_stock order by FNumber"), GetConnString());
        for (; !rs.Eof(); rs.MoveNext()) stores << rs["FName"].toString();
        txtInStock->addItems(stores);
        txtOutStock->addItems(stores);
        // Captions and columns pair by position: the fifth caption, 货号, filters on t4.FProductNo.
        // Add or remove entries in both lists together. The condition ends up in the query of
        // Rp_BillTotal, so the table aliases must be the ones used there.
        Filter1->SetFieldList(
            GetConnString(),
            {QStringLiteral("商品代码"), QStringLiteral("商品名称"), QStringLiteral("商品分类1"), QStringLiteral("商品分类2"),
             QStringLiteral("货号"), QStringLiteral("单据备注"), QStringLiteral("表格备注"), QStringLiteral("供应商021)"),
             QStringLiteral("采购年度"), QStringLiteral("采购季度")},
            {QStringLiteral("t4.FNumber"), QStringLiteral("t4.FName"), QStringLiteral("t4.FGroup1"),
             QStringLiteral("t4.FGroup2"), QStringLiteral("t4.FProductNo"), QStringLiteral("t1.FRemark"),
             QStringLiteral("t2.FMemo"), QStringLiteral("t7.FName"), QStringLiteral("t4.FPurYear"),
             QStringLiteral("t4.FQuarter")},
            billHzbDialog, QStringLiteral("ikpo"));
        Filter1->LoadCondition();
        bool ok = false;
        const int index = rememberedKind().toInt(&ok);
        // A stored text that is no number, or an index such as 4 beyond the last button, goes to
        // the handler below, and the first button stays chosen.
        if (!ok || index < 0 || index >= int(optTranType.size()))
            zq::raise(QStringLiteral("无效的选项：%1").arg(rememberedKind()));
        optTranType[size_t(index)]->setChecked(true);
    } catch (const Error &e) {
        ui::MsgBox(e.description());
    }
    // Stands outside the try block so that the store boxes suit the chosen kind after a failed
    // read as well.
    optTranType_Click(selectedOption());
}

frmRp_BillHzb_1::~frmRp_BillHzb_1() = default;

int frmRp_BillHzb_1::selectedOption() const
{
    for (int i = 0; i < int(optTranType.size()); ++i)
        if (optTranType[size_t(i)]->isChecked()) return i;
    // With no button checked the first kind counts, so the result can index billKinds without a
    // further check.
    return 0;
}

// Sets both boxes from the kind first and applies the store binding after it, since the binding
// has to win over the enabling above.
void frmRp_BillHzb_1::optTranType_Click(int index)
{
    const auto &k = billKinds[index];
    txtInStock->setEnabled(k.inStock);
    txtOutStock->setEnabled(k.outStock);
    // A user bound to a store reads his side only: that box holds his store.
    if (!m_boundStore.isEmpty()) {
        // For a bound user kind 311 locks the issuing box on his store and leaves the receiving
        // box free; kind 310 does the reverse.
        QComboBox *own = issuingSide(k.kind) ? txtOutStock : txtInStock;
        own->setCurrentText(m_boundStore);
        own->setEnabled(false);
    }
}

// Nothing is stored and the dialog stays open while the advanced condition is invalid; only a
// complete set of criteria reaches the settings and the caller.
void frmRp_BillHzb_1::cmdOK_Click()
{
    bool valid = false;
    db::Condition condition = Filter1->GetCondition(valid);
    if (!valid) {
        ui::MsgBox(QStringLiteral("高级条件设置不正确！"), ui::mb::Information);
        return;
    }
    const int index = selectedOption();
    const auto &k = billKinds[index];
    auto storeOf = [&](QComboBox *box, bool own) {
        const QString text = box->currentText().trimmed();
        // A disabled box usually means the kind has no such store, so its text is ignored. The
        // bound user's box is disabled too but must still restrict the report, which is what own
        // is for. Bound user, kind 125: the receiving box gives an empty name, the issuing box his
        // store.
        if ((!box->isEnabled() && !own) || text == allText) return QString();
        return text;
    };
    const bool bound = !m_boundStore.isEmpty();
    m_criteria = {txtFromDate->date(),
                  txtToDate->date(),
                  condition,
                  Filter1->ConditionTip(),
                  k.kind,
                  QString::fromUtf8(k.caption),
                  storeOf(txtInStock, bound && !issuingSide(k.kind)),
                  storeOf(txtOutStock, bound && issuingSide(k.kind))};
    // Saved on OK only, so leaving the dialog another way keeps the earlier choice. The index is
    // written because the constructor reads an index back.
    settings::SaveSetting(QStringLiteral("StockReport"), QStringLiteral("DefaultValue"),
                          billHzbDialog + QStringLiteral(".TranType"), QString::number(index));
    Filter1->SaveCondition();
    // The caller asks IsOk after exec, so this has to be set before the dialog closes.
    m_ok = true;
    accept();
}

frmRp_BillHzb::frmRp_BillHzb(QWidget *parent)
    : ReportWindow(QStringLiteral("frmRp_BillHzb"), QStringLiteral("业务单据汇总表"), billHzbKey,
                   QStringLiteral("业务单据汇总表"), parent)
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
    lblDate = label("lblDate", "报表日期：");
    lblFilter = label("lblFilter", "");
    lblInStock = label("lblInStock", "入库仓库：");
    lblOutStock = label("lblOutStock", "出库仓库：");
    labels->addWidget(lblTitle, 0, 0, 1, 4, Qt::AlignCenter);
    labels->addWidget(lblDate, 1, 0);
    labels->addWidget(label("Label1", "高级条件："), 1, 1);
    labels->addWidget(lblFilter, 1, 2);
    labels->addWidget(lblInStock, 2, 0);
    labels->addWidget(lblOutStock, 2, 1);
    setWindowTitle(lblTitle->text());
    // Gives the empty window a plain four-column header; FillData replaces it with the full set of
    // size columns.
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
    frmRp_BillHzb_1 dialog(this);
    dialog.exec();
    // Without an OK the earlier criteria and labels stay as they are.
    if (!dialog.IsOk()) return false;
    takeCriteria(dialog.criteria());
    return true;
}

void frmRp_BillHzb::takeCriteria(const BillHzbCriteria &c)
{
    m_criteria = c;
    lblFilter->setText(c.QueryTip);
    lblInStock->setText(QStringLiteral("入库仓库：") + c.InStock);
    // The hidden state has a second use: headerCells leaves a hidden store label out of the
    // printed header.
    lblInStock->setHidden(c.InStock.isEmpty());
    lblOutStock->setText(QStringLiteral("出库仓库：") + c.OutStock);
    lblOutStock->setHidden(c.OutStock.isEmpty());
    const struct {
        int kind;
        const char *title;
    } titles[] = {{310, "调拨入库汇总表"}, {311, "调拨出库汇总表"}, {115, "其他入库单汇总表"}, {125, "其他出库单汇总表"}};
    // The title label is the one source for the window caption and for printTitle, so the kind
    // needs to be translated only here.
    for (const auto &t : titles)
        if (t.kind == c.TranType) lblTitle->setText(QString::fromUtf8(t.title));
    setWindowTitle(lblTitle->text());
    lblDate->setText(QStringLiteral("报表日期：") + shortDate(c.FromDate) + QStringLiteral(" ～ ") + shortDate(c.ToDate));
}

void frmRp_BillHzb::FillData()
{
    ui::WaitCursor wait;
    const bool showCost = CanSeePurPrice();
    // The work tables are the connection's own: query and sizes on one.
    db::Connection cn(GetConnString());
    auto rs = StockReport().Rp_BillTotal(m_criteria.FromDate, m_criteria.ToDate, m_criteria.QuerySql,
                                         m_criteria.TranType, m_criteria.InStock, m_criteria.OutStock, &cn);
    const std::vector<SizeName> sizes = readSizeGroups(cn, common::SizeOrder::ByName);
    std::vector<MatrixRecord> records;
    for (; !rs->Eof(); rs->MoveNext()) {
        db::Recordset &r = *rs;
        MatrixRecord m;
        // Product and colour say which row of the matrix a record belongs to, the size which
        // column; records that differ only in size share a row.
        m.item = r["FItemID"].toString();
        m.row = r["FColor"].toString();
        m.cells = {{"FNumber", r["FNumber"].toString()},
                   {"FName", r["FName"].toString()},
                   {"FProductNo", r["FProductNo"].toString()},
                   {"FColor", r["FColor"].toString()}};
        // A missing retail price leaves the cell empty, so that it is not mistaken for a price of
        // 0.00.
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
    // The columns are rebuilt at every fill, because they depend on the size groups just read.
    // m_header describes this layout and must be the one handed to fillSizeMatrix.
    m_header = buildMatrixColumns(
        *Flex, {QStringLiteral("商品代码"), QStringLiteral("商品名称"), QStringLiteral("货号"), QStringLiteral("颜色")}, sizes,
        {{"FRetailPrice", QStringLiteral("零售价"), ui::FlexGrid::AlignRightCenter, 0},
         {"FQty", QStringLiteral("数量"), ui::FlexGrid::AlignRightCenter, 0},
         {"FAmount", QStringLiteral("金额"), ui::FlexGrid::AlignRightCenter, 0},
         {"FRetailAmount", QStringLiteral("零售金额"), ui::FlexGrid::AlignRightCenter, 0}},
        GetSizeColWidth());
    // Comes after the columns are laid, since it formats those present, and before afterPageSet,
    // so that a stored format cannot leave the amount column in view.
    SetGridFormat(Flex, billHzbKey, false);
    fillSizeMatrix(*Flex, m_header, records, showCost);
    afterPageSet();
    Flex->setRedraw(true);
}

QStringList frmRp_BillHzb::headerCells() const
{
    QStringList cells{lblDate->text()};
    // isHidden tells only whether the label itself was hidden; isVisible would also be false while
    // the window is not yet shown.
    if (!lblInStock->isHidden()) cells << lblInStock->text();
    if (!lblOutStock->isHidden()) cells << lblOutStock->text();
    return cells;
}

QString frmRp_BillHzb::printTitle() const { return lblTitle->text(); }

// Without the cost right the amount at bill prices stays out of sight.
void frmRp_BillHzb::afterPageSet()
{
    const int col = Flex->ColIndex(QStringLiteral("FAmount"));
    // Before the first fill the grid has no FAmount column and the index is negative, so there is
    // nothing to hide.
    if (col >= 0 && !CanSeePurPrice()) Flex->setColHidden(col, true);
}

void frmRp_BillHzb::afterColumnResize(int) { saveColumnWidths(); }

// Stores the width of each keyed column in one transaction; the commit comes after the last
// column, so the layout is saved as a whole.
void frmRp_BillHzb::saveColumnWidths()
{
    db::Connection cn(GetConnString());
    db::Transaction tx(cn);
    for (int c = 0; c < Flex->Cols(); ++c) {
        const QString key = Flex->ColKey(c);
        if (key.isEmpty()) continue;
        // A column dragged to nothing is stored 50 wide, so that it can still be seen and grabbed
        // next time; a width of 1200 is kept as it is.
        const int width = std::max(Flex->ColWidth(c), 50);
        const qint64 updated = cn.Execute(
            QStringLiteral("update t_BillFormat set FColWidth = ? where FBillName = ? and FColKey = ?"),
            {width, billHzbKey, key});
        // Only a column without a stored row goes on to the insert. It takes the next position:
        // after a highest FColID of 7 it gets 8, and in an empty layout 0, because max over no
        // rows is null and coalesce replaces it.
        if (updated > 0) continue;
        // A position another column of the layout holds is never taken.
        cn.Execute(QStringLiteral("insert into t_BillFormat (FBillName, FColID, FColKey, FColWidth) "
                                  "select ?, coalesce(max(FColID) + 1, 0), ?, ? from t_BillFormat where FBillName = ?"),
                   {billHzbKey, key, width, billHzbKey});
    }
    tx.commit();
}

}  // namespace zq::stockreport::Internal
