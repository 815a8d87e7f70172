#include "outside/tdprinter.h"

#include "core/currency.h"
#include "print/gridprint.h"
#include "ui/flexgrid.h"

#include <QDateTime>
#include <QDir>

namespace zq::outside {

void TdPrinter::DoPrint(bool doPrint, const QString & /*connString*/, int /*tranType*/, bool /*blnTd*/,
                        bool /*always*/, db::Recordset &rows, const QString &templateName)
{
    m_ok = false;
    const struct { const char *key, *caption; int width; bool number; } columns[] = {
        {"FProductNo", "货号", 1400, false}, {"FProductName", "商品名称", 2000, false},
        {"FColor", "颜色", 900, false},      {"FSize", "尺码", 700, false},
        {"FQty", "数量", 900, true},         {"FPrice", "单价", 1000, true},
        {"FAmount", "金额", 1200, true},
    };
    ui::FlexGrid grid;
    grid.setCols(int(std::size(columns)));
    grid.setRows(1);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    for (int c = 0; c < grid.Cols(); ++c) {
        grid.setTextMatrix(0, c, QString::fromUtf8(columns[c].caption));
        grid.setColWidth(c, columns[c].width);
        if (columns[c].number) grid.setColAlignment(c, ui::FlexGrid::AlignRightCenter);
    }
    print::GridPrintOptions options;
    options.title = templateName;
    if (!rows.Eof()) {
        options.headerLines << QStringList{QStringLiteral("单据号码：") + rows["FBillNo"].toString(),
                                           QStringLiteral("日期：") + rows["FDate"].toDate().toString(QStringLiteral("yyyy-MM-dd"))};
        QStringList parties;
        if (!rows["FSupplier"].isNull()) parties << QStringLiteral("供应商：") + rows["FSupplier"].toString();
        if (!rows["FInStock"].isNull()) parties << QStringLiteral("入库：") + rows["FInStock"].toString();
        if (!rows["FOutStock"].isNull()) parties << QStringLiteral("出库：") + rows["FOutStock"].toString();
        if (!parties.isEmpty()) options.headerLines << parties;
        options.headerLines << QStringList{QStringLiteral("金额大写：") + rows["FDxAmount"].toString()};
    }
    for (; !rows.Eof(); rows.MoveNext()) {
        const int r = grid.Rows();
        grid.setRows(r + 1);
        for (int c = 0; c < grid.Cols(); ++c) {
            const QVariant v = rows[columns[c].key].Value();
            grid.setTextMatrix(r, c, columns[c].number ? Currency::fromVariant(v).toString(2) : v.toString());
        }
    }
    options.preview = !doPrint;
    if (doPrint && print::defaultPrinterName().isEmpty() && qEnvironmentVariableIsEmpty("ZQ_PRINT_PDF_DIR")) {
        options.pdfPath = QDir(QDir::tempPath())
                              .filePath(QStringLiteral("bill-%1.pdf")
                                            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"))));
    }
    print::printGrid(grid, options);
    m_ok = doPrint;
}

}  // namespace zq::outside
