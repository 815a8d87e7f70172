/*
 * Adds a barcode for one combination of product, colour and size. Typing a product number looks up
 * the product's id, colours and sizes; picking a colour or size then shows the barcode already
 * stored for the combination, and a new one can be typed or taken from the serial numbers. The ids
 * in m_itemId, m_sizeId and m_sizeGroupId carry the choice between the handlers, with 0 for none.
 * Adding checks in one transaction that the code is not taken, stores it, announces it through
 * AddSuccess and empties the form for the next product.
 */
#include "bills/frmNewBarCode.h"

#include "bills/labeldata.h"
#include "bills/module.h"
#include "bills/serialcodes.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/savescope.h"
#include "db/recordset.h"
#include "ui/button.h"
#include "ui/msgbox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zq::bills {

frmNewBarCode::frmNewBarCode(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewBarCode"));
    setWindowTitle(QStringLiteral("添加货号"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    txtProductNo = new QLineEdit(this);
    txtProductNo->setObjectName(QStringLiteral("txtProductNo"));
    cmbColor = new QComboBox(this);
    cmbColor->setObjectName(QStringLiteral("cmbColor"));
    // Editable, so a colour the product does not list yet can be typed; sizes can only be picked,
    // since they must resolve to an id.
    cmbColor->setEditable(true);
    cmbSize = new QComboBox(this);
    cmbSize->setObjectName(QStringLiteral("cmbSize"));
    txtBarCode = new QLineEdit(this);
    txtBarCode->setObjectName(QStringLiteral("txtBarCode"));
    cmdGetBarCode = ui::namedButton(this, "cmdGetBarCode", "获取条码");
    cmdOK = ui::namedButton(this, "cmdOK", "添加(&O)");
    cmdExit = ui::namedButton(this, "cmdExit", "关闭(&C)");
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("货号："), txtProductNo);
    form->addRow(QStringLiteral("色号："), cmbColor);
    form->addRow(QStringLiteral("尺码："), cmbSize);
    form->addRow(QStringLiteral("条码："), txtBarCode);
    auto *box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addLayout(ui::buttonRow({cmdGetBarCode, cmdOK, cmdExit}));
    setFixedSize(sizeHint());

    connect(txtProductNo, &QLineEdit::textChanged, this, &frmNewBarCode::txtProductNo_Change);
    // activated fires on a user's pick and not when code fills or resets the list, so refilling
    // for a new product looks up no barcodes.
    connect(cmbColor, qOverload<int>(&QComboBox::activated), this, &frmNewBarCode::cmbColor_Click);
    connect(cmbSize, qOverload<int>(&QComboBox::activated), this, &frmNewBarCode::cmbSize_Click);
    connect(cmdGetBarCode, &QPushButton::clicked, this, &frmNewBarCode::cmdGetBarCode_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmNewBarCode::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget *w : {static_cast<QWidget *>(txtProductNo), static_cast<QWidget *>(cmbColor), static_cast<QWidget *>(cmbSize)})
        w->installEventFilter(this);
    try {
        // Read once and kept for the dialog's life; cmdGetBarCode_Click hands it on whenever it
        // takes a serial number.
        m_useEan8 = ReadUseEan8(GetConnString());
    } catch (const Error &e) {
        ui::showError(e);
    }
}

bool frmNewBarCode::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter walks from product number to colour to size, and in the size box it adds the
        // barcode. Returning true swallows the key; otherwise the dialog would also press its
        // default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtProductNo) cmbColor->setFocus();
            else if (watched == cmbColor) cmbSize->setFocus();
            else cmdOK_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmNewBarCode::txtProductNo_Change()
{
    // Everything tied to the previous product goes first. If the new number matches nothing, or
    // the query fails at once, m_itemId stays 0 and cmdOK_Click refuses to add.
    cmbColor->clear();
    cmbSize->clear();
    txtBarCode->clear();
    m_itemId = 0;
    m_sizeId = 0;
    m_sizeGroupId = 0;
    try {
        db::Connection cn(GetConnString());
        // The left join keeps a product that has no colours: it still yields one row, with an
        // empty colour, and so its id is found.
        auto colours = cn.OpenRecordset(QStringLiteral("select i.FItemID, coalesce(c.FColor, '') as FColor from t_ICItem i "
                                                       "left join t_Color c on c.FItemID = i.FItemID "
                                                       "where i.FProductNo = ? order by i.FItemID, c.FColor"),
                                        {txtProductNo->text()});
        for (; !colours->Eof(); colours->MoveNext()) {
            cmbColor->addItem(colours->value("FColor").toString());
            m_itemId = colours->value("FItemID").toInt();
        }
        // The first item added became current by itself; -1 takes that back and empties the
        // editable text, so no colour is assumed.
        cmbColor->setCurrentIndex(-1);
        auto sizes = cn.OpenRecordset(QStringLiteral("select s.FName, s.FParentID from t_Size s join t_ICItem i "
                                                     "on s.FParentID = i.FSizeID where i.FItemID = ? and s.FParentID > 0 "
                                                     "order by s.FNumber"),
                                      {m_itemId});
        for (; !sizes->Eof(); sizes->MoveNext()) {
            // Stays 0 when the product has no sizes. cmdOK_Click relies on that to tell "no size
            // needed" from "size not chosen yet".
            m_sizeGroupId = sizes->value("FParentID").toInt();
            cmbSize->addItem(sizes->value("FName").toString());
        }
        cmbSize->setCurrentIndex(-1);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmNewBarCode::cmbColor_Click() { ShowExistingBarCode(); }

void frmNewBarCode::cmbSize_Click()
{
    try {
        db::Recordset rs;
        // The list holds size names only, and the same name may exist in several size groups, so
        // the id is sought within the product's own group.
        rs.Open(QStringLiteral("select s.FItemID from t_Size s join t_ICItem i on s.FParentID = i.FSizeID "
                               "where i.FItemID = ? and s.FName = ? order by s.FNumber limit 1"),
                GetConnString(), {m_itemId, cmbSize->currentText()});
        m_sizeId = rs.Eof() ? 0 : rs.value("FItemID").toInt();
        ShowExistingBarCode();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmNewBarCode::ShowExistingBarCode()
{
    // Cleared first, so the box never shows the code of an earlier combination when this one has
    // none. With no size picked yet, the lookup runs with size 0.
    txtBarCode->clear();
    try {
        db::Connection cn(GetConnString());
        const std::optional<QString> code = StoredBarCode(cn, m_itemId, cmbColor->currentText(), m_sizeId);
        if (code) txtBarCode->setText(*code);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmNewBarCode::cmdGetBarCode_Click()
{
    try {
        db::Connection cn(GetConnString());
        txtBarCode->setText(TakeSerialBarCode(cn, m_useEan8));
    } catch (const Error &e) {
        ui::showError(e);
    }
}

bool frmNewBarCode::cmdOK_Click()
{
    // An empty box is filled from the serial numbers without asking. If that fails, the error has
    // been shown and the box is still empty, which the next check catches.
    if (txtBarCode->text().trimmed().isEmpty()) cmdGetBarCode_Click();
    const QString code = txtBarCode->text().trimmed();
    if (code.isEmpty()) {
        ui::MsgBox(QStringLiteral("条码不能为空！"), ui::mb::Exclamation);
        txtBarCode->setFocus();
        return false;
    }
    if (m_itemId == 0) {
        ui::MsgBox(QStringLiteral("请输入货号！"), ui::mb::Exclamation);
        txtProductNo->setFocus();
        return false;
    }
    // A size is demanded only when the product has a size group. Group 0 passes with size id 0,
    // and the row is then stored with an empty size name.
    if (m_sizeId == 0 && m_sizeGroupId > 0) {
        ui::MsgBox(QStringLiteral("请选择尺码！"), ui::mb::Exclamation);
        cmbSize->setFocus();
        return false;
    }
    const QString colour = cmbColor->currentText();
    const QString size = m_sizeId ? cmbSize->currentText() : QString();
    try {
        // A server out of reach is told as the barcode not saved.
        const db::SaveScope saving(db::SaveAction::Save, QStringLiteral("条码"));
        db::Connection cn(GetConnString());
        db::Transaction transaction(cn);
        // Taken inside the transaction and before the lookups, so both checks and the insert
        // follow it on the same connection.
        LockLabelProduct(cn, m_itemId);
        // Nulls are turned into the form's own values for "none", an empty colour and size 0;
        // otherwise a stored row without colour or size would not compare equal to the same
        // choice.
        auto holder = cn.OpenRecordset(
            QStringLiteral("select b.FItemID, coalesce(b.FColor, '') as FColor, coalesce(b.FSizeID, 0) as FSizeID, "
                           "coalesce(i.FProductNo, b.FProductNo, '') as FProductNo from t_ICItem_BarCode b "
                           "left join t_ICItem i on i.FItemID = b.FItemID where b.FBarCode = ?"),
            {code});
        // Another product's own barcode would sell as that product.
        auto owner = cn.OpenRecordset(QStringLiteral("select coalesce(FProductNo, '') as FProductNo from t_ICItem "
                                                     "where FBarCode_Ikpo = ? and FItemID <> ? limit 1"),
                                      {code, m_itemId});
        if (!owner->Eof())
            zq::raise(QStringLiteral("条码“%1”已是货号“%2”的条码，不能再用！").arg(code, owner->value("FProductNo").toString()));
        // Product, colour and size must all match. If the code belongs to product 12, red, size 3,
        // adding it for product 12, red, size 4 is refused, while the identical combination goes
        // on to the commit without an insert.
        if (!holder->Eof()) {
            // Already this combination's: nothing to store.
            if (holder->value("FItemID").toInt() != m_itemId || holder->value("FColor").toString() != colour
                || holder->value("FSizeID").toInt() != m_sizeId)
                zq::raise(QStringLiteral("条码“%1”已是货号“%2”的条码，不能再用！").arg(code, holder->value("FProductNo").toString()));
        } else {
            cn.Execute(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FProductNo, FSizeID, FSize, FColor, FBarCode, "
                                      "FEditTime) values (?, ?, ?, ?, ?, ?, localtimestamp(0))"),
                       {m_itemId, txtProductNo->text(), m_sizeId, size, colour, code});
        }
        transaction.markSave();
        transaction.commit();
    } catch (const Error &e) {
        ui::showError(e);
        return false;
    }
    // Sent only after the commit, so a receiver can count on the barcode being stored. It is also
    // sent when the combination already had this code.
    emit AddSuccess(m_itemId, colour, size, code);
    {
        // clear() would run txtProductNo_Change through its signal, and the direct call below
        // would run it again. Blocked, the lists and ids are reset exactly once.
        const QSignalBlocker quiet(txtProductNo);
        txtProductNo->clear();
    }
    txtProductNo_Change();
    txtProductNo->setFocus();
    return true;
}

}  // namespace zq::bills
