/*
 * Keeps the list of transfer schemes and edits the one chosen. The list holds only names; choosing
 * one reads its two stores and its caption into three boxes, and a change in a box goes straight
 * to storage under the current list text, so there is no save button. The list position, -1 for
 * none, decides whether the boxes may write and whether rename and delete may run. Where code
 * moves the list or fills the boxes itself, blocked combo signals or m_showing keep that from
 * setting off a reload or a write.
 */
#include "bills/frmDbStyle.h"

#include "bills/dbstyle.h"
#include "core/error.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zq::bills {

frmDbStyle::frmDbStyle(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDbStyle"));
    setWindowTitle(QStringLiteral("调拨方案设置"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto *label = new QLabel(QStringLiteral("方案名称："), this);
    label->setObjectName(QStringLiteral("Label1"));
    cmbStyle = new QComboBox(this);
    cmbStyle->setObjectName(QStringLiteral("cmbStyle"));
    cmbStyle->setFont(QFont(QStringLiteral("宋体"), 10));
    cmbStyle->setMinimumWidth(180);
    cmdNew = new QPushButton(QStringLiteral("新增"), this);
    cmdNew->setObjectName(QStringLiteral("cmdNew"));
    cmdDel = new QPushButton(QStringLiteral("删除"), this);
    cmdDel->setObjectName(QStringLiteral("cmdDel"));
    cmdReName = new QPushButton(QStringLiteral("更名"), this);
    cmdReName->setObjectName(QStringLiteral("cmdReName"));
    auto *top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(cmbStyle, 1);
    top->addWidget(cmdNew);
    top->addWidget(cmdDel);
    top->addWidget(cmdReName);

    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *fields = new QVBoxLayout(frame);
    // Builds one captioned box, hooks its inner editor to eventFilter and routes its Change to
    // writeBox, passing the box itself so that writeBox can tell which field to store.
    auto box = [&](const char *name, const char *caption) {
        auto *b = new ui::SuperTextbox(QString::fromUtf8(caption), frame);
        b->setObjectName(QLatin1String(name));
        b->editor()->installEventFilter(this);
        fields->addWidget(b);
        connect(b, &ui::SuperTextbox::Change, this, [this, b] { writeBox(b); });
        return b;
    };
    txtInStock = box("txtInStock", "对应的调入仓库：");
    txtOutStock = box("txtOutStock", "对应的调出仓库：");
    txtCaption = box("txtCaption", "对应的显示标题：");

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(frame);

    // currentIndexChanged also fires when code moves the index, so cmbStyle_Click runs for the row
    // cmdNew_Click selects as well as for a user's choice.
    connect(cmbStyle, &QComboBox::currentIndexChanged, this, [this] { cmbStyle_Click(); });
    connect(cmdNew, &QPushButton::clicked, this, &frmDbStyle::cmdNew_Click);
    connect(cmdDel, &QPushButton::clicked, this, &frmDbStyle::cmdDel_Click);
    connect(cmdReName, &QPushButton::clicked, this, &frmDbStyle::cmdReName_Click);
    formLoad();
}

void frmDbStyle::formLoad()
{
    try {
        // The first item added to an empty combo becomes current, which would count as a choice.
        // The blocker hides that, and the -1 below opens the dialog with no scheme chosen.
        const QSignalBlocker quiet(cmbStyle);
        for (const DbScheme &s : readSchemes()) cmbStyle->addItem(s.name);
        cmbStyle->setCurrentIndex(-1);
        const QStringList stores = storeNames();
        for (const QString &name : stores) {
            txtInStock->AddItem(name);
            txtOutStock->AddItem(name);
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmDbStyle::cmbStyle_Click()
{
    if (cmbStyle->currentIndex() < 0) return;
    try {
        const auto scheme = readScheme(cmbStyle->currentText());
        if (!scheme) return;
        // Held while the boxes are filled, so writeBox ignores a Change raised by setText instead
        // of storing the values just read. The catch resets it too, or later edits would be
        // dropped.
        m_showing = true;
        txtInStock->setText(scheme->inStock);
        txtOutStock->setText(scheme->outStock);
        txtCaption->setText(scheme->caption);
        m_showing = false;
    } catch (const Error &e) {
        m_showing = false;
        ui::showError(e);
    }
}

// A box entered with no scheme chosen sends the user back to the list.
bool frmDbStyle::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && cmbStyle->currentIndex() < 0) {
        // The zero delay lets the FocusIn be delivered in full before the message box runs its own
        // event loop and the focus moves again.
        QTimer::singleShot(0, this, [this] {
            ui::MsgBox(QStringLiteral("请选择方案名称!"), ui::mb::Exclamation);
            cmbStyle->setFocus();
        });
    }
    return QDialog::eventFilter(watched, event);
}

void frmDbStyle::writeBox(ui::SuperTextbox *box)
{
    if (m_showing || cmbStyle->currentIndex() < 0) return;
    const SchemeField field = box == txtCaption   ? SchemeField::Caption
                              : box == txtInStock ? SchemeField::InStock
                                                  : SchemeField::OutStock;
    try {
        setSchemeField(cmbStyle->currentText(), field, box->text());
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmDbStyle::cmdNew_Click()
{
    bool cancelled = false;
    const QString name = ui::InputBox(QStringLiteral("新增调拨方案："), {}, {}, &cancelled);
    if (cancelled || name.isEmpty()) return;
    // MatchFixedString alone ignores case; with MatchCaseSensitive "a1" and "A1" count as two
    // different schemes.
    if (cmbStyle->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0) {
        ui::MsgBox(QStringLiteral("新增的方案已存在，增加失败！"), ui::mb::Exclamation);
        return;
    }
    try {
        // Stored first, so a raised error leaves the list without the name. The new row is the
        // last one: with 3 schemes before, count() is 4 and index 3 is selected, which loads its
        // boxes.
        addScheme(name);
        cmbStyle->addItem(name);
        cmbStyle->setCurrentIndex(cmbStyle->count() - 1);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

bool frmDbStyle::schemeChosen()
{
    if (cmbStyle->currentIndex() >= 0) return true;
    ui::MsgBox(QStringLiteral("请选择调拨方案名称!"), ui::mb::Exclamation);
    cmbStyle->setFocus();
    return false;
}

void frmDbStyle::cmdReName_Click()
{
    if (!schemeChosen()) return;
    const QString current = cmbStyle->currentText();
    bool cancelled = false;
    const QString name = ui::InputBox(QStringLiteral("请输入新的调拨方案名称:"), QStringLiteral("更名"), current, &cancelled);
    if (cancelled || name.isEmpty()) return;
    try {
        if (schemeExists(name)) {
            ui::MsgBox(QStringLiteral("名称“%1”已经存在!").arg(name), ui::mb::Exclamation);
            return;
        }
        // The old name is the key, so it was read before asking. The list text follows only after
        // the rename went through; the position stays, and the boxes still belong to the same
        // scheme.
        renameScheme(current, name);
        const QSignalBlocker quiet(cmbStyle);
        cmbStyle->setItemText(cmbStyle->currentIndex(), name);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmDbStyle::cmdDel_Click()
{
    if (!schemeChosen()) return;
    try {
        deleteScheme(cmbStyle->currentText());
        {
            // Removing the current row makes the combo move to a neighbour, which would load that
            // scheme. Blocked, and then set to -1, the deletion ends with nothing chosen.
            const QSignalBlocker quiet(cmbStyle);
            cmbStyle->removeItem(cmbStyle->currentIndex());
            cmbStyle->setCurrentIndex(-1);
        }
        m_showing = true;
        for (ui::SuperTextbox *b : {txtInStock, txtOutStock, txtCaption}) b->setText(QString());
        m_showing = false;
        ui::MsgBox(QStringLiteral("删除成功！"), ui::mb::Information);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::bills
