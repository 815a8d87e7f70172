#include "archive_garment/frmItem.h"

#include "archive/fieldgrid.h"
#include "archive/priceformula.h"
#include "archive/viewitem.h"   // EditMode
#include "core/decimal6.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/twips.h"
#include "vb/vb.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDateEdit>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zq::garment {

using archive::EditForAdd;
using archive::EditForCopy;
using archive::EditForModify;
using archive::PropertyGrid;

namespace {

const QString kValue = QStringLiteral("Value");

void showInfo(const Error &e)
{
    ui::MsgBox(e.description(), ui::mb::Information);
}

QString textOf(db::Recordset &rs, const QString &name)
{
    if (!rs.Fields().contains(name)) return {};
    const QVariant v = rs.value(name);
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

}  // namespace

frmItem::frmItem(archive::Library &library, QWidget *parent) : QDialog(parent), m_lib(library)
{
    buildWindow();
}

frmItem::~frmItem() = default;

void frmItem::buildWindow()
{
    setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    m_bands = new ui::ToolBands(this);
    archive::addEditorTools(*m_bands);
    connect(m_bands, &ui::ToolBands::ToolClick, this, &frmItem::onTool);

    m_stbItem = new QTabWidget(this);
    layout->addWidget(m_stbItem);
    auto *fraMain = new QWidget;
    auto *mainLayout = new QVBoxLayout(fraMain);
    m_flex = new ui::FlexGrid(fraMain);
    m_grid = PropertyGrid(m_flex);
    mainLayout->addWidget(m_flex, 1);
    m_dtpDate = new QDateEdit(fraMain);
    m_dtpDate->setCalendarPopup(true);
    m_dtpDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_dtpDate->hide();
    connect(m_dtpDate, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (!m_dtpDate->isVisible()) return;   // set by the window, not picked
        const int r = m_flex->Row();
        const QString text = d.toString(QStringLiteral("yyyy-MM-dd"));
        // The cell's editor lies under the picker: it must not put the old
        // text back when the edit ends.
        if (m_flex->isEditing()) m_flex->setEditText(text);
        m_flex->setTextMatrix(r, 1, text);
        setCell(r, kValue, text);
        m_dataChanged = true;
    });
    m_stbItem->addTab(fraMain, QStringLiteral("基础信息"));

    auto *options = new QWidget;
    auto *optLayout = new QVBoxLayout(options);
    m_chkNoClear = new QCheckBox(QStringLiteral("保存数据后不清除表格"));
    optLayout->addWidget(m_chkNoClear);
    optLayout->addStretch();
    m_stbItem->addTab(options, QStringLiteral("选  项"));

    // The window sees these keys before its controls.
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
            [this] { SaveRecord(); });
    connect(new QShortcut(QKeySequence(QStringLiteral("Alt+X")), this), &QShortcut::activated, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(QStringLiteral("Alt+I")), this), &QShortcut::activated, this,
            [this] { m_flex->setFocus(); });

    connect(m_flex, &ui::FlexGrid::BeforeEdit, this, &frmItem::beforeEdit);
    connect(m_flex, &ui::FlexGrid::StartEdit, this, [this](int row, int, bool &) { prepareEditor(row); });
    connect(m_flex, &ui::FlexGrid::KeyPressEdit, this,
            [this](int row, int, int &keyAscii) { m_grid.filterKey(row, keyAscii); });
    connect(m_flex, &ui::FlexGrid::KeyDownEdit, this, [this](int row, int, int &code, int) {
        if (code != 13) return;
        code = 0;
        enterMovesDown(row);
    });
    connect(m_flex, &ui::FlexGrid::KeyDown, this, [this](int &code, int) {
        if (code != 13) return;
        code = 0;
        enterMovesDown(m_flex->Row());
    });
    connect(m_flex, &ui::FlexGrid::KeyPress, this, [this](int &ascii) {
        if (ascii == ' ') ToggleBitValue();
    });
    connect(m_flex, &ui::FlexGrid::Click, this, [this] {
        ToggleBitValue();
        if (m_grid.refClass(m_flex->Row()) == 0) m_flex->EditCell();
    });
    connect(m_flex, &ui::FlexGrid::EnterCell, this, [this] {
        // Moving by keys or mouse opens the editor; the window's own moves don't.
        if (!m_busy && m_flex->hasFocus() && m_flex->Row() > 0 && m_flex->Col() == 1) m_flex->EditCell();
    });
    connect(m_flex, &ui::FlexGrid::AfterRowColChange, this, [this](int, int, int, int) {
        m_flex->setComboList({});
        m_dtpDate->hide();
    });
    connect(m_flex, &ui::FlexGrid::AfterEdit, this, &frmItem::afterEdit);
    resize(ui::twipsToPixels(6000), ui::twipsToPixels(6500));
}

QVariantList frmItem::modifyItemRange() const { return archive::variantsOf(ModifyItemRange); }

void frmItem::setModifyItemRange(const QVariantList &ids) { ModifyItemRange = archive::idsOf(ids); }

int frmItem::exec()
{
    prepare();
    return QDialog::exec();
}

// ------------------------------------------------------------------ opening

void frmItem::prepare()
{
    if (m_prepared) return;
    m_prepared = true;
    m_firstActivate = true;
    m_dataChanged = false;
    const QScopedValueRollback busy(m_busy, true);
    setWindowTitle((EditMode == EditForAdd || EditMode == EditForCopy ? QStringLiteral("新增〖")
                                                                      : QStringLiteral("修改〖")) +
                   CaptionName + QStringLiteral("〗"));
    try {
        if (!m_clsItemData) {
            m_clsItemData = std::make_unique<archive::ItemData>(m_lib);
            connect(m_clsItemData.get(), &archive::ItemData::AskDuplicate, this, [](const QString &msg, short &answer) {
                answer = short(ui::MsgBox(msg, ui::mb::YesNo | ui::mb::Question) == ui::mb::Yes ? ui::mb::Yes : ui::mb::No);
            });
            connect(m_clsItemData.get(), &archive::ItemData::AddGroup, this, &frmItem::AddGroup);
        }
        m_dtpDate->setDate(QDate::currentDate());
        buildRows();
        m_grid.restorePlacement(this);
        m_isGroupMode = false;
        if (EditMode == EditForModify) {
            m_bands->tool(QStringLiteral("group")).setEnabled(false);
            m_bands->tool(QStringLiteral("groupspt")).setEnabled(false);
            archive::showMoveTools(*m_bands, true);
            LoadCurrentRecord();
        } else if (EditMode == EditForCopy) {
            LoadCurrentRecord();
            db::Recordset rs;
            rs.Open(QStringLiteral("select max(FNumber collate \"C\") from t_Item where FItemClassID = ? and FParentID = "
                                   "(select FParentID from t_Item where FItemClassID = ? and FNumber = ? limit 1)"),
                    m_lib.connString, {itemClassID, itemClassID, m_flex->TextMatrix(1, 1)});
            if (!rs.Eof() && !vb::isNull(rs.value(0)))
                m_flex->setTextMatrix(1, 1, archive::ItemData::NextNumber(rs.value(0).toString()));
            setCell(1, kValue, m_flex->TextMatrix(1, 1));
            EditMode = EditForAdd;
            m_loadedId = 0;   // a copy is a new node
        } else {
            FillDefaultValues();
            m_flex->setTextMatrix(1, 1, InitNumber);
            setCell(1, kValue, InitNumber);
        }
        if (!m_isGroupMode) buildRefPickLists();
    } catch (const Error &e) {
        showInfo(e);
    }
}

void frmItem::buildRows()
{
    m_grid.layOut();
    auto desc = m_clsItemData->ReadItemDesc(itemClassID, true, false);
    for (; !desc->Eof(); desc->MoveNext()) {
        if (PropertyGrid::shownInEditor(*desc)) m_grid.addField(*desc, true);
    }
    m_flex->setColAlignment(-1, ui::FlexGrid::AlignLeftCenter);
    m_flex->setFixedAlignment(0, ui::FlexGrid::AlignCenterCenter);
    m_flex->setFixedAlignment(1, ui::FlexGrid::AlignCenterCenter);
}

void frmItem::buildRefPickLists()
{
    m_refPickLists.clear();
    for (int r = 1; r < m_flex->Rows(); ++r) {
        const int cls = m_grid.refClass(r);
        if (cls <= 0) continue;
        db::Recordset rs;
        rs.Open(QStringLiteral("select FName from t_Item where FItemClassID = ? and FDetail = 1 "
                               "order by FNumber collate \"C\""),
                m_lib.connString, {cls});
        QString list;
        for (; !rs.Eof(); rs.MoveNext()) list += QLatin1Char('|') + textOf(rs, QStringLiteral("FName"));
        m_refPickLists.insert(r, list);
    }
}

void frmItem::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!ItemName.isEmpty() && m_flex->Rows() > 2) {
        m_flex->setTextMatrix(2, 1, ItemName);
        setCell(2, kValue, ItemName);
        m_dataChanged = true;
    }
    if (m_firstActivate) {
        m_firstActivate = false;
        if (m_flex->Rows() > 2) {
            const QScopedValueRollback busy(m_busy, true);
            m_flex->Select(2, 1);
            m_flex->EditCell();
        }
        m_dataChanged = !ItemName.isEmpty();
    }
    m_flex->setFocus();
}

void frmItem::closeEvent(QCloseEvent *event)
{
    if (m_dataChanged && !SaveRecord(true)) {
        event->ignore();
        return;
    }
    m_grid.savePlacement(this);
    if (itemClassID == 4)
        settings::SaveSetting(QStringLiteral("ZqSoft"), QStringLiteral("DefaultValue"),
                              QStringLiteral("ItemView.NoClearData"),
                              m_chkNoClear->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    event->accept();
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

// ------------------------------------------------------------------ commands

void frmItem::onTool(const QString &key)
{
    if (key == QLatin1String("new")) {
        PrepareNewRecord();
    } else if (key == QLatin1String("save")) {
        SaveRecord();
    } else if (key == QLatin1String("group")) {
        if (!m_bands->tool(key).Enabled()) return;
        switchGroupMode();
    } else if (const int to = archive::moveTarget(key, CurModifyID, int(ModifyItemRange.size())); to >= 0) {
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
    if (!m_isGroupMode) {
        g.setChecked(true);
        m_isGroupMode = true;
        m_savedCodeCaption = m_grid.caption(1);
        m_savedNameCaption = m_grid.caption(2);
        m_flex->setTextMatrix(1, 0, QStringLiteral("类别代码"));
        m_flex->setTextMatrix(2, 0, QStringLiteral("类别名称"));
    } else {
        g.setChecked(false);
        if (!m_savedCodeCaption.isEmpty() || !m_savedNameCaption.isEmpty()) {
            m_flex->setTextMatrix(1, 0, m_savedCodeCaption);
            m_flex->setTextMatrix(2, 0, m_savedNameCaption);
            m_savedCodeCaption.clear();
            m_savedNameCaption.clear();
        }
        m_isGroupMode = false;
        // A window opened on a group built no pick lists.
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

void frmItem::moveTo(int index)
{
    // Unsaved edits are offered for saving first, never dropped.
    if (m_dataChanged && !SaveRecord(true)) return;
    const int was = CurModifyID;
    CurModifyID = index;
    if (!LoadCurrentRecord()) CurModifyID = was;
}

// ------------------------------------------------------------------ loading

bool frmItem::LoadCurrentRecord()
{
    const int upper = int(ModifyItemRange.size()) - 1;
    archive::enableMoveTools(*m_bands, CurModifyID, int(ModifyItemRange.size()));
    if (CurModifyID < 0 || CurModifyID > upper) return false;
    const int id = ModifyItemRange.at(CurModifyID);
    const QScopedValueRollback busy(m_busy, true);
    try {
        bool group = false;
        std::shared_ptr<db::Recordset> data;
        m_lib.guarded([&] {
            db::Recordset node;
            node.Open(QStringLiteral("select FNumber, FName, coalesce(FDetail, 0) as FDetail from t_Item "
                                     "where FItemID = ? and FItemClassID = ?"),
                      m_lib.connString, {id, itemClassID});
            if (node.Eof()) return;
            group = node.value(QStringLiteral("FDetail")).toInt() == 0;
            if (group) {
                data = std::make_shared<db::Recordset>();
                data->Open(QStringLiteral("select FNumber, FName from t_Item where FItemID = ?"), m_lib.connString, {id});
            }
        });
        if (!group) {
            data = m_clsItemData->GetItemDetail(itemClassID, true, archive::Condition{QStringLiteral("t2.FItemID = ?"), {id}});
        }
        if (!data || data->Eof()) {
            ui::MsgBox(QStringLiteral("该记录已经不存在！"), ui::mb::Information);
            return false;
        }
        if (m_flex->isEditing()) m_flex->FinishEditing(true);
        ClearValues();
        m_loadedId = id;
        m_isGroupMode = group;
        m_bands->tool(QStringLiteral("group")).setChecked(group);
        ApplyGroupMode();
        if (group) {
            for (int r = 1; r <= 2 && r < m_flex->Rows(); ++r) {
                const QString v = textOf(*data, r == 1 ? QStringLiteral("FNumber") : QStringLiteral("FName"));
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
                        m_grid.setBit(r, on);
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
                if (ref > 0) {
                    const int n = null ? 0 : int(vb::Val(v.toString()));
                    auto referred = m_clsItemData->GetItemDetail(
                        ref, false, archive::Condition{QStringLiteral("t2.FItemID = ?"), {n}});
                    if (!referred->Eof()) {
                        m_flex->setTextMatrix(r, 1, textOf(*referred, QStringLiteral("FName")));
                        setCell(r, kValue, textOf(*referred, QStringLiteral("FItemID")));
                    }
                }
            }
        }
        m_oldNumber = m_flex->TextMatrix(1, 1);
        m_oldName = m_flex->Rows() > 2 ? m_flex->TextMatrix(2, 1) : QString();
        m_oldCellText = m_oldNumber;
        if (isVisible() && m_grid.refClass(m_flex->Row()) == 0) m_flex->EditCell();
        m_dataChanged = false;
        return true;
    } catch (const Error &e) {
        showInfo(e);
        return false;
    }
}

void frmItem::ClearValues()
{
    const QScopedValueRollback busy(m_busy, true);
    m_grid.clearValues(2);
    if (m_flex->Rows() > 2) m_flex->Select(2, 1);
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
    return rs.Eof() ? QString() : archive::ItemData::NextNumber(rs.value(0).toString());
}

void frmItem::PrepareNewRecord()
{
    if (m_dataChanged && !SaveRecord(true)) return;
    const QScopedValueRollback busy(m_busy, true);
    try {
        if (EditMode == EditForModify) {
            m_bands->tool(QStringLiteral("group")).setEnabled(true);
            m_bands->tool(QStringLiteral("groupspt")).setEnabled(true);
            archive::showMoveTools(*m_bands, false);
        }
        if (m_flex->isEditing()) m_flex->FinishEditing(true);
        ClearValues();
        FillDefaultValues();
        const QString next = proposeAfter(m_oldNumber);
        if (!next.isEmpty()) m_flex->setTextMatrix(1, 1, next);
        setCell(1, kValue, m_flex->TextMatrix(1, 1));
        EditMode = EditForAdd;
        CurModifyID = 0;
        m_loadedId = 0;
        if (m_refPickLists.isEmpty() && !m_isGroupMode) buildRefPickLists();
    } catch (const Error &e) {
        showInfo(e);
    }
}

// ------------------------------------------------------------------ editing

void frmItem::FillDefaultValues()
{
    const QScopedValueRollback busy(m_busy, true);
    try {
        for (int r = 1; r < m_flex->Rows(); ++r) {
            const QString dflt = cell(r, QStringLiteral("FDefaultValue"));
            if (m_grid.isBit(r)) {
                // A bit default is stored as it is given: "1" ticked, "0" not.
                m_grid.setBit(r, dflt == QLatin1String("1"));
                setCell(r, kValue, dflt == QLatin1String("1") || dflt == QLatin1String("0") ? dflt : QString());
                continue;
            }
            m_flex->setTextMatrix(r, 1, dflt);
            const int ref = m_grid.refClass(r);
            if (ref <= 0) {
                setCell(r, kValue, dflt);
            } else {
                // The default names a record (by code or name); its id is stored.
                const int id = dflt.isEmpty() ? 0 : archive::findRecord(m_lib.connString, ref, dflt);
                setCell(r, kValue, id != 0 ? QString::number(id) : QString());
            }
        }
    } catch (const Error &e) {
        showInfo(e);
    }
}

void frmItem::ApplyGroupMode()
{
    const QScopedValueRollback busy(m_busy, true);
    if (m_flex->Rows() > 2) m_flex->Select(2, 1);
    for (int r = 1; r < m_flex->Rows(); ++r) m_flex->setRowHidden(r, m_isGroupMode && r >= 3);
}

void frmItem::ToggleBitValue()
{
    m_grid.toggleBit(m_flex->Row());
    m_dataChanged = true;
}

void frmItem::beforeEdit(int row, int col, bool &cancel)
{
    m_oldCellText = m_flex->TextMatrix(row, col);
    if (cell(row, QStringLiteral("DataType")).trimmed() == QLatin1String("bit")) cancel = true;
    if (row < 1 || col == 0) cancel = true;
    archive::Library::TurnOffIme();
}

void frmItem::prepareEditor(int row)
{
    m_flex->setComboList({});
    m_dtpDate->hide();
    try {
        const QString select = cell(row, QStringLiteral("SelectText"));
        if (!select.isEmpty()) {
            m_flex->setComboList(select);
        } else if (cell(row, QStringLiteral("DataType")) == QLatin1String("datetime")) {
            const auto d = vb::parseDate(m_flex->TextMatrix(row, 1));
            if (d) m_dtpDate->setDate(d->date());   // while hidden: not written back
            m_grid.placeOverCell(m_dtpDate, row);
        } else if (m_grid.refClass(row) > 0) {
            m_flex->setComboList(m_refPickLists.value(row));
        }
    } catch (const Error &e) {
        showInfo(e);
    }
}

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

void frmItem::afterEdit(int row, int col)
{
    const QString text = m_flex->TextMatrix(row, col);
    if (text == m_oldCellText) return;
    m_dataChanged = true;
    try {
        const int ref = m_grid.refClass(row);
        if (ref != 0) {
            const QString list = m_refPickLists.value(row);
            if (!list.isEmpty() && !list.mid(1).split(QLatin1Char('|')).contains(text)) {
                // Only a listed record can be chosen.
                m_flex->setComboList({});
                setCell(row, kValue, {});
                return;
            }
            QString name;
            const int id = text.isEmpty() ? 0 : archive::findRecord(m_lib.connString, ref, text, &name);
            m_flex->setComboList({});
            m_flex->setTextMatrix(row, 1, id != 0 ? name : QString());
            setCell(row, kValue, id != 0 ? QString::number(id) : QString());
            return;
        }
        // Bad input names its field.
        const QString field = QStringLiteral("“") + m_grid.plainCaption(row) + QStringLiteral("”");
        switch (m_grid.storeEdited(row, text)) {
        case PropertyGrid::Stored::BadNumber:
            ui::refuseNumber(m_grid.plainCaption(row));
            break;
        case PropertyGrid::Stored::BadDate:
            ui::MsgBox(field + QStringLiteral("非法的日期格式！"), ui::mb::Exclamation);
            break;
        case PropertyGrid::Stored::Ok:
            break;
        }
    } catch (const Error &e) {
        showInfo(e);
    }
}

// ------------------------------------------------------------------ saving

bool frmItem::SaveRecord(bool askFirst)
{
    try {
        return saveSteps(askFirst);
    } catch (const Error &e) {
        showInfo(e);
        return false;
    }
}

bool frmItem::saveSteps(bool askFirst)
{
    if (m_flex->isEditing()) m_flex->FinishEditing();
    const int rows = m_flex->Rows();
    if (rows < 3) return askFirst;   // no grid to save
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
        return refuse(1, QStringLiteral("“") + m_grid.caption(1) + QStringLiteral("”必须输入！"), true);
    if (cell(2, kValue).isEmpty())
        return refuse(2, QStringLiteral("“") + m_grid.caption(2) + QStringLiteral("”必须输入！"), true);
    QStringList names;
    QVariantList values;
    for (int r = 1; r < rows; ++r) {
        if (r >= 3 && !m_isGroupMode && cell(r, QStringLiteral("Must")) == QLatin1String("1") &&
            cell(r, kValue).isEmpty())
            return refuse(r, QStringLiteral("“") + m_grid.caption(r) + QStringLiteral("”必须录入！"), false);
        names << cell(r, QStringLiteral("FieldName"));
        if (r <= 2)
            values << m_flex->TextMatrix(r, 1);
        else if (cell(r, QStringLiteral("DataType")) == QLatin1String("bit"))
            values << (vb::Val(cell(r, kValue)) != 0 ? QStringLiteral("√") : QString());
        else
            values << cell(r, kValue);
    }
    // What the data layer cannot store is refused here, naming the field.
    if (!m_isGroupMode) {
        const int bad = m_grid.firstUnstorableRow(3);
        if (bad > 0) {
            const bool date = m_grid.dataType(bad) == QLatin1String("datetime");
            return refuse(bad, QStringLiteral("“") + m_grid.plainCaption(bad) + QStringLiteral("”") +
                                   (date ? QStringLiteral("非法的日期格式！") : QStringLiteral("非法的数字格式!")),
                          false);
        }
    }

    const archive::FieldGrid grid = archive::FieldGrid::fromFlexGrid(*m_flex);
    const bool adding = EditMode == EditForAdd;
    // The record is committed once the data class returns; a failure of the
    // holder's handlers after that is reported apart and does not undo it.
    archive::AfterCommit events;
    if (adding) {
        int parentId = 0, newId = 0;
        if (!m_clsItemData->AddItem(grid, m_isGroupMode, itemClassID, parentId, newId)) return false;
        if (m_isGroupMode) {
            const QString label = groupLabel(m_flex->TextMatrix(1, 1), m_flex->TextMatrix(2, 1));
            events.raise([&] { emit AddGroup(newId, parentId, label); });
        } else {
            events.raise([&] { emit AddItem(true, newId, names, values); });
        }
    } else {
        const int id = m_loadedId;
        if (id == 0) return false;
        if (!m_clsItemData->ModifyItem(itemClassID, m_isGroupMode, id, m_oldNumber, m_oldName, grid)) return false;
        events.raise([&] { emit AddItem(false, id, names, values); });
        if (m_isGroupMode) {
            const QString newCode = cell(1, kValue), newName = cell(2, kValue), oldCode = m_oldNumber;
            events.raise([&] { emit ModifyGroup(newCode, oldCode, newName); });
        }
    }
    m_oldNumber = cell(1, kValue);
    m_oldName = cell(2, kValue);
    {
        const QScopedValueRollback busy(m_busy, true);
        if (adding) {
            if (m_chkNoClear->isChecked()) {
                const QString next = archive::ItemData::NextNumber(m_flex->TextMatrix(1, 1));
                m_flex->setTextMatrix(1, 1, next);
                setCell(1, kValue, next);
                m_oldNumber = next;
            } else {
                ClearValues();
                FillDefaultValues();
                const QString next = archive::ItemData::NextNumber(m_oldNumber);
                m_flex->setTextMatrix(1, 1, next);
                setCell(1, kValue, next);
                m_oldNumber = next;
            }
            m_flex->Select(2, 1);
            if (isVisible()) m_flex->EditCell();
        }
    }
    m_dataChanged = false;
    m_oldCellText = m_oldNumber;
    m_isOk = true;
    events.report();
    if (!ItemName.isEmpty() && isVisible()) close();
    return true;
}

}  // namespace zq::garment
