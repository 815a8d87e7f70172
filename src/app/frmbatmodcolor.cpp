/*
 * Collects a style number, an old colour and a new colour, and hands them to data::renameColour
 * once the user's right and the style number have been checked. The constructor wires the widgets
 * and puts the three fields under eventFilter, which turns Enter into a step to the next field.
 * cmdOK_Click runs the work from the right check to closing the dialog; an Error thrown on the way
 * ends in its catch, and the dialog stays open with what was typed.
 */
#include "app/frmbatmodcolor.h"

#include "app/appdata.h"
#include "app/module1.h"
#include "core/error.h"
#include "ui/msgbox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::app {

frmbatmodcolor::frmbatmodcolor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmbatmodcolor"));
    setWindowTitle(QStringLiteral("批量更正颜色"));
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        // The filter has to sit on each field for Enter to walk the form. The buttons have none,
        // so Enter on cmdOK still reaches the button.
        e->installEventFilter(this);
        return e;
    };
    txtProductNo = edit("txtProductNo");
    txtOldColor = edit("txtOldColor");
    txtNewColor = edit("txtNewColor");
    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdExit = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("修改货号："), txtProductNo);
    form->addRow(QStringLiteral("原来颜色："), txtOldColor);
    form->addRow(QStringLiteral("新颜色："), txtNewColor);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);
    auto *box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(new QLabel(QStringLiteral("货号为空将修改所有货号"), this));
    box->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmbatmodcolor::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    txtProductNo->setFocus();
}

bool frmbatmodcolor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtProductNo) txtOldColor->setFocus();
            else if (watched == txtOldColor) txtNewColor->setFocus();
            else if (watched == txtNewColor) cmdOK->setFocus();
            // Swallowing the key keeps it from QDialog, which would otherwise click the default
            // button while the fields are still being filled in.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmbatmodcolor::cmdOK_Click()
{
    try {
        CheckRight(QString::fromLatin1(ColourChangeRight));
        const QString cn = GetConnString();
        const QString productNo = txtProductNo->text();
        // Stays empty for a blank style number, which means all styles to renameColour. A number
        // that is not found must therefore return before that call, or the change would widen to
        // everything.
        std::optional<int> itemId;
        if (!productNo.isEmpty()) {
            itemId = data::productByNumber(cn, productNo);
            if (!itemId) {
                ui::MsgBox(QStringLiteral("货号“") + productNo + QStringLiteral("”不存在！"), ui::mb::Exclamation);
                txtProductNo->setFocus();
                return;
            }
        } else if (ui::MsgBox(QStringLiteral("货号为空，将修改所有货号，是否继续？"),
                              ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes) {
            return;
        }
        data::renameColour(cn, itemId, txtOldColor->text(), txtNewColor->text());
        ui::MsgBox(QStringLiteral("更改成功！"), ui::mb::Information);
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::app
