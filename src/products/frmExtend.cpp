/*
 * Asks for a position, a text and a range of product codes, and has the text inserted into the
 * codes of that range. init fills in the range, which the user can still edit. cmdOK_Click checks
 * the boxes, asks for confirmation, runs extendProductCodes and closes the dialog on success.
 * After an error the dialog stays open with its entries, and OK tells the caller whether codes
 * were changed.
 */
#include "products/frmExtend.h"

#include "core/error.h"
#include "db/connection.h"
#include "products/catalog.h"
#include "products/module.h"
#include "ui/button.h"
#include "ui/msgbox.h"
#include "ui/twips.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::products {

frmExtend::frmExtend(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExtend"));
    setWindowTitle(QStringLiteral("扩展档案代码"));
    // This replaces the whole set of flags, so the title bar keeps its caption and close button;
    // the last flag gives a fixed-size frame on Windows.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    const auto box = [this](const char *name) {
        auto *b = new QLineEdit(this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    txtPosition = box("txtPosition");
    txtPosition->setAlignment(Qt::AlignCenter);
    txtValue = box("txtValue");
    txtFromItem = box("txtFromItem");
    txtToItem = box("txtToItem");
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *form = new QFormLayout(frame);
    auto *position = new QHBoxLayout;
    position->addWidget(txtPosition);
    // The dot counts as a position: in 01.05, position 3 is behind the dot, so inserting 9 there
    // gives 01.905.
    auto *note = new QLabel(QStringLiteral("(小数点也算一位)"), frame);
    note->setObjectName(QStringLiteral("Label1"));
    note->setStyleSheet(QStringLiteral("color: blue"));
    position->addWidget(note);
    form->addRow(QStringLiteral("在第几位之后插入："), position);
    form->addRow(QStringLiteral("插入内容："), txtValue);
    form->addRow(QStringLiteral("起始代码："), txtFromItem);
    form->addRow(QStringLiteral("截止代码："), txtToItem);
    cmdOK = ui::namedButton(this, "cmdOK", "确定(&O)");
    cmdExit = ui::namedButton(this, "cmdExit", "取消(&C)");
    auto *buttons = ui::buttonRow({cmdOK, cmdExit});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    resize(ui::twipsToPixels(6960), ui::twipsToPixels(2640));
    connect(cmdOK, &QPushButton::clicked, this, &frmExtend::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

void frmExtend::init(const QString &fromItem, const QString &toItem)
{
    txtFromItem->setText(fromItem);
    txtToItem->setText(toItem);
}

QString frmExtend::RemoteCnstr() const { return GetConnString(); }

void frmExtend::cmdOK_Click()
{
    // Zero stands for the front of the code and has to be confirmed; the default button is No, so
    // a bare Enter changes nothing.
    const int position = int(vb::Val(leadingDecimal(txtPosition->text())));
    if (position == 0 && ui::MsgBox(QStringLiteral("插入位置为0，是否在首位插入，是否继续？"),
                                    ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2) != ui::mb::Yes)
        return;
    const struct {
        QLineEdit *box;
        const char *message;
    } required[] = {{txtValue, "请输入要插入的字符！"}, {txtFromItem, "请选择起始代码！"}, {txtToItem, "请选择截止代码！"}};
    // The boxes are checked in table order, and the first empty one gets the message and the
    // focus. A blank counts as content, since the text is not trimmed.
    for (const auto &r : required) {
        if (!r.box->text().isEmpty()) continue;
        ui::MsgBox(QString::fromUtf8(r.message), ui::mb::Information);
        r.box->setFocus();
        return;
    }
    // Taken once, so the question, the update and the log entry speak of the same values.
    const QString from = txtFromItem->text(), to = txtToItem->text(), text = txtValue->text();
    if (ui::MsgBox(QStringLiteral("您现在将要扩展代码“") + from + QStringLiteral("——") + to + QStringLiteral("”的档案资料，") +
                       QStringLiteral("\r\n") + QStringLiteral("在代码的第") + txtPosition->text() + QStringLiteral("位后面插入“") +
                       text + QStringLiteral("”，是否继续？"),
                   ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2) != ui::mb::Yes)
        return;
    ui::WaitCursor busy;
    try {
        db::Connection cn(GetConnString());
        extendProductCodes(cn, position, text, from, to);
        // Set as soon as the codes are changed and before the log is written: if SaveLog throws,
        // the dialog stays open but OK already reports the change.
        m_ok = true;
        SaveLog(QStringLiteral("扩展代码：") + from + QStringLiteral("<-->") + to);
    } catch (const Error &e) {
        busy.restore();
        ui::MsgBox(e.description(), ui::mb::Information);
        return;
    }
    busy.restore();
    ui::MsgBox(QStringLiteral("更新成功！"), ui::mb::Information);
    accept();
}

}  // namespace zq::products
