// The outside template printer: a direct print goes out as one document
// with the header on every page; a preview prints nothing and says so.

#include "outside/tdprinter.h"

#include "db/recordset.h"
#include "print/gridprint.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using zq::db::DataType;

// 40 print rows of one bill, with its number on each.
std::unique_ptr<zq::db::Recordset> tdPrinterRows()
{
    // Columns are appended before Open and rows are added after it. The rows fill FBillNo,
    // FProductNo and FQty; the other columns stay unset, which MayBeNull allows.
    auto rs = std::make_unique<zq::db::Recordset>();
    for (const char *name : {"FBillNo", "FProductNo", "FProductName", "FColor", "FSize", "FSupplier", "FInStock",
                             "FOutStock", "FDxAmount"})
        rs->Fields().Append(QString::fromLatin1(name), DataType::VarChar, 50, zq::db::FieldAttribute::MayBeNull);
    rs->Fields().Append(QStringLiteral("FDate"), DataType::DBDate, 0, zq::db::FieldAttribute::MayBeNull);
    for (const char *name : {"FQty", "FPrice", "FAmount"})
        rs->Fields().Append(QString::fromLatin1(name), DataType::Numeric, 0, zq::db::FieldAttribute::MayBeNull, 18, 4);
    rs->Open();
    for (int i = 0; i < 40; ++i) {
        rs->AddNew();
        rs->setValue(QStringLiteral("FBillNo"), QStringLiteral("ZP110905-001"));
        // The row number is padded to three digits, so row 7 becomes A007 and the 40 rows run from
        // A000 to A039.
        rs->setValue(QStringLiteral("FProductNo"), QStringLiteral("A%1").arg(i, 3, 10, QLatin1Char('0')));
        rs->setValue(QStringLiteral("FQty"), QVariant::fromValue(zq::Currency::fromString(QStringLiteral("2"))));
        rs->Update();
    }
    rs->MoveFirst();
    return rs;
}

// Counts page objects by searching the raw bytes of the file. The lookahead skips the /Pages tree
// node, which would otherwise add to the count. Returns -1 when the file can't be opened, so a
// missing file never looks like a document of zero pages.
int tdPrinterPdfPages(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return int(QString::fromLatin1(f.readAll()).count(page));
}

TEST(TdPrinterTest, DirectPrintGoesOutWholeAndAPreviewPrintsNothing)
{
    const QString dir = QDir(zqtest::tempDir()).filePath(QStringLiteral("tdprinter"));
    zq::print::setPdfRedirectDir(dir);
    zq::outside::TdPrinter printer;
    auto rows = tdPrinterRows();
    printer.DoPrint(true, {}, 12, false, true, *rows, QStringLiteral("进货单"));
    EXPECT_TRUE(printer.PrintOk());
    const QStringList pdfs = QDir(dir).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_EQ(tdPrinterPdfPages(QDir(dir).filePath(pdfs[0])), 2);

    // The same printer takes the second job, so PrintOk has to fall back from true to false and
    // can't keep the first result.
    auto again = tdPrinterRows();
    printer.DoPrint(false, {}, 12, false, true, *again, QStringLiteral("进货单"));
    zq::print::setPdfRedirectDir({});
    EXPECT_FALSE(printer.PrintOk());
    // The one file still there is from the direct print; a second would mean the preview had
    // written something.
    EXPECT_EQ(QDir(dir).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 1);
}

}  // namespace
