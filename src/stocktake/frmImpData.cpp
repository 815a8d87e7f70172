/*
 * Asks the user for a collector file and the two column positions in it, and hands the answers on
 * once they pass the checks. The constructor lays out the window and puts back the texts kept from
 * the last accepted run; cmdSelect_Click changes the file, and cmdOK_Click turns the typed
 * positions into numbers, refuses what cannot be used, stores the results and closes. The caller
 * runs the dialog, asks isok(), and then reads the file name and positions, which stay empty and 0
 * until an OK succeeds.
 */
#include "stocktake/frmImpData.h"

#include "common/exactnumber.h"
#include "core/error.h"
#include "settings/settings.h"
#include "ui/msgbox.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace zq::stocktake {

namespace {

// The constructor reads and cmdOK_Click writes under these same strings, so changing one loses the
// answer a user already has stored.
const QString SettingsApp = QStringLiteral("ZqSyJxc");
const QString SettingsSection = QStringLiteral("DefaultValue");
const QString FileKey = QStringLiteral("ImpData.FileName");
const QString BarCodeKey = QStringLiteral("ImpData.BarCodePostion");
const QString QtyKey = QStringLiteral("ImpData.QtyPostion");

// A position is read exactly: "3列" or letters are no position (the box is
// named in the refusal), halves go to the even neighbour; beyond any line a
// collector writes is as good as none.
int position(const QString &text)
{
    const std::optional<Currency> v = common::parseExactNumber(text);
    if (!v) return 0;
    // Rounding comes before the range test: "2.5" gives 2 and "3.5" gives 4, while "0.5" gives 0
    // and is refused by cmdOK_Click.
    const int64_t whole = v->roundHalfEven(0).toInt64Truncated();
    // 0 stands for no usable position; cmdOK_Click tests for it, so a real position starts at 1.
    return whole > 0 && whole <= 32767 ? int(whole) : 0;
}

}  // namespace

frmImpData::frmImpData(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImpData"));
    setWindowTitle(QStringLiteral("读入数据采集器"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *frame = new QGroupBox(this);
    auto *grid = new QGridLayout(frame);
    txtFileName = new QLineEdit(frame);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    txtFileName->setReadOnly(true);
    txtFileName->setEnabled(false);
    txtFileName->setMinimumWidth(260);
    cmdSelect = new QPushButton(QStringLiteral("…"), frame);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    // With autoDefault off on all three buttons, Enter in a position box presses none of them.
    cmdSelect->setAutoDefault(false);
    cmdSelect->setFixedWidth(32);
    txtBarCode = new QLineEdit(frame);
    txtBarCode->setObjectName(QStringLiteral("txtBarCode"));
    txtBarCode->setMaximumWidth(80);
    txtQty = new QLineEdit(frame);
    txtQty->setObjectName(QStringLiteral("txtQty"));
    txtQty->setMaximumWidth(80);
    grid->addWidget(new QLabel(QStringLiteral("文件位置："), frame), 0, 0);
    grid->addWidget(txtFileName, 0, 1);
    grid->addWidget(cmdSelect, 0, 2);
    int row = 1;
    // The captions are narrow literals and so go through fromUtf8; row runs from 1 to 2, under the
    // file row.
    for (auto [caption, box] : {std::pair{"条码位置：", txtBarCode}, std::pair{"数量位置：", txtQty}}) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), frame), row, 0);
        auto *cell = new QHBoxLayout;
        cell->addWidget(box);
        cell->addWidget(new QLabel(QStringLiteral("列"), frame));
        cell->addStretch();
        grid->addLayout(cell, row++, 1, 1, 2);
    }
    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdExit = new QPushButton(QStringLiteral("关闭(&C)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdOK->setAutoDefault(false);
    cmdExit->setAutoDefault(false);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);
    buttons->addStretch();
    auto *outer = new QHBoxLayout(this);
    outer->addWidget(frame, 1);
    outer->addLayout(buttons);
    connect(cmdSelect, &QPushButton::clicked, this, &frmImpData::cmdSelect_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmImpData::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmImpData::cmdExit_Click);

    // Put back as stored, without parsing; a bad text is caught when OK is pressed.
    txtFileName->setText(settings::GetSetting(SettingsApp, SettingsSection, FileKey));
    txtBarCode->setText(settings::GetSetting(SettingsApp, SettingsSection, BarCodeKey));
    txtQty->setText(settings::GetSetting(SettingsApp, SettingsSection, QtyKey));
}

void frmImpData::cmdSelect_Click()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择采集器导入文件"), txtFileName->text(),
                                                      QStringLiteral("文本文件 (*.txt);;所有文件 (*)"));
    // Cancelling the file dialog returns an empty string, and the former path stays.
    if (!file.isEmpty()) txtFileName->setText(file);
}

void frmImpData::cmdOK_Click()
{
    const int barCode = position(txtBarCode->text());
    if (barCode <= 0) {
        ui::MsgBox(QStringLiteral("请输入条码在导入的文件中所处的位置！"), ui::mb::Information);
        txtBarCode->setFocus();
        return;
    }
    const int qty = position(txtQty->text());
    if (qty <= 0) {
        ui::MsgBox(QStringLiteral("请输入数量在导入的文件中所处的位置！"), ui::mb::Information);
        txtQty->setFocus();
        return;
    }
    // Compared after rounding, so "2" and "2.4" are the same column and are refused.
    if (barCode == qty) {
        ui::MsgBox(QStringLiteral("条码位置与数量位置不能同一栏！"), ui::mb::Exclamation);
        return;
    }
    if (txtFileName->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("请选择条码文件！"), ui::mb::Exclamation);
        return;
    }
    m_fileName = txtFileName->text();
    m_barCodePosition = barCode;
    m_qtyPosition = qty;
    try {
        settings::SaveSetting(SettingsApp, SettingsSection, FileKey, m_fileName);
        // The text is kept as typed while the result is the parsed number: "2.4" comes back in the
        // box next time, though this import uses 2.
        settings::SaveSetting(SettingsApp, SettingsSection, BarCodeKey, txtBarCode->text());
        settings::SaveSetting(SettingsApp, SettingsSection, QtyKey, txtQty->text());
    } catch (const Error &) {
        // The answers stand for this import even when they cannot be kept.
    }
    // Set before accept(), since callers read isok() once the dialog has closed.
    m_ok = true;
    accept();
}

void frmImpData::cmdExit_Click()
{
    m_ok = false;
    reject();
}

}  // namespace zq::stocktake
