/*
 * Lists the print templates stored for one bill kind in a grid, lets the user tick them, and
 * passes the ticked ones to TDPrint. The constructor builds an empty list; Init has to follow,
 * because the query, the settings key of the ticks and the template kinds passed on are all
 * derived from m_kind. Edits go straight to the settings, so cancelling the window keeps them.
 * Printing reads names and layouts back from the grid, which makes the grid the working copy of
 * the query's result.
 */
#include "bills/frmTDFmtSelect.h"

#include "bills/TDPrint.h"
#include "bills/module.h"
#include "core/error.h"
#include "db/recordset.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QPushButton>

namespace zq::bills {

namespace {

const QString FmtApp = QStringLiteral("ZqSyJxc_Ikpo");
const QString FmtSection = QStringLiteral("DefaultValue");

// The ticks are kept apart per bill kind: kind 21 uses the key SaleCkdTDSel_21.
QString ticksKey(int kind) { return QStringLiteral("SaleCkdTDSel_%1").arg(kind); }

// The three template kinds of a window kind, with their layouts.
struct FmtLayout {
    const char *suffix;   // appended to K's digits
    const char *label;
    bool totalPrint;      // ProductNo_TotalPrint of Print_Bill
};
// The query in Form_Load has three placeholders, so it depends on exactly three rows here. The
// labels must stay distinct, because PrintCheckedTemplates finds the layout again by the label
// shown in the grid.
const FmtLayout FmtLayouts[] = {
    {"", "尺码垂直打印", true},
    {"1", "尺码横向打印", false},
    {"2", "货号汇总打印", true},
};

// The suffix is joined to the digits, not added to the number: kind 21 gives 21, 211 and 212.
int templateKind(int kind, const FmtLayout &layout)
{
    return (QString::number(kind) + QLatin1String(layout.suffix)).toInt();
}

QCheckBox *optionBox(QWidget *owner, const char *name, const char *caption, const QRect &place)
{
    auto *box = new QCheckBox(QString::fromUtf8(caption), owner);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(place);
    return box;
}

QPushButton *fmtButton(QWidget *owner, const char *name, const char *caption, const QRect &place)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), owner);
    b->setObjectName(QString::fromLatin1(name));
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(10.5);
    b->setFont(f);
    b->setGeometry(place);
    return b;
}

}  // namespace

frmTDFmtSelect::frmTDFmtSelect(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTDFmtSelect"));
    setWindowTitle(QStringLiteral("选择打印格式"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(ui::twipsToPixels(7095), ui::twipsToPixels(4455));

    Flex = new ui::FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    Flex->setGeometry(ui::twipsRect(120, 210, 5025, 3045));
    Flex->setCols(3);
    Flex->setRows(1);
    Flex->setFixedRows(1);
    Flex->setFixedCols(0);
    const struct { const char *head; int width; } columns[] = {{"打印", 885}, {"打印格式名称", 2190}, {"格式类别", 1560}};
    for (int c = 0; c < 3; ++c) {
        Flex->setTextMatrix(0, c, QString::fromUtf8(columns[c].head));
        Flex->setColWidth(c, columns[c].width);
        Flex->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
    }
    Flex->setColDataType(ColTick, ui::FlexGrid::TypeBoolean);
    Flex->setEditable(ui::FlexGrid::EditKeyboardMouse);

    Check1 = optionBox(this, "Check1", "配货单上打印单价和金额", ui::twipsRect(150, 3480, 3135, 285));
    Check2 = optionBox(this, "Check2", "配货单上打印零售价", ui::twipsRect(150, 3810, 2505, 285));
    check3 = optionBox(this, "check3", "配货单上零售价与单价并排打印", ui::twipsRect(150, 4110, 2925, 285));
    cmdPrint = fmtButton(this, "cmdPrint", "打印(&P)", ui::twipsRect(5490, 270, 1425, 405));
    cmdPreview = fmtButton(this, "cmdPreview", "预览(&V)", ui::twipsRect(5490, 810, 1425, 405));
    cmdExit = fmtButton(this, "cmdExit", "取消打印", ui::twipsRect(5490, 1770, 1425, 405));

    // The name and layout columns must not be edited, since printing looks up the template by
    // these very texts.
    connect(Flex, &ui::FlexGrid::BeforeEdit, this, [](int, int col, bool &cancel) {
        if (col != ColTick) cancel = true;
    });
    connect(Flex, &ui::FlexGrid::AfterEdit, this, [this](int, int) { SaveTicks(); });
    const struct { QCheckBox *box; const char *key; } options[] = {
        {Check1, "frmTDFmtSelect.PrintAmount"},
        {Check2, "frmTDFmtSelect.PrintRetailPrice"},
        {check3, "frmTDFmtSelect.Check3"},
    };
    for (const auto &o : options) {
        const QString key = QString::fromLatin1(o.key);
        QCheckBox *box = o.box;
        // clicked is emitted for the user's clicks but not for setChecked, so restoring the state
        // below writes nothing back. The box and key are captured by value because both loop
        // variables are gone when the click comes.
        connect(box, &QCheckBox::clicked, this, [box, key] {
            settings::SaveSetting(FmtApp, FmtSection, key, box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        });
        // An option that was never saved reads as "0" and starts unticked; any stored text other
        // than "1" does the same.
        box->setChecked(settings::GetSetting(FmtApp, FmtSection, key, QStringLiteral("0")) == QLatin1String("1"));
    }
    connect(cmdPrint, &QPushButton::clicked, this, [this] { PrintCheckedTemplates(true); });
    connect(cmdPreview, &QPushButton::clicked, this, [this] { PrintCheckedTemplates(false); });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

// The fields are set before Form_Load because it reads m_kind. A further call replaces the list,
// so the window can be pointed at another bill.
void frmTDFmtSelect::Init(int tranType, bool blnTd, int interId, Currency billAmount)
{
    m_kind = tranType;
    m_blnTd = blnTd;
    m_interId = interId;
    m_amount = billAmount;
    Form_Load();
}

void frmTDFmtSelect::Form_Load()
{
    // Cuts the grid back to its heading, so that a repeated load does not append to the old rows.
    Flex->setRows(1);
    try {
        QVariantList kinds;
        for (const FmtLayout &l : FmtLayouts) kinds << templateKind(m_kind, l);
        db::Recordset rs;
        // The sort order matters beyond display: saved ticks hold no template id and are matched
        // to the rows by position.
        rs.Open(QStringLiteral("select FTranType, FTDBillName, FSelected from TDBill where FTranType in (?, ?, ?) "
                               "order by FTranType, FTDBillID"),
                GetConnString(), kinds);
        // Row 0 is the heading, so 0 can stand for "no default found". With several rows marked
        // FSelected the first one wins.
        int firstSelected = 0;
        for (; !rs.Eof(); rs.MoveNext()) {
            const int r = Flex->Rows();
            Flex->setRows(r + 1);
            Flex->setCellChecked(r, ColTick, false);
            Flex->setTextMatrix(r, ColName, rs["FTDBillName"].toString());
            for (const FmtLayout &l : FmtLayouts)
                if (rs["FTranType"].toInt() == templateKind(m_kind, l))
                    Flex->setTextMatrix(r, ColLayout, QString::fromUtf8(l.label));
            if (firstSelected == 0 && rs["FSelected"].toInt() == 1) firstSelected = r;
        }
        const QString saved = settings::GetSetting(FmtApp, FmtSection, ticksKey(m_kind));
        // Entry j belongs to row j + 1: "1,0,1" ticks rows 1 and 3. Surplus entries are ignored
        // and rows without an entry stay unticked. An empty text splits into one empty entry,
        // which ticks nothing.
        const QStringList ticks = saved.split(QLatin1Char(','));
        for (int j = 0; j < ticks.size() && j + 1 < Flex->Rows(); ++j)
            if (ticks[j] == QLatin1String("1")) Flex->setCellChecked(j + 1, ColTick, true);
        // A user who never ticked one gets the kind's default (or only) template.
        if (saved.isEmpty()) {
            // Two rows mean the heading and a single template. A user who cleared all ticks has
            // "0,0" or the like stored, which is not empty, so the default does not come back
            // against that choice.
            if (firstSelected == 0 && Flex->Rows() == 2) firstSelected = 1;
            if (firstSelected > 0) Flex->setCellChecked(firstSelected, ColTick, true);
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Writes one digit per template row in list order, leaving out the heading; three templates with
// the first and last ticked give "1,0,1". Form_Load relies on this format.
void frmTDFmtSelect::SaveTicks() const
{
    QStringList ticks;
    for (int r = 1; r < Flex->Rows(); ++r)
        ticks << (Flex->CellChecked(r, ColTick) ? QStringLiteral("1") : QStringLiteral("0"));
    settings::SaveSetting(FmtApp, FmtSection, ticksKey(m_kind), ticks.join(QLatin1Char(',')));
}

void frmTDFmtSelect::PrintCheckedTemplates(bool print)
{
    // Checked before any printing starts. The message depends on whether there are rows to tick or
    // the kind has no templates at all.
    bool any = false;
    for (int r = 1; r < Flex->Rows(); ++r) any = any || Flex->CellChecked(r, ColTick);
    if (!any) {
        ui::MsgBox(Flex->Rows() > 1 ? QStringLiteral("请在“打印”列勾选要使用的打印格式！")
                                    : QStringLiteral("此类单据还没有打印格式！"),
                   ui::mb::Exclamation);
        return;
    }
    TDPrint printer;
    try {
        for (int r = 1; r < Flex->Rows(); ++r) {
            if (!Flex->CellChecked(r, ColTick)) continue;
            // Turns the row's label back into its layout, which supplies both the template kind
            // and the total flag for Print_Bill.
            for (const FmtLayout &l : FmtLayouts) {
                if (Flex->TextMatrix(r, ColLayout) != QString::fromUtf8(l.label)) continue;
                printer.Print_Bill(templateKind(m_kind, l), print, m_blnTd, QString::number(m_interId),
                                   Flex->TextMatrix(r, ColName), l.totalPrint, m_amount);
            }
        }
    } catch (const Error &e) {
        // Templates ahead of the failing one have already been handed over, and pressing the
        // button again starts from the first ticked row.
        ui::showError(e);
        return;
    }
    // Preview ends here as well, so an accepted dialog does not tell the caller whether anything
    // was printed.
    accept();
}

}  // namespace zq::bills
