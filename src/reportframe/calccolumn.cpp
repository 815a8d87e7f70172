/*
 * Lets a user type a formula over a grid's column captions and writes each row's result into an
 * extra column. The names from gridCaptions can go to frmCacuFormula through Init, and a confirmed
 * formula and caption from there to AddCalcColumn. Row by row, that function has
 * substituteCaptions turn captions into numbers and passes the plain arithmetic to
 * common::evaluateExact. The withheld keys must be the same for gridCaptions and AddCalcColumn, or
 * the dialog offers names the substitution refuses.
 */
#include "reportframe/calccolumn.h"
#include "common/money.h"

#include "common/exactexpression.h"
#include "core/decimal6.h"
#include "core/error.h"
#include "reportframe/criteriadialog.h"
#include "settings/settings.h"
#include "ui/button.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "vb/vb.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace zq::reportframe {

namespace {

QString formulaKey(const QString &form) { return QStringLiteral("Formula.") + form; }
QString captionKey(const QString &form) { return QStringLiteral("Formula.Caption.") + form; }
const QString app = QStringLiteral("ZqSyJxc");
const QString section = QStringLiteral("DefaultValue");

Decimal6 cellValue(const QString &text) { return Decimal6::parse(cellNumberText(text)).value_or(Decimal6()); }

QString amountText(Decimal6 v) { return common::moneyText(v.toCurrency()); }

}  // namespace

frmCacuFormula::frmCacuFormula(QWidget *parent) : QDialog(parent)
{
    txtFormula = new QPlainTextEdit(this);
    txtFormula->setObjectName(QStringLiteral("txtFormula"));
    auto *example = new QLabel(QStringLiteral("例：数量*单价"), this);
    example->setStyleSheet(QStringLiteral("color: red"));
    txtCaption = new QLineEdit(QStringLiteral("计算结果"), this);
    txtCaption->setObjectName(QStringLiteral("txtCaption"));
    cmbFieldName = new QComboBox(this);
    cmbFieldName->setObjectName(QStringLiteral("cmbFieldName"));
    Command1 = ui::namedButton(this, "Command1", "添加(&A)");
    auto *pick = new QHBoxLayout;
    pick->addWidget(cmbFieldName, 1);
    pick->addWidget(Command1);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("计算公式："), txtFormula);
    form->addRow(QString(), example);
    form->addRow(QStringLiteral("显示标题："), txtCaption);
    form->addRow(QStringLiteral("可选变量："), pick);
    const CriteriaButtons b = setUpCriteriaDialog(this, QStringLiteral("frmCacuFormula"), QStringLiteral("计算器"), form);
    cmdOK = b.ok;
    cmdExit = b.exit;
    connect(Command1, &QPushButton::clicked, this, &frmCacuFormula::Command1_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmCacuFormula::cmdOK_Click);
}

void frmCacuFormula::Init(const QString &fieldNames, const QString &formName)
{
    m_formName = formName;
    cmbFieldName->clear();
    cmbFieldName->addItems(fieldNames.split(QLatin1Char(',')));
    txtFormula->setPlainText(settings::GetSetting(app, section, formulaKey(formName)));
    txtCaption->setText(settings::GetSetting(app, section, captionKey(formName), QStringLiteral("计算结果")));
}

// Inserts at the cursor, replacing any selected text, then jumps to the end, so the next pick is
// appended even if this one went into the middle.
void frmCacuFormula::Command1_Click()
{
    txtFormula->insertPlainText(cmbFieldName->currentText());
    txtFormula->moveCursor(QTextCursor::End);
    txtFormula->setFocus();
}

// Only an empty formula is refused here; an unknown caption or broken arithmetic shows up later,
// when AddCalcColumn works through the rows. Both texts are saved under the name given to Init, so
// Init has to run first.
void frmCacuFormula::cmdOK_Click()
{
    const QString formula = txtFormula->toPlainText();
    if (formula.isEmpty()) {
        ui::MsgBox(QStringLiteral("请输入公式！"), ui::mb::Exclamation);
        txtFormula->setFocus();
        return;
    }
    settings::SaveSetting(app, section, formulaKey(m_formName), formula);
    settings::SaveSetting(app, section, captionKey(m_formName), txtCaption->text());
    m_formula = formula;
    m_caption = txtCaption->text();
    m_ok = true;
    accept();
}

QString gridCaptions(const ui::FlexGrid &grid, const QStringList &withheld)
{
    QStringList captions;
    for (int c = 0; c < grid.Cols(); ++c)
        if (!withheld.contains(grid.ColKey(c))) captions << grid.TextMatrix(0, c);
    return captions.join(QLatin1Char(','));
}

// The percent sign is dropped without dividing by 100: "1,250.5" gives "1250.5" and "20%" gives
// "20".
QString cellNumberText(const QString &text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (t.endsWith(QLatin1Char('%'))) t.chop(1);
    return Decimal6::parse(t) ? t.trimmed() : QStringLiteral("0");
}

QString substituteCaptions(const ui::FlexGrid &grid, int row, const QString &formula, const QStringList &withheld)
{
    // Longest caption first, so "整店销售利润(20%)" is never read as
    // "整店销售利润" followed by "(20%)"; a stable sort keeps the left
    // column first among equal captions.
    std::vector<int> cols;
    // An empty caption has to stay out: it would match at every position while moving i by
    // nothing, and the scan below would never end.
    for (int c = 0; c < grid.Cols(); ++c)
        if (!grid.TextMatrix(0, c).isEmpty() && !withheld.contains(grid.ColKey(c))) cols.push_back(c);
    std::stable_sort(cols.begin(), cols.end(), [&](int a, int b) {
        return grid.TextMatrix(0, a).size() > grid.TextMatrix(0, b).size();
    });
    QString out;
    for (qsizetype i = 0; i < formula.size();) {
        bool matched = false;
        for (int c : cols) {
            const QString caption = grid.TextMatrix(0, c);
            if (QStringView(formula).mid(i).startsWith(caption)) {
                // The brackets keep a negative value whole: with 5 and -3 in two columns,
                // subtracting the second from the first reads (5)-(-3).
                out += QLatin1Char('(') + cellValue(grid.TextMatrix(row, c)).toString() + QLatin1Char(')');
                i += caption.size();
                matched = true;
                break;
            }
        }
        if (!matched) out += formula[i++];
    }
    // Runs on the substituted text, so a word still found here was no usable caption of this grid.
    // Signs such as × and ÷ are not letters and pass; AddCalcColumn turns them into * and /
    // afterwards.
    static const QRegularExpression name(QStringLiteral("[\\p{L}_][\\p{L}\\p{N}_]*"));
    const QRegularExpressionMatch m = name.match(out);
    if (m.hasMatch()) raise(QStringLiteral("公式中的“%1”不是列标题！").arg(m.captured()));
    return out;
}

void AddCalcColumn(ui::FlexGrid &grid, const QString &formula, const QString &caption,
                   const std::function<bool(int row)> &isItemRow, const QStringList &withheld)
{
    int col = grid.ColIndex(QStringLiteral("FCacu"));
    // Looked up by key, so a second run overwrites the results in place instead of adding another
    // column.
    if (col < 0) {
        col = grid.Cols();
        grid.setCols(col + 1);
        grid.setColKey(col, QStringLiteral("FCacu"));
        for (int r = 0; r < grid.FixedRows(); ++r) grid.setTextMatrix(r, col, caption);
        grid.setColAlignment(col, ui::FlexGrid::AlignCenterCenter);
        grid.setColHidden(col, false);
    }
    const int first = grid.FixedRows();
    const int last = grid.Rows() - 1;
    // With nothing under the header there is no total row to write. A single row there counts as
    // the total row: the loop is skipped and it gets zero.
    if (last < first) return;
    Decimal6 total;
    try {
        for (int r = first; r < last; ++r) {
            QString text = substituteCaptions(grid, r, formula, withheld);
            text.replace(QChar(0x00D7), QLatin1Char('*'));
            text.replace(QChar(0x00F7), QLatin1Char('/'));
            const std::optional<Decimal6> value = common::evaluateExact(text);
            if (!value) raise(QStringLiteral("公式不对：%1").arg(formula));
            grid.setTextMatrix(r, col, amountText(*value));
            // Adds the computed value, not the text put in the cell, so display formatting never
            // enters the total. Rows that isItemRow turns down still show their result.
            if (isItemRow(r)) total += *value;
        }
    } catch (const Error &e) {
        // Rows before the failing one keep the results just written, while the total cell stays as
        // it was.
        ui::MsgBox(e.description(), ui::mb::Information);
        return;
    }
    grid.setTextMatrix(last, col, amountText(total));
}

}  // namespace zq::reportframe
