/*
 * Edits receipt templates: for a bill kind and store it loads the text, row counts, print widths
 * and printer switches into the controls and saves them back, along with the receipt printer's
 * port. The lists are filled at construction and again by Init, which supplies the connection they
 * need; the template itself is first read when the window is shown, and after that whenever the
 * kind or store changes. Both loading and saving go through storeId and tranType to find which
 * template is meant. A preset file can replace the text and row counts, and a pop-up list inserts
 * variable captions into the text.
 */
#include "bills/frmDefPrint.h"

#include "bills/module.h"
#include "bills/receiptdata.h"
#include "core/error.h"
#include "core/textcodec.h"
#include "db/recordset.h"
#include "db/savescope.h"
#include "ui/button.h"
#include "ui/msgbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zq::bills {

namespace {

constexpr int OrderKind = 21;   // one template for every store, kept under store 0

// The rows of each preset: its title, the sale's lines down to the rule
// above the goods, and each item's two lines; the rest is the foot.
struct PresetRows {
    // For the 58 mm preset: 1 title row, 6 rows down to the rule and 2 rows for each item. The
    // numbers must agree with the line layout of the matching preset file.
    int width, hdrRows, tableHdrRows, bdyRows;
};
constexpr PresetRows Presets[] = {{58, 1, 6, 2}, {76, 1, 5, 2}};

const char *const Ports[] = {"LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4", "c:\\1.txt"};

// A box's whole number of rows or columns (an empty box 0); text that is not
// one is refused naming the box, which takes the focus.
Currency boxNumber(QLineEdit *box)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty()) return Currency();
    const std::optional<Currency> value = Currency::parse(text);
    // Rounding to 0 decimals must change nothing: "2.5" rounds to 2 and is refused, "2.0" passes.
    // Negative numbers are refused as well, zero is allowed.
    if (!value || *value < Currency() || !(*value == value->roundHalfEven(0))) {
        // Focus and selection come before the raise, which leaves the function; the save handler
        // then shows the message with the faulty text already selected for retyping.
        box->setFocus();
        box->selectAll();
        zq::raise(QStringLiteral("%1“%2”不是有效的整数，请重新输入！").arg(box->property("zqCaption").toString(), text));
    }
    return *value;
}

void showNumber(QLineEdit *box, const std::optional<Currency> &value)
{
    // A number the template does not hold leaves the box as it is, rather than showing 0 or an
    // empty box.
    if (value) box->setText(value->toString());
}

}  // namespace

frmDefPrint::frmDefPrint(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDefPrint"));
    setWindowTitle(QStringLiteral("定义小票打印格式"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    setFont(font);

    auto box = [this](const char *name, const char *text) {
        auto *edit = new QLineEdit(QString::fromLatin1(text), this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaximumWidth(60);
        return edit;
    };
    cmbBillType = new QComboBox(this);
    cmbBillType->setObjectName(QStringLiteral("cmbBillType"));
    cmbStock = new QComboBox(this);
    cmbStock->setObjectName(QStringLiteral("cmbStock"));
    lblStock = new QLabel(QStringLiteral("专卖店："), this);
    lblStock->setObjectName(QStringLiteral("lblStock"));
    txtConText = new QPlainTextEdit(this);
    txtConText->setObjectName(QStringLiteral("txtConText"));
    txtConText->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Fixed pitch, a Chinese character two columns wide, as the printer lays it out.
    QFont fixed(QStringLiteral("WenQuanYi Micro Hei Mono"));
    fixed.setPointSizeF(10.5);
    fixed.setStyleHint(QFont::TypeWriter);
    txtConText->setFont(fixed);
    txtConText->setMinimumSize(420, 360);
    // A child of the editor and in no layout, so it floats over the text at a fixed place and
    // takes no room while hidden.
    lstField = new QListWidget(txtConText);
    lstField->setObjectName(QStringLiteral("lstField"));
    lstField->setGeometry(20, 20, 180, 260);
    lstField->hide();
    txtHdrRows = box("txtHdrRows", "1");
    txtTableHdrRows = box("txtTableHdrRows", "5");
    txtBdyRows = box("txtBdyRows", "2");
    chkZsPrint = new QCheckBox(QStringLiteral("针式打印机"), this);
    chkZsPrint->setObjectName(QStringLiteral("chkZsPrint"));
    chkRowHeight = new QCheckBox(QStringLiteral("加大打印行间距"), this);
    chkRowHeight->setObjectName(QStringLiteral("chkRowHeight"));
    chkRowHeight->setChecked(true);
    txtItemNameLen = box("txtItemNameLen", "10");
    txtBarcodeLen = box("txtBarcodeLen", "8");
    txtAmountLen = box("txtAmountLen", "6");
    txtColorLen = box("txtColorLen", "6");
    txtSizeLen = box("txtSizeLen", "5");
    cmbPort = new QComboBox(this);
    cmbPort->setObjectName(QStringLiteral("cmbPort"));
    xpcmdbutton1 = ui::namedButton(this, "xpcmdbutton1", "保存(&S)");
    xpcmdbutton2 = ui::namedButton(this, "xpcmdbutton2", "插入变量");
    xpcmdbutton3 = ui::namedButton(this, "xpcmdbutton3", "关闭(&C)");
    cmdDftFormat = ui::namedButton(this, "cmdDftFormat", "读入预设格式");
    MnuFormat = new QMenu(QStringLiteral("小票打印格式"), this);
    MnuFormat->setObjectName(QStringLiteral("MnuFormat"));
    QAction *mnu55 = MnuFormat->addAction(QStringLiteral("58mm小票打印机"));
    mnu55->setObjectName(QStringLiteral("Mnu55"));
    QAction *mnu76 = MnuFormat->addAction(QStringLiteral("76mm小票打印机"));
    mnu76->setObjectName(QStringLiteral("Mnu76"));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("单据类型："), this));
    top->addWidget(cmbBillType);
    top->addSpacing(16);
    top->addWidget(lblStock);
    top->addWidget(cmbStock);
    top->addStretch();
    auto *side = new QGridLayout;
    const struct {
        const char *caption;
        QWidget *widget;
    } rows[] = {{"页眉行数：", txtHdrRows},          {"表头行数：", txtTableHdrRows},
                {"表体行数：", txtBdyRows},          {"商品名称打印长度：", txtItemNameLen},
                {"货号或条码打印长度：", txtBarcodeLen}, {"单价金额长度：", txtAmountLen},
                {"颜色长度：", txtColorLen},         {"尺码长度：", txtSizeLen},
                {"打印端口：", cmbPort}};
    int r = 0;
    for (const auto &row : rows) {
        const QString caption = QString::fromUtf8(row.caption);
        side->addWidget(new QLabel(caption, this), r, 0);
        // The caption without its colon is kept on the control, so boxNumber can name the box in
        // its message: "页眉行数：" becomes "页眉行数".
        row.widget->setProperty("zqCaption", QString(caption).remove(QStringLiteral("：")));
        side->addWidget(row.widget, r++, 1);
    }
    side->addWidget(chkZsPrint, r++, 0, 1, 2);
    side->addWidget(chkRowHeight, r++, 0, 1, 2);
    side->setRowStretch(r++, 1);
    for (QPushButton *b : {cmdDftFormat, xpcmdbutton2, xpcmdbutton1, xpcmdbutton3}) side->addWidget(b, r++, 0, 1, 2);
    auto *middle = new QHBoxLayout;
    middle->addWidget(txtConText, 1);
    middle->addLayout(side);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addLayout(middle);

    // Variables depend on the bill kind, so the pop-up list is refilled before the template is
    // read. Until the first show the template is left alone, as showEvent will read it.
    connect(cmbBillType, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        fillFields();
        if (!m_firstActivation) LoadPosTemplate();
    });
    connect(cmbStock, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!m_firstActivation) LoadPosTemplate();
    });
    connect(xpcmdbutton1, &QPushButton::clicked, this, &frmDefPrint::xpcmdbutton1_Click);
    connect(xpcmdbutton2, &QPushButton::clicked, this, &frmDefPrint::xpcmdbutton2_Click);
    connect(xpcmdbutton3, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdDftFormat, &QPushButton::clicked, this,
            [this] { MnuFormat->popup(cmdDftFormat->mapToGlobal(QPoint(0, cmdDftFormat->height()))); });
    connect(mnu55, &QAction::triggered, this, [this] { readPreset(58); });
    connect(mnu76, &QAction::triggered, this, [this] { readPreset(76); });
    connect(lstField, &QListWidget::itemDoubleClicked, this, &frmDefPrint::lstField_DblClick);
    // Three places are watched: the list for losing focus, the text viewport and the dialog's own
    // surface for a click that should close the list. The viewport is named because mouse presses
    // in a scroll area arrive there, not at the editor.
    lstField->installEventFilter(this);
    txtConText->viewport()->installEventFilter(this);
    installEventFilter(this);

    load();
}

// Call this before the window is shown. load() fills the lists with their signals blocked and
// reads no template, so a template for this connection comes from the first showEvent. If
// InitModule raises, the lists stay as they were.
void frmDefPrint::Init(const QString &connString, int userId, const QString &userName)
{
    try {
        InitModule(connString, userId, userName);
    } catch (const Error &e) {
        ui::showError(e);
        return;
    }
    load();
}

// Load: the kind's variables, stores, ports and kinds; no template is read
// before the first activation.
void frmDefPrint::load()
{
    // Runs once from the constructor and again from Init, so each list is cleared before it is
    // filled. Without a connection string the stores and variables stay empty, while ports and
    // kinds are still offered.
    try {
        fillStores();
        const QSignalBlocker quietPorts(cmbPort);
        cmbPort->clear();
        for (const char *port : Ports) cmbPort->addItem(QString::fromLatin1(port));
        // A port set elsewhere (a device path) is offered beside the usual ones.
        if (cmbPort->findText(ReceiptPort()) < 0) cmbPort->addItem(ReceiptPort());
        cmbPort->setCurrentIndex(cmbPort->findText(ReceiptPort()));
        {
            // Blocked so that clearing and refilling does not run the kind handler for passing
            // positions. fillFields is therefore called by hand once the first kind is selected.
            const QSignalBlocker quietKinds(cmbBillType);
            cmbBillType->clear();
            // The kind's number travels as item data; tranType() reads it back, so the order of
            // the list carries no meaning.
            for (const ReceiptKind &kind : receiptKinds())
                cmbBillType->addItem(QString::fromUtf8(kind.caption), kind.tranType);
            cmbBillType->setCurrentIndex(0);
        }
        fillFields();
        if (cmbStock->count() > 0) cmbStock->setCurrentIndex(0);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmDefPrint::setDefaultStockName(const QString &name)
{
    // Only the store list is rebuilt, under a signal blocker, so the call itself reads no
    // template.
    m_defaultStockName = name;
    try {
        fillStores();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmDefPrint::fillStores()
{
    const QSignalBlocker quiet(cmbStock);
    cmbStock->clear();
    if (GetConnString().isEmpty()) return;
    if (!m_defaultStockName.isEmpty()) {
        // Added without item data, since only the name is known. storeId takes the missing data as
        // the sign to look the id up by name.
        cmbStock->addItem(m_defaultStockName);
    } else {
        db::Recordset rs;
        rs.Open(QStringLiteral("select FItemID, FName from t_Stock order by FNumber"), GetConnString());
        for (; !rs.Eof(); rs.MoveNext()) cmbStock->addItem(rs.value("FName").toString(), rs.value("FItemID"));
    }
    cmbStock->setCurrentIndex(cmbStock->count() > 0 ? 0 : -1);
}

void frmDefPrint::fillFields()
{
    lstField->clear();
    if (GetConnString().isEmpty()) return;
    try {
        for (const PrintVariable &v : ReadPrintVariables(GetConnString(), tranType())) lstField->addItem(v.caption);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// With no kind selected the data is an invalid QVariant, and toInt() gives 0.
int frmDefPrint::tranType() const { return cmbBillType->currentData().toInt(); }

void frmDefPrint::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Later shows, such as after hiding the window, must not read the template again, or they
    // would overwrite edits not yet saved. The flag is cleared before the load, and from then on
    // the combo handlers load too.
    if (!m_firstActivation) return;
    m_firstActivation = false;
    LoadPosTemplate();
}

bool frmDefPrint::storeId(int &id)
{
    id = 0;
    // Checked before the store list, so this kind works even with no store chosen; id stays 0 and
    // the result is still true.
    if (tranType() == OrderKind) return true;
    const QVariant kept = cmbStock->currentData();
    // Stores read from t_Stock carry their FItemID here. A false result further down means the
    // user has already been told to choose a store, so callers just return.
    if (kept.isValid()) {
        id = kept.toInt();
        return true;
    }
    if (cmbStock->currentIndex() >= 0) {
        // The one store named by the opener.
        db::Recordset rs;
        rs.Open(QStringLiteral("select FItemID from t_Stock where FName = ?"), GetConnString(), {cmbStock->currentText()});
        if (!rs.Eof()) {
            id = rs.value("FItemID").toInt();
            return true;
        }
    }
    ui::MsgBox(QStringLiteral("请选择专卖店！"), ui::mb::Exclamation);
    return false;
}

void frmDefPrint::LoadPosTemplate()
{
    try {
        // The store controls are switched before the id is sought, so a kind that does need a
        // store shows its list even when storeId then asks for a choice.
        const bool everyStore = tranType() == OrderKind;
        cmbStock->setVisible(!everyStore);
        lblStock->setVisible(!everyStore);
        int stockId = 0;
        if (!storeId(stockId)) return;
        const std::optional<ReceiptTemplate> t = ReadReceiptTemplate(GetConnString(), stockId, tranType());
        // Without a stored template only the text is emptied; the row counts, widths and switches
        // keep what they show.
        if (!t) {
            txtConText->clear();
            return;
        }
        // The stored CR LF becomes the editor's plain LF; saving reverses it. The copy is needed
        // because replace() changes the string in place and the template is const.
        txtConText->setPlainText(QString(t->text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        showNumber(txtHdrRows, t->hdrRows);
        showNumber(txtTableHdrRows, t->tableHdrRows);
        showNumber(txtBdyRows, t->bdyRows);
        showNumber(txtItemNameLen, t->itemNameLen);
        showNumber(txtBarcodeLen, t->barCodeLen);
        showNumber(txtAmountLen, t->amountLen);
        showNumber(txtSizeLen, t->sizeLen);
        showNumber(txtColorLen, t->colorLen);
        // Unlike the numbers, a switch missing from the template is turned off, whatever the box
        // showed before.
        chkRowHeight->setChecked(t->jdRowHeight.value_or(false));
        chkZsPrint->setChecked(t->zsPrinter.value_or(false));
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Gathers the whole template first and writes afterwards, so one refused number means nothing is
// stored, neither template nor port. The false result covers a missing store, a refused number and
// a failed save; each has shown its message by then.
bool frmDefPrint::xpcmdbutton1_Click()
{
    try {
        int stockId = 0;
        if (!storeId(stockId)) return false;
        ReceiptTemplate t;
        // The editor's line breaks are stored as CR LF.
        t.text = txtConText->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        t.hdrRows = boxNumber(txtHdrRows);
        t.tableHdrRows = boxNumber(txtTableHdrRows);
        t.bdyRows = boxNumber(txtBdyRows);
        t.itemNameLen = boxNumber(txtItemNameLen);
        t.barCodeLen = boxNumber(txtBarcodeLen);
        t.amountLen = boxNumber(txtAmountLen);
        t.colorLen = boxNumber(txtColorLen);
        t.sizeLen = boxNumber(txtSizeLen);
        t.zsPrinter = chkZsPrint->isChecked();
        t.jdRowHeight = chkRowHeight->isChecked();
        {
            // A server out of reach is told as the template not saved.
            const db::SaveScope saving(db::SaveAction::Save, QStringLiteral("小票格式"));
            SaveReceiptTemplate(GetConnString(), stockId, tranType(), t);
        }
        // The port is saved without store or kind, so one port serves every template. It comes
        // after the template, and a failure there skips it.
        SaveReceiptPort(cmbPort->currentText());
    } catch (const Error &e) {
        ui::showError(e);
        return false;
    }
    ui::MsgBox(QStringLiteral("保存成功,请退出软件重新进入才会生效！"), ui::mb::Information);
    return true;
}

void frmDefPrint::xpcmdbutton2_Click()
{
    lstField->show();
    lstField->raise();
    lstField->setFocus();
}

void frmDefPrint::lstField_DblClick()
{
    // Goes in at the text cursor and replaces selected text, if there is some. The list closes
    // even when no row is current.
    if (QListWidgetItem *item = lstField->currentItem()) txtConText->insertPlainText(item->text());
    lstField->hide();
}

bool frmDefPrint::eventFilter(QObject *watched, QEvent *event)
{
    // The focus check also closes the list when a button or another box is used, which the click
    // check does not see. The event is passed on, so the click still places the text cursor.
    const bool clickOutside = event->type() == QEvent::MouseButtonPress && watched != lstField;
    if ((watched == lstField && event->type() == QEvent::FocusOut) || clickOutside) lstField->hide();
    return QDialog::eventFilter(watched, event);
}

QString frmDefPrint::presetFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("打印模版"));
}

void frmDefPrint::readPreset(int width)
{
    if (ui::MsgBox(QStringLiteral("是否读入系统默认的%1mm小票打印机的格式？").arg(width), ui::mb::YesNo | ui::mb::Question)
        != ui::mb::Yes)
        return;
    txtConText->clear();
    QFile file(QDir(presetFolder()).filePath(QStringLiteral("pos%1.txt").arg(width)));
    if (!file.open(QIODevice::ReadOnly)) {
        ui::MsgBox(QStringLiteral("不能打开预设格式文件“%1”：%2").arg(file.fileName(), file.errorString()), ui::mb::Information);
        return;
    }
    QString text;
    while (!file.atEnd()) {
        // Splitting the raw bytes at line feeds before decoding is sound because no two-byte GBK
        // character contains that byte. Trimming both endings makes CR LF and LF files come out
        // alike, and one LF is put back per line.
        QByteArray line = file.readLine();
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        text += text::fromGbk(line) + QLatin1Char('\n');
    }
    txtConText->setPlainText(text);
    // Only the three row counts follow the preset: 76 sets 1, 5 and 2. Print widths and switches
    // stay, and nothing is stored until the save button is used.
    for (const PresetRows &p : Presets) {
        if (p.width != width) continue;
        txtHdrRows->setText(QString::number(p.hdrRows));
        txtTableHdrRows->setText(QString::number(p.tableHdrRows));
        txtBdyRows->setText(QString::number(p.bdyRows));
    }
}

}  // namespace zq::bills
