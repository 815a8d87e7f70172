#include "sheet/sheet.h"

#include "core/error.h"
#include "core/textcodec.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <freexl.h>
#include <minizip/unzip.h>

#include <cmath>
#include <memory>

namespace zq::sheet {

namespace {

[[noreturn]] void unreadable(const QString &path, const QString &why)
{
    raise(QStringLiteral("无法读取文件“%1”：%2").arg(path, why));
}

[[noreturn]] void missing(const QString &name)
{
    raise(QStringLiteral("工作表“%1”不存在！").arg(name), SheetMissing);
}

// The first row as column names, the rest padded to their width.
Sheet makeSheet(const QString &name, QList<QStringList> rows)
{
    Sheet s;
    s.name = name;
    if (!rows.isEmpty()) s.columns = rows.takeFirst();
    int width = int(s.columns.size());
    for (const QStringList &r : rows) width = std::max(width, int(r.size()));
    while (s.columns.size() < width) s.columns << QString();
    for (int i = 0; i < s.columns.size(); ++i)
        if (s.columns[i].trimmed().isEmpty()) s.columns[i] = QStringLiteral("F%1").arg(i + 1);
    // Rows after the last one with any text are dropped.
    while (!rows.isEmpty() && rows.last().join(QString()).trimmed().isEmpty()) rows.removeLast();
    for (QStringList &r : rows)
        while (r.size() < width) r << QString();
    s.rows = std::move(rows);
    return s;
}

// ---- .csv and .txt ----

QString decodeText(const QByteArray &bytes)
{
    if (auto text = text::fromUtf8ElseGbk(bytes)) return *text;
    raise(QStringLiteral("无法识别文件的编码"));
}

QList<QStringList> splitDelimited(const QString &text, QChar separator)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false, any = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && cell.isEmpty()) {
            quoted = any = true;
        } else if (c == separator) {
            row << cell;
            cell.clear();
            any = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
            any = false;
        } else {
            cell += c;
            any = true;
        }
    }
    if (any || !cell.isEmpty() || !row.isEmpty()) {
        row << cell;
        rows << row;
    }
    return rows;
}

Sheet readDelimited(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) unreadable(path, f.errorString());
    const QString text = decodeText(f.readAll());
    const bool txt = QFileInfo(path).suffix().compare(QStringLiteral("txt"), Qt::CaseInsensitive) == 0;
    const QString firstLine = text.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0);
    const QChar separator = txt && firstLine.contains(QLatin1Char('\t')) ? QLatin1Char('\t') : QLatin1Char(',');
    return makeSheet(QFileInfo(path).completeBaseName(), splitDelimited(text, separator));
}

// ---- .xls ----

struct XlsHandle {
    const void *h = nullptr;
    ~XlsHandle()
    {
        if (h) freexl_close(h);
    }
};

void openXls(const QString &path, XlsHandle &x)
{
    if (freexl_open(QFile::encodeName(path).constData(), &x.h) != FREEXL_OK)
        unreadable(path, QStringLiteral("不是有效的 .xls 文件"));
}

QStringList xlsNames(const XlsHandle &x)
{
    unsigned int count = 0;
    freexl_get_info(x.h, FREEXL_BIFF_SHEET_COUNT, &count);
    QStringList names;
    for (unsigned short i = 0; i < count; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(x.h, i, &name) == FREEXL_OK && name) names << QString::fromUtf8(name);
    }
    return names;
}

Sheet readXls(const QString &path, const QString &name)
{
    XlsHandle x;
    openXls(path, x);
    const int index = int(xlsNames(x).indexOf(name));
    if (index < 0) missing(name);
    if (freexl_select_active_worksheet(x.h, static_cast<unsigned short>(index)) != FREEXL_OK)
        unreadable(path, name);
    unsigned int rowCount = 0;
    unsigned short colCount = 0;
    freexl_worksheet_dimensions(x.h, &rowCount, &colCount);
    QList<QStringList> rows;
    for (unsigned int r = 0; r < rowCount; ++r) {
        QStringList row;
        for (unsigned short c = 0; c < colCount; ++c) {
            FreeXL_CellValue v;
            QString text;
            if (freexl_get_cell_value(x.h, r, c, &v) == FREEXL_OK) {
                switch (v.type) {
                case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
                case FREEXL_CELL_DOUBLE: text = numberText(v.value.double_value); break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME: text = QString::fromUtf8(v.value.text_value); break;
                default: break;
                }
            }
            row << text;
        }
        rows << row;
    }
    return makeSheet(name, std::move(rows));
}

// ---- .xlsx ----

struct Zip {
    unzFile z = nullptr;
    ~Zip()
    {
        if (z) unzClose(z);
    }
    // The member's bytes; empty when it is not there.
    QByteArray member(const QString &name) const
    {
        if (unzLocateFile(z, name.toUtf8().constData(), 0) != UNZ_OK) return {};
        unz_file_info info;
        if (unzGetCurrentFileInfo(z, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return {};
        if (unzOpenCurrentFile(z) != UNZ_OK) return {};
        QByteArray out(qsizetype(info.uncompressed_size), '\0');
        const int read = unzReadCurrentFile(z, out.data(), unsigned(out.size()));
        unzCloseCurrentFile(z);
        if (read < 0) return {};
        out.truncate(read);
        return out;
    }
};

void openXlsx(const QString &path, Zip &zip)
{
    zip.z = unzOpen(QFile::encodeName(path).constData());
    if (!zip.z) unreadable(path, QStringLiteral("不是有效的 .xlsx 文件"));
}

// Sheet names and their parts, in workbook order.
QList<std::pair<QString, QString>> xlsxSheets(const QString &path, const Zip &zip)
{
    QHash<QString, QString> targets;
    QXmlStreamReader rels(zip.member(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == QLatin1String("Relationship")) {
            QString target = rels.attributes().value(QLatin1String("Target")).toString();
            if (target.startsWith(QLatin1Char('/'))) target = target.mid(1);
            else target = QStringLiteral("xl/") + target;
            targets.insert(rels.attributes().value(QLatin1String("Id")).toString(), target);
        }
    }
    const QByteArray book = zip.member(QStringLiteral("xl/workbook.xml"));
    if (book.isEmpty()) unreadable(path, QStringLiteral("不是有效的 .xlsx 文件"));
    QList<std::pair<QString, QString>> sheets;
    QXmlStreamReader xml(book);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
            QString id;
            for (const QXmlStreamAttribute &a : xml.attributes())
                if (a.name() == QLatin1String("id")) id = a.value().toString();
            sheets.append({xml.attributes().value(QLatin1String("name")).toString(), targets.value(id)});
        }
    }
    return sheets;
}

QStringList sharedStrings(const Zip &zip)
{
    QStringList out;
    QXmlStreamReader xml(zip.member(QStringLiteral("xl/sharedStrings.xml")));
    QString current;
    bool inSi = false, inPhonetic = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (xml.name() == QLatin1String("rPh")) {
                inPhonetic = true;
            } else if (xml.name() == QLatin1String("t") && inSi && !inPhonetic) {
                current += xml.readElementText();
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("si")) {
                out << current;
                inSi = false;
            } else if (xml.name() == QLatin1String("rPh")) {
                inPhonetic = false;
            }
        }
    }
    return out;
}

// The column index (0-based) of a cell reference such as "AB12".
int columnOf(QStringView ref)
{
    int col = 0;
    for (QChar c : ref) {
        if (!c.isLetter()) break;
        col = col * 26 + (c.toUpper().unicode() - 'A' + 1);
    }
    return col - 1;
}

Sheet readXlsx(const QString &path, const QString &name)
{
    Zip zip;
    openXlsx(path, zip);
    QString part;
    bool found = false;
    for (const auto &[sheetName, target] : xlsxSheets(path, zip))
        if (sheetName == name) {
            part = target;
            found = true;
        }
    if (!found) missing(name);
    const QStringList strings = sharedStrings(zip);
    QXmlStreamReader xml(zip.member(part));
    QList<QStringList> rows;
    QStringList row;
    int rowNumber = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("row")) {
            const int r = xml.attributes().value(QLatin1String("r")).toInt();
            const int wanted = r > 0 ? r : rowNumber + 1;
            while (rowNumber + 1 < wanted) {
                rows << QStringList();
                ++rowNumber;
            }
            row.clear();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("row")) {
            rows << row;
            ++rowNumber;
        } else if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            const QString ref = xml.attributes().value(QLatin1String("r")).toString();
            const QString type = xml.attributes().value(QLatin1String("t")).toString();
            int col = ref.isEmpty() ? int(row.size()) : columnOf(ref);
            QString value, inlineText;
            while (!(xml.isEndElement() && xml.name() == QLatin1String("c")) && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("v")) value = xml.readElementText();
                else if (xml.isStartElement() && xml.name() == QLatin1String("t")) inlineText += xml.readElementText();
            }
            QString text;
            if (type == QLatin1String("s")) text = strings.value(value.toInt());
            else if (type == QLatin1String("inlineStr")) text = inlineText;
            else if (type == QLatin1String("str") || type == QLatin1String("e")) text = value;
            else if (type == QLatin1String("b")) text = value;
            else if (!value.isEmpty()) {
                bool ok = false;
                const double d = value.toDouble(&ok);
                text = ok ? numberText(d) : value;
            }
            while (row.size() < col) row << QString();
            if (col < 0) col = int(row.size());
            if (row.size() == col) row << text;
            else row[col] = text;
        }
    }
    if (xml.hasError()) unreadable(path, xml.errorString());
    return makeSheet(name, std::move(rows));
}

enum class Kind { Xlsx, Xls, Delimited };

Kind kindOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx")) return Kind::Xlsx;
    if (suffix == QLatin1String("xls")) return Kind::Xls;
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt")) return Kind::Delimited;
    unreadable(path, QStringLiteral("只能读取 .xlsx、.xls、.csv 和 .txt 文件"));
}

}  // namespace

QString numberText(double value)
{
    if (!std::isfinite(value)) return QString::number(value);
    if (value == std::trunc(value) && std::abs(value) < 1e17) return QString::number(qint64(value));
    // Shortest round-trip text, then written out without an exponent.
    QString text = QString::number(value, 'g', 17);
    for (int p = 1; p <= 17; ++p) {
        const QString candidate = QString::number(value, 'g', p);
        if (candidate.toDouble() == value) {
            text = candidate;
            break;
        }
    }
    if (!text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) return text;
    QString fixed = QString::number(value, 'f', 17);
    while (fixed.endsWith(QLatin1Char('0'))) fixed.chop(1);
    if (fixed.endsWith(QLatin1Char('.'))) fixed.chop(1);
    return fixed;
}

QStringList sheetNames(const QString &path)
{
    if (!QFileInfo::exists(path)) unreadable(path, QStringLiteral("文件不存在"));
    switch (kindOf(path)) {
    case Kind::Xlsx: {
        Zip zip;
        openXlsx(path, zip);
        QStringList names;
        for (const auto &s : xlsxSheets(path, zip)) names << s.first;
        return names;
    }
    case Kind::Xls: {
        XlsHandle x;
        openXls(path, x);
        return xlsNames(x);
    }
    case Kind::Delimited: return {QFileInfo(path).completeBaseName()};
    }
    return {};
}

Sheet readSheet(const QString &path, const QString &name)
{
    if (!QFileInfo::exists(path)) unreadable(path, QStringLiteral("文件不存在"));
    switch (kindOf(path)) {
    case Kind::Xlsx: return readXlsx(path, name);
    case Kind::Xls: return readXls(path, name);
    case Kind::Delimited:
        if (name != QFileInfo(path).completeBaseName()) missing(name);
        return readDelimited(path);
    }
    return {};
}

}  // namespace zq::sheet
