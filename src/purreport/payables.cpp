#include "purreport/payables.h"

#include "core/currency.h"
#include "core/error.h"
#include "db/recordset.h"
#include "purreport/module.h"
#include "purreport/purreport.h"
#include "reportframe/criteriadialog.h"
#include "reportframe/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/titlelabel.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <memory>
#include <utility>
#include <vector>

namespace zq::purreport::Internal {

namespace {

QString payAmount(const Currency &v) { return vb::Format(v.toVariant(), QStringLiteral("#,0.00")); }
QString payDate(const db::Field &f) { return f.isNull() ? QString() : reportframe::shortDate(f.toDate()); }

QLabel *payLabel(QWidget *panel, const char *name, const char *text)
{
    auto *l = new QLabel(QString::fromUtf8(text), panel);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

}  // namespace

QWidget *openSupplierStatement(int orgaId, const QString &orgaName)
{
    auto w = std::make_unique<frmRp_Dzd>();
    w->Init(orgaId, orgaName);
    w->showReport();
    return w.release();
}

// ---- payables balance ----

frmRp_QkBal::frmRp_QkBal(QWidget *parent)
    : ReportWindow(purModule(), QStringLiteral("frmRp_QkBal"), QStringLiteral("应付帐款余额表"),
                   QStringLiteral("frmRp_QkBal"), QStringLiteral("应付帐款余额表"), parent)
{
    addTools({{"preview", "预览"}, {"print", "打印"}, {"pageset", "页面"}, {"dzd", "查看对帐单"}, {"refresh", "刷新"},
              {"export", "导出"}, {"exit", "关闭"}});
    nuvTip->setCaption(QStringLiteral("应付帐款余额表"));
    setWindowTitle(nuvTip->Caption());
    reportframe::FrameOptions frame;
    frame.doubleClickTool = QStringLiteral("dzd");
    setFrameOptions(frame);
    reportframe::layKeyedGrid(module(), *Flex,
            {{"FOrder", "序号"}, {"FNumber", "供应商代码"}, {"FName", "供应商名称"}, {"FAmount", "应付金额"},
             {"FEndTradeDate", "最后进货"}, {"FEndSettleDate", "最后付款"}, {"FItemID", ""}},
            formatKey(), "FItemID");
    ui::FlexGrid &g = *Flex;
    g.setColAlignment(g.ColIndex(QStringLiteral("FOrder")), ui::FlexGrid::AlignCenterCenter);
    g.setColAlignment(g.ColIndex(QStringLiteral("FNumber")), ui::FlexGrid::AlignLeftCenter);
    g.setColAlignment(g.ColIndex(QStringLiteral("FName")), ui::FlexGrid::AlignLeftCenter);
    g.setColAlignment(g.ColIndex(QStringLiteral("FAmount")), ui::FlexGrid::AlignRightCenter);
}

void frmRp_QkBal::FillData()
{
    ui::WaitCursor wait;
    db::Recordset rs;
    // Every movement: the balance at the far end of time.
    rs.Open(QStringLiteral("select s.FItemID, s.FNumber, s.FName, b.FAmount, b.FEndTradeDate, b.FEndSettleDate "
                           "from sp_GetWlSettleBal(?, ?, 2) b join t_Supplier s on s.FItemID = b.FOrgaID "
                           "where b.FItemClassID = 2 and b.FAmount <> 0 order by s.FNumber, s.FItemID"),
            module().GetConnString(), {QDate(2100, 1, 1), module().GetUserID()});
    ui::FlexGrid &g = *Flex;
    g.setRows(1);
    const auto put = std::bind_front(&reportframe::putCell, std::ref(g));
    Currency total;
    int shown = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        if (rs["FAmount"].isNull()) continue;
        const Currency amount = rs["FAmount"].toCurrency();
        // A balance within a tenth of a cent is settled.
        if (amount.abs() <= Currency::fromString(QStringLiteral("0.001"))) continue;
        const int row = g.Rows();
        g.setRows(row + 1);
        put(row, "FOrder", QString::number(++shown));
        put(row, "FNumber", rs["FNumber"].toString());
        put(row, "FName", rs["FName"].toString());
        put(row, "FAmount", payAmount(amount));
        put(row, "FItemID", rs["FItemID"].toString());
        put(row, "FEndTradeDate", payDate(rs["FEndTradeDate"]));
        put(row, "FEndSettleDate", payDate(rs["FEndSettleDate"]));
        total += amount;
    }
    if (shown > 0) {
        const int row = g.Rows();
        g.setRows(row + 1);
        put(row, "FNumber", QStringLiteral("合计"));
        put(row, "FAmount", payAmount(total));
        g.setCellBackColor(row, 0, row, g.Cols() - 1, 0xC0C0FF);
    }
}

void frmRp_QkBal::onTool(const QString &key)
{
    if (key == QLatin1String("export")) {
        module().ExportGrid(Flex, nuvTip->Caption());
    } else if (key == QLatin1String("dzd")) {
        const int row = Flex->Row();
        const int id = row >= 1 && row < Flex->Rows() ? Flex->TextMatrix(row, Flex->ColIndex(QStringLiteral("FItemID"))).toInt() : 0;
        if (id == 0) {
            ui::MsgBox(QStringLiteral("请先在表中选择一个供应商的行，再查看对帐单！"), ui::mb::Information);
            return;
        }
        m_statement = openSupplierStatement(id, Flex->TextMatrix(row, Flex->ColIndex(QStringLiteral("FName"))));
    }
}

QString frmRp_QkBal::printTitle() const { return nuvTip->Caption(); }
int frmRp_QkBal::pageSetColumns() const { return Flex->Cols() - 1; }

// ---- statement ----

frmRp_Dzd_1::frmRp_Dzd_1(QWidget *parent) : QDialog(parent)
{
    auto *form = new QFormLayout;
    txtFromDate = reportframe::criteriaDateBox(this, "txtFromDate");
    txtToDate = reportframe::criteriaDateBox(this, "txtToDate");
    txtFromDate->setDate(QDate::currentDate());
    txtToDate->setDate(QDate::currentDate());
    txtOrga = new QComboBox(this);
    txtOrga->setObjectName(QStringLiteral("txtOrga"));
    txtOrga->setEditable(false);
    form->addRow(QStringLiteral("起始日期："), txtFromDate);
    form->addRow(QStringLiteral("截止日期："), txtToDate);
    form->addRow(QStringLiteral("供应商："), txtOrga);
    const reportframe::CriteriaButtons b =
        reportframe::setUpCriteriaDialog(this, QStringLiteral("frmRp_Dzd_1"), QStringLiteral("设置条件"), form, true);
    cmdOK = b.ok;
    cmdExit = b.exit;
    connect(cmdOK, &QPushButton::clicked, this, &frmRp_Dzd_1::cmdOK_Click);
    txtOrga->addItem(QString(), 0);
    try {
        db::Recordset rs;
        rs.Open(QStringLiteral("select FItemID, FName from t_Supplier order by FNumber, FItemID"),
                purModule().GetConnString());
        for (; !rs.Eof(); rs.MoveNext()) txtOrga->addItem(rs["FName"].toString(), rs["FItemID"].toInt());
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmRp_Dzd_1::cmdOK_Click()
{
    m_from = txtFromDate->date();
    m_to = txtToDate->date();
    if (m_to < m_from) {
        ui::MsgBox(QStringLiteral("“截止日期”不能早于“起始日期”！"), ui::mb::Exclamation);
        txtToDate->setFocus();
        return;
    }
    m_orgaId = txtOrga->currentData().toInt();
    m_orgaName = txtOrga->currentText();
    m_ok = true;
    accept();
}

frmRp_Dzd::frmRp_Dzd(QWidget *parent)
    : ReportWindow(purModule(), QStringLiteral("frmRp_Dzd"), QStringLiteral("采购对帐单"), QStringLiteral("frmRp_Dzd"),
                   QStringLiteral("采购对帐单"), parent)
{
    addTools({{"print", "打印"}, {"preview", "预览"}, {"pageset", "页面"}, {"filter", "条件"}, {"refresh", "刷新"},
              {"export", "导出"}, {"exit", "关闭"}});
    reportframe::FrameOptions frame;
    frame.gridLeft = 30;
    setFrameOptions(frame);
    auto *labels = new QGridLayout(panel());
    lblTitle = addTitleLabel(QStringLiteral("采购对帐单"));
    lblOrga = payLabel(panel(), "lblOrga", "供应商：");
    lblDate = payLabel(panel(), "lblDate", "日期范围：");
    labels->addWidget(lblTitle, 0, 0, 1, 2, Qt::AlignCenter);
    labels->addWidget(lblOrga, 1, 0);
    labels->addWidget(lblDate, 1, 1);
    reportframe::layKeyedGrid(module(), *Flex,
            {{"FDate", "日期"}, {"FExp", "摘要"}, {"FBillNo", "单据号"}, {"FCredit", "进货金额"}, {"FDebit", "付款金额"},
             {"FEndBal", "欠款余额"}, {"FRemark", "备注"}, {"FInterID", ""}},
            formatKey(), "FInterID");
    // PayColumns move but never sort: the running balance rests on the order.
    Flex->setExplorerBar(2);
    connect(Flex, &ui::FlexGrid::DblClick, this, [this] {
        try {
            Flex_DblClick();
        } catch (const Error &e) {
            ui::showError(e);
        }
    });
}

void frmRp_Dzd::Init(int OrgaID, const QString &OrgaName)
{
    const QDate first(module().GetCurYear(), module().GetCurPeriod(), 1);
    if (!first.isValid()) zq::raise(QStringLiteral("当前会计期间设置有误！"));
    setCriteria(first, QDate::currentDate(), OrgaID, OrgaName);
    lblDate->setText(QStringLiteral("对帐日期：") + reportframe::shortDate(m_from) + QStringLiteral(" ～ ")
                     + reportframe::shortDate(m_to));
    lblOrga->setText(QStringLiteral("供应商:") + OrgaName);
}

void frmRp_Dzd::setCriteria(const QDate &from, const QDate &to, int orgaId, const QString &orgaName)
{
    m_from = from;
    m_to = to;
    m_orgaId = orgaId;
    m_orgaName = orgaName;
    lblOrga->setText(QStringLiteral("供应商：") + orgaName);
    lblDate->setText(QStringLiteral("查询日期：") + reportframe::shortDate(from) + QStringLiteral(" ～ ")
                     + reportframe::shortDate(to));
}

void frmRp_Dzd::firstActivation()
{
    if (m_orgaId != 0)
        FillData();
    else if (runCriteria())
        FillData();
}

bool frmRp_Dzd::runCriteria()
{
    frmRp_Dzd_1 dialog(this);
    dialog.exec();
    if (!dialog.Isok()) return false;
    setCriteria(dialog.FromDate(), dialog.ToDate(), dialog.OrgaID(), dialog.OrgaName());
    return true;
}

void frmRp_Dzd::FillData()
{
    ui::WaitCursor wait;
    ui::FlexGrid &g = *Flex;
    g.setRows(1);
    std::shared_ptr<db::Recordset> rs = PurReport().Rp_Dzd(m_from, m_to, m_orgaId);
    const auto put = std::bind_front(&reportframe::putCell, std::ref(g));
    Currency balance, creditSum, debitSum;
    for (; !rs->Eof(); rs->MoveNext()) {
        const int row = g.Rows();
        g.setRows(row + 1);
        const db::Field credit = (*rs)["FCredit"], debit = (*rs)["FDebit"];
        if (!credit.isNull() && !debit.isNull()) balance += credit.toCurrency() - debit.toCurrency();
        const QString exp = (*rs)["FExp"].toString();
        if (exp == QStringLiteral("期初欠款")) {
            balance = (*rs)["FEndBal"].toCurrency();
            put(row, "FExp", exp);
            put(row, "FEndBal", payAmount(balance));
        } else {
            put(row, "FEndBal", payAmount(balance));
            put(row, "FDate", payDate((*rs)["FDate"]));
            put(row, "FExp", exp);
            put(row, "FBillNo", (*rs)["FBillNo"].toString());
            // One way of writing money in the whole statement, as its balances.
            if (!credit.isNull()) put(row, "FCredit", payAmount(credit.toCurrency()));
            if (!debit.isNull()) put(row, "FDebit", payAmount(debit.toCurrency()));
            put(row, "FRemark", (*rs)["FRemark"].toString());
            put(row, "FInterID", (*rs)["FInterID"].toString());
            // The kind of the bill behind the row, for its own window.
            g.setRowData(row, (*rs)["FTranType"].toInt());
        }
        if (!credit.isNull()) creditSum += credit.toCurrency();
        if (!debit.isNull()) debitSum += debit.toCurrency();
    }
    if (g.Rows() > 1) {
        const int row = g.Rows();
        g.setRows(row + 1);
        put(row, "FExp", QStringLiteral("合计"));
        put(row, "FCredit", payAmount(creditSum));
        put(row, "FDebit", payAmount(debitSum));
        put(row, "FEndBal", payAmount(balance));
        g.setCellBackColor(row, 0, row, g.Cols() - 1, 0xF4FFFF);
    }
}

void frmRp_Dzd::Flex_DblClick()
{
    const int row = Flex->Row();
    if (row < 1 || row >= Flex->Rows()) return;
    const int id = Flex->TextMatrix(row, Flex->ColIndex(QStringLiteral("FInterID"))).toInt();
    const int kind = Flex->RowData(row).toInt();
    if (id == 0 || kind == 0) return;
    reportframe::viewBill(module(), kind, id);
}

void frmRp_Dzd::onTool(const QString &key)
{
    if (key == QLatin1String("export")) module().ExportGrid(Flex, lblTitle->text());
}

QStringList frmRp_Dzd::headerCells() const { return {lblOrga->text(), lblDate->text()}; }
int frmRp_Dzd::pageSetColumns() const { return Flex->Cols() - 1; }

// ---- payables detail ----

namespace {
const QString settleMxbKey = QStringLiteral("SettleMxb");
const QString settleMxbSection = QStringLiteral("DuefaultValue");
}  // namespace

frmRp_SettleMxb_1::frmRp_SettleMxb_1(QWidget *parent) : QDialog(parent)
{
    auto *form = new QFormLayout;
    txtFromDate = reportframe::criteriaDateBox(this, "txtFromDate");
    txtToDate = reportframe::criteriaDateBox(this, "txtToDate");
    txtFromDate->setDate(QDate::currentDate());
    txtToDate->setDate(QDate::currentDate());
    chkCashBill = new QCheckBox(QStringLiteral("包含现金结算的单据"), this);
    chkCashBill->setObjectName(QStringLiteral("chkCashBill"));
    form->addRow(QStringLiteral("起始日期："), txtFromDate);
    form->addRow(QStringLiteral("截止日期："), txtToDate);
    form->addRow(chkCashBill);
    const reportframe::CriteriaButtons b =
        reportframe::setUpCriteriaDialog(this, QStringLiteral("frmRp_SettleMxb_1"), QStringLiteral("条件"), form, true);
    cmdOk = b.ok;
    cmdExit = b.exit;
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        if (txtToDate->date() < txtFromDate->date()) {
            ui::MsgBox(QStringLiteral("“截止日期”不能早于“起始日期”！"), ui::mb::Exclamation);
            txtToDate->setFocus();
            return;
        }
        m_ok = true;
        accept();
    });
    try {
        chkCashBill->setChecked(purModule().criteriaSetting(settleMxbKey, "CashBill", QStringLiteral("0"),
                                                            settleMxbSection) == QLatin1String("1"));
    } catch (const Error &e) {
        ui::showError(e);
    }
}

QDate frmRp_SettleMxb_1::FromDate() const { return txtFromDate->date(); }
QDate frmRp_SettleMxb_1::ToDate() const { return txtToDate->date(); }
bool frmRp_SettleMxb_1::CashBill() const { return chkCashBill->isChecked(); }

void frmRp_SettleMxb_1::done(int result)
{
    try {
        purModule().keepCriteria(settleMxbKey, "CashBill",
                                 chkCashBill->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), settleMxbSection);
    } catch (const Error &e) {
        ui::showError(e);
    }
    QDialog::done(result);
}

frmRp_SettleMxb::frmRp_SettleMxb(QWidget *parent)
    : ReportWindow(purModule(), QStringLiteral("frmRp_SettleMxb"), QStringLiteral("应付帐款明细表"),
                   QStringLiteral("frmRp_SettleMxb"), QStringLiteral("应付帐款明细表"), parent)
{
    addTools({{"preview", "预览"}, {"print", "打印"}, {"export", "导出"}, {"pageset", "页面"}, {"refresh", "刷新"},
              {"filter", "过滤"}, {"dzd", "对帐单"}, {"exit", "关闭"}});
    reportframe::FrameOptions frame;
    frame.gridLeft = 30;
    frame.doubleClickTool = QStringLiteral("dzd");
    setFrameOptions(frame);
    auto *labels = new QGridLayout(panel());
    lblTitle = addTitleLabel(QStringLiteral("应付帐款明细表"));
    lblDate = payLabel(panel(), "lblDate", "查询日期：");
    labels->addWidget(lblTitle, 0, 0, Qt::AlignCenter);
    labels->addWidget(lblDate, 1, 0);
    reportframe::layKeyedGrid(module(), *Flex,
            {{"FNumber", "供应商代码"}, {"FName", "供应商名称"}, {"FBegBal", "期初结欠"}, {"FDebit", "本期结算"},
             {"FCredit", "本期进货"}, {"FEndBal", "期末结欠"}, {"FOrgaID", ""}},
            formatKey(), "FOrgaID");
}

void frmRp_SettleMxb::setCriteria(const QDate &from, const QDate &to, bool cashBill)
{
    m_from = from;
    m_to = to;
    m_cashBill = cashBill;
    lblDate->setText(QStringLiteral("查询日期：") + reportframe::shortDate(from) + QStringLiteral("～")
                     + reportframe::shortDate(to));
}

bool frmRp_SettleMxb::runCriteria()
{
    frmRp_SettleMxb_1 dialog(this);
    dialog.exec();
    if (!dialog.Isok()) return false;
    setCriteria(dialog.FromDate(), dialog.ToDate(), dialog.CashBill());
    return true;
}

void frmRp_SettleMxb::FillData()
{
    ui::WaitCursor wait;
    ui::FlexGrid &g = *Flex;
    g.setRows(1);
    db::Recordset rs;
    rs.Open(QStringLiteral("select * from Rp_SettleMxb(?, ?, ?, ?)"), module().GetConnString(),
            {m_from, m_to, m_cashBill ? 1 : 0, module().GetUserID()});
    const auto put = std::bind_front(&reportframe::putCell, std::ref(g));
    auto money = [](const db::Field &f) { return f.isNull() ? QString() : payAmount(f.toCurrency()); };
    for (; !rs.Eof(); rs.MoveNext()) {
        const int row = g.Rows();
        g.setRows(row + 1);
        put(row, "FNumber", rs["FNumber"].toString());
        put(row, "FName", rs["FName"].toString());
        put(row, "FBegBal", money(rs["FBegBal"]));
        put(row, "FCredit", money(rs["FCredit"]));
        put(row, "FDebit", money(rs["FDebit"]));
        put(row, "FEndBal", money(rs["FEndBal"]));
        put(row, "FOrgaID", rs["FOrgaID"].isNull() ? QString() : rs["FOrgaID"].toString());
    }
    if (g.Rows() > 1) g.setCellBackColor(g.Rows() - 1, 0, g.Rows() - 1, g.Cols() - 1, 0xC0C0FF);
}

void frmRp_SettleMxb::onTool(const QString &key)
{
    if (key == QLatin1String("export")) {
        module().ExportGrid(Flex, lblTitle->text());
    } else if (key == QLatin1String("dzd")) {
        const int row = Flex->Row();
        if (row < 1 || row >= Flex->Rows()) return;
        const int id = Flex->TextMatrix(row, Flex->ColIndex(QStringLiteral("FOrgaID"))).toInt();
        if (id != 0) {
            m_statement = openSupplierStatement(id, Flex->TextMatrix(row, Flex->ColIndex(QStringLiteral("FName"))));
        } else {
            // No supplier on the row: the statement asks for its own.
            auto *w = new frmRp_Dzd;
            w->showReport();
            m_statement = w;
        }
    }
}

QStringList frmRp_SettleMxb::headerCells() const { return {lblDate->text()}; }
int frmRp_SettleMxb::pageSetColumns() const { return Flex->Cols() - 1; }

}  // namespace zq::purreport::Internal
