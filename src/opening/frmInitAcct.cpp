/*
 * Edits one opening amount per account or employee in a grid and saves them as a set. The first
 * show loads the grid: headings, then one row per record, then a totals row that stays last. An
 * edit reformats the figure, rewrites the total and sets the changed flag, which closing the
 * window checks to offer a save. The hidden FItemID column ties the parts together: a row without
 * an id, such as the totals row, cannot be edited or entered and is not saved.
 */
#include "opening/frmInitAcct.h"

#include "common/money.h"
#include "core/currency.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "opening/module.h"
#include "opening/windowframe.h"
#include "ui/typededits.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/titlelabel.h"
#include "ui/toolband.h"
#include "ui/twips.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zq::opening {

using ui::FlexGrid;
namespace mb = ui::mb;

namespace {
const QString AcctFormatKey = QStringLiteral("frmInitAcct");
// Red sits in the low byte: 0xF7 is 247, 0xFF is 255 and 0xA4 is 164.
constexpr qint64 CurrentTint = 0xA4FFF7;   // RGB(247, 255, 164)
constexpr qint64 White = 0xFFFFFF;
}  // namespace

frmInitAcct::frmInitAcct(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmInitAcct"));
    setWindowTitle(QStringLiteral("系统初始化"));
    WindowFrame f = buildWindowFrame(this, QStringLiteral("现金账户余额初始化"), {{"save", "保存"}, {"exit", "关闭"}});
    actBar = f.actBar;
    nuvTip = f.nuvTip;
    lblPeriod = addPeriodLabel(f);
    f.tipRow->addStretch();
    connect(actBar, &ui::ToolBands::ToolClick, this, &frmInitAcct::actBar_ToolClick);

    Flex = new FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    f.body->addWidget(Flex, 1);
    connect(Flex, &FlexGrid::BeforeEdit, this, [this](int row, int c, bool &cancel) {
        cancel = c != col("FAmount") || Flex->ValueMatrix(row, col("FItemID")) == 0;
    });
    connect(Flex, &FlexGrid::BeforeRowColChange, this, [this](int, int, int newRow, int, bool &cancel) {
        // The range of newRow is tested first, since a row outside the grid or in the heading has
        // no id to read.
        if (newRow >= Flex->FixedRows() && newRow < Flex->Rows() && Flex->ValueMatrix(newRow, col("FItemID")) == 0)
            cancel = true;
    });
    // Repaints the record rows white, then tints the current one. With 5 rows the totals row is 4,
    // so rows 1 to 3 are repainted and the totals tint survives; with 2 rows there is no record
    // and nothing to paint.
    connect(Flex, &FlexGrid::AfterRowColChange, this, [this](int, int, int newRow, int) {
        if (Flex->Rows() <= 2 || newRow < 1 || newRow >= totalRow()) return;
        Flex->setCellBackColor(1, 0, totalRow() - 1, Flex->Cols() - 1, White);
        Flex->setCellBackColor(newRow, 0, newRow, Flex->Cols() - 1, CurrentTint);
    });
    // The direct connection runs the check before the grid's signal returns, so a refusal can
    // still reach the edit being validated.
    connect(Flex, &FlexGrid::ValidateEdit, this, [this](int row, int c, bool &) {
        if (c == col("FAmount")) ui::refuseNonNumericEdit(*Flex, row, c);
    }, Qt::DirectConnection);
    connect(Flex, &FlexGrid::AfterEdit, this, &frmInitAcct::Flex_AfterEdit);
    saveWidthsOnResize(Flex, AcctFormatKey);
    resize(ui::twipsSize(10530, 8775));
}

void frmInitAcct::showEvent(QShowEvent *event)
{
    // The class is set between construction and showing.
    if (!m_loaded) {
        // Set before the load, so a later show does not reload the grid over unsaved figures.
        m_loaded = true;
        Form_Load();
    }
    QWidget::showEvent(event);
}

int frmInitAcct::col(const char *key) const { return Flex->ColIndex(QLatin1String(key)); }

int frmInitAcct::totalRow() const { return Flex->Rows() - 1; }

void frmInitAcct::Form_Load()
{
    ui::WaitCursor wait;
    try {
        nuvTip->setCaption(m_itemClassId == 10 ? QStringLiteral("借款余额初始化") : QStringLiteral("现金账户余额初始化"));
        // The order matters: col() finds columns by the keys setUpGrid assigns, LoadData needs
        // them, and the read-only switch below must follow setUpGrid, which turns editing on.
        setUpGrid();
        LoadData();
        const InitSettings s = ReadInitSettings();
        lblPeriod->setText(s.startCaption());
        if (!s.editable()) {
            actBar->tool(QStringLiteral("save")).setEnabled(false);
            Flex->setEditable(FlexGrid::EditNone);
        }
    } catch (const Error &e) {
        // The ordinary cursor is back before the error box waits for the user.
        wait.restore();
        ui::showError(e);
    }
}

void frmInitAcct::setUpGrid()
{
    Flex->setFixedCols(0);
    Flex->setCols(4);
    // Leaves just the heading row; LoadData appends beneath it.
    Flex->setRows(1);
    Flex->setFixedRows(1);
    Flex->setRowHeightMin(320);
    const char *keys[] = {"FNumber", "FName", "FAmount", "FItemID"};
    for (int c = 0; c < 4; ++c) Flex->setColKey(c, QString::fromLatin1(keys[c]));
    SetGridFormat(Flex, AcctFormatKey);
    const bool employees = m_itemClassId == 10;
    Flex->setTextMatrix(0, col("FNumber"), employees ? QStringLiteral("职员代码") : QStringLiteral("账户代码"));
    Flex->setTextMatrix(0, col("FName"), employees ? QStringLiteral("职员名称") : QStringLiteral("账户名称"));
    Flex->setTextMatrix(0, col("FAmount"), QStringLiteral("金  额"));
    for (int c = 0; c < 4; ++c) {
        Flex->setFixedAlignment(c, FlexGrid::AlignCenterCenter);
        Flex->setColAlignment(c, FlexGrid::AlignLeftCenter);
    }
    Flex->setColAlignment(col("FAmount"), FlexGrid::AlignRightCenter);
    Flex->setColHidden(col("FItemID"), true);
    Flex->setAllowUserResizing(FlexGrid::ResizeColumns);
    Flex->setEditable(FlexGrid::EditKeyboardMouse);
}

void frmInitAcct::LoadData()
{
    const QString table = m_itemClassId == 10 ? QStringLiteral("t_Emp") : QStringLiteral("t_Account");
    db::Connection cn(GetConnString());
    // Archive ids are unique over all classes: the id alone finds the row.
    auto rs = cn.OpenRecordset(QStringLiteral("select t.FNumber, t.FName, t.FItemID, c.FAmount from %1 t "
                                              "left join CashInitData c on c.FItemID = t.FItemID order by t.FNumber")
                                   .arg(table));
    // The left join keeps records that have no saved amount; their cell stays blank rather than
    // showing a zero.
    for (; !rs->Eof(); rs->MoveNext()) {
        const int row = Flex->Rows();
        Flex->setRows(row + 1);
        Flex->setTextMatrix(row, col("FNumber"), rs->value(0).toString());
        Flex->setTextMatrix(row, col("FName"), rs->value(1).toString());
        const QVariant amount = rs->value(3);
        Flex->setTextMatrix(row, col("FAmount"), vb::isNull(amount) ? QString() : common::moneyText(Currency::fromVariant(amount)));
        Flex->setTextMatrix(row, col("FItemID"), QString::number(rs->value(2).toInt()));
    }
    // From here on totalRow() names the totals row; while the records were being added, the last
    // row was a record.
    Flex->setRows(Flex->Rows() + 1);
    Flex->setTextMatrix(totalRow(), 0, QStringLiteral("合计"));
    Flex->setCellBackColor(totalRow(), 0, totalRow(), Flex->Cols() - 1, kTotalTint);
    writeTotal();
    if (Flex->Rows() > 2) Flex->Select(1, 0);
}

void frmInitAcct::writeTotal()
{
    Currency total;
    // The totals row is left out, or the old total would be added to the new one.
    for (int r = 1; r < totalRow(); ++r) total += Flex->ValueMatrixCurrency(r, col("FAmount"));
    Flex->setTextMatrix(totalRow(), col("FAmount"), common::moneyText(total));
}

void frmInitAcct::Flex_AfterEdit(int row, int c)
{
    Flex->setTextMatrix(row, c, common::moneyText(Flex->ValueMatrixCurrency(row, c)));
    writeTotal();
    m_changed = true;
}

bool frmInitAcct::SaveData()
{
    try {
        ui::WaitCursor wait;
        SaveOpeningData([this](db::Connection &cn) {
            // The class's saved rows are replaced as a whole, so every record on screen gets a row
            // again, also one whose amount is blank.
            cn.Execute(QStringLiteral("delete from CashInitData where FItemClassID = ?"), {m_itemClassId});
            for (int r = 1; r < Flex->Rows(); ++r) {
                const int itemId = int(Flex->ValueMatrix(r, col("FItemID")));
                // Skips the totals row, which has no id.
                if (itemId <= 0) continue;
                cn.Execute(QStringLiteral("insert into CashInitData (FItemClassID, FItemID, FAmount) values (?, ?, ?)"),
                           {m_itemClassId, itemId, Flex->ValueMatrixCurrency(r, col("FAmount")).toVariant()});
            }
        });
    } catch (const Error &e) {
        ui::showError(e);
        return false;
    }
    ui::MsgBox(QStringLiteral("数据保存成功!"), mb::Information);
    // Reached only after the save went through; a failure leaves the flag set, so closing the
    // window asks again.
    m_changed = false;
    return true;
}

void frmInitAcct::actBar_ToolClick(const QString &key)
{
    const QString k = key.toLower();
    if (k == QLatin1String("save")) SaveData();
    else if (k == QLatin1String("exit")) close();
}

void frmInitAcct::closeEvent(QCloseEvent *event)
{
    // A figure still in edit is a change, and 是 saves what it shows.
    if (!ui::takeTypedEdits(this)) {
        event->ignore();
        return;
    }
    if (m_changed) {
        const int answer = ui::MsgBox(QStringLiteral("数据已经改变，是否保存改变？"), mb::YesNoCancel | mb::Question);
        // 取消 goes back to the window; a save that fails keeps what was
        // typed on screen to be saved again or dropped.
        if (answer == mb::Cancel || (answer == mb::Yes && !SaveData())) {
            event->ignore();
            return;
        }
    }
    // Reached with nothing changed, after a good save, or after 否, which drops the changes.
    event->accept();
}

}  // namespace zq::opening
