#include "core/decimal6.h"
#include "archive/frmItem.h"

#include "archive/ViewPicture.h"
#include "archive/fieldgrid.h"
#include "archive/frmBarCode.h"
#include "archive/frmModifySizeGroup.h"
#include "archive/priceformula.h"
#include "archive/shortcode.h"
#include "archive/viewimg.h"
#include "com/registry.h"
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
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zq::archive {

namespace {

const QString kDefault = QStringLiteral("DefaultValue");
constexpr int PriceAttributes = db::FieldAttribute::MayBeNull | db::FieldAttribute::IsNullable;

bool isNumberType(const QString &t)
{
    return PropertyGrid::isNumberType(t);
}

QString textOf(db::Recordset &rs, const char *name)
{
    const QVariant v = rs.value(QLatin1String(name));
    return vb::isNull(v) ? QString() : v.toString();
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
    m_dtpDate->hide();
    connect(m_dtpDate, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (!m_dtpDate->isVisible()) return;
        const int r = m_flex->Row();
        m_flex->setTextMatrix(r, 1, d.toString(QStringLiteral("yyyy-MM-dd")));
        setCell(r, QStringLiteral("Value"), d.toString(QStringLiteral("yyyy-MM-dd")));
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
    optLayout->addWidget(m_chkMuliUnit);
    optLayout->addWidget(m_chkEan13);
    optLayout->addWidget(new QLabel(QStringLiteral("提示:ALT+U 移动光标到单位表格,ALT+I 移动到商品表格")));
    optLayout->addStretch();
    connect(m_chkEan13, &QCheckBox::clicked, this, [this](bool on) {
        settings::SaveSetting(m_lib.options().settingsApp, kDefault, QStringLiteral("UseEan13"),
                              on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    m_stbItem->addTab(frame1, QStringLiteral("选 项"));

    // The window sees these keys before its controls.
    const struct { const char *seq; const char *tool; } keys[] = {
        {"Ctrl+A", "group"}, {"Ctrl+F", "first"}, {"Ctrl+P", "previous"}, {"Ctrl+N", "next"}, {"Ctrl+L", "last"}};
    for (const auto &k : keys) {
        const QString tool = QString::fromLatin1(k.tool);
        auto *sc = new QShortcut(QKeySequence(QString::fromLatin1(k.seq)), this);
        connect(sc, &QShortcut::activated, this, [this, tool] {
            if (tool == QLatin1String("group")) {
                ui::Tool g = m_bands->tool(tool);
                g.setChecked(!g.Checked());
            }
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
    connect(m_flex, &ui::FlexGrid::KeyDown, this, &frmItem::keyDownGrid);
    connect(m_flex, &ui::FlexGrid::KeyDownEdit, this, [this](int, int, int &code, int shift) { keyDownGrid(code, shift); });
    connect(m_flex, &ui::FlexGrid::KeyPress, this, [this](int &ascii) {
        if (ascii == ' ') toggleBitRow();
    });
    connect(m_flex, &ui::FlexGrid::Click, this, [this] {
        toggleBitRow();
        if (cell(m_flex->Row(), QStringLiteral("RefClassID")).toInt() <= 0) m_flex->EditCell();
    });
    connect(m_flex, &ui::FlexGrid::AfterRowColChange, this,
            [this](int, int, int newRow, int) { afterRowColChange(newRow); });
    resize(ui::twipsToPixels(10020), ui::twipsToPixels(7710));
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

int frmItem::currentId() const
{
    return CurModifyID >= 0 && CurModifyID < ModifyItemRange.size() ? ModifyItemRange.at(CurModifyID) : 0;
}

QVariantList frmItem::modifyItemRange() const { return variantsOf(ModifyItemRange); }

void frmItem::setModifyItemRange(const QVariantList &ids) { ModifyItemRange = idsOf(ids); }

int frmItem::exec()
{
    prepare();
    return QDialog::exec();
}

void frmItem::prepare()
{
    if (m_prepared) return;
    m_prepared = true;
    m_blnFirstShow = true;
    const bool product = itemClassID == 4;
    try {
        m_stbItem->setTabVisible(1, product);
        const bool kmr = settings::GetSetting(QStringLiteral("Quorvel"), QStringLiteral("LoginAcctAttrib"),
                                              QStringLiteral("KMR"), {}) == QLatin1String("KMR");
        m_purchaseRight = m_lib.CheckRight(kmr ? QStringLiteral("803") : QStringLiteral("703"), false);
        m_chkEan13->setChecked(settings::GetSetting(m_lib.options().settingsApp, kDefault, QStringLiteral("UseEan13"),
                                                    QStringLiteral("0")) == QLatin1String("1"));
        if (product) {
            m_chkNoClear->setChecked(settings::GetSetting(QStringLiteral("ZqSoft"), kDefault,
                                                          QStringLiteral("ItemView.NoClearData"),
                                                          QStringLiteral("0")) == QLatin1String("1"));
            if (!m_lib.garment) {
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
        }
        m_blnChanged = false;
        setWindowTitle((EditMode == EditForAdd || EditMode == EditForCopy ? QStringLiteral("新增〖")
                                                                          : QStringLiteral("修改〖")) +
                       CaptionName + QStringLiteral("〗"));
        if (!m_clsItemData) {
            m_clsItemData = std::make_unique<ItemData>(m_lib);
            connect(m_clsItemData.get(), &ItemData::AskDuplicate, this, [](const QString &msg, short &answer) {
                answer = short(ui::MsgBox(msg, ui::mb::YesNo | ui::mb::Question) == ui::mb::Yes ? 6 : 7);
            });
        }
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
            rs.Open(QStringLiteral("select max(FNumber) from t_Item where FItemClassID = ? and FParentID = "
                                   "(select FParentID from t_Item where FItemClassID = ? and FNumber = ? limit 1)"),
                    m_lib.connString, {itemClassID, itemClassID, m_flex->TextMatrix(1, 1)});
            if (!rs.Eof() && !vb::isNull(rs.value(0))) {
                const QString next = ItemData::NextNumber(rs.value(0).toString());
                m_flex->setTextMatrix(1, 1, next);
                setCell(1, QStringLiteral("Value"), next);
            }
            EditMode = EditForAdd;
        } else {
            FillDefaultValues(true);
            m_flex->setTextMatrix(1, 1, InitNumber);
            setCell(1, QStringLiteral("Value"), InitNumber);
        }
        // The opener's name, as on the first activation.
        if (!ItemName.isEmpty() && m_flex->Rows() > 2) {
            m_flex->setTextMatrix(2, 1, ItemName);
            setCell(2, QStringLiteral("Value"), ItemName);
            m_blnChanged = true;
        }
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
        const int r = m_grid.addField(d, false);
        if (lower == QLatin1String("fbar_code")) m_intBarCodeRow = r;
        if (lower == QLatin1String("fexchange")) m_intExchangeRow = r;
    }
    m_flex->setColAlignment(-1, ui::FlexGrid::AlignLeftCenter);
}

void frmItem::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_blnFirstShow) {
        m_blnFirstShow = false;
        if (m_flex->Rows() > 2) {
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
    } else {
        event->accept();
    }
    m_grid.savePlacement(this);
    if (itemClassID == 4)
        settings::SaveSetting(QStringLiteral("ZqSoft"), kDefault, QStringLiteral("ItemView.NoClearData"),
                              m_chkNoClear->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    if (event->isAccepted()) {
        CurModifyID = -1;
        EditMode = 0;
        m_rsBarCode.reset();
        done(QDialog::Rejected);
    }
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

void frmItem::LoadRecord()
{
    const int id = currentId();
    enableMoveTools(*m_bands, CurModifyID, int(ModifyItemRange.size()));
    try {
        std::shared_ptr<db::Recordset> data;
        bool group = false;
        {
            db::Connection cn(m_lib.connString);
            auto g = cn.OpenRecordset(QStringLiteral("select * from t_Item where FItemID = ? and coalesce(FDetail, 0) = 0"),
                                      {id});
            if (!g->Eof()) {
                group = true;
                data = g;
            }
        }
        if (!group) {
            data = m_clsItemData->GetItemDetail(itemClassID, true, Condition{QStringLiteral("t2.FItemID = ?"), {id}});
            if (data->Eof()) return;
        }
        ClearCard();
        const bool product = itemClassID == 4;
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
            for (int r = 1; r <= 2; ++r) {
                const QString v = textOf(*data, r == 1 ? "FNumber" : "FName");
                m_flex->setTextMatrix(r, 1, v);
                setCell(r, QStringLiteral("Value"), v);
            }
        } else {
            for (int r = 1; r < m_flex->Rows(); ++r) {
                const QString field = cell(r, QStringLiteral("FieldName"));
                const QString type = cell(r, QStringLiteral("DataType")).toLower();
                const QVariant v = data->Fields().contains(field) ? data->value(field) : QVariant();
                if (type == QLatin1String("bit")) {
                    if (vb::isNull(v)) continue;
                    const bool on = v.toString() == QLatin1String("1") || v.toString() == QLatin1String("true");
                    if (on) setBit(r, true);
                    setCell(r, QStringLiteral("Value"), on ? QStringLiteral("1") : QStringLiteral("0"));
                } else if (isNumberType(type)) {
                    if (!vb::isNull(v) && !Decimal6::fromVariant(v).isZero()) {
                        const QString text = Decimal6::fromVariant(v).toString();
                        m_flex->setTextMatrix(r, 1, text);
                        setCell(r, QStringLiteral("Value"), text);
                    }
                } else if (type == QLatin1String("char") || type == QLatin1String("varchar") ||
                           type == QLatin1String("datetime")) {
                    QString text;
                    if (!vb::isNull(v)) {
                        if (type == QLatin1String("datetime")) {
                            const QDateTime dt = v.toDateTime();
                            text = dt.date().toString(QStringLiteral("yyyy-MM-dd"));
                            if (dt.time() != QTime(0, 0)) text += dt.time().toString(QStringLiteral(" HH:mm:ss"));
                        } else {
                            text = v.toString();
                        }
                    }
                    m_flex->setTextMatrix(r, 1, text);
                    setCell(r, QStringLiteral("Value"), text);
                }
                const int refClass = cell(r, QStringLiteral("RefClassID")).toInt();
                if (refClass > 0 && r > 2) {
                    const int n = vb::isNull(v) ? 0 : int(vb::Val(v.toString()));
                    auto ref = m_clsItemData->GetItemDetail(refClass, false,
                                                            Condition{QStringLiteral("t2.FItemID = ?"), {n}});
                    if (!ref->Eof()) {
                        m_flex->setTextMatrix(r, 1, textOf(*ref, "FName"));
                        setCell(r, QStringLiteral("Value"), ref->value(QStringLiteral("FItemID")).toString());
                    }
                }
            }
        }
        if (m_lib.garment && product) {
            int sizeGroup = data->Fields().contains(QStringLiteral("FSizeGroupID"))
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
        m_strOldName = m_flex->TextMatrix(2, 1);
        m_strOldValue = m_strOldNumber;
        m_blnChanged = false;
    } catch (const Error &e) {
        showInfo(e);
    }
}

void frmItem::ClearCard()
{
    for (int r = 2; r < m_flex->Rows(); ++r) {
        m_flex->setTextMatrix(r, 1, {});
        setCell(r, QStringLiteral("Value"), {});
        if (cell(r, QStringLiteral("DataType")).trimmed().toLower() == QLatin1String("bit")) setBit(r, false);
    }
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
    if (m_flex->Rows() > 2) m_flex->Select(2, 1);
    if (!m_blnGroup) {
        for (int r = 1; r < m_flex->Rows(); ++r) m_flex->setRowHidden(r, false);
        m_flexUnit->setEnabled(true);
        return;
    }
    for (int r = 3; r < m_flex->Rows(); ++r) m_flex->setRowHidden(r, true);
    m_flexUnit->setEnabled(false);
    const QString code = cell(1, QStringLiteral("Value"));
    const qsizetype dot = code.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QString head = code.left(dot), tail = code.mid(dot + 1, 20);
        if (tail.startsWith(QLatin1Char('0')) && tail.size() != 2) {
            const QString shortCode = head + QLatin1Char('.') + tail.right(2);
            setCell(1, QStringLiteral("Value"), shortCode);
            m_flex->setTextMatrix(1, 1, shortCode);
        }
    }
}

void frmItem::FillDefaultValues(bool blnLookUp)
{
    try {
        for (int r = 1; r < m_flex->Rows(); ++r) {
            const QString dflt = cell(r, QStringLiteral("FDefaultValue"));
            m_flex->setTextMatrix(r, 1, dflt);
            const int refClass = cell(r, QStringLiteral("RefClassID")).toInt();
            if (blnLookUp && refClass > 0) {
                const int id = findRecord(m_lib.connString, refClass, dflt);
                if (id != 0) setCell(r, QStringLiteral("Value"), QString::number(id));
            } else {
                setCell(r, QStringLiteral("Value"), dflt);
            }
        }
    } catch (const Error &e) {
        showInfo(e);
    }
}

void frmItem::NewRecord()
{
    if (!SaveCard(true)) return;
    try {
        m_rsBarCode.reset();
        m_rsModifyPrice.reset();
        if (EditMode == EditForModify) {
            m_bands->tool(QStringLiteral("group")).setEnabled(true);
            m_bands->tool(QStringLiteral("groupspt")).setEnabled(true);
            showMoveTools(*m_bands, false);
            EditMode = EditForAdd;
        }
        ClearCard();
        FillDefaultValues(false);
        db::Recordset rs;
        const qsizetype dot = m_strOldNumber.lastIndexOf(QLatin1Char('.'));
        if (dot < 0) {
            rs.Open(QStringLiteral("select FNumber from t_Item where FItemClassID = ? and FParentID = 0 "
                                   "order by FNumber desc limit 1"),
                    m_lib.connString, {itemClassID});
        } else {
            const QString prefix = m_strOldNumber.left(dot);
            rs.Open(QStringLiteral("select FNumber from t_Item where FItemClassID = ? and left(FNumber, ?) = ? "
                                   "order by FNumber desc limit 1"),
                    m_lib.connString, {itemClassID, int(prefix.size()), prefix});
        }
        m_clsItemData = std::make_unique<ItemData>(m_lib);
        connect(m_clsItemData.get(), &ItemData::AskDuplicate, this, [](const QString &msg, short &answer) {
            answer = short(ui::MsgBox(msg, ui::mb::YesNo | ui::mb::Question) == ui::mb::Yes ? 6 : 7);
        });
        if (!rs.Eof()) m_flex->setTextMatrix(1, 1, ItemData::NextNumber(rs.value(0).toString()));
        setCell(1, QStringLiteral("Value"), m_flex->TextMatrix(1, 1));
        EditMode = EditForAdd;
        CurModifyID = -1;
    } catch (const Error &e) {
        showInfo(e);
    }
}

void frmItem::moveTo(int index)
{
    // Unsaved edits are not dropped silently: the user is asked first.
    if (!SaveCard(true)) return;
    CurModifyID = index;
    LoadRecord();
}

void frmItem::onTool(const QString &key)
{
    if (key == QLatin1String("new")) {
        NewRecord();
    } else if (key == QLatin1String("save")) {
        SaveCard();
    } else if (key == QLatin1String("group")) {
        ui::Tool g = m_bands->tool(key);
        if (!m_blnGroup) {
            g.setChecked(true);
            m_blnGroup = true;
            m_strCodeCaption = caption(1);
            m_strNameCaption = caption(2);
            m_flex->setTextMatrix(1, 0, QStringLiteral("类别代码"));
            m_flex->setTextMatrix(2, 0, QStringLiteral("类别名称"));
        } else {
            g.setChecked(false);
            m_flex->setTextMatrix(1, 0, m_strCodeCaption);
            m_flex->setTextMatrix(2, 0, m_strNameCaption);
            m_blnGroup = false;
        }
        ApplyGroupMode();
    } else if (const int to = moveTarget(key, CurModifyID, int(ModifyItemRange.size())); to >= 0) {
        moveTo(to);
    } else if (key == QLatin1String("exit")) {
        close();
        return;
    }
    if (isVisible()) {
        m_flex->setFocus();
        m_flex->EditCell();
    }
}

// ---------------------------------------------------------------- editing

bool frmItem::typeInto(int row, const QString &text)
{
    return m_grid.typeInto(row, text);
}

void frmItem::beforeEdit(int row, int col, bool &cancel)
{
    m_strOldValue = m_flex->TextMatrix(row, col);
    if (cell(row, QStringLiteral("DataType")).trimmed().toLower() == QLatin1String("bit")) cancel = true;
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
    const QString select = cell(row, QStringLiteral("SelectText"));
    if (!select.isEmpty()) {
        m_flex->setComboList(select);
    } else if (cell(row, QStringLiteral("DataType")) == QLatin1String("datetime")) {
        const auto d = vb::parseDate(m_flex->TextMatrix(row, 1));
        if (d) m_dtpDate->setDate(d->date());   // set while hidden: no write-back
        m_grid.placeOverCell(m_dtpDate, row);
    }
}

void frmItem::keyPressEdit(int row, int, int &keyAscii)
{
    m_grid.filterKey(row, keyAscii);
}

void frmItem::keyDownGrid(int &keyCode, int)
{
    try {
        if (keyCode == 13) {
            int next = -1;
            for (int r = m_flex->Row() + 1; r < m_flex->Rows(); ++r)
                if (!m_flex->RowHidden(r)) {
                    next = r;
                    break;
                }
            if (m_flex->isEditing()) m_flex->FinishEditing();
            const int target = next > 0 ? next : 1;
            m_flex->Select(target, 1);
            if (cell(target, QStringLiteral("RefClassID")).toInt() == 0) m_flex->EditCell();
        } else if (keyCode == 118) {
            PickRefItem();
        }
    } catch (const Error &e) {
        showInfo(e);
    }
}

void frmItem::afterRowColChange(int newRow)
{
    m_cmdBarCode->hide();
    m_dtpDate->hide();
    const bool bar = cell(newRow, QStringLiteral("FieldName")).toLower() == QLatin1String("fbar_code");
    const bool ref = cell(newRow, QStringLiteral("RefClassID")).toInt() > 0;
    if (!bar && !ref) return;
    const QRect r = m_flex->cellRectPx(newRow, 1);
    if (r.isEmpty()) return;
    const QPoint at = m_flex->viewport()->mapTo(m_cmdBarCode->parentWidget(), r.topRight());
    m_cmdBarCode->setGeometry(at.x() - m_cmdBarCode->width(), at.y(), m_cmdBarCode->width(), r.height());
    m_cmdBarCode->setToolTip(bar ? QStringLiteral("点击编辑条码表") : QStringLiteral("点击引用档案"));
    m_cmdBarCode->show();
}

void frmItem::toggleBitRow()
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
        const QString type = cell(row, QStringLiteral("DataType")).toLower();
        if (lower == QLatin1String("fbar_code") && text.size() == 12 && m_chkEan13->isChecked()) {
            text = AddEan13CheckDigit(text);
            m_flex->setTextMatrix(row, col, text);
        }
        if (lower == QLatin1String("funit")) {
            m_flexUnit->setTextMatrix(1, 1, text);
            m_flexUnit->setTextMatrix(1, 2, QStringLiteral("1"));
        }
        if (row == 1 && itemClassID == 4 && m_lib.garment) {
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
        const int refClass = cell(row, QStringLiteral("RefClassID")).toInt();
        if (refClass != 0) {
            QString name;
            const int id = findRecord(m_lib.connString, refClass, text, &name);
            if (id != 0) {
                m_flex->setTextMatrix(row, col, name);
                setCell(row, QStringLiteral("Value"), QString::number(id));
            } else {
                m_flex->setTextMatrix(row, col, {});
                setCell(row, QStringLiteral("Value"), {});
            }
            return;
        }
        if (!cell(row, QStringLiteral("SelectText")).isEmpty()) {
            m_grid.storeEdited(row, text);
            return;
        }
        switch (m_grid.storeEdited(row, text)) {
        case PropertyGrid::Stored::BadNumber:
            ui::refuseNumber(m_grid.plainCaption(row));
            break;
        case PropertyGrid::Stored::BadDate:
            ui::MsgBox(QStringLiteral("非法的日期格式！"), ui::mb::Exclamation);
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
        if (field.startsWith(QLatin1String("FPrice_")) || lower == QLatin1String("fpurprice") ||
            lower == QLatin1String("fpurprice_freight"))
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
            if (currentId() > 0) {
                db::Recordset rs;
                rs.Open(QStringLiteral("select FBarCode, FExchange, FPriceStyleID, FPrice from t_ICItem_BarCode "
                                       "where FItemID = ? and FBarCode is not null and FBarCode <> ? order by FBarCode"),
                        m_lib.connString, {currentId(), shown});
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
    if (askFirst) {
        if (m_flex->Rows() < 3 || m_flex->TextMatrix(1, 1).isEmpty() || m_flex->TextMatrix(2, 1).isEmpty())
            return true;
        const int answer = ui::MsgBox(QStringLiteral("数据已经改变，是否保存修改！"), ui::mb::YesNoCancel | ui::mb::Question);
        if (answer == ui::mb::Cancel) return false;
        if (answer == ui::mb::No) return true;
    }
    const int rows = m_flex->Rows();
    auto requireCodeName = [&](int r) {
        ui::MsgBox(QStringLiteral("“") + caption(r) + QStringLiteral("”必须输入！"), ui::mb::Exclamation);
        m_flex->Select(r, 1);
        m_flex->setFocus();
        m_flex->EditCell();
        return false;
    };
    if (cell(1, QStringLiteral("Value")).isEmpty() && itemClassID != 13) return requireCodeName(1);
    if (cell(2, QStringLiteral("Value")).isEmpty()) return requireCodeName(2);
    QStringList names(rows);
    QVariantList values(rows);
    for (int r = 1; r <= 2; ++r) {
        names[r - 1] = cell(r, QStringLiteral("FieldName"));
        values[r - 1] = m_flex->TextMatrix(r, 1);
    }
    for (int r = 3; r < rows; ++r) {
        if (cell(r, QStringLiteral("Must")) == QLatin1String("1") && !m_blnGroup &&
            cell(r, QStringLiteral("Value")).isEmpty()) {
            ui::MsgBox(QStringLiteral("“") + caption(r) + QStringLiteral("”必须录入！"), ui::mb::Exclamation);
            m_flex->Select(r, 1);
            return false;
        }
        const QString field = cell(r, QStringLiteral("FieldName"));
        names[r - 1] = cell(r, QStringLiteral("RefClassID")).toInt() != 0 ? field.left(field.size() - 2) : field;
        if (cell(r, QStringLiteral("DataType")).toLower() == QLatin1String("bit"))
            values[r - 1] = vb::Val(cell(r, QStringLiteral("Value"))) != 0 ? QVariant(QStringLiteral("√")) : QVariant(QString());
        else
            values[r - 1] = m_flex->TextMatrix(r, 1);
        if (itemClassID == 6 && m_grid.plainCaption(r) == QLatin1String("计算公式") &&
            !m_flex->TextMatrix(r, 1).trimmed().isEmpty()) {
            QString formula = m_flex->TextMatrix(r, 1);
            for (const char *c : {"[进价比率]", "[含运费进价]", "[进价]"}) formula.replace(QString::fromUtf8(c), QStringLiteral("1"));
            db::Recordset rs;
            rs.Open(QStringLiteral("select FName from t_PriceStyle where FName <> ?"), m_lib.connString,
                    {m_flex->TextMatrix(2, 1)});
            for (; !rs.Eof(); rs.MoveNext())
                formula.replace(QLatin1Char('[') + textOf(rs, "FName") + QLatin1Char(']'), QStringLiteral("1"));
            if (evaluatePriceExpression(formula) <= 0) {
                ui::MsgBox(QStringLiteral("公式不对！"), ui::mb::Exclamation);
                m_flex->Select(r, 1);
                return false;
            }
        }
    }
    const int id = currentId();
    if (m_rsBarCode && m_rsBarCode->RecordCount() > 0 && !m_blnGroup) {
        QVariantList codes;
        for (m_rsBarCode->MoveFirst(); !m_rsBarCode->Eof(); m_rsBarCode->MoveNext())
            codes << m_rsBarCode->value(QStringLiteral("FBarCode")).toString();
        m_rsBarCode->MoveFirst();
        const Condition in = inList(QStringLiteral("b.FBarCode"), codes);
        QVariantList params = in.values;
        QString sql = QStringLiteral("select b.FBarCode, i.FNumber, i.FName from t_ICItem_BarCode b "
                                     "join t_ICItem i on i.FItemID = b.FItemID where ") + in.sql;
        if (EditMode != EditForAdd) {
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
    const QString sizeName = m_cmbSize->isVisible() || m_lib.garment ? m_cmbSize->currentText() : QString();
    const FieldGrid grid = FieldGrid::fromFlexGrid(*m_flex);
    int storedId = id;
    // From here the record is committed: the holder's handlers cannot fail the save.
    AfterCommit events;
    if (EditMode == EditForAdd) {
        int parentId = 0, newId = 0;
        if (!m_clsItemData->AddItem(grid, m_blnGroup, itemClassID, parentId, newId, sizeName, m_rsBarCode.get(),
                                    m_rsModifyPrice.get()))
            return false;
        storedId = newId;
        if (m_blnGroup) {
            const QString code = m_flex->TextMatrix(1, 1);
            const qsizetype dot = code.lastIndexOf(QLatin1Char('.'));
            const QString shortCode = dot >= 0 ? code.mid(dot + 1, 2) : code;
            const QString label = shortCode + QLatin1Char(' ') + m_flex->TextMatrix(2, 1);
            events.raise([&] { emit AddGroup(newId, parentId, label); });
        } else {
            events.raise([&] { emit AddItem(true, newId, names, values); });
        }
    } else {
        std::shared_ptr<db::Recordset> sizeMap;
        if (m_lib.garment && !m_blnGroup && m_cmbSize->currentText() != m_strSizeGroupName) {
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
            const QString code = cell(1, QStringLiteral("Value")), name = cell(2, QStringLiteral("Value"));
            events.raise([&] { emit ModifyGroup(code, m_strOldNumber, name); });
        }
    }
    if (itemClassID == 4 && !m_blnGroup) {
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
    m_strOldNumber = cell(1, QStringLiteral("Value"));
    m_strOldName = cell(2, QStringLiteral("Value"));
    if (EditMode == EditForAdd) {
        if (m_chkNoClear->isChecked()) {
            const QString next = ItemData::NextNumber(m_flex->TextMatrix(1, 1));
            m_flex->setTextMatrix(1, 1, next);
            m_strOldNumber = next;
            m_rsModifyPrice.reset();
            setCell(1, QStringLiteral("Value"), next);
            m_blnChanged = false;
            m_strOldValue = next;
            m_flex->Select(2, 1);
            if (isVisible()) m_flex->EditCell();
            events.report();
            return true;
        }
        ClearCard();
        FillDefaultValues(false);
        const QString next = ItemData::NextNumber(m_strOldNumber);
        m_flex->setTextMatrix(1, 1, next);
        setCell(1, QStringLiteral("Value"), next);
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
