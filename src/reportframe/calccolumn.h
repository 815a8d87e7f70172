#pragma once
// The computed column of a report grid: the formula dialog and the column
// it fills. In a formula the captions of the grid's columns stand for the
// row's values; the rest is plain arithmetic, worked out exactly (no script
// engine).

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zq::ui { class FlexGrid; }

namespace zq::reportframe {

class frmCacuFormula : public QDialog {
    Q_OBJECT
public:
    explicit frmCacuFormula(QWidget *parent = nullptr);

    QPlainTextEdit *txtFormula = nullptr;
    QLineEdit *txtCaption = nullptr;
    QComboBox *cmbFieldName = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    // The grid's captions joined by ",", and the host window's name (the
    // formula and caption are remembered under it).
    void Init(const QString &fieldNames, const QString &formName);
    QString Formula() const { return m_formula; }
    QString ShowCaption() const { return m_caption; }
    bool Isok() const { return m_ok; }

    void Command1_Click();
    void cmdOK_Click();

private:
    QString m_formName, m_formula, m_caption;
    bool m_ok = false;
};

// The captions of header row 0 of every column, joined by ","; the columns
// keyed in `withheld` (figures the user may not see) are left out here and
// below, so a formula naming them is refused.
QString gridCaptions(const ui::FlexGrid &grid, const QStringList &withheld = {});

// A cell's text as a number: separators and a trailing "%" ignored, an empty
// cell or text that is no number 0.
QString cellNumberText(const QString &text);

// `formula` with every column caption replaced by the row's value in that
// column, in one pass: where several captions match at one place the longest
// wins, of equal ones the left column's. Raises "公式中的“X”不是列标题！" for
// a name left over.
QString substituteCaptions(const ui::FlexGrid &grid, int row, const QString &formula,
                           const QStringList &withheld = {});

// Adds the column "FCacu" (caption `caption`, kept when it exists) and
// computes it for every row between the header and the last row; the last
// row (the total row) gets the exact sum of the rows `isItemRow` accepts.
// A row the formula fails on stops the work there with the message shown;
// the total is then not written.
void AddCalcColumn(ui::FlexGrid &grid, const QString &formula, const QString &caption,
                   const std::function<bool(int row)> &isItemRow, const QStringList &withheld = {});

}  // namespace zq::reportframe
