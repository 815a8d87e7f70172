/*
 * Edits one member card in a dialog: basic fields, sizes, family, purchases and points. The caller
 * sets mode and member with Init and then calls exec, which runs Form_Load before the window
 * appears. m_vipId ties the fields to a stored card and is 0 for a new one; LoadVip fills the form
 * from it and ClearVip resets both. SaveVip checks the input, stores it through saveMember and,
 * except when changing by number, emits HandleVip. A snapshot from takeCardState is compared on
 * closing to find unsaved changes. Purchases and points are read when their tabs are opened.
 */
#include "vip/frmVipAttrib.h"

#include "core/error.h"
#include "db/recordset.h"
#include "db/savescope.h"
#include "ui/button.h"
#include "ui/closequestion.h"
#include "ui/dateedit.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "ui/toolband.h"
#include "ui/twips.h"
#include "ui/waitcursor.h"
#include "common/exactnumber.h"
#include "vip/module.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zq::vip {

namespace {

// The family grid's widths have a key of their own, apart from those of the purchase grid under
// kCardKey.
const QString kFamilyKey = QStringLiteral("frmVipAttrib.Family");
const QString kCardKey = QStringLiteral("frmVipAttrib");

// key is read as Latin-1 and header as UTF-8, so Chinese text belongs in header alone.
struct CardColumn {
    const char *key, *header;
    int width;
};
// LoadVip writes a family row by position, in exactly this order, while SaveVip reads it back by
// key. A column moved or added here must be moved or added in LoadVip's cell list as well.
const CardColumn kFamilyColumns[] = {
    {"FName", "姓名", 915},        {"FPhone", "电话", 1005},  {"FMovePhone", "手机", 900},
    {"FBirthDate", "生日", 900},   {"FCompany", "工作单位", 1215}, {"FRelation", "与会员关系", 900},
    {"FEmail", "E-Mail", 900},     {"FMemo1", "备注1", 900},  {"FMemo2", "备注2", 900},
    {"FMemo3", "备注3", 900}};
// fillHistory uses each key twice, as the grid's column key and as the field name in the record,
// so it has to match a field of purchaseHistoryQuery.
const CardColumn kHistoryColumns[] = {
    {"FDate", "日期", 1100},       {"FName", "品名", 1500},   {"FProductNo", "货号", 1200},
    {"FColor", "颜色", 800},       {"FSize", "尺码", 700},    {"FQty", "数量", 700},
    {"FRetailPrice", "零售价", 900}, {"FZkRate", "折率(%)", 800}, {"FPrice", "结算价", 900},
    {"FAmount", "金额", 1000},     {"FMemo", "备注", 1500}};

QLineEdit *cardBox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// A grid text as a date, or none.
QDate cellDate(const QString &text)
{
    const QString t = text.trimmed();
    // The patterns are tried in turn and the first valid result wins: 1990-05-06 fits the first
    // one, 1990-5-6 the third. Blank text or a day that does not exist, such as 1990-02-30, fits
    // none and gives an invalid date.
    for (const char *f : {"yyyy-MM-dd", "yyyy/M/d", "yyyy-M-d", "yyyy/MM/dd"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    return {};
}

}  // namespace

// Builds the widgets and their connections only. Data, captions by mode and rights come in
// Form_Load, so one dialog object can be opened again for another card.
frmVipAttrib::frmVipAttrib(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVipAttrib"));
    setWindowTitle(QStringLiteral("增加会员"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(ui::twipsSize(11925, 7275));

    auto *outer = new QVBoxLayout(this);
    actbar = new ui::ToolBands(this);
    actbar->addBand(QStringLiteral("main"), ui::BandKind::ToolBar, QStringLiteral("工具栏"));
    actbar->addTool(QStringLiteral("main"), QStringLiteral("save"), QStringLiteral("保存"));
    actbar->addTool(QStringLiteral("main"), QStringLiteral("exit"), QStringLiteral("退出"));
    // Errors are caught inside the slot because an exception must not travel through Qt's event
    // loop. Leaving by the tool goes through reject, and so through the question about unsaved
    // changes.
    connect(actbar, &ui::ToolBands::ToolClick, this, [this](const QString &key) {
        try {
            if (key == QLatin1String("save")) SaveVip();
            else if (key == QLatin1String("exit")) reject();
        } catch (const Error &e) {
            ui::showError(e);
        }
    });

    // The keyboard's save, as on the bills.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), &QShortcut::activated, this, [this] {
        try {
            SaveVip();
        } catch (const Error &e) {
            ui::showError(e);
        }
    });

    tabVip = new QTabWidget(this);
    tabVip->setObjectName(QStringLiteral("tabVip"));
    outer->addWidget(tabVip, 1);

    // Tab 0: the card fields and the sizes.
    auto *basic = new QWidget(tabVip);
    txtVipNo = cardBox(basic, "txtVipNo");
    txtOwner = cardBox(basic, "txtOwner");
    cmbSex = new QComboBox(basic);
    cmbSex->setObjectName(QStringLiteral("cmbSex"));
    cmbVipGroup = new QComboBox(basic);
    cmbVipGroup->setObjectName(QStringLiteral("cmbVipGroup"));
    txtZkRate = cardBox(basic, "txtZkRate");
    dtpUseDate = new ui::DateEdit(basic);
    dtpUseDate->setObjectName(QStringLiteral("dtpUseDate"));
    dtpUseDate->setCalendarPopup(true);
    // A birthday nobody told is empty, not today's (which would count the
    // member among today's birthdays): a date box that may stay empty,
    // typed as 19900506 or 1990-5-6 or picked from its calendar.
    dtpBirthdate = new ui::SuperTextbox(QString(), basic);
    dtpBirthdate->setObjectName(QStringLiteral("dtpBirthdate"));
    dtpBirthdate->setAccessibleName(QStringLiteral("会员生日"));
    dtpBirthdate->setDataType(ui::SuperTextbox::DateType);
    dtpBirthdate->setText(QVariant());
    txtPhone = cardBox(basic, "txtPhone");
    txtMovePhone = cardBox(basic, "txtMovePhone");
    txtAddress = new QPlainTextEdit(basic);
    txtAddress->setObjectName(QStringLiteral("txtAddress"));
    // Tab leaves the address box instead of being typed into the address.
    txtAddress->setTabChangesFocus(true);
    txtAddress->setMaximumHeight(60);
    txtCompany = cardBox(basic, "txtCompany");
    txtPostCode = cardBox(basic, "txtPostCode");
    txtSumJf_un = cardBox(basic, "txtSumJf_un");
    txtEmail = cardBox(basic, "txtEmail");
    chkBogus = new QCheckBox(QStringLiteral("预备会员(不打折，享受积分)"), basic);
    chkBogus->setObjectName(QStringLiteral("chkBogus"));
    ChkManualInput = new QCheckBox(QStringLiteral("允许手动输入卡号(&K)"), basic);
    ChkManualInput->setObjectName(QStringLiteral("ChkManualInput"));
    chkAllowQk = new QCheckBox(QStringLiteral("允许欠款"), basic);
    chkAllowQk->setObjectName(QStringLiteral("chkAllowQk"));

    auto *fields = new QFormLayout;
    auto *rate = new QHBoxLayout;
    rate->addWidget(txtZkRate);
    rate->addWidget(new QLabel(QStringLiteral("(%)"), basic));
    fields->addRow(QStringLiteral("会员卡号："), txtVipNo);
    fields->addRow(QStringLiteral("持 卡 人："), txtOwner);
    fields->addRow(QStringLiteral("性    别："), cmbSex);
    fields->addRow(QStringLiteral("会员类型："), cmbVipGroup);
    fields->addRow(QStringLiteral("享受折率："), rate);
    fields->addRow(QStringLiteral("办卡日期："), dtpUseDate);
    fields->addRow(QStringLiteral("会员生日："), dtpBirthdate);
    auto *fields2 = new QFormLayout;
    fields2->addRow(QStringLiteral("联系电话："), txtPhone);
    fields2->addRow(QStringLiteral("联系手机："), txtMovePhone);
    fields2->addRow(QStringLiteral("联系地址："), txtAddress);
    fields2->addRow(QStringLiteral("工作单位："), txtCompany);
    fields2->addRow(QStringLiteral("邮政编码："), txtPostCode);
    fields2->addRow(QStringLiteral("可用积分："), txtSumJf_un);
    fields2->addRow(QStringLiteral("E-Mail："), txtEmail);

    auto *Frame2 = new QGroupBox(QStringLiteral("尺寸档案"), basic);
    FlexSize = new ui::FlexGrid(Frame2);
    FlexSize->setObjectName(QStringLiteral("FlexSize"));
    auto *addSize = ui::namedButton(Frame2, "cmdAddSizeGroup", "增加");
    auto *modifySize = ui::namedButton(Frame2, "cmdModifySizeGroup", "修改");
    auto *delSize = ui::namedButton(Frame2, "cmdDelSizeGroup", "删除");
    auto *sizeLayout = new QVBoxLayout(Frame2);
    sizeLayout->addWidget(FlexSize, 1);
    sizeLayout->addLayout(ui::buttonRow({addSize, modifySize, delSize}));
    connect(addSize, &QPushButton::clicked, this, &frmVipAttrib::cmdAddSizeGroup_Click);
    connect(modifySize, &QPushButton::clicked, this, &frmVipAttrib::cmdModifySizeGroup_Click);
    connect(delSize, &QPushButton::clicked, this, &frmVipAttrib::cmdDelSizeGroup_Click);

    auto *grid = new QGridLayout(basic);
    grid->addLayout(fields, 0, 0);
    grid->addLayout(fields2, 0, 1);
    grid->addWidget(Frame2, 0, 2);
    auto *checks = new QHBoxLayout;
    checks->addWidget(chkBogus);
    checks->addWidget(ChkManualInput);
    checks->addWidget(chkAllowQk);
    checks->addStretch();
    grid->addLayout(checks, 1, 0, 1, 3);
    tabVip->addTab(basic, QStringLiteral("基本资料(&A)"));

    FlexFamily = new ui::FlexGrid(tabVip);
    FlexFamily->setObjectName(QStringLiteral("FlexFamily"));
    tabVip->addTab(FlexFamily, QStringLiteral("家庭成员(B)"));
    FlexBuyHistory = new ui::FlexGrid(tabVip);
    FlexBuyHistory->setObjectName(QStringLiteral("FlexBuyHistory"));
    tabVip->addTab(FlexBuyHistory, QStringLiteral("消费记录(&C)"));
    FlexJf = new ui::FlexGrid(tabVip);
    FlexJf->setObjectName(QStringLiteral("FlexJf"));
    tabVip->addTab(FlexJf, QStringLiteral("积分变化记录"));
    // Connected after the pages are added: adding the first page makes it current, which would
    // otherwise call tabVip_Click during construction.
    connect(tabVip, &QTabWidget::currentChanged, this, &frmVipAttrib::tabVip_Click);

    // The birthday picker sits over the family grid's birthday cell while
    // that column is edited.
    auto *birthday = new ui::DateEdit(FlexFamily->viewport());
    birthday->setCaption(QStringLiteral("生日"));
    dtpDate = birthday;
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setCalendarPopup(true);
    dtpDate->hide();
    // Lets eventFilter catch Enter in the picker and move on to the next cell of the same family
    // member.
    dtpDate->installEventFilter(this);
    connect(dtpDate, &QDateEdit::dateChanged, this, &frmVipAttrib::dtpDate_Change);
    // A typed text that is no date goes to the cell as typed, for the save
    // to refuse, never the date before it.
    connect(birthday, &ui::DateEdit::textTyped, this, [this](const QString &text) {
        const int r = FlexFamily->Row();
        if (r >= 1) FlexFamily->setTextMatrix(r, FlexFamily->ColIndex(QStringLiteral("FBirthDate")), text);
    });
    connect(FlexFamily, &ui::FlexGrid::AfterRowColChange, this,
            [this](int, int, int newRow, int newCol) { FlexFamily_AfterRowColChange(newRow, newCol); });
    // This signal comes for changes made by code as well as by the user, which is why the loading
    // code raises m_loading around some of them.
    connect(cmbVipGroup, &QComboBox::currentIndexChanged, this, &frmVipAttrib::cmbVipGroup_Click);
    // The size grid's name column is not for typing.
    connect(FlexSize, &ui::FlexGrid::BeforeRowColChange, this,
            [](int, int, int, int newCol, bool &cancel) { cancel = newCol == 0; });
    // Only the value column can be edited. The hidden third column carries the group's id, which
    // saving, renaming and deleting rely on.
    connect(FlexSize, &ui::FlexGrid::BeforeEdit, this, [](int, int col, bool &cancel) { cancel = col != 1; });
    // A failed save of the widths is dropped without a message; the card can still be edited and
    // the grid keeps its width for now.
    connect(FlexFamily, &ui::FlexGrid::AfterUserResize, this, [this](int, int) {
        try {
            SaveGridWidths(FlexFamily, kFamilyKey, false);
        } catch (const Error &) {
        }
    });
    connect(FlexBuyHistory, &ui::FlexGrid::AfterUserResize, this, [this](int, int) {
        try {
            SaveGridWidths(FlexBuyHistory, kCardKey, false);
        } catch (const Error &) {
        }
    });
    // The casts give the list one common type. The address box is not in it, so Enter there still
    // starts a new line.
    for (QWidget *w : {static_cast<QWidget *>(txtVipNo), static_cast<QWidget *>(txtOwner),
                       static_cast<QWidget *>(cmbSex), static_cast<QWidget *>(cmbVipGroup),
                       static_cast<QWidget *>(txtZkRate), static_cast<QWidget *>(txtPhone),
                       static_cast<QWidget *>(txtMovePhone), static_cast<QWidget *>(txtCompany),
                       static_cast<QWidget *>(txtPostCode), static_cast<QWidget *>(txtSumJf_un),
                       static_cast<QWidget *>(txtEmail)})
        w->installEventFilter(this);
}

// Only stores the two values, so it must be called before exec, where Form_Load reads them. A
// VipID of 0 stands for no stored card.
void frmVipAttrib::Init(int OperatorType, int VipID)
{
    m_mode = OperatorType;
    m_vipId = VipID;
}

// Loading comes first so that the window appears already filled. Form_Load shows its own database
// errors, and the dialog still opens after one.
int frmVipAttrib::exec()
{
    Form_Load();
    return QDialog::exec();
}

void frmVipAttrib::Form_Load()
{
    try {
        const QDate today = QDate::currentDate();
        dtpUseDate->setDate(today);
        dtpBirthdate->setText(QVariant());
        {
            // Without the blocker the change of date would reach dtpDate_Change, which writes the
            // picker's date into the current family row.
            const QSignalBlocker block(dtpDate);
            dtpDate->setDate(today);
        }
        dtpDate->hide();
        cmbSex->clear();
        cmbSex->addItems({QStringLiteral("男"), QStringLiteral("女")});
        cmbSex->setCurrentIndex(-1);
        m_ok = false;
        // With the flag cleared here and the points grid emptied below, both record tabs are read
        // again when next opened.
        m_historyLoaded = false;
        tabVip->setCurrentIndex(0);
        FlexBuyHistory->setRows(0);
        FlexJf->setRows(0);

        // Filling the list can select an entry by itself. The flag keeps cmbVipGroup_Click from
        // looking up a rate for a type nobody chose.
        m_loading = true;
        cmbVipGroup->clear();
        cmbVipGroup->addItems(groupNames(GetConnString()));
        cmbVipGroup->setCurrentIndex(-1);
        m_loading = false;
        txtZkRate->setText(QStringLiteral("100"));

        FlexSize->setRows(1);
        FlexSize->setFixedRows(1);
        FlexSize->setFixedCols(0);
        FlexSize->setCols(3);
        // Column 2 holds the size group's id next to its name and value. It is hidden from the
        // user but needed to save, rename or delete the group.
        FlexSize->setColHidden(2, true);
        FlexSize->setTextMatrix(0, 0, QStringLiteral("项目"));
        FlexSize->setTextMatrix(0, 1, QStringLiteral("值"));
        FlexSize->setColWidth(0, 1455);
        FlexSize->setColWidth(1, 1545);
        FlexSize->setColAlignment(0, ui::FlexGrid::AlignLeftCenter);
        FlexSize->setColAlignment(1, ui::FlexGrid::AlignCenterCenter);
        FlexSize->setEditable(ui::FlexGrid::EditKeyboardMouse);
        for (const SizeRow &g : sizeGroups(GetConnString())) {
            // The old row count is the index of the new row: with only the header present it is 1.
            const int r = FlexSize->Rows();
            FlexSize->setRows(r + 1);
            FlexSize->setTextMatrix(r, 0, g.name);
            FlexSize->setTextMatrix(r, 2, QString::number(g.sizeGroupId));
        }

        ChkManualInput->setEnabled(IsManager());
        static const QHash<int, QString> captions{{1, QStringLiteral("新增会员卡")},
                                                  {2, QStringLiteral("登记预备会员")},
                                                  {3, QStringLiteral("修改会员资料")},
                                                  {4, QStringLiteral("修改会员资料")}};
        setWindowTitle(captions.value(m_mode, QStringLiteral("增加会员")));
        // Points can be typed for a new card only, and SaveVip reads the box in that mode alone.
        // Elsewhere it just shows the stored balance.
        txtSumJf_un->setReadOnly(m_mode != NewCard);

        setupFamily();
        // ClearVip sets m_vipId to 0, so the id given to Init is put aside and restored; without
        // this the LoadVip calls below would never run.
        const int id = m_vipId;
        ClearVip();
        m_vipId = id;
        txtVipNo->setReadOnly(false);
        if (m_mode == ChangeListed && m_vipId > 0) {
            // A card picked from a list is fixed, so its number cannot be edited.
            txtVipNo->setReadOnly(true);
            LoadVip();
        }
        // Mode 3 saves a reserve member from the list as a full member.
        chkBogus->setChecked(m_mode == ReserveCard);
        // The clerk cannot change this tick. It follows from the mode or the stored card, and
        // SaveVip still reads it although it is disabled.
        chkBogus->setEnabled(false);
        // Loaded after the tick was set from the mode, so the stored value wins here. ChangeListed
        // was loaded before that point and therefore ends up unticked.
        if (m_mode == ChangeByNumber && m_vipId > 0) LoadVip();

        // Without this right neither the type nor the rate can be edited, and Enter in eventFilter
        // then jumps from the sex to the card date.
        const bool mayRate = CheckRight(QStringLiteral("714"), false);
        cmbVipGroup->setEnabled(mayRate);
        txtZkRate->setEnabled(mayRate);
    } catch (const Error &e) {
        m_loading = false;
        ui::showError(e);
    }
    // LoadVip and ClearVip took snapshots earlier, but the tick may have changed since. Taking a
    // new one last, even after an error, keeps an untouched form from counting as changed.
    takeCardState();
}

QStringList frmVipAttrib::cardState() const
{
    // The modes that look a stored card up by its number: the number typed
    // is a look-up, not a change of the card.
    QList<const QWidget *> skip{FlexSize, FlexBuyHistory, FlexJf};
    if (m_mode == ReserveCard || m_mode == ChangeByNumber) skip << txtVipNo;
    // Sizes are left out of the general comparison and added below as id and value: group 7 with
    // 38 gives "7=38". Groups without a value add nothing, so adding a new group does not make the
    // card look changed.
    QStringList state = ui::typedState(this, skip);
    // The sizes by their group (a group added or renamed is saved at once).
    for (int r = 1; r < FlexSize->Rows(); ++r)
        if (!FlexSize->TextMatrix(r, 1).isEmpty())
            state << FlexSize->TextMatrix(r, 2) + QLatin1Char('=') + FlexSize->TextMatrix(r, 1);
    return state;
}

// Has to follow each load, clear or save, since reject compares the form with this state.
void frmVipAttrib::takeCardState() { m_shownState = cardState(); }

// The exit tool, Esc and the window's close button all arrive here. The two lambdas say whether
// anything changed and how to save it; a refused close leaves the dialog open with its input.
void frmVipAttrib::reject()
{
    if (!ui::mayCloseAfterAsking(
            this, [this] { return cardState() != m_shownState; }, [this] { return SaveVip(); }))
        return;
    // A card saved by 是 in the number's mode has closed itself already.
    if (!isVisible()) return;
    // Once a card has been saved in this session, closing counts as accepted, so the caller of
    // exec learns of the save even when the window is left by its exit tool.
    if (m_ok) QDialog::accept();
    else QDialog::reject();
}

void frmVipAttrib::setupFamily()
{
    const int cols = int(std::size(kFamilyColumns));
    // The header and ten blank rows to type in. LoadVip adds rows for larger families.
    FlexFamily->setRows(11);
    FlexFamily->setFixedRows(1);
    FlexFamily->setFixedCols(0);
    FlexFamily->setCols(cols);
    FlexFamily->setEditable(ui::FlexGrid::EditKeyboardMouse);
    FlexFamily->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    for (int c = 0; c < cols; ++c) {
        FlexFamily->setColKey(c, QString::fromLatin1(kFamilyColumns[c].key));
        FlexFamily->setTextMatrix(0, c, QString::fromUtf8(kFamilyColumns[c].header));
        FlexFamily->setColWidth(c, kFamilyColumns[c].width);
        FlexFamily->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
        FlexFamily->setColAlignment(c, ui::FlexGrid::AlignLeftCenter);
    }
    // Called last, when keys and default widths are in place, so those defaults cannot overwrite
    // what the format sets.
    SetGridFormat(FlexFamily, kFamilyKey);
}

// Lays the date picker over the current cell while it is a birthday of a family row, and hides it
// everywhere else, including on the header.
void frmVipAttrib::FlexFamily_AfterRowColChange(int newRow, int newCol)
{
    if (newRow < 1 || newCol != FlexFamily->ColIndex(QStringLiteral("FBirthDate"))) {
        dtpDate->hide();
        return;
    }
    // The cell is scrolled into view before its rectangle is asked for, as the rectangle depends
    // on the scroll position. If it is still empty there is no place for the picker.
    FlexFamily->ShowCell(newRow, newCol);
    const QRect cell = FlexFamily->cellRectPx(newRow, newCol);
    if (cell.isEmpty()) {
        dtpDate->hide();
        return;
    }
    // A cell without a date keeps the date picked last, never a text typed
    // for another member.
    const QDate shown = cellDate(FlexFamily->TextMatrix(newRow, newCol));
    {
        // Merely entering a cell must not change it. Without the blocker, setting the picker would
        // call dtpDate_Change, and stepping onto a cell with 1990/5/6 could rewrite it as
        // 1990-05-06.
        const QSignalBlocker block(dtpDate);
        dtpDate->setDate(shown.isValid() ? shown : dtpDate->date());
    }
    dtpDate->setGeometry(cell);
    dtpDate->show();
    dtpDate->raise();
    dtpDate->setFocus();
}

void frmVipAttrib::dtpDate_Change()
{
    // The picker belongs to the grid's current row; with no family row selected there is nothing
    // to write to. The text has the first pattern of cellDate, so SaveVip can read it back.
    const int r = FlexFamily->Row();
    if (r < 1) return;
    FlexFamily->setTextMatrix(r, FlexFamily->ColIndex(QStringLiteral("FBirthDate")),
                              dtpDate->date().toString(QStringLiteral("yyyy-MM-dd")));
}

void frmVipAttrib::cmbVipGroup_Click()
{
    // An index below 0 means that no type is selected, so there is no rate to look up.
    if (m_loading || cmbVipGroup->currentIndex() < 0) return;
    try {
        // Choosing a type proposes its rate, which can still be typed over where the box is
        // enabled. A type without a rate leaves the present one standing.
        if (const auto rate = groupRate(GetConnString(), cmbVipGroup->currentText())) txtZkRate->setText(rate->toString());
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Reads the member in m_vipId, so callers set that first. The form is emptied before the database
// is read; if no member is found it stays empty, and an error midway leaves it partly filled.
void frmVipAttrib::LoadVip()
{
    ui::WaitCursor wait;
    try {
        // Back to a fresh card first, so nothing of an earlier member stays.
        for (QLineEdit *e : {txtVipNo, txtOwner, txtPhone, txtMovePhone, txtCompany, txtPostCode, txtSumJf_un, txtEmail})
            e->clear();
        txtAddress->clear();
        txtZkRate->setText(QStringLiteral("100"));
        cmbSex->setCurrentIndex(-1);
        m_loading = true;
        cmbVipGroup->setCurrentIndex(-1);
        m_loading = false;
        dtpUseDate->setDate(QDate::currentDate());
        dtpBirthdate->setText(QVariant());
        chkAllowQk->setChecked(false);
        ChkManualInput->setChecked(false);
        chkBogus->setChecked(m_mode == ReserveCard);
        for (int r = 1; r < FlexSize->Rows(); ++r) FlexSize->setTextMatrix(r, 1, QString());
        for (int r = 1; r < FlexFamily->Rows(); ++r)
            for (int c = 0; c < FlexFamily->Cols(); ++c) FlexFamily->setTextMatrix(r, c, QString());

        const auto member = readMember(GetConnString(), m_vipId);
        if (member) {
            const MemberCard &c = member->card;
            txtVipNo->setText(c.vipNo);
            txtOwner->setText(c.owner);
            // An empty or unknown sex selects nothing and saves empty.
            cmbSex->setCurrentIndex(cmbSex->findText(c.sex));
            // This change runs cmbVipGroup_Click, which puts the type's usual rate into the rate
            // box. The card's own rate is set further down and must stay after this line, or a
            // member with a special rate would show the general one. Where the stored rate is
            // null, the type's rate remains.
            cmbVipGroup->setCurrentIndex(cmbVipGroup->findText(c.groupName));
            if (c.useDate.isValid()) dtpUseDate->setDate(c.useDate);
            dtpBirthdate->setDate(c.birthDate);   // none stays empty
            txtPhone->setText(c.phone);
            txtMovePhone->setText(c.movePhone);
            txtAddress->setPlainText(c.address);
            txtCompany->setText(c.company);
            txtPostCode->setText(c.postCode);
            // Unknown points are shown as an empty box, so they can be told from a true balance of
            // 0.
            txtSumJf_un->setText(member->sumJfUnNull ? QString() : member->sumJfUn.toString());
            txtEmail->setText(c.email);
            chkAllowQk->setChecked(c.allowQk);
            // When registering a reserve member the mode sets the tick, so the stored value must
            // not replace it.
            if (m_mode != ReserveCard) chkBogus->setChecked(c.bogus);
            ChkManualInput->setChecked(c.manualInput);
            if (!member->zkRateNull) txtZkRate->setText(c.zkRate.toString());
        }
        // Sizes are matched to the grid by group name and the first match is taken, which is why
        // names have to be unique in the grid. A size without a matching row is passed over.
        for (const SizeRow &s : readMemberSizes(GetConnString(), m_vipId)) {
            for (int r = 1; r < FlexSize->Rows(); ++r) {
                if (FlexSize->TextMatrix(r, 0) != s.name) continue;
                FlexSize->setTextMatrix(r, 1, s.size);
                break;
            }
        }
        int row = 1;
        for (const FamilyRow &f : readMemberFamily(GetConnString(), m_vipId)) {
            // The order of these values is the column order of kFamilyColumns, as they are written
            // by index.
            const QStringList cells{f.name, f.phone, f.movePhone,
                                    f.birthDate.isValid() ? f.birthDate.toString(QStringLiteral("yyyy-MM-dd")) : QString(),
                                    f.company, f.relation, f.email, f.memo1, f.memo2, f.memo3};
            for (int c = 0; c < cells.size(); ++c) FlexFamily->setTextMatrix(row, c, cells[c]);
            ++row;
            // Makes room before the next write. With 11 rows, the tenth family member moves row to
            // 11 and the grid grows to 12, so one blank row is left for typing.
            if (row >= FlexFamily->Rows()) FlexFamily->setRows(row + 1);
        }
        takeCardState();
    } catch (const Error &e) {
        m_loading = false;
        ui::showError(e);
    }
}

void frmVipAttrib::ClearVip()
{
    // With the id at 0 the next save is treated as a new card, so a stored card's id must be set
    // again after this call, as Form_Load does.
    m_vipId = 0;
    // Nothing of one member goes on to the next card, her type and rate
    // neither: a clerk who types only a number and a name must not store the
    // last member's discount without having seen it chosen.
    for (QLineEdit *e : {txtVipNo, txtOwner, txtPhone, txtMovePhone, txtCompany, txtPostCode, txtEmail}) e->clear();
    if (m_mode == NewCard) txtSumJf_un->clear();
    cmbSex->setCurrentIndex(-1);
    m_loading = true;
    cmbVipGroup->setCurrentIndex(-1);
    m_loading = false;
    txtZkRate->setText(QStringLiteral("100"));
    dtpUseDate->setDate(QDate::currentDate());
    chkAllowQk->setChecked(false);
    ChkManualInput->setChecked(false);
    dtpBirthdate->setText(QVariant());
    txtAddress->clear();
    for (int r = 1; r < FlexSize->Rows(); ++r) FlexSize->setTextMatrix(r, 1, QString());
    for (int r = 1; r < FlexFamily->Rows(); ++r)
        for (int c = 0; c < FlexFamily->Cols(); ++c) FlexFamily->setTextMatrix(r, c, QString());
    // The emptied form becomes the new starting point, so closing it right away asks nothing.
    takeCardState();
}

void frmVipAttrib::txtVipNo_LostFocus()
{
    // Only these two modes use the number to find a card. In the others it is a field of the card
    // itself and leaving the box does nothing.
    if (m_mode != ReserveCard && m_mode != ChangeByNumber) return;
    try {
        const int id = findMemberId(GetConnString(), txtVipNo->text());
        // An id of 0 means that no card has this number. The whole form is then cleared, the typed
        // number too, so no earlier member's data stays beside it.
        if (id == 0) {
            ui::MsgBox(QStringLiteral("卡号不存在！"), ui::mb::Information);
            ClearVip();
            return;
        }
        // LoadVip takes the member from m_vipId, so the id is set before the call.
        m_vipId = id;
        LoadVip();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Returns true only after the card is stored, which reject relies on before it closes the window.
// Each failed check leaves the form as typed and, in most cases, puts the cursor on the value to
// correct.
bool frmVipAttrib::SaveVip()
{
    if (txtVipNo->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("请输入会员卡号！"), ui::mb::Information);
        txtVipNo->setFocus();
        return false;
    }
    // The modes that work on a stored card look the typed number up first,
    // as leaving the box does: a save never adds a member there nor writes
    // one card's fields over another member.
    if (m_mode == ReserveCard || m_mode == ChangeByNumber) {
        try {
            const db::SaveScope saving(db::SaveAction::Save, QStringLiteral("会员资料"));
            const int found = findMemberId(GetConnString(), txtVipNo->text());
            // If card 12 is on screen and the typed number belongs to card 15, the save stops and
            // 15 is loaded instead. The clerk sees whose card it is and has to save again. With no
            // match the form is cleared.
            if (found != m_vipId || found == 0) {
                txtVipNo_LostFocus();
                txtVipNo->setFocus();
                return false;
            }
        } catch (const Error &e) {
            ui::showError(e);
            return false;
        }
    }
    if (!ui::refuseImpossibleDates(this)) return false;
    // A family birthday typed as no date is refused, never saved empty.
    const int birthCol = FlexFamily->ColIndex(QStringLiteral("FBirthDate"));
    for (int r = 1; r < FlexFamily->Rows(); ++r) {
        const QString text = FlexFamily->TextMatrix(r, birthCol).trimmed();
        // Blank cells are allowed, as a family birthday may be unknown.
        if (text.isEmpty() || cellDate(text).isValid()) continue;
        ui::MsgBox(QStringLiteral("生日“%1”不是有效的日期！").arg(text), ui::mb::Exclamation);
        // The family page is brought forward first, so the refused cell can be seen and receives
        // the focus.
        tabVip->setCurrentWidget(FlexFamily);
        FlexFamily->Select(r, birthCol);
        FlexFamily->setFocus();
        return false;
    }
    // An empty box is a valid answer and means no birthday. Text that yields no valid date is
    // refused, since date() alone would not tell it from an empty box.
    if (!dtpBirthdate->text().trimmed().isEmpty() && !dtpBirthdate->date().isValid()) {
        ui::refuseDate(dtpBirthdate->accessibleName(), dtpBirthdate->text());
        dtpBirthdate->SetFocus();
        return false;
    }
    // The result is empty for text that is not a number. It must be tested before it is used for
    // the card below.
    const auto rate = common::parseExactNumber(txtZkRate->text());
    if (!rate) {
        ui::refuseNumber(QStringLiteral("享受折率"), txtZkRate->text());
        txtZkRate->setFocus();
        return false;
    }
    Currency initial;
    // The points typed for a new card become its opening balance. In the other modes the box shows
    // the stored balance, which must not be sent as an opening one, so initial keeps its default.
    if (m_mode == NewCard && !txtSumJf_un->text().trimmed().isEmpty()) {
        const auto points = common::parseExactNumber(txtSumJf_un->text());
        if (!points) {
            ui::refuseNumber(QStringLiteral("可用积分"), txtSumJf_un->text());
            txtSumJf_un->setFocus();
            return false;
        }
        initial = *points;
    }
    if (txtOwner->text().isEmpty()) {
        // A card without a holder would pass for a blank card: never saved.
        ui::MsgBox(QStringLiteral("会员名称还没有输入，是否继续？"), ui::mb::YesNo | ui::mb::Question);
        txtOwner->setFocus();
        return false;
    }
    MemberCard card;
    // An id of 0 goes along unchanged for a new card.
    card.vipId = m_vipId;
    card.vipNo = txtVipNo->text();
    card.owner = txtOwner->text();
    card.sex = cmbSex->currentIndex() < 0 ? QString() : cmbSex->currentText();
    card.zkRate = *rate;
    card.groupName = cmbVipGroup->currentIndex() < 0 ? QString() : cmbVipGroup->currentText();
    card.useDate = dtpUseDate->date();
    card.birthDate = dtpBirthdate->date();
    card.phone = txtPhone->text();
    card.movePhone = txtMovePhone->text();
    card.address = txtAddress->toPlainText();
    card.company = txtCompany->text();
    card.postCode = txtPostCode->text();
    card.email = txtEmail->text();
    card.allowQk = chkAllowQk->isChecked();
    card.bogus = chkBogus->isChecked();
    card.manualInput = ChkManualInput->isChecked();
    card.initialPoints = initial;
    QList<SizeRow> sizes;
    // Groups without a value are sent as well, so saveMember also sees a size that has just been
    // emptied.
    for (int r = 1; r < FlexSize->Rows(); ++r)
        sizes.append({FlexSize->TextMatrix(r, 2).toInt(), FlexSize->TextMatrix(r, 0), FlexSize->TextMatrix(r, 1)});
    QList<FamilyRow> family;
    for (int r = 1; r < FlexFamily->Rows(); ++r) {
        auto cell = [&](const char *key) { return FlexFamily->TextMatrix(r, FlexFamily->ColIndex(QString::fromLatin1(key))); };
        FamilyRow f;
        // The grid row serves as the entry number, starting at 1. Blank rows are passed on too and
        // keep their numbers.
        f.entryId = r;
        f.name = cell("FName");
        f.phone = cell("FPhone");
        f.movePhone = cell("FMovePhone");
        // The check above has already refused unreadable dates, so an invalid date here means an
        // empty cell.
        f.birthDate = cellDate(cell("FBirthDate"));
        f.company = cell("FCompany");
        f.relation = cell("FRelation");
        f.email = cell("FEmail");
        f.memo1 = cell("FMemo1");
        f.memo2 = cell("FMemo2");
        f.memo3 = cell("FMemo3");
        family.append(f);
    }
    // Noted before saving, because it decides afterwards whether the form is cleared for the next
    // card and what HandleVip reports.
    const bool doNew = m_vipId == 0;
    int id = 0;
    try {
        ui::WaitCursor wait;
        const db::SaveScope saving(db::SaveAction::Save, QStringLiteral("会员资料"));
        id = saveMember({GetConnString(), GetUserID(), GetUserName()}, m_mode, card, sizes, family);
    } catch (const Error &e) {
        ui::showError(e);
        // The error is recognised by its exact text, so this string must stay equal to the one
        // thrown for a number already in use. The input is kept and the cursor goes to the number.
        if (e.description() == QStringLiteral("会员卡号重复！")) txtVipNo->setFocus();
        return false;
    }
    m_ok = true;
    // The saved values become the compared state at once, so closing from here on does not ask to
    // save them again.
    takeCardState();
    ui::MsgBox(QStringLiteral("保存成功！"), ui::mb::Information);
    // Changing by number ends after one card: the dialog closes itself here, before HandleVip is
    // reached.
    if (m_mode == ChangeByNumber) {
        accept();
        return true;
    }
    tabVip->setCurrentIndex(0);
    if (txtVipNo->isEnabled() && !txtVipNo->isReadOnly()) txtVipNo->setFocus();
    // For a new card m_vipId stays 0, as the form is about to be emptied for the next one; the new
    // id goes out with the signal.
    if (!doNew) m_vipId = id;
    // Emitted before ClearVip, because the type is still read from the form at this point.
    emit HandleVip(doNew, card.vipNo, card.owner, card.sex, card.zkRate, cmbVipGroup->currentText(),
                   card.useDate, card.birthDate, card.phone, card.movePhone, card.address, card.company, card.postCode,
                   card.email, id, card.manualInput);
    if (doNew) ClearVip();
    return true;
}

void frmVipAttrib::tabVip_Click()
{
    ui::WaitCursor wait;
    try {
        if (tabVip->currentIndex() == 2 && !m_historyLoaded) {
            // Set before the fill, so a failed read is not tried again each time the page is
            // opened; Form_Load clears it.
            m_historyLoaded = true;
            fillHistory();
        }
        // A filled journal has at least two rows, the header and the total. One row or none means
        // it has not been filled, so a read that failed is tried again at the next visit.
        if (tabVip->currentIndex() == 3 && FlexJf->Rows() <= 1) fillJournal();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmVipAttrib::fillHistory()
{
    const int cols = int(std::size(kHistoryColumns));
    // The grid may come with no rows at all, so the header row is created before it is declared
    // fixed.
    FlexBuyHistory->setRows(1);
    FlexBuyHistory->setFixedRows(1);
    FlexBuyHistory->setFixedCols(0);
    FlexBuyHistory->setCols(cols);
    FlexBuyHistory->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    for (int c = 0; c < cols; ++c) {
        const QString key = QString::fromLatin1(kHistoryColumns[c].key);
        FlexBuyHistory->setColKey(c, key);
        FlexBuyHistory->setTextMatrix(0, c, QString::fromUtf8(kHistoryColumns[c].header));
        FlexBuyHistory->setColWidth(c, kHistoryColumns[c].width);
        FlexBuyHistory->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
        const bool centred = key == QLatin1String("FQty") || key == QLatin1String("FZkRate");
        const bool right = key == QLatin1String("FRetailPrice") || key == QLatin1String("FPrice")
                           || key == QLatin1String("FAmount");
        FlexBuyHistory->setColAlignment(c, centred ? ui::FlexGrid::AlignCenterCenter
                                                   : (right ? ui::FlexGrid::AlignRightCenter : ui::FlexGrid::AlignLeftCenter));
    }
    SetGridFormat(FlexBuyHistory, kCardKey);
    // Without a stored card the page shows its headings and no purchases.
    if (m_vipId < 1) return;
    const ListQuery q = purchaseHistoryQuery(m_vipId);
    db::Recordset rs;
    rs.Open(q.sql, GetConnString(), q.params);
    for (; !rs.Eof(); rs.MoveNext()) {
        // Appends one row for each record; the count before growing is the index of the new row.
        const int r = FlexBuyHistory->Rows();
        FlexBuyHistory->setRows(r + 1);
        for (int c = 0; c < cols; ++c) FlexBuyHistory->setTextMatrix(r, c, cellText(rs.value(QString::fromLatin1(kHistoryColumns[c].key))));
    }
}

void frmVipAttrib::fillJournal()
{
    FlexJf->setRows(1);
    FlexJf->setFixedRows(1);
    FlexJf->setFixedCols(0);
    FlexJf->setCols(4);
    FlexJf->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    const char *keys[] = {"FDate", "FJf", "FMemo", "FBiller"};
    const char *headers[] = {"日  期", "积分变化", "摘   要", "操作员"};
    for (int c = 0; c < 4; ++c) {
        FlexJf->setColKey(c, QString::fromLatin1(keys[c]));
        FlexJf->setTextMatrix(0, c, QString::fromUtf8(headers[c]));
    }
    Currency total;
    if (m_vipId > 0) {
        const ListQuery q = journalQuery(m_vipId);
        db::Recordset rs;
        rs.Open(q.sql, GetConnString(), q.params);
        for (; !rs.Eof(); rs.MoveNext()) {
            const int r = FlexJf->Rows();
            FlexJf->setRows(r + 1);
            const Currency jf = rs["FJf"].toCurrency();
            FlexJf->setTextMatrix(r, 0, cellText(rs.value("FDate")));
            // A null change stays blank in the grid. Rounding to four places touches the shown
            // text only, while the total below adds the value as read.
            FlexJf->setTextMatrix(r, 1, rs["FJf"].isNull() ? QString() : jf.roundHalfEven(4).toString());
            FlexJf->setTextMatrix(r, 2, rs["FMemo"].toString());
            FlexJf->setTextMatrix(r, 3, rs["FBiller"].toString());
            total += jf;
        }
    }
    // The total row is added even without a card or entries, and tabVip_Click depends on it to
    // tell a filled journal from an empty one.
    const int r = FlexJf->Rows();
    FlexJf->setRows(r + 1);
    FlexJf->setTextMatrix(r, 0, QStringLiteral("合计"));
    FlexJf->setTextMatrix(r, 1, total.toString());
    // RGB 247, 255, 164 as the grid's BGR number.
    FlexJf->setCellBackColor(r, 0, r, 3, (164 << 16) | (255 << 8) | 247);
}

void frmVipAttrib::cmdAddSizeGroup_Click()
{
    try {
        const QString name = ui::InputBox(QStringLiteral("请输入新的尺码档案组："), QStringLiteral("新增"));
        // An empty name ends the step without a change, so nothing is stored for a cancelled
        // input.
        if (name.isEmpty()) return;
        for (int r = 1; r < FlexSize->Rows(); ++r) {
            // LoadVip finds a size's row by name and stops at the first match, so a second row of
            // the same name would never receive its value.
            if (FlexSize->TextMatrix(r, 0) == name) {
                ui::MsgBox(QStringLiteral("输入的名称重复，增加失败！"));
                return;
            }
        }
        // The lambda ends the save scope as soon as the group is stored, before the grid is
        // touched. If storing fails, the error skips the lines below and no row without an id
        // appears.
        const int id = [&] {
            const db::SaveScope saving(db::SaveAction::Add, QStringLiteral("尺码组"));
            return addSizeGroup(GetConnString(), name);
        }();
        const int r = FlexSize->Rows();
        FlexSize->setRows(r + 1);
        FlexSize->setTextMatrix(r, 0, name);
        FlexSize->setTextMatrix(r, 2, QString::number(id));
        // Puts the cursor on the new group's value, so that the size can be typed straight away.
        FlexSize->Select(r, 1);
        FlexSize->setFocus();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmVipAttrib::cmdModifySizeGroup_Click()
{
    const int row = FlexSize->Row();
    // Row 0 is the header, and a grid without a selection may report a row outside the list;
    // neither has a group to rename.
    if (row < 1 || row >= FlexSize->Rows()) return;
    try {
        const QString old = FlexSize->TextMatrix(row, 0);
        const QString name = ui::InputBox(QStringLiteral("请输入新的尺码档案组名称："),
                                          QStringLiteral("修改“") + old + QStringLiteral(" ”"), old);
        if (name.isEmpty()) return;
        for (int r = 1; r < FlexSize->Rows(); ++r) {
            // The group's own row is skipped, so confirming the unchanged name is not taken for a
            // duplicate.
            if (r != row && FlexSize->TextMatrix(r, 0) == name) {
                ui::MsgBox(QStringLiteral("输入的名称重复，修改失败！"));
                return;
            }
        }
        {
            const db::SaveScope saving(db::SaveAction::Save, QStringLiteral("尺码组"));
            renameSizeGroup(GetConnString(), FlexSize->TextMatrix(row, 2).toInt(), name);
        }
        // The grid follows only after the database has accepted the name. The id in column 2 stays
        // the same, so the rename does not count as a change of the card.
        FlexSize->setTextMatrix(row, 0, name);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmVipAttrib::cmdDelSizeGroup_Click()
{
    const int row = FlexSize->Row();
    if (row < 1 || row >= FlexSize->Rows()) return;
    const QString name = FlexSize->TextMatrix(row, 0);
    // Deleting needs a yes to two questions, the second telling that the group's sizes go for all
    // members.
    if (ui::MsgBox(QStringLiteral("是否要删除组“") + name + QStringLiteral("”？"), ui::mb::YesNo | ui::mb::Question)
        != ui::mb::Yes)
        return;
    if (ui::MsgBox(QStringLiteral("您将删除所有会员“") + name + QStringLiteral("”的尺码组资料，并且不可恢复，是否继续？"),
                   ui::mb::YesNo | ui::mb::Question)
        != ui::mb::Yes)
        return;
    try {
        {
            const db::SaveScope saving(db::SaveAction::Delete, QStringLiteral("尺码组"));
            // Takes effect at once and does not wait for SaveVip, so closing the card without
            // saving does not bring the group back.
            deleteSizeGroup(GetConnString(), FlexSize->TextMatrix(row, 2).toInt());
        }
        // Reached only when the deletion succeeded; after an error the row stays in the grid.
        FlexSize->RemoveItem(row);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmVipAttrib::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    tabVip->setCurrentIndex(0);
    // A read-only number belongs to a card picked from the list, where there is nothing to type in
    // this box.
    if (!txtVipNo->isReadOnly()) txtVipNo->setFocus();
}

bool frmVipAttrib::eventFilter(QObject *watched, QEvent *event)
{
    // The look-up runs beside the normal handling: the event is not consumed and still reaches the
    // box.
    if (watched == txtVipNo && leftByUser(event)) txtVipNo_LostFocus();
    // The whole rate is selected on entry, so typing 90 replaces the preset 100 instead of being
    // added to it.
    if (watched == txtZkRate && event->type() == QEvent::FocusIn) txtZkRate->selectAll();
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the number pad; both move on to the
        // next field.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QWidget *next = nullptr;
            if (watched == dtpDate) {
                // On to the employer of the same member.
                const int company = FlexFamily->ColIndex(QStringLiteral("FCompany"));
                FlexFamily->Select(FlexFamily->Row(), company);
                FlexFamily->ShowCell(FlexFamily->Row(), company);
                FlexFamily->setFocus();
                return true;
            }
            // The chain follows the order of the form and steps over the member type where it is
            // disabled. A widget not named here leaves next null, and its Enter is handled as
            // usual.
            if (watched == txtVipNo) next = txtOwner;
            else if (watched == txtOwner) next = cmbSex;
            else if (watched == cmbSex) next = cmbVipGroup->isEnabled() ? static_cast<QWidget *>(cmbVipGroup) : dtpUseDate;
            else if (watched == cmbVipGroup) next = txtZkRate;
            else if (watched == txtZkRate) next = dtpUseDate;
            else if (watched == txtPhone) next = txtMovePhone;
            else if (watched == txtMovePhone) next = txtAddress;
            else if (watched == txtCompany) next = txtPostCode;
            else if (watched == txtPostCode) next = txtSumJf_un;
            else if (watched == txtSumJf_un) next = txtEmail;
            else if (watched == txtEmail) {
                next = FlexSize;
                // With only the header row there is no value cell to select, so the grid just gets
                // the focus.
                if (FlexSize->Rows() > 1) FlexSize->Select(1, 1);
            }
            if (next) {
                next->setFocus();
                // Enter is used up here. Passed on, it could reach the dialog, which by Qt's
                // default presses its default button.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zq::vip
