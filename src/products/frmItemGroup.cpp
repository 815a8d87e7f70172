/*
 * Runs the category dialog, which adds categories one after another or changes a single one,
 * depending on whether m_itemId is 0. The opener calls init() and then exec(), which fills the
 * boxes once through prepare() before the modal loop starts. Saving goes through saveCategory: an
 * add reports the new node by SaveSuccess and stays open with the next code proposed, while a
 * change closes the dialog and leaves its result in m_ok and m_itemName. Size groups are picked
 * from a combo that carries their ids as item data.
 */
#include "products/frmItemGroup.h"

#include "archive/numbering.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/savescope.h"
#include "db/recordset.h"
#include "products/catalog.h"
#include "products/frmSizeGroup.h"
#include "products/module.h"
#include "ui/button.h"
#include "ui/msgbox.h"
#include "ui/twips.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace zq::products {

namespace {

// Stands at index 0 with data 0, so a category without a size group is saved with id 0.
const QString NoSizeGroup = QStringLiteral("(不使用尺码)");

}  // namespace

frmItemGroup::frmItemGroup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmItemGroup"));
    setWindowTitle(QStringLiteral("增加分类"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont font(QStringLiteral("宋体"), 12);

    txtNumber = new QLineEdit(QStringLiteral("01"), this);
    txtNumber->setObjectName(QStringLiteral("txtNumber"));
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    cmbSizeGroup = new QComboBox(this);
    cmbSizeGroup->setObjectName(QStringLiteral("cmbSizeGroup"));
    for (QWidget *w : {static_cast<QWidget *>(txtNumber), static_cast<QWidget *>(txtName),
                       static_cast<QWidget *>(cmbSizeGroup)}) {
        w->setFont(font);
        // The filter sits on the three inputs and not on the buttons, so Enter on a button still
        // reaches the button.
        w->installEventFilter(this);
    }
    cmdAdd = ui::namedButton(this, "cmdAdd", "…");
    cmdSave = ui::namedButton(this, "cmdSave", "保存(&S)");
    cmdExit = ui::namedButton(this, "cmdExit", "关闭(&C)");

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("类别代码："), this), 0, 0);
    grid->addWidget(txtNumber, 0, 1, 1, 2);
    grid->addWidget(cmdSave, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("类别名称："), this), 1, 0);
    grid->addWidget(txtName, 1, 1, 1, 2);
    grid->addWidget(cmdExit, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("尺码组："), this), 2, 0);
    grid->addWidget(cmbSizeGroup, 2, 1);
    grid->addWidget(cmdAdd, 2, 2);
    resize(ui::twipsToPixels(6150), ui::twipsToPixels(2070));

    connect(cmdSave, &QPushButton::clicked, this, &frmItemGroup::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, [this] {
        m_ok = false;
        reject();
    });
    connect(cmdAdd, &QPushButton::clicked, this, &frmItemGroup::cmdAdd_Click);
}

void frmItemGroup::init(int itemId, int parentId, const QString &caption)
{
    m_itemId = itemId;
    m_parentId = parentId;
    m_caption = caption;
}

int frmItemGroup::exec()
{
    prepare();
    return QDialog::exec();
}

void frmItemGroup::FillSizeGroups()
{
    cmbSizeGroup->clear();
    cmbSizeGroup->addItem(NoSizeGroup, 0);
    try {
        db::Connection cn(GetConnString());
        for (auto rs = cn.OpenRecordset(QStringLiteral("select FItemID, FName from t_Size where FParentID = 0 "
                                                       "order by FNumber collate \"C\""));
             !rs->Eof(); rs->MoveNext())
            cmbSizeGroup->addItem(rs->Fields(QStringLiteral("FName")).toString(), rs->Fields(QStringLiteral("FItemID")));
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
    // Nothing is chosen after a fill; cmdSave_Click reads index -1 the same way as the first
    // entry, as size group 0.
    cmbSizeGroup->setCurrentIndex(-1);
}

void frmItemGroup::prepare()
{
    // A second call returns at once, so a prepare() before exec() does not load again over text
    // already typed.
    if (m_prepared) return;
    m_prepared = true;
    FillSizeGroups();
    try {
        db::Connection cn(GetConnString());
        if (m_itemId > 0) {
            // The left join keeps the category's row when it has no size group; FSizeName is then
            // null and the combo stays without a choice.
            auto rs = cn.OpenRecordset(QStringLiteral("select c.FNumber, c.FName, s.FName as FSizeName from t_CateGory c "
                                                      "left join t_Size s on s.FItemID = c.FSizeGroupID "
                                                      "where c.FItemID = ?"),
                                       {m_itemId});
            if (!rs->Eof()) {
                txtNumber->setText(rs->Fields(QStringLiteral("FNumber")).toString());
                txtName->setText(rs->Fields(QStringLiteral("FName")).toString());
                const QVariant size = rs->Fields(QStringLiteral("FSizeName"));
                if (!size.isNull()) cmbSizeGroup->setCurrentIndex(cmbSizeGroup->findText(size.toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
            }
        } else {
            // An add starts from a code proposed under the parent, replacing the "01" the
            // constructor put there.
            txtNumber->setText(proposeCategoryCode(cn, m_parentId));
        }
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
    setWindowTitle(m_caption);
}

void frmItemGroup::cmdAdd_Click()
{
    frmSizeGroup sizes(this);
    sizes.exec();
    // The size group window may have changed the table, so the combo is read again before the
    // focus returns to it.
    FillSizeGroups();
    cmbSizeGroup->setFocus();
}

void frmItemGroup::cmdSave_Click()
{
    const QString code = txtNumber->text().trimmed();
    const QString name = txtName->text().trimmed();
    if (code.isEmpty()) {
        ui::MsgBox(QStringLiteral("请输入代码！"), ui::mb::Exclamation);
        txtNumber->setFocus();
        return;
    }
    if (name.isEmpty()) {
        ui::MsgBox(QStringLiteral("请输入名称！"), ui::mb::Exclamation);
        return;
    }
    // Index 0 (no size group) and -1 (nothing chosen) both give 0; from index 1 on the item data
    // holds the FItemID.
    CategoryEntry entry{m_itemId, code, name, cmbSizeGroup->currentIndex() > 0 ? cmbSizeGroup->currentData().toInt() : 0};
    // The same text serves as the new tree node's label and as ItemName() after a change, so both
    // paths show a category alike.
    const QString text = archive::lastSegment(code) + QLatin1Char(' ') + name;
    int parentId = 0, id = 0;
    try {
        // A server out of reach is told as the category not added or not saved.
        const db::SaveScope saving(m_itemId == 0 ? db::SaveAction::Add : db::SaveAction::Save, QStringLiteral("分类"));
        db::Connection cn(GetConnString());
        // The parentId passed here is the one SaveSuccess hands on; m_parentId serves just for the
        // first proposed code, as the user may type a code under another parent.
        id = saveCategory(cn, entry, parentId);
    } catch (const Error &e) {
        const QString &why = e.description();
        // The two refusals are told apart by their exact wording. If the text raised by the save
        // changes, the focus no longer goes to the box at fault.
        const bool onCode = why == QStringLiteral("代码重复！");
        const bool onName = why == QStringLiteral("同一上级组中不允许有相同名称！");
        ui::MsgBox(why, onName ? ui::mb::Exclamation : ui::mb::Information);
        if (onCode) txtNumber->setFocus();
        if (onName) txtName->setFocus();
        return;
    }
    // The category is already stored at this point, so an error in this block is told by itself
    // and does not pass for a failed save.
    try {
        if (m_itemId != 0) {
            SaveLog(QStringLiteral("修改档案分类：") + name);
            m_itemName = text;
            m_ok = true;
            accept();
            return;
        }
        // Emitted before the log entry, so the tree gets its node even when writing the log fails.
        emit SaveSuccess(id, text, parentId);
        SaveLog(QStringLiteral("增加档案分类：") + name);
        db::Connection cn(GetConnString());
        // The code after the one just saved is the starting point, and freeCategoryCode settles on
        // the one to show. The size group stays chosen for the next category.
        txtNumber->setText(freeCategoryCode(cn, archive::NextNumber(code)));
        txtName->clear();
        txtName->setFocus();
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

bool frmItemGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched == txtNumber) {
        // Deferred to the event loop because the mouse press that brings the focus would otherwise
        // place the cursor and drop the selection.
        QTimer::singleShot(0, txtNumber, [this] { txtNumber->selectAll(); });
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtNumber) txtName->setFocus();
            if (watched == txtName) cmbSizeGroup->setFocus();
            if (watched == cmbSizeGroup) cmdSave->setFocus();
            // Swallowing Enter keeps QDialog from pressing its default button while the user is
            // still moving from box to box.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zq::products
