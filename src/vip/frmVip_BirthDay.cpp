/*
 * Shows the members whose birthday falls on a chosen month and day, and prints, exports or puts on
 * envelopes what the grid holds. Init stores the date, Form_Load lays the columns and copies the
 * date into the two boxes, and Query then reads the boxes, not the stored date. The boxes are thus
 * the state that queries and print headers share. Tool clicks go through actBar_ToolClick, which
 * matches keys, calls the other methods and shows what they throw.
 */
#include "vip/frmVip_BirthDay.h"

#include "com/registry.h"
#include "core/error.h"
#include "db/recordset.h"
#include "ui/button.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/titlelabel.h"
#include "ui/toolband.h"
#include "ui/waitcursor.h"
#include "vip/envelope.h"
#include "vip/listgrid.h"
#include "vip/module.h"
#include "vb/vb.h"
#include "vip/vipdata.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

namespace zq::vip {

namespace {

// One key for the saved widths, the page setup and the printout, so the three refer to the same
// grid format.
const QString kBirthDayKey = QStringLiteral("frmVip_BirthDay");

// Keys double as field names of the birthday query, except FOrder, which fillNumberedRows fills
// with the row number. selectedEnvelopes looks columns up by these same spellings, so a key
// changed here must change there too.
const ListColumn kBirthdayColumns[] = {
    {"FOrder", "序号"},      {"FVipNo", "卡号"},         {"Fowner", "持卡人"},   {"FPhone", "电话"},
    {"FAddress", "地址"},    {"FPostCode", "邮政编码"},  {"FBirthdate", "出生日期"}, {"FUseDate", "办卡日期"},
    {"FZkRate", "折率"},     {"FSumBuyAmount", "累计消费"}, {"FSumJf", "累计积分"}, {"FSumJf_Un", "可用积分"},
    {"FLastSaleDate", "最后消费日期"}};

}  // namespace

// Builds the widgets only; no data is read until Form_Load. Qt::Window keeps it a window of its
// own even with a parent.
frmVip_BirthDay::frmVip_BirthDay(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmVip_BirthDay"));
    setWindowTitle(QStringLiteral("会员生日提醒"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    actBar = new ui::ToolBands(this);
    actBar->addBand(QStringLiteral("main"), ui::BandKind::ToolBar, QStringLiteral("工具栏"));
    // Each key here needs its branch in actBar_ToolClick, which ignores a key it does not know.
    const struct { const char *key, *caption; } tools[] = {
        {"preview", "预览"}, {"print", "打印"}, {"pageset", "页面"}, {"excel", "导出"},
        {"refresh", "刷新"}, {"exit", "关闭"}, {"tdprint", "套打信封"}};
    for (const auto &t : tools)
        actBar->addTool(QStringLiteral("main"), QString::fromLatin1(t.key), QString::fromUtf8(t.caption));
    connect(actBar, &ui::ToolBands::ToolClick, this, &frmVip_BirthDay::actBar_ToolClick);

    nuvTip = new ui::TitleLabel(QStringLiteral("会员生日提醒"), this);
    nuvTip->setObjectName(QStringLiteral("nuvTip"));
    outer->addWidget(nuvTip);
    auto *panel = new QHBoxLayout(nuvTip);
    // The top margin of 24 keeps the boxes below the upper part of the title label they are laid
    // out in.
    panel->setContentsMargins(8, 24, 8, 4);
    txtMonth = new QLineEdit(nuvTip);
    txtMonth->setObjectName(QStringLiteral("txtMonth"));
    txtDay = new QLineEdit(nuvTip);
    txtDay->setObjectName(QStringLiteral("txtDay"));
    QFont bold = txtMonth->font();
    bold.setBold(true);
    for (QLineEdit *e : {txtMonth, txtDay}) {
        e->setAlignment(Qt::AlignCenter);
        e->setFont(bold);
        e->setMaximumWidth(50);
    }
    auto *query = ui::namedButton(nuvTip, "cmdQuery", "查询(&Q)");
    connect(query, &QPushButton::clicked, this, &frmVip_BirthDay::Query);
    panel->addWidget(new QLabel(QStringLiteral("出生日期："), nuvTip));
    panel->addWidget(txtMonth);
    panel->addWidget(new QLabel(QStringLiteral("月"), nuvTip));
    panel->addWidget(txtDay);
    panel->addWidget(new QLabel(QStringLiteral("日"), nuvTip));
    panel->addWidget(query);
    auto *note = new QLabel(QStringLiteral("备注：红色表示生日期间已赠送"), nuvTip);
    note->setStyleSheet(QStringLiteral("color: red"));
    panel->addWidget(note);
    panel->addStretch();

    Flex = new ui::FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    outer->addWidget(Flex, 1);
    // A width that cannot be stored is dropped without a message; the column keeps its new width
    // on screen.
    connect(Flex, &ui::FlexGrid::AfterUserResize, this, [this](int, int) {
        try {
            SaveGridWidths(Flex, kBirthDayKey);
        } catch (const Error &) {
        }
    });
}

// Call before Form_Load, which copies these into the boxes. Left at 0 and 0, the month check in
// Query refuses them.
void frmVip_BirthDay::Init(int BirthMonth, int BirthDay)
{
    m_month = BirthMonth;
    m_day = BirthDay;
}

// The columns must exist before the saved format is applied to them, and the boxes must be filled
// before Query reads them.
void frmVip_BirthDay::Form_Load()
{
    try {
        layListColumns(Flex, kBirthdayColumns, int(std::size(kBirthdayColumns)), false);
        SetGridFormat(Flex, kBirthDayKey);
        txtMonth->setText(QString::number(m_month));
        txtDay->setText(QString::number(m_day));
    } catch (const Error &e) {
        ui::showError(e);
    }
    Query();
}

// The ranges are tested on the number as typed, before it is cut to a whole: month "2.7" is
// searched as 2, day "31.5" is refused, and an empty box reads as 0 and is refused. The day's
// limit is 31 whatever the month.
void frmVip_BirthDay::Query()
{
    // The boxes store nothing: read as their leading number.
    const double month = leadingNumber(txtMonth->text());
    if (month < 1 || month > 12) {
        ui::MsgBox(QStringLiteral("月份必须在1-12之间！"), ui::mb::Exclamation);
        txtMonth->setFocus();
        return;
    }
    const double day = leadingNumber(txtDay->text());
    if (day < 1 || day > 31) {
        ui::MsgBox(QStringLiteral("日期必须在1-31之间！"), ui::mb::Exclamation);
        txtDay->setFocus();
        return;
    }
    ui::WaitCursor wait;
    try {
        const ListQuery q = birthdayQuery(int(month), int(day), birthdayOfferDays(GetConnString()));
        db::Recordset rs;
        rs.Open(q.sql, GetConnString(), q.params);
        // Cleared only once the query has opened, so a failed one leaves the previous list
        // standing. The header row stays.
        Flex->setRows(1);
        // Red: a member given his birthday offer already.
        fillNumberedRows(Flex, rs, [this](int r, db::Recordset &record) {
            // birthdayQuery gives an empty FRemark unless the offer was found. The colour has red
            // in its low byte.
            if (!record["FRemark"].toString().isEmpty()) Flex->setCellForeColor(r, 0, r, Flex->Cols() - 1, 0x0000FF);
        });
        // Picks the columns by the same key test as fillNumberedRows, here FSumBuyAmount, FSumJf
        // and FSumJf_Un.
        for (int c = 0; c < Flex->Cols(); ++c)
            if (Flex->ColKey(c).contains(QLatin1String("SumJf"), Qt::CaseInsensitive)
                || Flex->ColKey(c).contains(QLatin1String("Amount"), Qt::CaseInsensitive))
                Flex->setColFormat(c, QStringLiteral("#,0.00"));
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmVip_BirthDay::actBar_ToolClick(const QString &key)
{
    try {
        if (key == QLatin1String("preview") || key == QLatin1String("print")) {
            auto printer = com::createObject(QStringLiteral("XQDPrinter.DoPrint"));
            // One header line as a pair of texts, the second empty. With 5 and 12 in the boxes the
            // first reads 生日日期：5月12日.
            const QVariantList header{QVariant(QVariantList{QStringLiteral("生日日期：") + txtMonth->text()
                                                                + QStringLiteral("月") + txtDay->text()
                                                                + QStringLiteral("日"),
                                                            QString()})};
            // The first argument is true for print and false for preview; the rest is the same for
            // both.
            com::call(printer.get(), "DoPrint",
                      {key == QLatin1String("print"), GetConnString(), kBirthDayKey, QVariant(), QVariant(header),
                       QVariant::fromValue(static_cast<QObject *>(Flex))});
        } else if (key == QLatin1String("pageset")) {
            ShowPageSet(Flex, Flex->Cols(), kBirthDayKey);
        } else if (key == QLatin1String("excel")) {
            ExportGrid(Flex, QStringLiteral("会员生日报表"));
        } else if (key == QLatin1String("refresh")) {
            Query();
        } else if (key == QLatin1String("exit")) {
            close();
        } else if (key == QLatin1String("tdprint")) {
            PrintEnvelopes();
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Starts at row 1 to pass over the header. The fields are filled by position, so their order must
// follow EnvelopeRow: card number, address, holder, phone, post code.
QList<EnvelopeRow> frmVip_BirthDay::selectedEnvelopes() const
{
    QList<EnvelopeRow> rows;
    auto cell = [this](int r, const char *key) { return Flex->TextMatrix(r, Flex->ColIndex(QString::fromLatin1(key))); };
    for (int r = 1; r < Flex->Rows(); ++r) {
        if (!Flex->IsSelected(r)) continue;
        rows.append({cell(r, "FVipNo"), cell(r, "FAddress"), cell(r, "Fowner"), cell(r, "FPhone"), cell(r, "FPostCode")});
    }
    return rows;
}

// Errors from the printing are not caught here; for a tool click actBar_ToolClick shows them.
void frmVip_BirthDay::PrintEnvelopes()
{
    const QList<EnvelopeRow> rows = selectedEnvelopes();
    if (rows.isEmpty()) {
        ui::MsgBox(QStringLiteral("请选择要打印的行！"), ui::mb::Information);
        return;
    }
    printEnvelopes(GetConnString(), rows);
}

}  // namespace zq::vip
