/*
 * Turns a grid into an xlsx file with libxlsxwriter. DoExp works out a path and exportToFile is
 * given one; both then call exportGridToXlsx, which owns the workbook and its error handling,
 * while fillWorkbook writes the cells from top to bottom. numberOf decides for each body cell
 * outside string columns whether its text becomes a number. The save path chooser is one setting
 * for the whole process.
 */
#include "outside/gridexport.h"

#include "core/error.h"
#include "outside/args.h"
#include "print/gridprint.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>

#include <xlsxwriter.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace zq::outside {

namespace {

// Built on first use, so it can be set from other static initialisers whatever their order.
SavePathChooser &chooser()
{
    static SavePathChooser c;
    return c;
}

const QString kSettingsApp = QStringLiteral("ZqIkpRy");
const QString kSettingsSection = QStringLiteral("Export");
const QString kLastDirKey = QStringLiteral("LastDir");

// A cell text that reads as a number, and how it was written.
struct NumberText {
    double value = 0;
    // Digits after the point as written: "1.50" gives 2, so the sheet shows 1.50 and not 1.5.
    int decimals = 0;
    bool grouped = false;
};

// "-1,234.50" gives -1234.5 with two decimals, grouped. "1,23" gives nothing, because each comma
// must be followed by three digits, and stays text.
std::optional<NumberText> numberOf(const QString &raw)
{
    static const QRegularExpression re(QStringLiteral("^(-?)(\\d{1,3}(?:,\\d{3})+|\\d+)(?:\\.(\\d+))?$"));
    const QString text = raw.trimmed();
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    QString whole = m.captured(2);
    const QString fraction = m.captured(3);
    const bool grouped = whole.contains(QLatin1Char(','));
    whole.remove(QLatin1Char(','));
    // Codes keep their text: leading zeros ("00123"), and long digit runs
    // without a point or separators (bar codes, phone numbers).
    if (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) return std::nullopt;
    // "123456789" becomes a number, "1234567890" stays text, and "1,234,567,890" is a number again
    // because of its separators.
    if (!grouped && fraction.isEmpty() && whole.size() > 9) return std::nullopt;
    // A double, like an Excel cell, keeps about 15 significant digits; longer texts would lose
    // their last ones.
    if (whole.size() + fraction.size() > 15) return std::nullopt;
    bool ok = false;
    NumberText n;
    n.value = QString(m.captured(1) + whole + (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction))
                  .toDouble(&ok);
    if (!ok) return std::nullopt;
    n.decimals = int(fraction.size());
    n.grouped = grouped;
    return n;
}

// Excel refuses sheet names that hold these characters, exceed 31 characters or start with an
// apostrophe. "A/B" becomes "A_B".
QString sheetNameOf(const QString &title)
{
    QString name = title;
    static const QRegularExpression bad(QStringLiteral("[\\[\\]:*?/\\\\]"));
    name.replace(bad, QStringLiteral("_"));
    name = name.trimmed().left(31);
    while (name.startsWith(QLatin1Char('\''))) name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

struct WorkbookCloser {
    void operator()(lxw_workbook *wb) const { workbook_close(wb); }
};

void fillWorkbook(const ui::FlexGrid &grid, const QString &title, const QString &path, lxw_workbook *book)
{
    lxw_worksheet *ws = workbook_add_worksheet(book, sheetNameOf(title).toUtf8().constData());
    // If the library refuses the name, a null one makes it choose its own default.
    if (!ws) ws = workbook_add_worksheet(book, nullptr);

    lxw_format *titleFormat = workbook_add_format(book);
    format_set_bold(titleFormat);
    format_set_font_size(titleFormat, 14);
    lxw_format *headerFormat = workbook_add_format(book);
    format_set_bold(headerFormat);
    format_set_align(headerFormat, LXW_ALIGN_CENTER);
    format_set_bg_color(headerFormat, 0xE8E8E8);
    format_set_border(headerFormat, LXW_BORDER_THIN);
    // One format per pattern, shared by all cells that use it, instead of a new one for each cell.
    QHash<QString, lxw_format *> numberFormats;
    auto numberFormat = [&](const NumberText &n) -> lxw_format * {
        // A null format means the default one, enough for plain whole numbers. "1,234.50" gets
        // "#,##0.00" and "2.5" gets "0.0".
        if (n.decimals == 0 && !n.grouped) return nullptr;
        QString pattern = n.grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
        if (n.decimals > 0) pattern += QLatin1Char('.') + QString(n.decimals, QLatin1Char('0'));
        auto it = numberFormats.find(pattern);
        if (it == numberFormats.end()) {
            lxw_format *f = workbook_add_format(book);
            format_set_num_format(f, pattern.toLatin1().constData());
            it = numberFormats.insert(pattern, f);
        }
        return *it;
    };

    QVector<int> cols;
    for (int c = 0; c < grid.Cols(); ++c)
        if (!grid.ColHidden(c)) cols.append(c);
    // j is the sheet column and cols[j] the grid column, so hidden columns leave no gap. A
    // ColWidth of 1500 gives (100 - 5) / 7, about 13.6 characters.
    for (int j = 0; j < cols.size(); ++j) {
        // Column width in characters of the default font from twips.
        const double chars = std::max(1.0, (grid.ColWidth(cols[j]) / 15.0 - 5.0) / 7.0);
        worksheet_set_column(ws, lxw_col_t(j), lxw_col_t(j), chars, nullptr);
    }

    auto check = [&path](lxw_error e) {
        if (e != LXW_NO_ERROR)
            throw Error(err::DataLayer, QStringLiteral("写文件“%1”出错：%2").arg(path, QString::fromUtf8(lxw_strerror(e))));
    };

    lxw_row_t out = 0;
    if (!title.isEmpty()) {
        check(worksheet_write_string(ws, out, 0, title.toUtf8().constData(), titleFormat));
        // One blank row separates the title from the grid; without a title the grid starts in the
        // first row.
        out += 2;
    }
    // The rows must be written in ascending order, since constant_memory flushes a row once a
    // later one begins.
    for (int r = 0; r < grid.Rows(); ++r) {
        if (grid.RowHidden(r)) continue;
        const bool fixed = r < grid.FixedRows();
        for (int j = 0; j < cols.size(); ++j) {
            const QString text = grid.displayText(r, cols[j]);
            if (fixed) {
                // Header cells are written even when empty, so that shading and border run
                // through.
                check(worksheet_write_string(ws, out, lxw_col_t(j), text.toUtf8().constData(), headerFormat));
                continue;
            }
            if (text.isEmpty()) continue;
            std::optional<NumberText> n;
            // String columns skip the number test, so "12" stays text there.
            if (grid.ColDataType(cols[j]) != ui::FlexGrid::TypeString) n = numberOf(text);
            if (n) check(worksheet_write_number(ws, out, lxw_col_t(j), n->value, numberFormat(*n)));
            else check(worksheet_write_string(ws, out, lxw_col_t(j), text.toUtf8().constData(), nullptr));
        }
        ++out;
        // out is already below the last fixed row: with a title and one fixed row the header is in
        // row 2 and the freeze at row 3, counted from 0.
        if (fixed && r + 1 == grid.FixedRows()) worksheet_freeze_panes(ws, out, 0);
    }
}


}  // namespace

void exportGridToXlsx(const ui::FlexGrid &grid, const QString &title, const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    // The options hold only a pointer into these bytes, so they are declared before the workbook
    // and outlive it.
    const QByteArray tmp = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;   // rows stream to disk: big reports stay small in memory
    options.tmpdir = const_cast<char *>(tmp.constData());
    std::unique_ptr<lxw_workbook, WorkbookCloser> wb(workbook_new_opt(file.constData(), &options));
    if (!wb) throw Error(err::DataLayer, QStringLiteral("不能创建文件“%1”").arg(path));

    try {
        fillWorkbook(grid, title, path, wb.get());
    } catch (const Error &) {
        // Closing also writes the file, so it must come before the removal, or the file would
        // appear again.
        wb.reset();
        QFile::remove(path);   // no half-written workbook left behind
        throw;
    }
    // The file is assembled on closing, so disk errors show up here. The call frees the workbook
    // even when it fails, hence release, which prevents a second close.
    const lxw_error e = workbook_close(wb.release());
    if (e != LXW_NO_ERROR)
        throw Error(err::DataLayer,
                    QStringLiteral("写文件“%1”出错：%2").arg(path, QString::fromUtf8(lxw_strerror(e))));
}


void setSavePathChooser(SavePathChooser c)
{
    chooser() = std::move(c);
}

// Uses the path as given: no suffix is added and the last folder is not remembered.
bool GridExporter::exportToFile(const QVariant &gridArg, const QVariant &title, const QString &path)
{
    ui::FlexGrid *grid = gridOf(gridArg);
    if (!grid) throw Error(err::DataLayer, QStringLiteral("没有要导出的表格"));
    exportGridToXlsx(*grid, textOf(title), path);
    return true;
}

bool GridExporter::DoExp(const QVariant &gridArg, const QVariant &titleArg)
{
    ui::FlexGrid *grid = gridOf(gridArg);
    if (!grid) throw Error(err::DataLayer, QStringLiteral("没有要导出的表格"));
    const QString title = textOf(titleArg);

    QString dir = settings::GetSetting(kSettingsApp, kSettingsSection, kLastDirKey);
    // The remembered folder may have been deleted or be on a drive that is gone.
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString fileName = title.trimmed();
    static const QRegularExpression bad(QStringLiteral("[\\\\/:*?\"<>|]"));
    fileName.replace(bad, QStringLiteral("_"));
    if (fileName.isEmpty()) fileName = QStringLiteral("导出数据");
    const QString suggested = QDir(dir).filePath(fileName + QStringLiteral(".xlsx"));

    QString path;
    if (chooser()) {
        path = chooser()(grid->window(), suggested);
    } else if (print::hasDisplay()) {
        path = QFileDialog::getSaveFileName(grid->window(), QStringLiteral("导出到 Excel 文件"), suggested,
                                            QStringLiteral("Excel 文件 (*.xlsx)"));
    } else {
        qWarning("grid export: no display to ask for a file name; nothing exported");
    }
    // An empty path also comes from a run without a display, so false covers that case as well as
    // a cancel.
    if (path.isEmpty()) return false;
    // "report.v2" becomes "report.v2.xlsx", while "A.XLSX" is kept.
    if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".xlsx");

    exportGridToXlsx(*grid, title, path);
    // Reached only after a successful export, since a failure throws; a folder that could not be
    // written is not remembered.
    settings::SaveSetting(kSettingsApp, kSettingsSection, kLastDirKey, QFileInfo(path).absolutePath());
    return true;
}

}  // namespace zq::outside
