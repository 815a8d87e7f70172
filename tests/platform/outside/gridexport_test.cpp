#include "outside/gridexport.h"
#include "outside/registry.h"

#include "com/registry.h"
#include "core/error.h"
#include "testenv.h"
#include "ui/flexgrid.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using zq::ui::FlexGrid;

namespace {

struct XlsxCell {
    bool number = false;
    QString text;
};

// The cells of the first sheet of a workbook, by reference ("B3").
QMap<QString, XlsxCell> readSheet(const QString &path)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
    EXPECT_TRUE(unzip.waitForFinished(10000));
    EXPECT_EQ(unzip.exitCode(), 0) << "not a workbook with a first sheet: " << path.toStdString();
    QMap<QString, XlsxCell> cells;
    QXmlStreamReader xml(unzip.readAllStandardOutput());
    QString ref;
    XlsxCell cell;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            ref = xml.attributes().value(QLatin1String("r")).toString();
            cell = XlsxCell{};
        } else if (xml.isStartElement() && xml.name() == QLatin1String("v")) {
            cell.number = true;
            cell.text = xml.readElementText();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("t")) {
            cell.text += xml.readElementText();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
            cells.insert(ref, cell);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return cells;
}

// A stock list: header row, a hidden cost column (C), a code column whose
// texts must stay texts, amounts shown with separators, and a hidden line.
struct StockGrid {
    FlexGrid grid;
    StockGrid()
    {
        grid.setCols(4);
        grid.setFixedRows(1);
        grid.setFixedCols(0);
        grid.setRows(5);
        const QStringList header{QStringLiteral("货号"), QStringLiteral("数量"), QStringLiteral("成本价"),
                                 QStringLiteral("金额")};
        const QStringList rows[] = {
            {QStringLiteral("000123"), QStringLiteral("3"), QStringLiteral("9.99"), QStringLiteral("1,234.50")},
            {QStringLiteral("6901234567890"), QStringLiteral("-2"), QStringLiteral("1"), QStringLiteral("0.5")},
            {QStringLiteral("隐藏行"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")},
            {QStringLiteral("合计"), QStringLiteral("1"), QString(), QStringLiteral("1,235.00")},
        };
        for (int c = 0; c < 4; ++c) grid.setTextMatrix(0, c, header[c]);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) grid.setTextMatrix(r + 1, c, rows[r][c]);
        grid.setColHidden(2, true);
        grid.setRowHidden(3, true);
    }
};

bool canUnzip()
{
    return !QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty();
}

}  // namespace

TEST(GridExport, WorkbookHoldsVisibleCellsWithNumbersAsNumbers)
{
    if (!canUnzip()) GTEST_SKIP() << "unzip not installed";
    zq::outside::registerComponents();
    StockGrid g;
    const QString path = zqtest::tempDir() + QStringLiteral("/stock.xlsx");
    auto exporter = zq::com::createObject(QStringLiteral("XQDExpImp.ExPData"));
    const QVariant ok = zq::com::call(exporter.get(), QStringLiteral("exportToFile"),
                                      {QVariant::fromValue<QObject *>(&g.grid), QStringLiteral("商品库存表"), path});
    EXPECT_TRUE(ok.toBool());

    const auto cells = readSheet(path);
    struct Expect {
        const char *ref;
        bool number;
        QString text;
    };
    // Title in row 1, header in row 3, lines from row 4; the hidden column
    // and line are left out, so "金额" moves up to column C.
    const Expect expected[] = {
        {"A1", false, QStringLiteral("商品库存表")},
        {"A3", false, QStringLiteral("货号")},
        {"B3", false, QStringLiteral("数量")},
        {"C3", false, QStringLiteral("金额")},
        {"A4", false, QStringLiteral("000123")},
        {"B4", true, QStringLiteral("3")},
        {"C4", true, QStringLiteral("1234.5")},
        {"A5", false, QStringLiteral("6901234567890")},
        {"B5", true, QStringLiteral("-2")},
        {"C5", true, QStringLiteral("0.5")},
        {"A6", false, QStringLiteral("合计")},
        {"C6", true, QStringLiteral("1235")},
    };
    for (const Expect &e : expected) {
        ASSERT_TRUE(cells.contains(QString::fromLatin1(e.ref))) << e.ref;
        const XlsxCell c = cells.value(QString::fromLatin1(e.ref));
        EXPECT_EQ(c.number, e.number) << e.ref;
        EXPECT_EQ(c.text, e.text) << e.ref;
    }
    for (const XlsxCell &c : cells) {
        EXPECT_NE(c.text, QStringLiteral("成本价"));
        EXPECT_NE(c.text, QStringLiteral("隐藏行"));
    }
    EXPECT_FALSE(cells.contains(QStringLiteral("D3")));
}

TEST(GridExport, DoExpAsksForTheFileAndReportsCancel)
{
    zq::outside::registerComponents();
    QWidget holder;   // declared first: the grid leaves it before it goes
    StockGrid g;
    const QString dir = zqtest::tempDir() + QStringLiteral("/export");
    QDir().mkpath(dir);
    QString suggested;
    QString answer = dir + QStringLiteral("/chosen");   // the suffix is added
    zq::outside::setSavePathChooser([&](QWidget *, const QString &s) {
        suggested = s;
        return answer;
    });
    auto exporter = zq::com::createObject(QStringLiteral("xqdexpimp.expdata"));
    // The caller passes a container of the grid, as bill controls do.
    g.grid.setParent(&holder);
    EXPECT_TRUE(zq::com::call(exporter.get(), QStringLiteral("DoExp"),
                              {QVariant::fromValue<QObject *>(&holder), QStringLiteral("期初库存")})
                    .toBool());
    EXPECT_TRUE(suggested.endsWith(QStringLiteral("期初库存.xlsx"))) << suggested.toStdString();
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/chosen.xlsx")));

    answer.clear();
    EXPECT_FALSE(zq::com::call(exporter.get(), QStringLiteral("DoExp"),
                               {QVariant::fromValue<QObject *>(&g.grid), QStringLiteral("x")})
                     .toBool());
    zq::outside::setSavePathChooser({});
}

TEST(GridExport, FailuresRaise)
{
    StockGrid g;
    EXPECT_THROW(zq::outside::exportGridToXlsx(g.grid, QStringLiteral("t"),
                                               QStringLiteral("/no/such/folder/x.xlsx")),
                 zq::Error);
    zq::outside::GridExporter exporter;
    EXPECT_THROW(exporter.exportToFile(QVariant(), QStringLiteral("t"), zqtest::tempDir() + QStringLiteral("/n.xlsx")),
                 zq::Error);
}
