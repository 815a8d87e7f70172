#include "archive/frmItem.h"

#include "archive/ViewPicture.h"
#include "archive/fieldgrid.h"
#include "archive/frmBarCode.h"
#include "archive/frmModifySizeGroup.h"
#include "archive/priceformula.h"
#include "archive/shortcode.h"
#include "archive/viewimg.h"
#include "com/registry.h"
#include "core/decimal6.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/localserver.h"
#include "db/recordset.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/twips.h"
#include "vb/vb.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zq::archive {

namespace {

const QString kDefault = QStringLiteral("DefaultValue");
const QString kValue = QStringLiteral("Value");
constexpr int PriceAttributes = db::FieldAttribute::MayBeNull | db::FieldAttribute::IsNullable;

QString textOf(db::Recordset &rs, const char *name)
{
    if (!rs.Fields().contains(QLatin1String(name))) return {};
    const QVariant v = rs.value(QLatin1String(name));
    return vb::isNull(v) ? QString() : v.toString();
}

QString dateText(const QVariant &v)
{
    const QDateTime dt = v.toDateTime();
    if (!dt.isValid()) return v.toString();
    QString text = dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    if (dt.time() != QTime(0, 0)) text += dt.time().toString(QStringLiteral(" HH:mm:ss"));
    return text;
}

// The tree label of a new group: the first two characters of the code's
// last segment, a space and the name.
QString groupLabel(const QString &code, const QString &name)
{
    const qsizetype dot = code.lastIndexOf(QLatin1Char('.'));
    return (dot >= 0 ? code.mid(dot + 1, 2) : code) + QLatin1Char(' ') + name;
}

// Decimals a computed price keeps: the store's price setting, 2 when unset.
int priceDecimals(const QString &connString)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FValue from t_systemprofile where lower(FKey) = 'pricedecimalbit'"), connString);
    if (rs.Eof()) return 2;
    const auto digits = Currency::parse(textOf(rs, "FValue"));
    return digits ? std::clamp(int(digits->toInt64Truncated()), 0, Decimal6::Decimals) : 2;
}

void appendBarCode(db::Recordset &rs, const QString &code, const QVariant &exchange, int style, const QVariant &price)
{
    rs.AddNew();
    rs.setValue(QStringLiteral("FBarCode"), code);
    rs.setValue(QStringLiteral("FExchange"), exchange);
    rs.setValue(QStringLiteral("FPriceStyleID"), style);
    rs.setValue(QStringLiteral("FPrice"), price);
    rs.Update();
}

// The part of a stored path after its last separator (either kind of slash).
QString pictureFileName(const QString &storedPath)
{
    const qsizetype cut = std::max(storedPath.lastIndexOf(QLatin1Char('\\')), storedPath.lastIndexOf(QLatin1Char('/')));
    return storedPath.mid(cut + 1).left(100);
}

void showInfo(const Error &e)
{
    ui::MsgBox(e.description(), ui::mb::Information);
}

}  // namespace

frmItem::frmItem(Library &library, QWidget *parent) : QDialog(parent), m_lib(library)
{
    buildWindow();
}

frmItem::~frmItem() = default;

const Options::Editor &frmItem::options() const { return m_lib.options().editor; }

bool frmItem::isProduct() const { return itemClassID == 4 && options().productParts; }

void frmItem::buildWindow()
{
    setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    m_bands = new ui::ToolBands(this);
    addEditorTools(*m_bands);
    connect(m_bands, &ui::ToolBands::ToolClick, this, &frmItem::onTool);

    m_stbItem = new QTabWidget(this);
    layout->addWidget(m_stbItem);
    auto *fraMain = new QWidget;
    auto *mainLayout = new QVBoxLayout(fraMain);
    auto *sizeRow = new QHBoxLayout;
    m_lblSize = new QLabel(QStringLiteral("尺码组："));
    m_lblSize->setStyleSheet(QStringLiteral("color: red"));
    m_cmbSize = new QComboBox;
    sizeRow->addWidget(m_lblSize);
    sizeRow->addWidget(m_cmbSize, 1);
    mainLayout->addLayout(sizeRow);
    m_lblSize->hide();
    m_cmbSize->hide();
    connect(m_cmbSize, &QComboBox::activated, this, [this] { m_blnChanged = true; });

    m_flex = new ui::FlexGrid(fraMain);
    m_grid = PropertyGrid(m_flex);
    mainLayout->addWidget(m_flex, 1);
    m_flexUnit = new ui::FlexGrid(fraMain);
    m_flexUnit->setRows(5);
    m_flexUnit->setCols(3);
    m_flexUnit->setFixedRows(1);
    m_flexUnit->setFixedCols(1);
    m_flexUnit->setTextMatrix(0, 1, QStringLiteral("单位"));
    m_flexUnit->setTextMatrix(0, 2, QStringLiteral("包装数"));
    for (int r = 1; r <= 4; ++r) m_flexUnit->setTextMatrix(r, 0, QString::number(r));
    m_flexUnit->setColWidth(0, 705);
    m_flexUnit->setColWidth(1, 930);
    m_flexUnit->setColWidth(2, 1140);
    m_flexUnit->setEditable(ui::FlexGrid::EditKeyboardMouse);
    m_flexUnit->hide();
    mainLayout->addWidget(m_flexUnit);
    connect(m_flexUnit, &ui::FlexGrid::BeforeEdit, this, [this](int row, int col, bool &cancel) {
        if (col > 1 && m_flexUnit->TextMatrix(row, 1).isEmpty()) cancel = true;
        if (row >= 2 && (m_flexUnit->TextMatrix(row - 1, 1).isEmpty() || m_flexUnit->TextMatrix(row - 1, 2).isEmpty()))
            cancel = true;
        if (row == 1 && col == 2) cancel = true;
        Library::TurnOffIme();
    });
    auto unitKey = [this](int &code) {
        const int row = m_flexUnit->Row(), col = m_flexUnit->Col();
        const int lastRow = m_flexUnit->Rows() - 1, lastCol = m_flexUnit->Cols() - 1;
        if (code == 13) {
            if (row == lastRow && col == lastCol) return;
            if (m_flexUnit->isEditing()) m_flexUnit->FinishEditing();
            if (col == lastCol) m_flexUnit->Select(row + 1, 1);
            else m_flexUnit->Select(row, col + 1);
        } else if (code == 37) {   // left: stays out of the row numbers
            if (col != 1 || (m_flexUnit->isEditing() && m_flexUnit->EditSelStart() != 0)) return;
        } else if (code == 38) {   // up: stays out of the header
            if (row != 1) return;
        } else if (code == 40) {
            if (row != lastRow) return;
        } else {
            return;
        }
        code = 0;
        m_flexUnit->EditCell();
    };
    connect(m_flexUnit, &ui::FlexGrid::KeyDown, this, [unitKey](int &code, int) { unitKey(code); });
    connect(m_flexUnit, &ui::FlexGrid::KeyDownEdit, this, [unitKey](int, int, int &code, int) { unitKey(code); });
    connect(m_flexUnit, &ui::FlexGrid::EnterCell, this, [this] {
        if (m_flexUnit->Row() > 0 && m_flexUnit->Col() > 0 && m_flexUnit->hasFocus()) {
            m_flexUnit->EditCell();
            Library::TurnOffIme();
        }
    });
    connect(m_flexUnit, &ui::FlexGrid::ChangeEdit, this, [this] { m_blnChanged = true; });
    connect(m_flexUnit, &ui::FlexGrid::AfterEdit, this, [this](int, int) { m_blnChanged = true; });

    m_dtpDate = new QDateEdit(fraMain);
    m_dtpDate->setCalendarPopup(true);
    m_dtpDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_dtpDate->hide();
    connect(m_dtpDate, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (!m_dtpDate->isVisible()) return;   // set by the card, not picked
        const int r = m_flex->Row();
        const QString text = d.toString(QStringLiteral("yyyy-MM-dd"));
        // The cell's editor lies under the picker: it must not put the old
        // text back when the edit ends.
        if (m_flex->isEditing()) m_flex->setEditText(text);
        m_flex->setTextMatrix(r, 1, text);
        setCell(r, kValue, text);
        m_blnChanged = true;
    });
    m_cmdBarCode = new QToolButton(fraMain);
    m_cmdBarCode->setText(QStringLiteral("…"));
    m_cmdBarCode->setToolTip(QStringLiteral("修改条码表"));
    m_cmdBarCode->hide();
    connect(m_cmdBarCode, &QToolButton::clicked, this, &frmItem::onBarCodeButton);
    m_stbItem->addTab(fraMain, QStringLiteral("基础信息"));

    auto *fraPic = new QWidget;
    auto *picLayout = new QVBoxLayout(fraPic);
    m_viewPicture = new ViewPicture(fraPic);
    picLayout->addWidget(m_viewPicture, 1);
    auto *cmdReadPicture = new QToolButton;
    cmdReadPicture->setText(QStringLiteral("读入图片"));
    picLayout->addWidget(cmdReadPicture);
    picLayout->addWidget(new QLabel(QStringLiteral("路径：")));
    m_txtPicPath = new QLineEdit;
    m_txtPicPath->setEnabled(false);
    picLayout->addWidget(m_txtPicPath);
    connect(cmdReadPicture, &QToolButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(
            this, {}, {}, QStringLiteral("图片文件(*.BMP *.jpg *.pcx *.Gif);;PCX文件(*.PCX);;JPG文件(*.JPG)"));
        if (!file.isEmpty()) choosePicture(file);
    });
    m_stbItem->addTab(fraPic, QStringLiteral("参考图片"));

    auto *frame1 = new QWidget;
    auto *optLayout = new QVBoxLayout(frame1);
    m_chkNoClear = new QCheckBox(QStringLiteral("保存数据后不清除表格"));
    m_chkMuliUnit = new QCheckBox(QStringLiteral("使用多级单位"));
    m_chkMuliUnit->setEnabled(false);
    m_chkEan13 = new QCheckBox(QStringLiteral("输入12位条码时自动补位（生成EAN-13码）"));
    optLayout->addWidget(m_chkNoClear);
    if (options().productParts) {
        optLayout->addWidget(m_chkMuliUnit);
        optLayout->addWidget(m_chkEan13);
        optLayout->addWidget(new QLabel(QStringLiteral("提示:ALT+U 移动光标到单位表格,ALT+I 移动到商品表格")));
    } else {
        m_chkMuliUnit->setParent(frame1);
        m_chkEan13->setParent(frame1);
        m_chkMuliUnit->hide();
        m_chkEan13->hide();
    }
    optLayout->addStretch();
    connect(m_chkEan13, &QCheckBox::clicked, this, [this](bool on) {
        settings::SaveSetting(m_lib.options().settingsApp, kDefault, QStringLiteral("UseEan13"),
                              on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    m_stbItem->addTab(frame1, options().optionsPage);

    // The window sees these keys before its controls; a tool that is off
    // or hidden does nothing.
    const struct { const char *seq; const char *tool; } keys[] = {
        {"Ctrl+A", "group"}, {"Ctrl+F", "first"}, {"Ctrl+P", "previous"}, {"Ctrl+N", "next"}, {"Ctrl+L", "last"}};
    for (const auto &k : keys) {
        const QString tool = QString::fromLatin1(k.tool);
        auto *sc = new QShortcut(QKeySequence(QString::fromLatin1(k.seq)), this);
        connect(sc, &QShortcut::activated, this, [this, tool] {
            ui::Tool t = m_bands->tool(tool);
            if (!t.Enabled() || !t.Visible()) return;
            onTool(tool);
        });
    }
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), this), &QShortcut::activated, this,
            [this] { SaveCard(); });
    connect(new QShortcut(QKeySequence(QStringLiteral("Alt+X")), this), &QShortcut::activated, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(QStringLiteral("Alt+I")), this), &QShortcut::activated, this,
            [this] { m_flex->setFocus(); });
    connect(new QShortcut(QKeySequence(QStringLiteral("Alt+U")), this), &QShortcut::activated, this, [this] {
        if (m_flexUnit->isVisible()) m_flexUnit->setFocus();
    });

    connect(m_flex, &ui::FlexGrid::AfterEdit, this, &frmItem::afterEdit);
    connect(m_flex, &ui::FlexGrid::BeforeEdit, this, &frmItem::beforeEdit);
    connect(m_flex, &ui::FlexGrid::StartEdit, this, [this](int row, int col, bool &) { prepareEditor(row, col); });
    connect(m_flex, &ui::FlexGrid::KeyPressEdit, this, &frmItem::keyPressEdit);
    connect(m_flex, &ui::FlexGrid::KeyDown, this, [this](int &code, int) { keyDownGrid(m_flex->Row(), code); });
    connect(m_flex, &ui::FlexGrid::KeyDownEdit, this, [this](int row, int, int &code, int) { keyDownGrid(row, code); });
    connect(m_flex, &ui::FlexGrid::KeyPress, this, [this](int &ascii) {
        if (ascii == ' ') ToggleBitValue();
    });
    connect(m_flex, &ui::FlexGrid::Click, this, [this] {
        ToggleBitValue();
        if (m_grid.refClass(m_flex->Row()) == 0) m_flex->EditCell();
    });
    connect(m_flex, &ui::FlexGrid::EnterCell, this, [this] {
        // Moving by keys or mouse opens the editor; the card's own moves don't.
        if (!m_busy && m_flex->hasFocus() && m_flex->Row() > 0 && m_flex->Col() == 1) m_flex->EditCell();
    });
    connect(m_flex, &ui::FlexGrid::AfterRowColChange, this,
            [this](int, int, int newRow, int) { afterRowColChange(newRow); });
    resize(ui::twipsToPixels(options().width), ui::twipsToPixels(options().height));
}

QString frmItem::cell(int row, const QString &key) const
{
    return m_grid.cell(row, key);
}

void frmItem::setCell(int row, const QString &key, const QString &text)
{
    m_grid.setCell(row, key, text);
}

QString frmItem::caption(int row) const
{
    return m_grid.caption(row);
}

int frmItem::rowOf(const QString &fieldName) const
{
    return m_grid.rowOf(fieldName);
}

QString frmItem::valueOf(const QString &fieldName) const
{
    return m_grid.valueOf(fieldName);
}

QString frmItem::picturePath() const
{
    return m_txtPicPath->text();
}

void frmItem::setBit(int row, bool on)
{
    m_grid.setBit(row, on);
}

QVariantList frmItem::modifyItemRange() const { return variantsOf(ModifyItemRange); }

void frmItem::setModifyItemRange(const QVariantList &ids) { ModifyItemRange = idsOf(ids); }

int frmItem::exec()
{
    prepare();
    return QDialog::exec();
}

// ---------------------------------------------------------------- opening

void frmItem::prepare()
{
    if (m_prepared) return;
    m_prepared = true;
    m_blnFirstShow = true;
    const QScopedValueRollback busy(m_busy, true);
    const bool product = isProduct();
    setWindowTitle((EditMode == EditForAdd || EditMode == EditForCopy ? QStringLiteral("新增〖")
                                                                      : QStringLiteral("修改〖")) +
                   CaptionName + QStringLiteral("〗"));
    try {
        m_stbItem->setTabVisible(1, product);
        const bool kmr = settings::GetSetting(QStringLiteral("Quorvel"), QStringLiteral("LoginAcctAttrib"),
                                              QStringLiteral("KMR"), {}) == QLatin1String("KMR");
        m_purchaseRight = m_lib.CheckRight(kmr ? QStringLiteral("803") : QStringLiteral("703"), false);
        if (product)
            m_chkEan13->setChecked(settings::GetSetting(m_lib.options().settingsApp, kDefault, QStringLiteral("UseEan13"),
                                                        QStringLiteral("0")) == QLatin1String("1"));
        if (itemClassID == 4)
            m_chkNoClear->setChecked(settings::GetSetting(QStringLiteral("ZqSoft"), kDefault,
                                                          QStringLiteral("ItemView.NoClearData"),
                                                          QStringLiteral("0")) == QLatin1String("1"));
        if (product && !m_lib.garment) {
            db::Recordset rs;
            rs.Open(QStringLiteral("select FKey, FValue from t_systemprofile where lower(FKey) in "
                                   "('sysgenshopnum', 'usemuliunit', 'shopnumberlen')"),
                    m_lib.connString);
            for (; !rs.Eof(); rs.MoveNext()) {
                const QString key = textOf(rs, "FKey").toLower();
                const QString value = textOf(rs, "FValue");
                if (key == QLatin1String("usemuliunit") && value == QLatin1String("1")) {
                    m_multiUnit = true;
                    m_chkMuliUnit->setChecked(true);
                    m_flexUnit->show();
                } else if (key == QLatin1String("sysgenshopnum")) {
                    m_lib.shopNumberOn = value == QLatin1String("1");
                } else if (key == QLatin1String("shopnumberlen")) {
                    m_lib.shopNumberLength = int(vb::Val(value));
                }
            }
        }
        m_blnChanged = false;
        if (!m_clsItemData) {
            m_clsItemData = std::make_unique<ItemData>(m_lib);
            connect(m_clsItemData.get(), &ItemData::AskDuplicate, this, [](const QString &msg, short &answer) {
                answer = short(ui::MsgBox(msg, ui::mb::YesNo | ui::mb::Question) == ui::mb::Yes ? ui::mb::Yes : ui::mb::No);
            });
            connect(m_clsItemData.get(), &ItemData::AddGroup, this, &frmItem::AddGroup);
        }
        m_dtpDate->setDate(QDate::currentDate());
        if (product && m_lib.garment) {
            m_lblSize->show();
            m_cmbSize->show();
            m_cmbSize->clear();
            m_cmbSize->addItem(QStringLiteral("(无)"));
            db::Recordset rs;
            rs.Open(QStringLiteral("select FName from t_Item where FItemClassID = 15 and FDetail = 0 "
                                   "order by FNumber"),
                    m_lib.connString);
            for (; !rs.Eof(); rs.MoveNext()) m_cmbSize->addItem(textOf(rs, "FName"));
        }
        buildFieldRows();
        m_grid.restorePlacement(this);
        m_blnGroup = false;
        if (EditMode == EditForModify) {
            m_bands->tool(QStringLiteral("group")).setEnabled(false);
            m_bands->tool(QStringLiteral("groupspt")).setEnabled(false);
            showMoveTools(*m_bands, true);
            LoadRecord();
        } else if (EditMode == EditForCopy) {
            LoadRecord();
            db::Recordset rs;
            rs.Open(QStringLiteral("select max(FNumber collate \"C\") from t_Item where FItemClassID = ? and FParentID = "
                                   "(select FParentID from t_Item where FItemClassID = ? and FNumber = ? limit 1)"),
                    m_lib.connString, {itemClassID, itemClassID, m_flex->TextMatrix(1, 1)});
            if (!rs.Eof() && !vb::isNull(rs.value(0)))
                m_flex->setTextMatrix(1, 1, ItemData::NextNumber(rs.value(0).toString()));
            setCell(1, kValue, m_flex->TextMatrix(1, 1));
            EditMode = EditForAdd;
            m_loadedId = 0;   // a copy is a new node
        } else {
            FillDefaultValues();
            m_flex->setTextMatrix(1, 1, InitNumber);
            setCell(1, kValue, InitNumber);
        }
        // The opener's name, as on the first activation.
        if (!ItemName.isEmpty() && m_flex->Rows() > 2) {
            m_flex->setTextMatrix(2, 1, ItemName);
            setCell(2, kValue, ItemName);
            m_blnChanged = true;
        }
        if (!m_blnGroup) buildRefPickLists();
    } catch (const Error &e) {
        showInfo(e);
    }
}

void frmItem::buildFieldRows()
{
    m_grid.layOut();
    m_intBarCodeRow = m_intExchangeRow = 0;

    auto desc = m_clsItemData->ReadItemDesc(itemClassID, true, false);
    for (; !desc->Eof(); desc->MoveNext()) {
        db::Recordset &d = *desc;
        const QString name = textOf(d, "FFieldName").trimmed();
        const QString lower = name.toLower();
        if (lower == QLatin1String("fpurprice") && !m_purchaseRight) continue;
        if ((lower == QLatin1String("fmainunit") || lower == QLatin1String("fexchange")) && m_multiUnit) continue;
        if (!PropertyGrid::shownInEditor(d)) continue;
        const int r = m_grid.addField(d, true);
        if (!options().productParts) continue;
        if (lower == QLatin1String("fbar_code")) m_intBarCodeRow = r;
        if (lower == QLatin1String("fexchange")) m_intExchangeRow = r;
    }
    m_flex->setColAlignment(-1, ui::FlexGrid::AlignLeftCenter);
}

// The names each reference row offers, when the library picks references
// from lists.
void frmItem::buildRefPickLists()
{
    if (!options().refPickLists) return;
    m_refPickLists.clear();
    for (int r = 1; r < m_flex->Rows(); ++r) {
        const int cls = m_grid.refClass(r);
        if (cls <= 0) continue;
        db::Recordset rs;
        rs.Open(QStringLiteral("select FName from t_Item where FItemClassID = ? and FDetail = 1 "
                               "order by FNumber collate \"C\""),
                m_lib.connString, {cls});
        QString list;
        for (; !rs.Eof(); rs.MoveNext()) list += QLatin1Char('|') + textOf(rs, "FName");
        m_refPickLists.insert(r, list);
    }
}

void frmItem::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_blnFirstShow) {
        m_blnFirstShow = false;
        if (m_flex->Rows() > 2) {
            const QScopedValueRollback busy(m_busy, true);
            m_flex->Select(2, 1);
            m_flex->EditCell();
        }
    }
    m_flex->setFocus();
}

void frmItem::closeEvent(QCloseEvent *event)
{
    if (!SaveCard(true)) {
        event->ignore();
        return;
    }
    m_grid.savePlacement(this);
    if (itemClassID == 4)
        settings::SaveSetting(QStringLiteral("ZqSoft"), kDefault, QStringLiteral("ItemView.NoClearData"),
                              m_chkNoClear->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    event->accept();
    CurModifyID = -1;
    EditMode = 0;
    m_rsBarCode.reset();
    done(QDialog::Rejected);
}

void frmItem::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------- loading

bool frmItem::LoadRecord()
{
    const int count = int(ModifyItemRange.size());
    enableMoveTools(*m_bands, CurModifyID, count);
    if (CurModifyID < 0 || CurModifyID >= count) return false;
    const int id = ModifyItemRange.at(CurModifyID);
    const QScopedValueRollback busy(m_busy, true);
    try {
        bool group = false;
        std::shared_ptr<db::Recordset> data;
        m_lib.guarded([&] {
            db::Recordset node;
            node.Open(QStringLiteral("select coalesce(FDetail, 0) as FDetail from t_Item "
                                     "where FItemID = ? and FItemClassID = ?"),
                      m_lib.connString, {id, itemClassID});
            if (node.Eof()) return;
            group = node.value(QStringLiteral("FDetail")).toInt() == 0;
            if (group) {
                data = std::make_shared<db::Recordset>();
                data->Open(QStringLiteral("select * from t_Item where FItemID = ?"), m_lib.connString, {id});
            }
        });
        if (!group) data = m_clsItemData->GetItemDetail(itemClassID, true, Condition{QStringLiteral("t2.FItemID = ?"), {id}});
        if (!data || data->Eof()) {
            ui::MsgBox(QStringLiteral("该记录已经不存在！"), ui::mb::Information);
            return false;
        }
        if (m_flex->isEditing()) m_flex->FinishEditing(true);
        ClearCard();
        m_loadedId = id;
        const bool product = isProduct();
        if (product) {
            m_rsModifyPrice = std::make_shared<db::Recordset>();
            m_rsModifyPrice->Open(QStringLiteral("select * from t_ICItem where FItemID = ?"), m_lib.connString, {id},
                                  db::LockType::BatchOptimistic);
            m_rsModifyPrice->Detach();
        }
        m_blnGroup = group;
        m_bands->tool(QStringLiteral("group")).setChecked(group);
        ApplyGroupMode();
        if (product && !group) {
            LoadItemPicture(id);
            if (m_intBarCodeRow != 0) {
                m_rsBarCode = newBarCodeList();
                db::Recordset rs;
                rs.Open(QStringLiteral("select FBarCode, FExchange, FPriceStyleID, FPrice from t_ICItem_BarCode "
                                       "where FItemID = ? and FBarCode is not null "
                                       "order by coalesce(FEntryID, 0), FBarCode, FPriceStyleID"),
                        m_lib.connString, {id});
                for (; !rs.Eof(); rs.MoveNext())
                    appendBarCode(*m_rsBarCode, rs[QStringLiteral("FBarCode")].toString(),
                                  rs[QStringLiteral("FExchange")].isNull() ? QVariant(1) : rs[QStringLiteral("FExchange")].Value(),
                                  rs[QStringLiteral("FPriceStyleID")].toInt(), rs[QStringLiteral("FPrice")].Value());
                if (!m_rsBarCode->Eof() || m_rsBarCode->RecordCount() > 0) m_rsBarCode->MoveFirst();
            }
        }
        if (m_multiUnit && product && !group) {
            auto put = [&](int r, const char *unit, const char *rate, bool onlyPositive) {
                m_flexUnit->setTextMatrix(r, 1, textOf(*data, unit));
                if (!rate) return;
                const QVariant v = data->value(QLatin1String(rate));
                if (vb::isNull(v)) return;
                const Decimal6 number = Decimal6::fromVariant(v);
                if (onlyPositive && number <= Decimal6()) return;
                m_flexUnit->setTextMatrix(r, 2, number.toString());
            };
            for (int r = 1; r <= 4; ++r) m_flexUnit->setTextMatrix(r, 1, {}), m_flexUnit->setTextMatrix(r, 2, {});
            put(1, "FUnit", nullptr, false);
            m_flexUnit->setTextMatrix(1, 2, QStringLiteral("1"));
            put(2, "FMainUnit", "FExchange", false);
            put(3, "FUnit1", "FExchange1", true);
            put(4, "FUnit2", "FExchange2", true);
        }
        if (group) {
            for (int r = 1; r <= 2 && r < m_flex->Rows(); ++r) {
                const QString v = textOf(*data, r == 1 ? "FNumber" : "FName");
                m_flex->setTextMatrix(r, 1, v);
                setCell(r, kValue, v);
            }
        } else {
            for (int r = 1; r < m_flex->Rows(); ++r) {
                const QString field = cell(r, QStringLiteral("FieldName"));
                const QString type = m_grid.dataType(r);
                const QVariant v = data->Fields().contains(field) ? data->value(field) : QVariant();
                const bool null = vb::isNull(v) || !v.isValid();
                if (type == QLatin1String("bit")) {
                    if (!null) {
                        const bool on = v.toString() == QLatin1String("1") ||
                                        v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                        setBit(r, on);
                        setCell(r, kValue, on ? QStringLiteral("1") : QStringLiteral("0"));
                    }
                } else if (PropertyGrid::isNumberType(type)) {
                    const Decimal6 number = null ? Decimal6() : Decimal6::fromVariant(v);
                    if (!number.isZero()) {
                        const QString text = number.toString();
                        m_flex->setTextMatrix(r, 1, text);
                        setCell(r, kValue, text);
                    }
                } else if (type == QLatin1String("char") || type == QLatin1String("varchar") ||
                           type == QLatin1String("datetime")) {
                    const QString text = null ? QString() : type == QLatin1String("datetime") ? dateText(v) : v.toString();
                    m_flex->setTextMatrix(r, 1, text);
                    setCell(r, kValue, text);
                }
                const int ref = m_grid.refClass(r);
                if (ref > 0 && r > 2) {
                    const int n = null ? 0 : int(vb::Val(v.toString()));
                    auto referred = m_clsItemData->GetItemDetail(ref, false, Condition{QStringLiteral("t2.FItemID = ?"), {n}});
                    if (!referred->Eof()) {
                        m_flex->setTextMatrix(r, 1, textOf(*referred, "FName"));
                        setCell(r, kValue, textOf(*referred, "FItemID"));
                    }
                }
            }
        }
        if (m_lib.garment && product) {
            const int sizeGroup = data->Fields().contains(QStringLiteral("FSizeGroupID"))
                                      ? data->value(QStringLiteral("FSizeGroupID")).toInt()
                                      : 0;
            db::Recordset rs;
            rs.Open(QStringLiteral("select FName from t_Item where FItemID = ?"), m_lib.connString, {sizeGroup});
            const int index = rs.Eof() ? -1 : m_cmbSize->findText(textOf(rs, "FName"), Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (index >= 0) {
                m_cmbSize->setCurrentIndex(index);
                m_cmbSize->setEnabled(true);
                m_lngSizeGroupID = sizeGroup;
                m_strSizeGroupName = m_cmbSize->itemText(index);
            } else {
                // Never carry another record's group into a later save.
                m_cmbSize->setCurrentIndex(-1);
                m_cmbSize->setEnabled(false);
                m_lngSizeGroupID = 0;
                m_strSizeGroupName.clear();
            }
        }
        m_strOldNumber = m_flex->TextMatrix(1, 1);
        m_strOldName = m_flex->Rows() > 2 ? m_flex->TextMatrix(2, 1) : QString();
        m_strOldValue = m_strOldNumber;
        if (isVisible() && m_grid.refClass(m_flex->Row()) == 0) m_flex->EditCell();
        m_blnChanged = false;
        return true;
    } catch (const Error &e) {
        showInfo(e);
        return false;
    }
}

void frmItem::ClearCard()
{
    const QScopedValueRollback busy(m_busy, true);
    m_grid.clearValues(2);
    m_txtPicPath->clear();
    m_viewPicture->ClearPicture();
    for (int r = 1; r < m_flexUnit->Rows(); ++r)
        for (int c = 1; c < m_flexUnit->Cols(); ++c) m_flexUnit->setTextMatrix(r, c, {});
    m_flexUnit->setTextMatrix(1, 2, QStringLiteral("1"));
    if (m_flex->Rows() > 2) m_flex->Select(2, 1);
    m_rsBarCode.reset();
    m_rsModifyPrice.reset();
}

void frmItem::ApplyGroupMode()
{
    const QScopedValueRollback busy(m_busy, true);
    if (m_flex->Rows() > 2) m_flex->Select(2, 1);
    if (!m_blnGroup) {
        for (int r = 1; r < m_flex->Rows(); ++r) m_flex->setRowHidden(r, false);
        m_flexUnit->setEnabled(true);
        return;
    }
    for (int r = 3; r < m_flex->Rows(); ++r) m_flex->setRowHidden(r, true);
    m_flexUnit->setEnabled(false);
    if (!options().shortGroupCodes) return;
    // A group's code keeps two characters of its last segment.
    const QString code = cell(1, kValue);
    const qsizetype dot = code.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QString head = code.left(dot), tail = code.mid(dot + 1, 20);
        if (tail.startsWith(QLatin1Char('0')) && tail.size() != 2) {
            const QString shortCode = head + QLatin1Char('.') + tail.right(2);
            setCell(1, kValue, shortCode);
            m_flex->setTextMatrix(1, 1, shortCode);
        }
    }
}

void frmItem::FillDefaultValues()
{
    const QScopedValueRollback busy(m_busy, true);
    try {
        for (int r = 1; r < m_flex->Rows(); ++r) {
            const QString dflt = cell(r, QStringLiteral("FDefaultValue"));
            if (m_grid.isBit(r)) {
                // A bit default is stored as it is given: "1" ticked, "0" not.
                setBit(r, dflt == QLatin1String("1"));
                setCell(r, kValue, dflt == QLatin1String("1") || dflt == QLatin1String("0") ? dflt : QString());
                continue;
            }
            m_flex->setTextMatrix(r, 1, dflt);
            const int ref = m_grid.refClass(r);
            if (ref <= 0) {
                setCell(r, kValue, dflt);
            } else {
                // The default names a record (by code or name); its id is stored.
                const int id = dflt.isEmpty() ? 0 : findRecord(m_lib.connString, ref, dflt);
                setCell(r, kValue, id != 0 ? QString::number(id) : QString());
            }
        }
    } catch (const Error &e) {
        showInfo(e);
    }
}

QString frmItem::proposeAfter(const QString &oldNumber) const
{
    db::Recordset rs;
    const qsizetype dot = oldNumber.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        rs.Open(QStringLiteral("select FNumber from t_Item where FParentID = 0 and FItemClassID = ? "
                               "order by FNumber collate \"C\" desc limit 1"),
                m_lib.connString, {itemClassID});
    } else {
        const QString prefix = oldNumber.left(dot);
        rs.Open(QStringLiteral("select FNumber from t_Item where left(FNumber, ?) = cast(? as varchar) and "
                               "FItemClassID = ? order by FNumber collate \"C\" desc limit 1"),
                m_lib.connString, {int(prefix.size()), prefix, itemClassID});
    }
    return rs.Eof() ? QString() : ItemData::NextNumber(rs.value(0).toString());
}

void frmItem::NewRecord()
{
    if (!SaveCard(true)) return;
    const QScopedValueRollback busy(m_busy, true);
    try {
        if (EditMode == EditForModify) {
            m_bands->tool(QStringLiteral("group")).setEnabled(true);
            m_bands->tool(QStringLiteral("groupspt")).setEnabled(true);
            showMoveTools(*m_bands, false);
        }
        if (m_flex->isEditing()) m_flex->FinishEditing(true);
        ClearCard();
        FillDefaultValues();
        const QString next = proposeAfter(m_strOldNumber);
        if (!next.isEmpty()) m_flex->setTextMatrix(1, 1, next);
        setCell(1, kValue, m_flex->TextMatrix(1, 1));
        EditMode = EditForAdd;
        CurModifyID = -1;
        m_loadedId = 0;
        if (m_refPickLists.isEmpty() && !m_blnGroup) buildRefPickLists();
    } catch (const Error &e) {
        showInfo(e);
    }
}

void frmItem::moveTo(int index)
{
    // Unsaved edits are not dropped silently: the user is asked first.
    if (!SaveCard(true)) return;
    const int was = CurModifyID;
    CurModifyID = index;
    if (LoadRecord()) return;
    CurModifyID = was;
    enableMoveTools(*m_bands, CurModifyID, int(ModifyItemRange.size()));
}

// ---------------------------------------------------------------- commands

void frmItem::onTool(const QString &key)
{
    if (key == QLatin1String("new")) {
        NewRecord();
    } else if (key == QLatin1String("save")) {
        SaveCard();
    } else if (key == QLatin1String("group")) {
        if (!m_bands->tool(key).Enabled()) return;
        switchGroupMode();
    } else if (const int to = moveTarget(key, CurModifyID, int(ModifyItemRange.size())); to >= 0) {
        moveTo(to);
    } else if (key == QLatin1String("exit")) {
        close();
        return;
    }
    if (isVisible()) {
        m_flex->setFocus();
        if (m_grid.refClass(m_flex->Row()) == 0) m_flex->EditCell();
    }
}

void frmItem::switchGroupMode()
{
    ui::Tool g = m_bands->tool(QStringLiteral("group"));
    if (!m_blnGroup) {
        g.setChecked(true);
        m_blnGroup = true;
        m_strCodeCaption = caption(1);
        m_strNameCaption = caption(2);
        m_flex->setTextMatrix(1, 0, QStringLiteral("类别代码"));
        m_flex->setTextMatrix(2, 0, QStringLiteral("类别名称"));
    } else {
        g.setChecked(false);
        if (!m_strCodeCaption.isEmpty() || !m_strNameCaption.isEmpty()) {
            m_flex->setTextMatrix(1, 0, m_strCodeCaption);
            m_flex->setTextMatrix(2, 0, m_strNameCaption);
            m_strCodeCaption.clear();
            m_strNameCaption.clear();
        }
        m_blnGroup = false;
        // A card opened on a group built no pick lists.
        if (m_refPickLists.isEmpty()) {
            try {
                buildRefPickLists();
            } catch (const Error &e) {
                showInfo(e);
            }
        }
    }
    ApplyGroupMode();
}

// ---------------------------------------------------------------- editing

bool frmItem::typeInto(int row, const QString &text)
{
    return m_grid.typeInto(row, text);
}

void frmItem::beforeEdit(int row, int col, bool &cancel)
{
    m_strOldValue = m_flex->TextMatrix(row, col);
    if (m_grid.isBit(row)) cancel = true;
    if (cell(row, QStringLiteral("FieldName")) == QLatin1String("FShopNumber") && m_lib.shopNumberOn) cancel = true;
    if (row <= 0 || col == 0) cancel = true;
    Library::TurnOffIme();
    if (cell(m_flex->Row(), QStringLiteral("FieldName")).startsWith(QLatin1String("FPrice_"))) {
        const bool kmr = Library::isKmrAccount();
        if (!m_lib.CheckRight(kmr ? QStringLiteral("805") : QStringLiteral("705"), false)) cancel = true;
    }
}

void frmItem::prepareEditor(int row, int)
{
    m_flex->setComboList({});
    m_dtpDate->hide();
    try {
        const QString select = cell(row, QStringLiteral("SelectText"));
        if (!select.isEmpty()) {
            m_flex->setComboList(select);
        } else if (cell(row, QStringLiteral("DataType")) == QLatin1String("datetime")) {
            const auto d = vb::parseDate(m_flex->TextMatrix(row, 1));
            if (d) m_dtpDate->setDate(d->date());   // set while hidden: no write-back
            m_grid.placeOverCell(m_dtpDate, row);
        } else if (m_grid.refClass(row) > 0 && options().refPickLists) {
            m_flex->setComboList(m_refPickLists.value(row));
        }
    } catch (const Error &e) {
        showInfo(e);
    }
}

void frmItem::keyPressEdit(int row, int, int &keyAscii)
{
    m_grid.filterKey(row, keyAscii);
}

void frmItem::keyDownGrid(int row, int &keyCode)
{
    if (keyCode == 13) {
        keyCode = 0;
        enterMovesDown(row);
    } else if (keyCode == 118 && !options().refPickLists) {
        try {
            PickRefItem();
        } catch (const Error &e) {
            showInfo(e);
        }
    }
}

// Enter ends the edit and goes to the next shown row, opening its editor;
// after the last row the code row is current again.
void frmItem::enterMovesDown(int fromRow)
{
    try {
        if (m_flex->isEditing()) m_flex->FinishEditing();
        const int next = m_grid.nextVisibleRow(fromRow);
        if (next > 0) {
            m_flex->Select(next, 1);
            if (m_grid.refClass(next) == 0) m_flex->EditCell();
        } else {
            const QScopedValueRollback busy(m_busy, true);
            m_flex->Select(1, 1);
        }
    } catch (const Error &e) {
        showInfo(e);
    }
}

void frmItem::afterRowColChange(int newRow)
{
    m_flex->setComboList({});
    m_cmdBarCode->hide();
    m_dtpDate->hide();
    // The row's button: the barcode list, or the picker of a reference.
    const bool bar = newRow > 0 && newRow == m_intBarCodeRow;
    const bool ref = m_grid.refClass(newRow) > 0 && !options().refPickLists;
    if (!bar && !ref) return;
    const QRect r = m_flex->cellRectPx(newRow, 1);
    if (r.isEmpty()) return;
    const QPoint at = m_flex->viewport()->mapTo(m_cmdBarCode->parentWidget(), r.topRight());
    m_cmdBarCode->setGeometry(at.x() - m_cmdBarCode->width(), at.y(), m_cmdBarCode->width(), r.height());
    m_cmdBarCode->setToolTip(bar ? QStringLiteral("点击编辑条码表") : QStringLiteral("点击引用档案"));
    m_cmdBarCode->show();
}

void frmItem::ToggleBitValue()
{
    m_grid.toggleBit(m_flex->Row());
    m_blnChanged = true;
}

void frmItem::afterEdit(int row, int col)
{
    QString text = m_flex->TextMatrix(row, col);
    if (text == m_strOldValue) return;
    m_blnChanged = true;
    try {
        const QString field = cell(row, QStringLiteral("FieldName"));
        const QString lower = field.toLower();
        if (row == m_intBarCodeRow && text.size() == 12 && m_chkEan13->isChecked()) {
            text = AddEan13CheckDigit(text);
            m_flex->setTextMatrix(row, col, text);
        }
        if (lower == QLatin1String("funit")) {
            m_flexUnit->setTextMatrix(1, 1, text);
            m_flexUnit->setTextMatrix(1, 2, QStringLiteral("1"));
        }
        if (row == 1 && isProduct() && m_lib.garment) {
            const QString code = m_flex->TextMatrix(1, 1);
            const qsizetype dot = code.lastIndexOf(QLatin1Char('.'));
            const QString parent = dot < 0 ? QString() : code.left(dot);
            db::Recordset rs;
            rs.Open(QStringLiteral("select g.FName from t_Item g join t_Item p on g.FItemID = p.FSizeGroupID "
                                   "where g.FItemClassID = 15 and p.FItemClassID = 4 and p.FNumber = ? limit 1"),
                    m_lib.connString, {parent});
            if (!rs.Eof()) {
                const QString name = textOf(rs, "FName");
                for (int i = 1; i < m_cmbSize->count(); ++i)
                    if (m_cmbSize->itemText(i) == name) {
                        m_cmbSize->setCurrentIndex(i);
                        break;
                    }
            }
        }
        const int refClass = m_grid.refClass(row);
        if (refClass != 0) {
            m_flex->setComboList({});
            const QString list = m_refPickLists.value(row);
            if (options().refPickLists && !list.isEmpty() && !list.mid(1).split(QLatin1Char('|')).contains(text)) {
                // Only a listed record can be chosen.
                setCell(row, kValue, {});
                return;
            }
            QString name;
            const int id = text.isEmpty() ? 0 : findRecord(m_lib.connString, refClass, text, &name);
            m_flex->setTextMatrix(row, col, id != 0 ? name : QString());
            setCell(row, kValue, id != 0 ? QString::number(id) : QString());
            return;
        }
        // Bad input names its field.
        switch (m_grid.storeEdited(row, text)) {
        case PropertyGrid::Stored::BadNumber:
            ui::refuseNumber(m_grid.plainCaption(row));
            break;
        case PropertyGrid::Stored::BadDate:
            ui::MsgBox((options().dateRefusalNamesField ? QStringLiteral("“") + m_grid.plainCaption(row) + QStringLiteral("”")
                                                        : QString()) +
                           QStringLiteral("非法的日期格式！"),
                       ui::mb::Exclamation);
            break;
        case PropertyGrid::Stored::Ok:
            break;
        }
        if (row == m_intBarCodeRow && row != 0) {
            ensureBarCodeList();
            bool found = false;
            if (m_rsBarCode->RecordCount() > 0) {
                for (m_rsBarCode->MoveFirst(); !m_rsBarCode->Eof(); m_rsBarCode->MoveNext()) {
                    if (m_rsBarCode->value(QStringLiteral("FBarCode")).toString() == m_strOldValue) {
                        // A renamed barcode keeps its pack quantity.
                        m_rsBarCode->setValue(QStringLiteral("FBarCode"), m_flex->TextMatrix(row, col));
                        m_rsBarCode->Update();
                        found = true;
                        break;
                    }
                }
            }
            if (!found && !m_flex->TextMatrix(row, 1).isEmpty())
                appendBarCode(*m_rsBarCode, m_flex->TextMatrix(row, 1), 1, 0, 0);
            if (m_rsBarCode->RecordCount() > 0) m_rsBarCode->MoveFirst();
        }
        if (isProduct() && (field.startsWith(QLatin1String("FPrice_")) || lower == QLatin1String("fpurprice") ||
                            lower == QLatin1String("fpurprice_freight")))
            recomputePrices(row, col);
    } catch (const Error &e) {
        showInfo(e);
    }
}

void frmItem::ensureBarCodeList()
{
    if (!m_rsBarCode) m_rsBarCode = newBarCodeList();
}

void frmItem::ensurePriceRecord()
{
    if (m_rsModifyPrice && m_rsModifyPrice->RecordCount() > 0) return;
    auto rs = std::make_shared<db::Recordset>();
    for (m_rsPriceStyle->MoveFirst(); !m_rsPriceStyle->Eof(); m_rsPriceStyle->MoveNext())
        rs->Fields().Append(QStringLiteral("FPrice_") + m_rsPriceStyle->value(0).toString(), db::DataType::Numeric,
                            0, PriceAttributes, 18, Decimal6::Decimals);
    if (rs->Fields().Count() == 0)
        rs->Fields().Append(QStringLiteral("FNoPriceStyle"), db::DataType::Numeric, 0, PriceAttributes, 18,
                            Decimal6::Decimals);
    rs->Open();
    rs->AddNew();
    rs->Update();
    m_rsModifyPrice = rs;
}

void frmItem::recomputePrices(int row, int col)
{
    if (!m_rsPriceStyle) {
        m_rsPriceStyle = std::make_shared<db::Recordset>();
        m_rsPriceStyle->Open(QStringLiteral("select FItemID, FFormula from t_PriceStyle order by FItemID"),
                             m_lib.connString);
        m_rsPriceStyle->Detach();
        m_priceDecimals = priceDecimals(m_lib.connString);
    }
    // Prices shown on the card, by their captions.
    QMap<QString, Decimal6> prices;
    QMap<QString, int> rowOfField;
    for (int r = 1; r < m_flex->Rows(); ++r) {
        const QString f = cell(r, QStringLiteral("FieldName"));
        rowOfField.insert(f.toLower(), r);
        if (f.toLower().contains(QLatin1String("price")))
            prices.insert(m_grid.plainCaption(r), Decimal6::fromString(m_flex->TextMatrix(r, 1)));
    }
    std::vector<PriceStyleFormula> styles;
    for (m_rsPriceStyle->MoveFirst(); !m_rsPriceStyle->Eof(); m_rsPriceStyle->MoveNext()) {
        PriceStyleFormula s;
        s.id = m_rsPriceStyle->value(0).toInt();
        s.formula = vb::isNull(m_rsPriceStyle->value(1)) ? QString() : m_rsPriceStyle->value(1).toString();
        const int r = rowOfField.value(QStringLiteral("fprice_%1").arg(s.id), -1);
        if (r > 0) s.caption = m_grid.plainCaption(r);
        styles.push_back(s);
    }
    const QMap<int, Decimal6> results =
        recomputePriceStyles(styles, prices, m_grid.plainCaption(row), m_priceDecimals);
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        const int r = rowOfField.value(QStringLiteral("fprice_%1").arg(it.key()), -1);
        if (r > 0) {
            m_flex->setTextMatrix(r, 1, it.value().toString());
            setCell(r, QStringLiteral("Value"), it.value().toString());
        }
    }
    ensurePriceRecord();
    db::Recordset &rec = *m_rsModifyPrice;
    rec.MoveFirst();
    const QString edited = cell(row, QStringLiteral("FieldName"));
    if (rec.Fields().contains(edited))
        rec.setValue(edited, Decimal6::fromString(m_flex->TextMatrix(row, col)).toVariant());
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        const QString name = QStringLiteral("FPrice_%1").arg(it.key());
        if (rec.Fields().contains(name)) rec.setValue(name, it.value().toVariant());
    }
    rec.Update();
}

void frmItem::PickRefItem()
{
    const int refClass = cell(m_flex->Row(), QStringLiteral("RefClassID")).toInt();
    const int userId = m_lib.userId;
    const bool garment = m_lib.garment;
    KeepLibraryState keep(m_lib);
    auto viewer = com::createObject(QStringLiteral("XqdItemGy.ViewItem"));
    QVariantList args{refClass, m_lib.connString, QString(), false, false, QVariant(), userId, false, QString(), garment};
    com::call(viewer.get(), QStringLiteral("ShowItem"), args);
    if (!com::property(viewer.get(), QStringLiteral("Isok")).toBool()) return;
    m_flex->setTextMatrix(m_flex->Row(), m_flex->Col() > 0 ? m_flex->Col() : 1,
                          com::property(viewer.get(), QStringLiteral("ItemName")).toString());
    setCell(m_flex->Row(), QStringLiteral("Value"), com::property(viewer.get(), QStringLiteral("ItemID")).toString());
    m_blnChanged = true;
}

// ---------------------------------------------------------------- barcodes

void frmItem::setBarCodes(std::shared_ptr<db::Recordset> list)
{
    m_rsBarCode = std::move(list);
    if (m_rsBarCode && m_rsBarCode->RecordCount() > 0) {
        m_rsBarCode->MoveFirst();
        if (m_intBarCodeRow > 0) {
            const QString first = m_rsBarCode->value(QStringLiteral("FBarCode")).toString();
            m_flex->setTextMatrix(m_intBarCodeRow, 1, first);
            setCell(m_intBarCodeRow, QStringLiteral("Value"), first);
        }
        m_blnChanged = true;
    }
}

void frmItem::onBarCodeButton()
{
    try {
        if (cell(m_flex->Row(), QStringLiteral("RefClassID")).toInt() > 0) {
            const int refClass = cell(m_flex->Row(), QStringLiteral("RefClassID")).toInt();
            const int userId = m_lib.userId;
            KeepLibraryState keep(m_lib);
            auto viewer = com::createObject(QStringLiteral("XqdItemGy.ViewItem"));
            QVariantList args{refClass, m_lib.connString, QString(), false, false, QVariant(), userId};
            com::call(viewer.get(), QStringLiteral("ShowItem"), args);
            if (com::property(viewer.get(), QStringLiteral("Isok")).toBool()) {
                m_flex->setTextMatrix(m_flex->Row(), 1, com::property(viewer.get(), QStringLiteral("ItemName")).toString());
                afterEdit(m_flex->Row(), 1);
            }
            return;
        }
        if (!m_rsBarCode) {
            m_rsBarCode = newBarCodeList();
            const QString shown = m_intBarCodeRow > 0 ? m_flex->TextMatrix(m_intBarCodeRow, 1) : QString();
            if (!shown.isEmpty())
                appendBarCode(*m_rsBarCode, shown,
                              m_intExchangeRow > 0 ? vb::Val(m_flex->TextMatrix(m_intExchangeRow, 1)) : 1, 0, 0);
            if (m_loadedId > 0) {
                db::Recordset rs;
                rs.Open(QStringLiteral("select FBarCode, FExchange, FPriceStyleID, FPrice from t_ICItem_BarCode "
                                       "where FItemID = ? and FBarCode is not null and FBarCode <> ? order by FBarCode"),
                        m_lib.connString, {m_loadedId, shown});
                for (; !rs.Eof(); rs.MoveNext())
                    appendBarCode(*m_rsBarCode, rs.value(0).toString(), rs.value(1), rs.value(2).toInt(),
                                  rs.value(3));
            }
        }
        frmBarCode dialog(m_lib, this);
        dialog.init(*m_rsBarCode);
        dialog.exec();
        if (dialog.Isok()) setBarCodes(dialog.rs_BarCode());
        if (m_intBarCodeRow > 0) m_flex->Select(m_intBarCodeRow, 1);
    } catch (const Error &e) {
        showInfo(e);
    }
}

// ---------------------------------------------------------------- pictures

void frmItem::choosePicture(const QString &file)
{
    m_viewPicture->InitPicture(file);
    m_txtPicPath->setText(QFileInfo(file).absoluteFilePath());
    m_blnChanged = true;
}

void frmItem::SaveItemPicture(int itemId)
{
    const QString path = m_txtPicPath->text();
    if (path.isEmpty() || !QFileInfo::exists(path)) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) zq::raise(QStringLiteral("读取图片失败：%1").arg(path));
    const QByteArray bytes = file.readAll();
    db::Connection cn(m_lib.connString);
    db::Transaction tx(cn);
    auto first = cn.OpenRecordset(QStringLiteral("select FID from t_icitem_Picture where FItemID = ? order by FID limit 1"),
                                  {itemId});
    if (first->Eof())
        cn.Execute(QStringLiteral("insert into t_icitem_Picture (FItemID, FPicPath, FPicture) values (?, ?, ?)"),
                   {itemId, path, bytes});
    else
        cn.Execute(QStringLiteral("update t_icitem_Picture set FPicPath = ?, FPicture = ? where FID = ?"),
                   {path, bytes, first->value(0)});
    tx.commit();
}

void frmItem::LoadItemPicture(int itemId)
{
    try {
        db::Recordset rs;
        rs.Open(QStringLiteral("select FItemID, FPicture, FPicPath from t_icitem_Picture where FItemID = ? "
                               "order by FID limit 1"),
                m_lib.connString, {itemId});
        if (rs.Eof()) return;
        const QString stored = textOf(rs, "FPicPath");
        m_txtPicPath->setText(stored);
        // The local copy goes to the user's data folder, not the program's.
        const QString local = QDir(pictureCacheDir()).filePath(pictureFileName(stored));
        QFile::remove(local);
        QFile out(local);
        if (!out.open(QIODevice::WriteOnly)) zq::raise(QStringLiteral("无法写入图片文件：%1").arg(local));
        out.write(rs.value(QStringLiteral("FPicture")).toByteArray());
        out.close();
        m_viewPicture->InitPicture(local);
    } catch (const Error &e) {
        showInfo(e);
    }
}


// ---------------------------------------------------------------- saving

bool frmItem::SaveCard(bool askFirst)
{
    try {
        return saveSteps(askFirst);
    } catch (const Error &e) {
        // A missing value never lets a check pass: every failure stops the save.
        showInfo(e);
        return false;
    }
}

bool frmItem::saveSteps(bool askFirst)
{
    if (m_flex->isEditing()) m_flex->FinishEditing();
    if (!m_blnChanged) return true;
    if (m_flexUnit->isEditing()) m_flexUnit->FinishEditing();
    const int rows = m_flex->Rows();
    if (rows < 3) return true;   // no grid to save
    if (askFirst) {
        if (m_flex->TextMatrix(1, 1).isEmpty() || m_flex->TextMatrix(2, 1).isEmpty()) return true;
        const int answer = ui::MsgBox(QStringLiteral("数据已经改变，是否保存修改！"), ui::mb::YesNoCancel | ui::mb::Question);
        if (answer == ui::mb::Cancel) return false;
        if (answer == ui::mb::No) return true;
    }
    auto refuse = [&](int r, const QString &message, bool openEditor) {
        ui::MsgBox(message, ui::mb::Exclamation);
        m_flex->Select(r, 1);
        if (openEditor) {
            m_flex->setFocus();
            m_flex->EditCell();
        }
        return false;
    };
    // Colours and class 13 may go without a code.
    if (cell(1, kValue).isEmpty() && itemClassID != 13 && itemClassID != 21)
        return refuse(1, QStringLiteral("“") + caption(1) + QStringLiteral("”必须输入！"), true);
    if (cell(2, kValue).isEmpty()) return refuse(2, QStringLiteral("“") + caption(2) + QStringLiteral("”必须输入！"), true);
    // What the holder is told: element i is grid row i + 1.
    const bool stored = options().eventsCarryStoredValues;
    QStringList names;
    QVariantList values;
    for (int r = 1; r < rows; ++r) {
        if (r >= 3 && !m_blnGroup && cell(r, QStringLiteral("Must")) == QLatin1String("1") && cell(r, kValue).isEmpty())
            return refuse(r, QStringLiteral("“") + caption(r) + QStringLiteral("”必须录入！"), false);
        const QString field = cell(r, QStringLiteral("FieldName"));
        names << (!stored && r >= 3 && m_grid.refClass(r) != 0 ? field.left(field.size() - 2) : field);
        if (m_grid.isBit(r))
            values << (vb::Val(cell(r, kValue)) != 0 ? QStringLiteral("√") : QString());
        else
            values << (!stored || r <= 2 ? m_flex->TextMatrix(r, 1) : cell(r, kValue));
        if (r >= 3 && itemClassID == 6 && m_grid.plainCaption(r) == QLatin1String("计算公式") &&
            !m_flex->TextMatrix(r, 1).trimmed().isEmpty()) {
            QString formula = m_flex->TextMatrix(r, 1);
            for (const char *c : {"[进价比率]", "[含运费进价]", "[进价]"}) formula.replace(QString::fromUtf8(c), QStringLiteral("1"));
            db::Recordset rs;
            rs.Open(QStringLiteral("select FName from t_PriceStyle where FName <> ?"), m_lib.connString,
                    {m_flex->TextMatrix(2, 1)});
            for (; !rs.Eof(); rs.MoveNext())
                formula.replace(QLatin1Char('[') + textOf(rs, "FName") + QLatin1Char(']'), QStringLiteral("1"));
            if (evaluatePriceExpression(formula) <= 0) return refuse(r, QStringLiteral("公式不对！"), false);
        }
    }
    // What the data layer cannot store is refused here, naming the field.
    if (!m_blnGroup) {
        const int bad = m_grid.firstUnstorableRow(3);
        if (bad > 0) {
            const bool date = m_grid.dataType(bad) == QLatin1String("datetime");
            return refuse(bad, QStringLiteral("“") + m_grid.plainCaption(bad) + QStringLiteral("”") +
                                   (date ? QStringLiteral("非法的日期格式！") : QStringLiteral("非法的数字格式!")),
                          false);
        }
    }
    const bool adding = EditMode == EditForAdd;
    const int id = adding ? 0 : m_loadedId;
    if (!adding && id == 0) return false;
    if (m_rsBarCode && m_rsBarCode->RecordCount() > 0 && !m_blnGroup) {
        QVariantList codes;
        for (m_rsBarCode->MoveFirst(); !m_rsBarCode->Eof(); m_rsBarCode->MoveNext())
            codes << m_rsBarCode->value(QStringLiteral("FBarCode")).toString();
        m_rsBarCode->MoveFirst();
        const Condition in = inList(QStringLiteral("b.FBarCode"), codes);
        QVariantList params = in.values;
        QString sql = QStringLiteral("select b.FBarCode, i.FNumber, i.FName from t_ICItem_BarCode b "
                                     "join t_ICItem i on i.FItemID = b.FItemID where ") + in.sql;
        if (!adding) {
            sql += QStringLiteral(" and b.FItemID <> ?");
            params << id;
        }
        db::Recordset rs;
        rs.Open(sql + QStringLiteral(" limit 1"), m_lib.connString, params);
        if (!rs.Eof()) {
            const QString q = QStringLiteral("条形码“") + textOf(rs, "FBarCode") + QStringLiteral("”与商品“") +
                              textOf(rs, "FNumber") + QLatin1Char(' ') + textOf(rs, "FName") +
                              QStringLiteral("”的条形码重复，是否继续？");
            if (ui::MsgBox(q, ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes) return false;
        }
    }
    const bool product = isProduct();
    const QString sizeName = product && m_lib.garment ? m_cmbSize->currentText() : QString();
    const FieldGrid grid = FieldGrid::fromFlexGrid(*m_flex);
    int storedId = id;
    // The record is committed once the data class returns; a failure of the
    // holder's handlers after that is reported apart and does not undo it.
    AfterCommit events;
    if (adding) {
        int parentId = 0, newId = 0;
        if (!m_clsItemData->AddItem(grid, m_blnGroup, itemClassID, parentId, newId, sizeName, m_rsBarCode.get(),
                                    m_rsModifyPrice.get()))
            return false;
        storedId = newId;
        if (m_blnGroup) {
            const QString label = groupLabel(m_flex->TextMatrix(1, 1), m_flex->TextMatrix(2, 1));
            events.raise([&] { emit AddGroup(newId, parentId, label); });
        } else {
            events.raise([&] { emit AddItem(true, newId, names, values); });
        }
    } else {
        std::shared_ptr<db::Recordset> sizeMap;
        if (product && m_lib.garment && !m_blnGroup && m_cmbSize->currentText() != m_strSizeGroupName) {
            const QString now = m_cmbSize->currentText();
            if (!m_strSizeGroupName.isEmpty() && now == QLatin1String("(无)")) {
                ui::MsgBox(QStringLiteral("原来已经设置尺码组的商品不允许将尺码组设置为空！"), ui::mb::Information);
                return false;
            }
            if (m_strSizeGroupName.isEmpty() && !now.isEmpty() && now != QLatin1String("(无)")) {
                ui::MsgBox(QStringLiteral("原来没有设置尺码组的不允许修改为有尺码组！"), ui::mb::Exclamation);
                return false;
            }
            frmModifySizeGroup dialog(m_lib, this);
            QString newName = now;
            dialog.init(m_lngSizeGroupID, m_strSizeGroupName, newName);
            dialog.exec();
            if (!dialog.Isok()) return false;
            sizeMap = dialog.SizeRelation();
        }
        if (!m_clsItemData->ModifyItem(itemClassID, m_blnGroup, id, m_strOldNumber, m_strOldName, grid, sizeName,
                                       m_rsBarCode.get(), sizeMap.get(), m_rsModifyPrice.get()))
            return false;
        events.raise([&] { emit AddItem(false, id, names, values); });
        if (m_blnGroup) {
            const QString newCode = cell(1, kValue), newName = cell(2, kValue), oldCode = m_strOldNumber;
            events.raise([&] { emit ModifyGroup(newCode, oldCode, newName); });
        }
    }
    if (product && !m_blnGroup) {
        SaveItemPicture(storedId);
        if (m_chkMuliUnit->isChecked()) {
            db::Connection cn(m_lib.connString);
            const double exchange = vb::Val(m_flexUnit->TextMatrix(2, 2));
            cn.Execute(QStringLiteral("update t_ICItem set FUnit = ?, FMainUnit = ?, FExchange = ?, FUnit1 = ?, "
                                      "FExchange1 = ?, FUnit2 = ?, FExchange2 = ? where FItemID = ?"),
                       {m_flexUnit->TextMatrix(1, 1), m_flexUnit->TextMatrix(2, 1), exchange == 0 ? 1.0 : exchange,
                        m_flexUnit->TextMatrix(3, 1), vb::Val(m_flexUnit->TextMatrix(3, 2)),
                        m_flexUnit->TextMatrix(4, 1), vb::Val(m_flexUnit->TextMatrix(4, 2)), storedId});
        }
    }
    m_strOldNumber = cell(1, kValue);
    m_strOldName = cell(2, kValue);
    if (adding) {
        const QScopedValueRollback busy(m_busy, true);
        // Ready for the next record: the code after this one, the values
        // kept or back to their defaults.
        QString saved = m_strOldNumber;
        if (m_chkNoClear->isChecked()) {
            saved = m_flex->TextMatrix(1, 1);
            m_rsModifyPrice.reset();
        } else {
            ClearCard();
            FillDefaultValues();
        }
        const QString next = ItemData::NextNumber(saved);
        m_flex->setTextMatrix(1, 1, next);
        setCell(1, kValue, next);
        m_strOldNumber = next;
        m_flex->Select(2, 1);
        if (isVisible()) m_flex->EditCell();
    }
    m_blnChanged = false;
    m_strOldValue = m_strOldNumber;
    m_isOk = true;
    events.report();
    if (!ItemName.isEmpty() && isVisible()) close();
    return true;
}

}  // namespace zq::archive
