/*
 * Builds the print-format controls inside a host dialog and moves their values to and from one
 * t_PrintFormat row. The fonts live in working fields (name, size, title bold) that loading and
 * the font buttons set; the two font boxes only display them, and save writes the fields. Title,
 * row height and colour printing have no such copy and are read from their controls when saving.
 * LoadPrintFormat should therefore run before save, so that the working fonts are filled.
 */
#include "pageset/printformatedit.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "vb/vb.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zq::pageset {

namespace {

// A function-local static, built on first use, so one replacement chooser serves both font buttons
// of every PrintFormatEdit.
FontChooser &fontChooser()
{
    static FontChooser chooser;
    return chooser;
}

// Yields the preset after a cancel, so callers can store the result without asking whether a font
// was picked.
QFont chooseFont(const QFont &preset, QWidget *parent)
{
    if (fontChooser()) return fontChooser()(preset, parent);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, preset, parent);
    return ok ? chosen : preset;
}

// Format g drops trailing zeros: 18 becomes "18" and 10.5 stays "10.5".
QString sizeText(double points) { return QString::number(points, 'g', 6); }

}  // namespace

void setFontChooser(FontChooser chooser) { fontChooser() = std::move(chooser); }

// Takes grid rows row to row + 4, so the host must keep those five free. The controls and this
// object are children of parent and are deleted with it.
PrintFormatEdit::PrintFormatEdit(QWidget *parent, QGridLayout *grid, int row, bool unitLabel)
    : QObject(parent), m_parent(parent)
{
    auto edit = [&](const char *name, const char *text) {
        auto *e = new QLineEdit(QString::fromUtf8(text), parent);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto button = [&](const char *name) {
        auto *b = new QPushButton(QStringLiteral("字体(&F)..."), parent);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    txtTitleCn = edit("txtTitleCn", "");
    // Font texts here and below are only what the boxes show until a load; the working fields stay
    // empty.
    txtTitleFont = edit("txtTitleFont", "宋体,20");
    cmdTitleFont = button("cmdTitleFont");
    txtBodyFont = edit("txtBodyFont", "宋体,10");
    cmdBodyFont = button("cmdBodyFont");
    txtRowHeight = edit("txtRowHeight", "6");
    txtRowHeight->setMaximumWidth(60);
    chkPrintColor = new QCheckBox(QStringLiteral("彩色打印"), parent);
    chkPrintColor->setObjectName(QStringLiteral("chkPrintColor"));
    grid->addWidget(new QLabel(QStringLiteral("打印标题："), parent), row, 0);
    grid->addWidget(txtTitleCn, row, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("标题字体："), parent), row + 1, 0);
    grid->addWidget(txtTitleFont, row + 1, 1);
    grid->addWidget(cmdTitleFont, row + 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("表格字体："), parent), row + 2, 0);
    grid->addWidget(txtBodyFont, row + 2, 1);
    grid->addWidget(cmdBodyFont, row + 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("表格行高："), parent), row + 3, 0);
    auto *heightRow = new QHBoxLayout;
    heightRow->addWidget(txtRowHeight);
    if (unitLabel) heightRow->addWidget(new QLabel(QStringLiteral("(毫米)"), parent));
    heightRow->addStretch();
    grid->addLayout(heightRow, row + 3, 1);
    grid->addWidget(chkPrintColor, row + 4, 1);
    connect(cmdTitleFont, &QPushButton::clicked, this, &PrintFormatEdit::cmdTitleFont_Click);
    connect(cmdBodyFont, &QPushButton::clicked, this, &PrintFormatEdit::cmdBodyFont_Click);
}

void PrintFormatEdit::showTitleFont()
{
    // Bold title: "黑体,18,粗体". Without bold the second comma remains: "黑体,18,".
    txtTitleFont->setText(m_titleName + QLatin1Char(',') + sizeText(m_titleSize) + QLatin1Char(',')
                          + (m_titleBold ? QStringLiteral("粗体") : QString()));
}

void PrintFormatEdit::showBodyFont() { txtBodyFont->setText(m_bodyName + QLatin1Char(',') + sizeText(m_bodySize)); }

void PrintFormatEdit::LoadPrintFormat(const QString &connString, const QString &formatKey)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select * from t_PrintFormat where FBillName = ?"), connString, {formatKey});
    // No row for the key yet: the fonts and row height get defaults, while the title box keeps the
    // caption set by the dialog's Init.
    if (rs.Eof()) {
        m_titleName = QStringLiteral("黑体");
        m_titleSize = 18;
        m_titleBold = true;
        m_bodyName = QStringLiteral("宋体");
        m_bodySize = 10;
        showTitleFont();
        showBodyFont();
        txtRowHeight->setText(QStringLiteral("5"));
        return;
    }
    const QString titleName = rs["FHeaderFontName"].toString();
    // Blank names and zero sizes in an existing row get fallbacks of their own, which differ from
    // those for a missing row: title size 20 instead of 18, row height 6 instead of 5.
    m_titleName = titleName.trimmed().isEmpty() ? QStringLiteral("黑体") : titleName;
    m_titleSize = rs["FHeaderFontSize"].toDouble() == 0 ? 20 : rs["FHeaderFontSize"].toDouble();
    m_titleBold = rs["FHeaderFontBold"].toInt() != 0;
    const QString bodyName = rs["FBodyFontName"].toString();
    m_bodyName = bodyName.trimmed().isEmpty() ? QStringLiteral("宋体") : bodyName;
    m_bodySize = rs["FBodyFontSize"].toDouble() == 0 ? 10 : rs["FBodyFontSize"].toDouble();
    showTitleFont();
    showBodyFont();
    if (!rs["FRowHeight"].isNull())
        txtRowHeight->setText(rs["FRowHeight"].toDouble() == 0 ? QStringLiteral("6") : sizeText(rs["FRowHeight"].toDouble()));
    // A null title keeps the caption from Init, while a stored empty title clears the box.
    if (!rs["FHeader"].isNull()) txtTitleCn->setText(rs["FHeader"].toString());
    if (rs["FPrintColor"].toInt() != 0) chkPrintColor->setChecked(true);
}

// Relies on FBillName being unique, as on conflict needs that to find the existing row; excluded
// stands for the values just offered. Title bold is stored as -1 or 0, and loading treats any
// nonzero value as bold.
void PrintFormatEdit::save(db::Connection &cn, const QString &formatKey) const
{
    cn.Execute(QStringLiteral(
                   "insert into t_PrintFormat (FBillName, FHeaderFontName, FHeaderFontSize, FHeaderFontBold, "
                   "FBodyFontName, FBodyFontSize, FRowHeight, FHeader, FPrintColor) values (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                   "on conflict (FBillName) do update set FHeaderFontName = excluded.FHeaderFontName, "
                   "FHeaderFontSize = excluded.FHeaderFontSize, FHeaderFontBold = excluded.FHeaderFontBold, "
                   "FBodyFontName = excluded.FBodyFontName, FBodyFontSize = excluded.FBodyFontSize, "
                   "FRowHeight = excluded.FRowHeight, FHeader = excluded.FHeader, FPrintColor = excluded.FPrintColor"),
               {formatKey, m_titleName, m_titleSize, m_titleBold ? -1 : 0, m_bodyName, m_bodySize,
                vb::Val(txtRowHeight->text()), txtTitleCn->text(), chkPrintColor->checkState() == Qt::Checked ? 1 : 0});
}

void PrintFormatEdit::cmdTitleFont_Click()
{
    QFont preset(QStringLiteral("宋体"));
    preset.setPointSizeF(20);
    if (!m_titleName.isEmpty()) {
        preset = QFont(m_titleName);
        // setPointSizeF needs a size above zero, hence the fallback to 20.
        preset.setPointSizeF(m_titleSize > 0 ? m_titleSize : 20);
        preset.setBold(m_titleBold);
    }
    const QFont f = chooseFont(preset, m_parent);
    m_titleName = f.family();
    m_titleSize = f.pointSizeF();
    m_titleBold = f.bold();
    showTitleFont();
}

// Keeps only family and size of the chosen font: the body has no bold field and no bold column in
// the insert. With no working name yet, the preset is the application's default font.
void PrintFormatEdit::cmdBodyFont_Click()
{
    QFont preset;
    if (!m_bodyName.isEmpty()) {
        preset = QFont(m_bodyName);
        preset.setPointSizeF(m_bodySize > 0 ? m_bodySize : 10);
    }
    const QFont f = chooseFont(preset, m_parent);
    m_bodyName = f.family();
    m_bodySize = f.pointSizeF();
    showBodyFont();
}

}  // namespace zq::pageset
