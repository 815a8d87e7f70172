/*
 * Shows the rows of one label format table in an editable grid and writes them back as a whole.
 * FormatColumns drives both directions: load() takes the headings, column keys and widths from it
 * and fills the rows, and save() uses the column keys as the insert's column list. Adding and
 * deleting rows changes the grid alone, until save() empties the table and inserts the named rows
 * again within one transaction. Both report their errors in a message box.
 */
#include "outside/labelformatdialog.h"

#include "core/currency.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "ui/button.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QSet>
#include <QVBoxLayout>

namespace zq::outside {

namespace {

struct FormatColumn {
    const char *column;   // empty: the table's name column
    const char *caption;
    int width;            // twips
    bool number;
};

// Entry order is grid column order, since load() and save() find an entry by its grid column
// number. The name has to stay first because save() reads it from column 0.
const FormatColumn FormatColumns[] = {
    {"", "格式名称", 1500, false},        {"FWidth", "标签宽(mm)", 1000, true},
    {"FHeight", "标签高(mm)", 1000, true}, {"FAcross", "每行标签数", 1000, true},
    {"FGapX", "横向间距(mm)", 1100, true}, {"FGapY", "纵向间距(mm)", 1100, true},
    {"FBarX", "条码左边(mm)", 1100, true}, {"FBarY", "条码上边(mm)", 1100, true},
    {"FBarHeight", "条码高(mm)", 1000, true},
    // One "field x y" per entry, entries apart by ";".
    {"FFields", "打印内容(字段 左 上;…)", 4000, false},
};

QString columnOf(const FormatColumn &c, const QString &nameColumn)
{
    return *c.column ? QString::fromLatin1(c.column) : nameColumn;
}

}  // namespace

LabelFormatDialog::LabelFormatDialog(const QString &connString, const QString &table, const QString &nameColumn,
                                     QWidget *parent)
    : QDialog(parent), m_connString(connString), m_table(table), m_nameColumn(nameColumn)
{
    setObjectName(QStringLiteral("frmLabelFormat"));
    setWindowTitle(QStringLiteral("标签格式设置"));
    Flex = new ui::FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    Flex->setEditable(ui::FlexGrid::EditKeyboardMouse);
    cmdAdd = ui::namedButton(this, "cmdAdd", "增加(&A)");
    cmdDelete = ui::namedButton(this, "cmdDelete", "删除(&D)");
    cmdSave = ui::namedButton(this, "cmdSave", "保存(&S)");
    cmdExit = ui::namedButton(this, "cmdExit", "关闭(&C)");
    auto *box = new QVBoxLayout(this);
    box->addWidget(Flex);
    box->addLayout(ui::buttonRow({cmdAdd, cmdDelete, cmdSave, cmdExit}));
    resize(1000, 360);
    // The added row is blank, and save() passes over it until it has a name.
    connect(cmdAdd, &QPushButton::clicked, this, [this] { Flex->setRows(Flex->Rows() + 1); });
    // The check keeps the heading row from being removed. The stored row goes only with the next
    // save.
    connect(cmdDelete, &QPushButton::clicked, this, [this] {
        if (Flex->Row() >= Flex->FixedRows()) Flex->RemoveItem(Flex->Row());
    });
    // A refused save leaves the dialog open with the entries still in the grid.
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        if (save()) accept();
    });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    try {
        load();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void LabelFormatDialog::load()
{
    Flex->setCols(int(std::size(FormatColumns)));
    Flex->setFixedCols(0);
    // Cutting the grid back to the heading row keeps a second load() from appending to the rows of
    // the first.
    Flex->setRows(1);
    Flex->setFixedRows(1);
    for (int c = 0; c < Flex->Cols(); ++c) {
        Flex->setTextMatrix(0, c, QString::fromUtf8(FormatColumns[c].caption));
        Flex->setColKey(c, columnOf(FormatColumns[c], m_nameColumn));
        Flex->setColWidth(c, FormatColumns[c].width);
    }
    db::Recordset rs;
    rs.Open(QStringLiteral("select * from %1 order by %2").arg(m_table, m_nameColumn), m_connString);
    for (; !rs.Eof(); rs.MoveNext()) {
        // The count before growing is the new row's index: 1 while only the heading row exists.
        const int r = Flex->Rows();
        Flex->setRows(r + 1);
        for (int c = 0; c < Flex->Cols(); ++c) {
            const QVariant v = rs.value(Flex->ColKey(c));
            QString text = FormatColumns[c].number ? Currency::fromVariant(v).toString() : v.toString();
            if (QLatin1String(FormatColumns[c].column) == QLatin1String("FFields"))
                text.replace(QLatin1Char('\n'), QStringLiteral(";"));
            Flex->setTextMatrix(r, c, text);
        }
    }
}

bool LabelFormatDialog::save()
{
    try {
        // An edit still open in a cell has to end before the cells are read below.
        Flex->FinishEditing();
        QSet<QString> names;
        // Names are compared trimmed and with case, before the connection is opened, so a
        // duplicate is refused without touching the table.
        for (int r = 1; r < Flex->Rows(); ++r) {
            const QString name = Flex->TextMatrix(r, 0).trimmed();
            if (name.isEmpty()) continue;
            if (names.contains(name)) zq::raise(QStringLiteral("格式名称“%1”重复！").arg(name));
            names.insert(name);
        }
        db::Connection cn(m_connString);
        db::Transaction t(cn);
        // The table is rebuilt from the grid, which is how rows removed there disappear. The
        // commit comes only after the last insert.
        cn.Execute(QStringLiteral("delete from %1").arg(m_table));
        QStringList columns, marks;
        for (int c = 0; c < Flex->Cols(); ++c) {
            // The values below are bound in this same column order.
            columns << Flex->ColKey(c);
            marks << QStringLiteral("?");
        }
        const QString insert =
            QStringLiteral("insert into %1 (%2) values (%3)").arg(m_table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        for (int r = 1; r < Flex->Rows(); ++r) {
            if (Flex->TextMatrix(r, 0).trimmed().isEmpty()) continue;
            QVariantList values;
            for (int c = 0; c < Flex->Cols(); ++c) {
                const QString text = Flex->TextMatrix(r, c).trimmed();
                if (FormatColumns[c].number) {
                    const auto value = Currency::parse(text);
                    // Row 0 is the heading, so r counts the data rows from 1 as the user sees
                    // them.
                    if (!value) zq::raise(QStringLiteral("第%1行的“%2”不是数字！").arg(r).arg(QString::fromUtf8(FormatColumns[c].caption)));
                    values << value->toString();
                } else {
                    // Turns the separators back into the stored line breaks: "A 2 3;B 2 7" becomes
                    // two lines, undoing what load() did.
                    values << QString(text).replace(QLatin1Char(';'), QLatin1Char('\n'));
                }
            }
            cn.Execute(insert, values);
        }
        t.markSave();
        t.commit();
        return true;
    } catch (const Error &e) {
        ui::showError(e);
        return false;
    }
}

}  // namespace zq::outside
