/*
 * Edits the print settings of one bill kind's page templates: a template picked in the combo fills
 * the boxes with its stored values, and OK writes the boxes back under the picked name. Init must
 * run after construction, because it stores the kind and connection that loading, re-reading and
 * saving all use. The constructor builds either the common boxes alone or also the garment ones,
 * and the later methods tell the two layouts apart by whether txtUnit exists. Database errors are
 * shown here and not passed on to the caller.
 */
#include "tdprint/frmPrintSet.h"

#include "core/error.h"
#include "db/savescope.h"
#include "tdprint/tdtemplate.h"
#include "ui/msgbox.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace zq::tdprint {

namespace {

// Key of the dynamic property that carries a box's label text to Number, which names the refused
// box with it.
const char *const CaptionProperty = "caption";

// A stored value as the box shows it: plain decimal text.
QString plain(double v) { return QString::number(v, 'g', 15); }

QFrame *engravedLine(QWidget *owner)
{
    auto *line = new QFrame(owner);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

frmPrintSet::frmPrintSet(QWidget *parent) : frmPrintSet(false, parent) {}

// A garment dialog has six more width and font boxes; without them those members get no widget, so
// code that touches them must test txtUnit first.
frmPrintSet::frmPrintSet(bool garment, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintSet"));
    setWindowTitle(QStringLiteral("套打设置"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    // Creates the edit, stores it in the member passed by reference and returns its label. It has
    // to run before the member is handed to a layout, which is why each label is added ahead of
    // its box. The caption property drops the label's last character, the colon: "单价：" is kept as
    // "单价".
    auto box = [this](QLineEdit *&edit, const char *name, const char *caption) {
        edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        QString label = QString::fromUtf8(caption);
        edit->setProperty(CaptionProperty, label.chopped(1));
        return new QLabel(label, this);
    };
    cmbTdBillName = new QComboBox(this);
    cmbTdBillName->setObjectName(QStringLiteral("cmbTdBillName"));
    cmbTdBillName->setEditable(false);
    QFont listFont(QStringLiteral("宋体"));
    listFont.setPointSizeF(10.5);
    cmbTdBillName->setFont(listFont);
    cmdOk = new QPushButton(QStringLiteral("保存设置(&S)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdExit = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("已登记套打格式："), this), 0, 0);
    top->addWidget(cmbTdBillName, 0, 1);
    top->addWidget(cmdOk, 0, 2);
    top->addWidget(box(txtRowHeight, "txtRowHeight", "打印行高："), 1, 0);
    top->addWidget(txtRowHeight, 1, 1);
    top->addWidget(cmdExit, 1, 2);
    top->addWidget(box(txtRowsPerPage, "txtRowsPerPage", "每页打印行数："), 2, 0);
    top->addWidget(txtRowsPerPage, 2, 1);
    top->addWidget(box(txtMinCols, "txtMinCols", "至少打印列数："), 3, 0);
    top->addWidget(txtMinCols, 3, 1);

    auto *heading = new QLabel(QStringLiteral("表格栏打印宽度："), this);
    heading->setStyleSheet(QStringLiteral("color: blue"));
    auto *widths = new QGridLayout;
    // Holds the addresses of the members, not their values, since the edits are only created
    // inside the loop below.
    const struct { QLineEdit **edit; const char *name, *caption; int row, col; } widthBoxes[] = {
        {&txtProductNo, "txtProductNo", "货号：", 0, 0},     {&txtProductName, "txtProductName", "商品名称：", 1, 0},
        {&txtColor, "txtColor", "颜色：", 2, 0},             {&txtZkRate, "txtZkRate", "折扣：", 3, 0},
        {&txtQty, "txtQty", "数量：", 0, 2},                 {&txtPrice, "txtPrice", "单价：", 1, 2},
        {&txtAmount, "txtAmount", "金额：", 2, 2},           {&txtSize, "txtSize", "尺码：", 3, 2},
    };
    for (const auto &b : widthBoxes) {
        widths->addWidget(box(*b.edit, b.name, b.caption), b.row, b.col);
        widths->addWidget(*b.edit, b.row, b.col + 1);
    }
    if (garment) {
        const struct { QLineEdit **edit; const char *name, *caption; int row, col; } garmentBoxes[] = {
            {&txtUnit, "txtUnit", "单位：", 4, 0},              {&txtRemark, "txtRemark", "备注：", 5, 0},
            {&txtRetailAmount, "txtRetailAmount", "零售金额：", 6, 0}, {&txtRetailPrice, "txtRetailPrice", "零售价：", 4, 2},
            {&txtFontName, "txtFontName", "字体：", 5, 2},      {&txtFontSize, "txtFontSize", "字号：", 6, 2},
        };
        for (const auto &b : garmentBoxes) {
            widths->addWidget(box(*b.edit, b.name, b.caption), b.row, b.col);
            widths->addWidget(*b.edit, b.row, b.col + 1);
        }
    }
    auto *foot = new QGridLayout;
    foot->addWidget(box(txtBlankRows, "txtBlankRows", "表尾打印空白行数："), 0, 0);
    foot->addWidget(txtBlankRows, 0, 1);
    foot->addWidget(box(txtAdjuctTop, "txtAdjuctTop", "页脚打印偏移量："), 1, 0);
    foot->addWidget(txtAdjuctTop, 1, 1);
    foot->addWidget(box(txtAdjuctleft, "txtAdjuctleft", "左偏移量："), 0, 2);
    foot->addWidget(txtAdjuctleft, 0, 3);
    foot->addWidget(box(txtAdjuctHeader, "txtAdjuctHeader", "上偏移量："), 1, 2);
    foot->addWidget(txtAdjuctHeader, 1, 3);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(engravedLine(this));
    layout->addWidget(heading);
    layout->addLayout(widths);
    layout->addWidget(engravedLine(this));
    layout->addLayout(foot);

    // The activated signal comes only from a choice by the user, so setCurrentIndex in Form_Load
    // does not trigger it and Form_Load calls the handler itself.
    connect(cmbTdBillName, &QComboBox::activated, this, &frmPrintSet::cmbTdBillName_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmPrintSet::cmdOk_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

// Meant for one call per dialog: Form_Load appends to the combo without clearing it, so a second
// call would list the names twice. The three members are set first because Form_Load reads them.
void frmPrintSet::Init(int tranType, const QString &connString, const QString &tdBillName)
{
    m_kind = tranType;
    m_cs = connString;
    m_tdBillName = tdBillName;
    Form_Load();
}

void frmPrintSet::ShowTemplate(const TemplateRow &t)
{
    // A stored value wins, then the fallback; with neither, the box keeps the text it already has.
    auto show = [](QLineEdit *box, const std::optional<double> &v, std::optional<double> whenNull) {
        if (v) box->setText(plain(*v));
        else if (whenNull) box->setText(plain(*whenNull));
    };
    auto showInt = [](QLineEdit *box, const std::optional<int> &v) {
        if (v) box->setText(QString::number(*v));
    };
    show(txtRowHeight, t.rowHeight, std::nullopt);
    showInt(txtRowsPerPage, t.rowsPerPage);
    // Only the first entry spells out std::pair; the braced ones after it take its type. A null
    // width shows as 1000, and OK then passes that 1000 on to be saved like a typed value.
    for (auto [box, v] : {std::pair{txtProductNo, t.productNoWidth}, {txtProductName, t.productNameWidth},
                          {txtColor, t.colorWidth}, {txtZkRate, t.zkRateWidth}, {txtQty, t.sumQtyWidth},
                          {txtPrice, t.priceWidth}, {txtAmount, t.amountWidth}, {txtSize, t.sizeWidth}})
        show(box, v, 1000);
    show(txtAdjuctTop, t.adjustTop, std::nullopt);
    showInt(txtBlankRows, t.footerBlankRows);
    txtMinCols->setText(QString::number(t.minCols.value_or(0)));
    show(txtAdjuctleft, t.adjustLeft, std::nullopt);
    show(txtAdjuctHeader, t.adjustHeader, std::nullopt);
    // The common layout ends here, as the remaining boxes were not created.
    if (!txtUnit) return;
    for (auto [box, v] : {std::pair{txtUnit, t.unitWidth}, {txtRetailAmount, t.retailAmountWidth},
                          {txtRetailPrice, t.retailPriceWidth}})
        show(box, v, 1000);
    show(txtRemark, t.remarkWidth, std::nullopt);
    show(txtFontSize, t.fontSize, std::nullopt);
    if (t.fontName) txtFontName->setText(*t.fontName);
}

// Fills the boxes from the kind's first template, even a nameless one, then lists the named ones
// and shows the chosen one over it.
void frmPrintSet::Form_Load()
{
    try {
        const QList<TemplateRow> rows = kindTemplates(m_cs, m_kind);
        if (!rows.isEmpty()) ShowTemplate(rows.first());
        int selected = 0, current = -1;
        for (const TemplateRow &t : rows) {
            if (t.name.isEmpty()) continue;
            cmbTdBillName->addItem(t.name);
            // Nameless rows are skipped, so the index comes from the combo's count and not from
            // the row's position. If several rows are marked selected, the last one wins.
            if (t.selected) selected = cmbTdBillName->count() - 1;
            if (t.name == m_tdBillName) current = cmbTdBillName->count() - 1;
        }
        if (cmbTdBillName->count() > 0) {
            // The name given to Init goes before the row marked selected, and that before the
            // first entry. With A and B listed and B marked, Init with "A" gives index 0, and with
            // an unlisted name index 1.
            cmbTdBillName->setCurrentIndex(current >= 0 ? current : selected);
            cmbTdBillName_Click();
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmPrintSet::cmbTdBillName_Click()
{
    try {
        // Reads the template afresh on each pick; when none is found the boxes stay as they are.
        if (const auto t = readTemplate(m_cs, m_kind, cmbTdBillName->currentText()); t && !t->name.isEmpty())
            ShowTemplate(*t);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Returns the box's number, 0 for a blank box, or nothing after telling the user and putting the
// focus back on the box with its text selected.
std::optional<double> frmPrintSet::Number(QLineEdit *box, bool whole)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty()) return 0.0;
    // The C locale matches the text QString::number writes, whatever the system's decimal sign.
    // Group separators are rejected, so "1,000" is refused and not read as 1000.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(text, &ok);
    // The finite test stops "inf" and "nan", which parse successfully. A whole number must lie
    // within ±32767, which also keeps the caller's cast to int in range: "12" passes, "12.5" and
    // "32768" do not. Negative values are accepted.
    if (ok && std::isfinite(v) && (!whole || (v == std::trunc(v) && std::abs(v) <= 32767))) return v;
    ui::refuseNumber(box->property(CaptionProperty).toString());
    box->setFocus();
    box->selectAll();
    return std::nullopt;
}

void frmPrintSet::cmdOk_Click()
{
    TemplateSettings s;
    // Each row sets exactly one of real and whole; a non-null whole makes Number insist on an
    // integer.
    const struct { QLineEdit *box; double *real; int *whole; } fields[] = {
        {txtRowHeight, &s.rowHeight, nullptr},       {txtRowsPerPage, nullptr, &s.rowsPerPage},
        {txtMinCols, nullptr, &s.minCols},           {txtProductNo, &s.productNoWidth, nullptr},
        {txtProductName, &s.productNameWidth, nullptr}, {txtColor, &s.colorWidth, nullptr},
        {txtZkRate, &s.zkRateWidth, nullptr},        {txtQty, &s.sumQtyWidth, nullptr},
        {txtPrice, &s.priceWidth, nullptr},          {txtAmount, &s.amountWidth, nullptr},
        {txtSize, &s.sizeWidth, nullptr},            {txtBlankRows, nullptr, &s.footerBlankRows},
        {txtAdjuctTop, &s.adjustTop, nullptr},       {txtAdjuctleft, &s.adjustLeft, nullptr},
        {txtAdjuctHeader, &s.adjustHeader, nullptr},
    };
    for (const auto &f : fields) {
        const std::optional<double> v = Number(f.box, f.whole != nullptr);
        // Number has already told the user, so the dialog just stays open. Nothing is written
        // until every box has passed.
        if (!v) return;
        if (f.whole) *f.whole = int(*v);
        else *f.real = *v;
    }
    // The garment part is filled in only when its boxes exist; otherwise s.garment is left as
    // TemplateSettings initialises it.
    if (txtUnit) {
        TemplateSettings::Garment g;
        for (auto [box, target] : {std::pair{txtUnit, &g.unitWidth}, {txtRemark, &g.remarkWidth},
                                   {txtRetailAmount, &g.retailAmountWidth}, {txtRetailPrice, &g.retailPriceWidth},
                                   {txtFontSize, &g.fontSize}}) {
            const std::optional<double> v = Number(box, false);
            if (!v) return;
            *target = *v;
        }
        g.fontName = txtFontName->text().trimmed();
        s.garment = g;
    }
    try {
        // A server out of reach is told as the template not saved.
        const db::SaveScope saving(db::SaveAction::Save, QStringLiteral("模板设置"));
        saveTemplateSettings(m_cs, m_kind, cmbTdBillName->currentText(), s);
    } catch (const Error &e) {
        ui::showError(e);
        return;
    }
    // Reached only after the save went through; a failed save returns above with the dialog open
    // and the typed values intact.
    m_ok = true;
    m_tdBillName = cmbTdBillName->currentText();
    accept();
}

}  // namespace zq::tdprint
