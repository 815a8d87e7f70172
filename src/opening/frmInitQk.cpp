/*
 * Edits one opening balance per supplier or, for class 13, per VIP member, and saves them to
 * WLInitData. The first show runs Form_Load, which prepares the grid and locks it when the
 * settings are no longer editable; the first activation then runs LoadData. The grid's Changed
 * signal sets m_changed, which SaveData hands to saveChanges for both the toolbar and the close.
 * init() must be called before the first show, since the class chooses the query, the title and
 * the rows replaced.
 */
#include "opening/frmInitQk.h"

#include "billgrid/wlinit.h"
#include "com/registry.h"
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
#include "ui/waitcursor.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zq::opening {

namespace mb = ui::mb;

namespace {
const QString PayablesTitle = QStringLiteral("应付帐款余额初始化");
const QString MemberDebtsTitle = QStringLiteral("会员欠款余额初始化");
}  // namespace

frmInitQk::frmInitQk(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmInitQk"));
    setWindowTitle(PayablesTitle);
    WindowFrame f = buildWindowFrame(this, PayablesTitle,
                                     {{"print", "打印"}, {"save", "保存"}, {"insert", "插入行"}, {"delete", "删除行"},
                                      {"exit", "关闭"}});
    actBar = f.actBar;
    nuvTip = f.nuvTip;
    lblPeriod = addPeriodLabel(f);
    f.tipRow->addStretch();
    connect(actBar, &ui::ToolBands::ToolClick, this, &frmInitQk::actBar_ToolClick);

    WLInit = new billgrid::WLInit(this);
    WLInit->setObjectName(QStringLiteral("WLInit"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    WLInit->setFont(font);
    f.body->addWidget(WLInit, 1);
    connect(WLInit, &billgrid::WLInit::Changed, this, [this] { m_changed = true; });
    // LoadData waits for the flag that Form_Load sets once the grid has been initialised, and the
    // flag is cleared so that later activations do not load over what the user has typed.
    loadAtFirstActivation(this, [this] {
        if (m_firstActivation) LoadData();
        m_firstActivation = false;
    });
    setWindowState(Qt::WindowMaximized);
}

void frmInitQk::showEvent(QShowEvent *event)
{
    if (!m_set) {
        m_set = true;
        Form_Load();
    }
    QWidget::showEvent(event);
}

void frmInitQk::Form_Load()
{
    ui::WaitCursor wait;
    try {
        WLInit->init(m_itemClassId, GetConnString(), GetUserID());
        m_firstActivation = true;
        const InitSettings s = ReadInitSettings();
        lblPeriod->setText(s.startCaption());
        // Both locks are needed: switching off the tools does not stop typing in the grid.
        // Printing and closing stay available.
        if (!s.editable()) {
            enableTools(actBar, {"save", "insert", "delete"}, false);
            WLInit->setDisableEdit(true);
        }
        if (m_itemClassId == 13) {
            setWindowTitle(MemberDebtsTitle);
            nuvTip->setCaption(MemberDebtsTitle);
        }
    } catch (const Error &e) {
        wait.restore();
        ui::showError(e);
    }
}

void frmInitQk::LoadData()
{
    ui::WaitCursor wait;
    try {
        db::Connection cn(GetConnString());
        // The class is tested in the join and not in a where clause, so a party without a saved
        // balance is still listed, with a null FAmount. Both queries deliver the same four column
        // names, which lets one FillData call serve either.
        db::RecordsetPtr rs =
            m_itemClassId == 13
                ? cn.OpenRecordset(QStringLiteral("select v.FVipID as FItemID, v.FVipNo as FNumber, v.FOwner as FName, "
                                                  "w.FAmount from Vip v left join WLInitData w "
                                                  "on w.FOrgaID = v.FVipID and w.FItemClassID = ? order by v.FVipNo"),
                                   {m_itemClassId})
                : cn.OpenRecordset(QStringLiteral("select s.FItemID, s.FNumber, s.FName, w.FAmount from t_Supplier s "
                                                  "left join WLInitData w on w.FOrgaID = s.FItemID "
                                                  "and w.FItemClassID = ? order by s.FNumber"),
                                   {m_itemClassId});
        WLInit->FillData(rs);
        // Reached only when the query and the fill both went through, so isLoaded() stays false
        // after a failed first load.
        m_loaded = true;
    } catch (const Error &e) {
        wait.restore();
        ui::showError(e);
    }
}

// An entry still open in an editor is taken over first, so that it counts as a change and is part
// of the lines written. If it is not accepted, nothing is saved and the caller must not go on.
bool frmInitQk::SaveData(bool askFirst)
{
    if (!ui::takeTypedEdits(this)) return false;
    return saveChanges(
        m_changed, askFirst,
        [this](db::Connection &cn) {
            // The rows of this class are replaced as a whole: with 3 stored and 2 lines in the
            // grid, 2 remain. With no lines the delete still stands and the class ends up empty.
            // Rows of the other class are not touched.
            cn.Execute(QStringLiteral("delete from WLInitData where FItemClassID = ?"), {m_itemClassId});
            auto lines = WLInit->BillData();
            if (!lines || lines->RecordCount() == 0) return;
            for (lines->MoveFirst(); !lines->Eof(); lines->MoveNext())
                cn.Execute(QStringLiteral("insert into WLInitData (FItemClassID, FOrgaID, FAmount) values (?, ?, ?)"),
                           {m_itemClassId, lines->value("FItemID"), lines->value("FAmount")});
        },
        QStringLiteral("保存数据成功!"));
}

void frmInitQk::PrintBalances()
{
    // The totals row ends the printout, though the screen hides it; hidden
    // again whatever the printer does.
    struct TotalsShown {
        // Both ends work out the last row afresh, so the number of rows must not change while the
        // printer has the grid. The destructor also runs when the print call throws.
        ui::FlexGrid *lines;
        explicit TotalsShown(ui::FlexGrid *g) : lines(g) { lines->setRowHidden(lines->Rows() - 1, false); }
        ~TotalsShown() { lines->setRowHidden(lines->Rows() - 1, true); }
    } shown(WLInit->flex());
    auto printer = com::createObject(QStringLiteral("XqdPrinter.DoPrint"));
    com::call(printer.get(), QStringLiteral("DoPrint"),
              {false, GetConnString(), objectName(), nuvTip->Caption(), QVariantList{QVariant(QStringList{QString()})},
               QVariant::fromValue(static_cast<QObject *>(shown.lines))});
}

// The exit tool only calls close(), so it takes the same path through closeEvent as the window's
// own close button.
void frmInitQk::actBar_ToolClick(const QString &key)
{
    const QString k = key.toLower();
    try {
        if (k == QLatin1String("print")) PrintBalances();
        else if (k == QLatin1String("save")) SaveData(false);
        else if (k == QLatin1String("insert")) WLInit->InsertTableRow();
        else if (k == QLatin1String("delete")) WLInit->DeleteTableRow();
        else if (k == QLatin1String("exit")) close();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// A false answer from SaveData keeps the window open with its entries. The inner block ends the
// wait cursor before the event is answered.
void frmInitQk::closeEvent(QCloseEvent *event)
{
    bool goOn = false;
    {
        ui::WaitCursor wait;
        goOn = SaveData(true);
    }
    if (goOn) event->accept();
    else event->ignore();
}

}  // namespace zq::opening
