/*
 * Lists the operation log by the filters on screen and clears, prints or exports it. Form_Load has
 * to run first: it fills the operator list and gives the grid the column keys by which refresh
 * finds the fields of the log query. It lists nothing itself, so the grid stays empty until a
 * refresh. Listing and clearing both take their filters from currentFilter at the moment of the
 * click. refresh lets errors through, and the click handlers show them.
 */
#include "oplog/frmMainLog.h"

#include "ui/button.h"
#include "com/registry.h"
#include "common/context.h"
#include "core/error.h"
#include "db/savescope.h"
#include "oplog/logman.h"
#include "ui/dateedit.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/twips.h"
#include "ui/waitcursor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace zq::oplog {

namespace {

// Both the first entry of the operator list and the mark for no operator filter: currentFilter
// compares the chosen text with it, not the index.
const QString kAllUsers = QStringLiteral("(全部)");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

struct Column {
    const char *key;
    const char *header;
    int width;   // twips
};
// The keys double as field names of the log query, so renaming one here cuts its column off from
// the data. The order is the order on screen.
const Column kColumns[] = {
    {"FUserName", "操作员", 1200},
    {"FEditTime", "时间", 2000},
    {"FContext", "内容", 4500},
    {"FTranType", "单据类型", 1400},
    {"Fipaddress", "登录机器", 1600},
};

// A field as a cell shows it: Null empty, times to the second.
QString cellText(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(kDateFormat);
    return v.toString();
}


}  // namespace

frmMainLog::frmMainLog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMainLog"));
    setWindowTitle(QStringLiteral("操作员操作日志"));
    resize(ui::twipsSize(11000, 7000));

    cboUser = new QComboBox(this);
    cboUser->setObjectName(QStringLiteral("cboUser"));
    cboUser->setMinimumContentsLength(8);
    dtpStart = new ui::DateEdit(this);
    dtpStart->setObjectName(QStringLiteral("dtpStart"));
    dtpEnd = new ui::DateEdit(this);
    dtpEnd->setObjectName(QStringLiteral("dtpEnd"));
    for (QDateEdit *d : {dtpStart, dtpEnd}) d->setCalendarPopup(true);
    txtContext = new QLineEdit(this);
    txtContext->setObjectName(QStringLiteral("txtContext"));
    vsLog = new ui::FlexGrid(this);
    vsLog->setObjectName(QStringLiteral("vsLog"));

    auto *filters = new QHBoxLayout;
    for (auto [caption, box] : {std::pair{"起始日期：", dtpStart}, std::pair{"截止日期：", dtpEnd}}) {
        auto *label = new QLabel(QString::fromUtf8(caption), this);
        label->setBuddy(box);
        filters->addWidget(label);
        filters->addWidget(box);
    }
    filters->addWidget(new QLabel(QStringLiteral("操作员："), this));
    filters->addWidget(cboUser);
    filters->addWidget(new QLabel(QStringLiteral("操作内容包含："), this));
    filters->addWidget(txtContext, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Name, caption and handler of each button stand in one row, in order from left to right; a
    // new button needs only a new row and its method.
    const struct {
        const char *name;
        const char *caption;
        void (frmMainLog::*handler)();
    } kButtons[] = {
        {"cmdRefresh", "刷新", &frmMainLog::cmdRefresh_Click},
        {"cmdClear", "清除日志", &frmMainLog::cmdClear_Click},
        {"cmdPrint", "打印", &frmMainLog::cmdPrint_Click},
        {"cmdPreview", "预览", &frmMainLog::cmdPreview_Click},
        {"cmdExport", "导出", &frmMainLog::cmdExport_Click},
        {"cmdClose", "关闭", &frmMainLog::cmdClose_Click},
    };
    for (const auto &b : kButtons) {
        QPushButton *w = ui::namedButton(this, b.name, b.caption);
        connect(w, &QPushButton::clicked, this, b.handler);
        buttons->addWidget(w);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(vsLog, 1);
    layout->addLayout(buttons);
}

void frmMainLog::Form_Load()
{
    // Emptied first, so loading again does not list the operators twice.
    cboUser->clear();
    cboUser->addItem(kAllUsers);
    cboUser->addItems(readOperatorNames(GetConnString()));
    cboUser->setCurrentIndex(0);
    // With both dates on today, the first refresh covers one whole day, from its midnight up to
    // the next.
    const QDate today = QDate::currentDate();
    dtpStart->setDate(today);
    dtpEnd->setDate(today);
    LayoutGrid();
}

void frmMainLog::LayoutGrid()
{
    const int cols = int(std::size(kColumns));
    // The only row left is the fixed header, row 0. refresh counts on this when it cuts the grid
    // back to one row and appends below it.
    vsLog->setRows(1);
    vsLog->setFixedRows(1);
    vsLog->setFixedCols(0);
    vsLog->setCols(cols);
    vsLog->setSelectionMode(ui::FlexGrid::SelectionByRow);
    vsLog->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    vsLog->setEditable(ui::FlexGrid::EditNone);
    for (int c = 0; c < cols; ++c) {
        vsLog->setColKey(c, QString::fromLatin1(kColumns[c].key));
        vsLog->setTextMatrix(0, c, QString::fromUtf8(kColumns[c].header));
        vsLog->setColWidth(c, kColumns[c].width);
        vsLog->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
        vsLog->setColAlignment(c, ui::FlexGrid::AlignLeftCenter);
    }
}

LogFilter frmMainLog::currentFilter() const
{
    LogFilter f;
    f.from = dtpStart->date();
    f.to = dtpEnd->date();
    const QString user = cboUser->currentText();
    // An empty userName makes the query leave out the operator condition altogether, which is how
    // every operator is chosen.
    if (user != kAllUsers) f.userName = user;
    f.contentPart = txtContext->text();
    return f;
}

void frmMainLog::refresh()
{
    ui::WaitCursor wait;
    // Read before the grid is touched, so a failing query leaves the rows of the last listing in
    // place.
    db::RecordsetPtr rs = readLog(GetConnString(), currentFilter());
    vsLog->setRedraw(false);
    vsLog->setRows(1);
    std::vector<int> fieldOf;
    // The field positions are looked up once for the whole listing. A negative one marks a column
    // the query does not return, and its cells stay empty.
    for (int c = 0; c < vsLog->Cols(); ++c) fieldOf.push_back(rs->fieldIndex(vsLog->ColKey(c)));
    for (; !rs->Eof(); rs->MoveNext()) {
        // The old row count is the index of the new row: with the header alone it is 1, so the
        // first record goes into row 1 and the second into row 2.
        const int r = vsLog->Rows();
        vsLog->setRows(r + 1);
        for (int c = 0; c < vsLog->Cols(); ++c)
            if (fieldOf[c] >= 0) vsLog->setTextMatrix(r, c, cellText(rs->value(fieldOf[c])));
    }
    vsLog->setRedraw(true);
}

void frmMainLog::cmdRefresh_Click()
{
    // False means the dates were refused, and the click ends with the grid unchanged.
    if (!ui::refuseImpossibleDates(this)) return;
    try {
        refresh();
    } catch (const Error &e) {
        // The error may have come between the two setRedraw calls in refresh; without this the
        // grid would stay frozen.
        vsLog->setRedraw(true);
        ui::showError(e);
    }
}

void frmMainLog::cmdClear_Click()
{
    // The log goes by the range shown, never by one nobody typed.
    if (!ui::refuseImpossibleDates(this)) return;
    try {
        if (ui::MsgBox(QStringLiteral("是否清除表格中的操作日记？"), ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes)
            return;
        {
            // A server out of reach is told as the log not deleted.
            const db::SaveScope deleting(db::SaveAction::Delete, QStringLiteral("日志"));
            // Checked after the question but before anything is deleted, for the user that
            // setUserID handed over. The return also leaves the delete scope.
            if (!common::isManager(GetConnString(), m_userId)) {
                ui::MsgBox(QStringLiteral("只有管理员才能清除操作日记！"), ui::mb::Exclamation);
                return;
            }
            // The filters as shown now, content included: what goes is what
            // the user sees listed for them.
            clearLog(GetConnString(), currentFilter());
        }
        // The delete scope has ended here, so an error while listing again is not told as a failed
        // deletion.
        ui::MsgBox(QStringLiteral("清除日志成功！"), ui::mb::Information);
        refresh();
    } catch (const Error &e) {
        vsLog->setRedraw(true);
        ui::showError(e);
    }
}

// True prints at once, false opens the preview; everything else is the same for both.
void frmMainLog::PrintLog(bool printNow)
{
    if (!ui::refuseImpossibleDates(this)) return;
    try {
        const QString dates = dtpStart->date().toString(kDateFormat) + QStringLiteral("—")
                              + dtpEnd->date().toString(kDateFormat);
        // The printer is created by its registered name, so the dialog depends on no header of it.
        auto printer = com::createObject(QStringLiteral("XQDPrinter.DoPrint"));
        // The arguments go by position, so their order is part of the call. The grid is passed as
        // a plain object pointer and still belongs to the dialog.
        QVariantList args{printNow,
                          GetConnString(),
                          QStringLiteral("frmMainLog"),
                          QStringLiteral("上机日志"),
                          QVariantList{dates, cboUser->currentText()},
                          QVariant::fromValue<QObject *>(vsLog)};
        com::call(printer.get(), QStringLiteral("DoPrint"), args);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmMainLog::cmdExport_Click()
{
    // No date check is needed here: the export takes the rows already in the grid and reads no
    // filter.
    try {
        auto exporter = com::createObject(QStringLiteral("XQDExpImp.ExPData"));
        com::call(exporter.get(), QStringLiteral("DoExp"),
                  QVariantList{QVariant::fromValue<QObject *>(vsLog), QStringLiteral("操作员操作日志")});
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmMainLog::cmdClose_Click() { close(); }

}  // namespace zq::oplog
