/*
 * Builds the window that edits a till's parameters and stores them in two places. The constructor
 * lays out the widgets, fill() loads the choice lists and this computer's last store and till, and
 * LoadPosPara() then shows the row stored for that pair, again after a change of either box.
 * cmdOK_Click() writes store and till to the local settings and a text file, and the other choices
 * to the database through savePosPara(). m_loading keeps LoadPosPara() quiet while the lists are
 * filled; m_ok, m_stockId, m_stockName and m_begChar carry the result to the caller.
 */
#include "pos/frmSetPara.h"

#include "core/error.h"
#include "db/savescope.h"
#include "pos/module.h"
#include "settings/settings.h"
#include "ui/button.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextStream>
#include <QVBoxLayout>

namespace zq::pos {

namespace {

// fill() reads the store and till under these names and cmdOK_Click() saves them there. The text
// file written on OK spells both names out again in its own literals, so a change here has to be
// made there too.
const QString TillApp = QStringLiteral("ZqIkpRy");
const QString TillSection = QStringLiteral("Pos");

// Adds one radio button per caption and gives it the caption's index as its id. Those ids are what
// is stored as priceType and printStyle, so reordering the captions would change the meaning of
// rows already saved.
QButtonGroup *options(QWidget *parent, QVBoxLayout *into, const char *name, const QStringList &captions)
{
    auto *group = new QButtonGroup(parent);
    group->setObjectName(QLatin1String(name));
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QRadioButton(captions[i], parent);
        b->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
        group->addButton(b, i);
        into->addWidget(b);
    }
    return group;
}

}  // namespace

frmSetPara::frmSetPara(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetPara"));
    setWindowTitle(QStringLiteral("参数设置"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("设置收银参数"), this));
    auto *form = new QFormLayout;
    layout->addLayout(form);
    // The store box is not editable, because its text is looked up by findStore() and has to be a
    // listed name. The till and both receipt formats may be typed freely.
    auto combo = [this](const char *name, bool editable) {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setEditable(editable);
        return c;
    };
    cmbStock = combo("cmbStock", false);
    cmbMachine = combo("cmbMachine", true);
    cmbPrintFmt_1 = combo("cmbPrintFmt_1", true);
    cmbPrintFmt_2 = combo("cmbPrintFmt_2", true);
    form->addRow(QStringLiteral("专卖店名称："), cmbStock);
    auto *till = new QHBoxLayout;
    till->addWidget(cmbMachine);
    till->addWidget(new QLabel(QStringLiteral("只有一个收银台请留空"), this));
    form->addRow(QStringLiteral("收银机号："), till);

    auto *priceBox = new QGroupBox(QStringLiteral("价格取数方式"), this);
    auto *priceLayout = new QVBoxLayout(priceBox);
    optPriceType = options(priceBox, priceLayout, "optPriceType",
                           {QStringLiteral("零售价1"), QStringLiteral("零售价2"), QStringLiteral("零售价2为零时取零售价1")});
    // This default, like the one for the print mode below, stays in force when LoadPosPara() finds
    // no stored row.
    optPriceType->button(0)->setChecked(true);
    layout->addWidget(priceBox);
    auto *printBox = new QGroupBox(QStringLiteral("小票打印模式"), this);
    auto *printLayout = new QVBoxLayout(printBox);
    optPrint = options(printBox, printLayout, "optPrint",
                       {QStringLiteral("标准打印机(针式，平推，激光，喷墨)"), QStringLiteral("小票打印机(无需安装驱动)")});
    optPrint->button(1)->setChecked(true);
    layout->addWidget(printBox);

    auto *formats = new QFormLayout;
    formats->addRow(QStringLiteral("小票格式一："), cmbPrintFmt_1);
    formats->addRow(QStringLiteral("小票格式二："), cmbPrintFmt_2);
    layout->addLayout(formats);
    txtAcct = new ui::SuperTextbox(QStringLiteral("收款账户："), this);
    txtAcct->setObjectName(QStringLiteral("txtAcct"));
    txtAcct->setItemClassID(11);
    txtAcct->setRemoteCnstr(GetConnString());
    layout->addWidget(txtAcct);
    auto check = [this, layout](const char *name, const QString &caption) {
        auto *c = new QCheckBox(caption, this);
        c->setObjectName(QLatin1String(name));
        layout->addWidget(c);
        return c;
    };
    chkMoneyBox = check("chkMoneyBox", QStringLiteral("使用电子钱箱"));
    chkAutoNewRow = check("chkAutoNewRow", QStringLiteral("读入条码后将光标移到下一行"));
    chkUseBlank = check("chkUseBlank", QStringLiteral("使用银行卡"));
    chkMuliPrint = check("chkMuliPrint", QStringLiteral("小票打印两份"));
    chkUsedyq = check("chkUsedyq", QStringLiteral("使用抵用券"));
    layout->addWidget(new QLabel(QStringLiteral("注：如果小票格式1和2都选择的话，将打印两遍"), this));

    auto *ok = ui::namedButton(this, "cmdOK", "确定(&O)");
    auto *cancel = ui::namedButton(this, "cmdExit", "取消(&C)");
    layout->addLayout(ui::buttonRow({ok, cancel}));
    connect(ok, &QPushButton::clicked, this, &frmSetPara::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The lists are filled before the two change signals are connected, so filling them does not
    // query the database for each item; fill() makes one LoadPosPara() call at its end.
    fill();
    connect(cmbStock, &QComboBox::currentTextChanged, this, [this] { LoadPosPara(); });
    connect(cmbMachine, &QComboBox::editTextChanged, this, [this] { LoadPosPara(); });
}

QString frmSetPara::RemoteCnstr() const { return GetConnString(); }

void frmSetPara::fill()
{
    m_loading = true;
    try {
        // The second format is optional: the blank entry comes first, so it is the one selected
        // once the formats are added, and the cashier can go back to it.
        cmbPrintFmt_2->addItem(QString());
        const QStringList formats = receiptFormats(GetConnString());
        cmbPrintFmt_1->addItems(formats);
        cmbPrintFmt_2->addItems(formats);
        // A combo box selects its first item when it is filled. Clearing that keeps a format
        // nobody chose from being saved as the first one.
        cmbPrintFmt_1->setCurrentIndex(-1);
        cmbPrintFmt_1->setEditText(QString());
        cmbStock->addItems(storeNames(GetConnString()));
        // A saved store that is no longer listed gives index -1, which leaves the box without a
        // selection; LoadPosPara() then has no store name to go by.
        cmbStock->setCurrentIndex(cmbStock->findText(settings::GetSetting(TillApp, TillSection, QStringLiteral(".DefaultStock"), {}),
                                                     Qt::MatchExactly | Qt::MatchCaseSensitive));
        // Offers 001 to 009, padded to three digits; i = 7 gives "007". Other numbers can be
        // typed.
        for (int i = 1; i <= 9; ++i) cmbMachine->addItem(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
        cmbMachine->setToolTip(tillNumberMessage());
        cmbMachine->setCurrentIndex(-1);
        cmbMachine->setEditText(settings::GetSetting(TillApp, TillSection, QStringLiteral(".Machine"), {}));
    } catch (const Error &e) {
        ui::showError(e);
    }
    // Reset after the catch, so that a failed load does not leave LoadPosPara() switched off for
    // the life of the window.
    m_loading = false;
    LoadPosPara();
}

// Shows the stored parameters of the chosen store and till. When the store is unknown or has no
// row for this till, it returns early and the widgets keep what they showed before.
void frmSetPara::LoadPosPara()
{
    if (m_loading) return;
    try {
        const auto store = findStore(GetConnString(), cmbStock->currentText());
        if (!store) return;
        // Text that tillNumber() does not accept is looked up as an empty till, so a half-typed
        // number brings up no message about its form here. cmdOK_Click() is where it is refused.
        const auto row = readPosPara(GetConnString(), store->id, tillNumber(cmbMachine->currentText()).value_or(QString()));
        if (!row) return;
        cmbPrintFmt_1->setEditText(row->printFmt1);
        cmbPrintFmt_2->setEditText(row->printFmt2);
        // Any stored style other than 0 selects the second mode, the same two-way split that
        // cmdOK_Click() uses when it saves.
        optPrint->button(row->printStyle == 0 ? 0 : 1)->setChecked(true);
        // Checked before the value is used as a button id: button(3) would return null and the
        // call on it would crash.
        if (row->priceType < 0 || row->priceType > 2) zq::raise(QStringLiteral("价格取数方式“%1”不正确！").arg(row->priceType));
        optPriceType->button(row->priceType)->setChecked(true);
        chkMuliPrint->setChecked(row->muliPrint);
        chkMoneyBox->setChecked(row->moneyBox);
        chkUseBlank->setChecked(row->useBlank);
        chkUsedyq->setChecked(row->useDyq);
        chkAutoNewRow->setChecked(row->autoNewRow);
        // An id of 0 or less means no account, so the box is emptied rather than left with the
        // account of the till shown before.
        if (row->acctId > 0) txtAcct->setItem({row->acctId, row->acctNumber, row->acctName});
        else txtAcct->setText(QString());
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Saves in a fixed order: till number check, local settings and file, store check, then the
// database row. A refusal or an Error leaves the window open with the entries in place.
void frmSetPara::cmdOK_Click()
{
    try {
        // 1. This computer's store and till, in the settings and the file beside the library.
        const QString storeText = cmbStock->currentText();
        // The takings find a till's sales by this number: one way of writing it.
        const std::optional<QString> till = tillNumber(cmbMachine->currentText());
        if (!till) {
            ui::MsgBox(tillNumberMessage(), ui::mb::Exclamation);
            cmbMachine->setFocus();
            cmbMachine->lineEdit()->selectAll();
            return;
        }
        const QString machine = *till;
        // From here on the normalised form is used, in the box, the settings, the file and the
        // database row alike.
        cmbMachine->setEditText(machine);
        settings::SaveSetting(TillApp, TillSection, QStringLiteral(".DefaultStock"), storeText);
        settings::SaveSetting(TillApp, TillSection, QStringLiteral(".Machine"), machine);
        // Holds the same two values as the settings, one per line as
        // application;section;key;value. It is truncated first, so it describes only the latest
        // choice.
        QFile file(componentDir() + QStringLiteral("/ikprypospara.txt"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            zq::raise(QStringLiteral("无法写入文件“%1”：%2").arg(file.fileName(), file.errorString()));
        QTextStream out(&file);
        out << "ZqIkpRy;Pos;.DefaultStock;" << storeText << '\n' << "ZqIkpRy;Pos;.Machine;" << machine << '\n';
        file.close();
        // 2-3.
        const auto store = findStore(GetConnString(), storeText);
        // At this point the local settings and the file are already written; only the result
        // fields and the database row are still untouched.
        if (!store) {
            ui::MsgBox(QStringLiteral("请选择零售店名称！"), ui::mb::Exclamation);
            cmbStock->setFocus();
            return;
        }
        m_stockId = store->id;
        m_begChar = store->begChar;
        m_stockName = storeText;
        m_ok = true;
        // 4.
        if (!cmbPrintFmt_2->currentText().isEmpty())
            ui::MsgBox(QStringLiteral("您设置了小票打印格式2，将会一次打印两张小遍！"), ui::mb::Information);
        // 5.
        PosPara p;
        p.printFmt1 = cmbPrintFmt_1->currentText();
        p.printFmt2 = cmbPrintFmt_2->currentText();
        p.printStyle = optPrint->checkedId() == 0 ? 0 : 1;
        p.muliPrint = chkMuliPrint->isChecked();
        p.moneyBox = chkMoneyBox->isChecked();
        p.useBlank = chkUseBlank->isChecked();
        p.useDyq = chkUsedyq->isChecked();
        p.autoNewRow = chkAutoNewRow->isChecked();
        // checkedId() is -1 when no button is checked; max turns that into 0, the first price,
        // which keeps the stored value within the range LoadPosPara() accepts.
        p.priceType = std::max(0, optPriceType->checkedId());
        p.acctId = txtAcct->ItemID();
        {
            // A server out of reach is told as the till settings not saved.
            const db::SaveScope saving(db::SaveAction::Save, QStringLiteral("参数设置"));
            savePosPara(GetConnString(), m_stockId, machine, p);
        }
        // Reached only when savePosPara() raised no Error, so an accepted window means the row was
        // saved.
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::pos
