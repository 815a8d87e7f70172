#pragma once
// One account set per suite for the template printer: size groups 500
// (S, M, L, XL, XXL) and 600 (38, 39, 40), products A100 (group 500), B200
// (no sizes) and C300 (group 600) on receipt 71; template kind 9121 with
// "测试" (12 rows a page, row height 300) whose objects each test adds;
// print data built in memory so a test says exactly which rows it prints.

#include "db/recordset.h"
#include "dbcheck.h"
#include "print/gridprint.h"
#include "print/pageengine.h"
#include "settings/settings.h"
#include "testenv.h"
#include "textprint.h"
#include "ui/msgbox.h"

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

namespace tdprinttest {

// An empty, open print recordset of the fields (text 100 wide, numbers
// 18.4), as the print takes a bill's rows.
inline zq::db::RecordsetPtr printRecordset(
    std::initializer_list<std::pair<const char *, zq::db::DataType>> fields)
{
    auto rs = std::make_shared<zq::db::Recordset>();
    for (const auto &[name, type] : fields)
        rs->Fields().Append(QString::fromLatin1(name), type, type == zq::db::DataType::VarChar ? 100 : 0,
                            zq::db::FieldAttribute::MayBeNull, 18, 4);
    rs->Open();
    return rs;
}

// The first `count` fields of the current row from the texts, read by the
// field's type; "-" leaves a field Null.
inline void setTexts(zq::db::Recordset &rs, const QStringList &texts, int count)
{
    for (int i = 0; i < count; ++i) {
        if (texts[i] == QLatin1String("-")) continue;
        switch (rs.Fields(i).Type()) {
        case zq::db::DataType::Integer: rs.setValue(i, texts[i].toInt()); break;
        case zq::db::DataType::Numeric: rs.setValue(i, QVariant::fromValue(zq::Currency::fromString(texts[i]))); break;
        default: rs.setValue(i, texts[i]);
        }
    }
}

// One print row: "style name colour size group entry qty price retail";
// "-" is Null.
inline zq::db::RecordsetPtr printRows(const QStringList &rows)
{
    using zq::db::DataType;
    auto rs = printRecordset({{"FProductNo", DataType::VarChar}, {"FProductName", DataType::VarChar},
                              {"FColor", DataType::VarChar}, {"FSize", DataType::VarChar},
                              {"FSizeID", DataType::Integer}, {"FEntryID", DataType::Integer},
                              {"FQty", DataType::Numeric}, {"FPrice", DataType::Numeric},
                              {"FRetailPrice", DataType::Numeric}, {"FBillNo", DataType::VarChar}});
    for (const QString &row : rows) {
        rs->AddNew();
        setTexts(*rs, row.split(QLatin1Char(' ')), 9);
        rs->setValue(9, QStringLiteral("ZP-071"));
        rs->Update();
    }
    rs->MoveFirst();
    return rs;
}

class TdPrintSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        cs = zqtest::freshAccountSet();
        pdfDir = QDir(zqtest::tempDir()).filePath(QStringLiteral("tdprint"));
        for (const char *sql : {
                 "insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (100, 4, '01.001', '衬衫'), "
                 "(200, 4, '01.002', '袜子'), (300, 4, '01.003', '皮鞋')",
                 "insert into t_Size (FItemID, FParentID, FNumber, FName) values (500, 0, '5', '上衣'), "
                 "(501, 500, '1', 'S'), (502, 500, '2', 'M'), (503, 500, '3', 'L'), (504, 500, '4', 'XL'), "
                 "(505, 500, '5', 'XXL'), (600, 0, '6', '鞋'), (601, 600, '1', '38'), (602, 600, '2', '39'), "
                 "(603, 600, '3', '40')",
                 "insert into t_ICItem (FItemID, FNumber, FName, FProductNo, FSizeID) values "
                 "(100, '01.001', '衬衫', 'A100', 500), (200, '01.002', '袜子', 'B200', 0), "
                 "(300, '01.003', '皮鞋', 'C300', 600)",
                 "insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FBillerID) "
                 "values (71, 112, '2011-09-05', 'ZP-071', 1)",
                 "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
                 "values (71, 0, 100, 'a', 1, 10, 10), (71, 1, 200, 'b', 1, 10, 10), (71, 2, 300, 'c', 1, 10, 10)",
                 "insert into TDVariant (FTranType, FVarCaption, FVarName) values (9121, '页号', 'FPageNo'), "
                 "(9121, '页码/总页数', 'ftotalpageno'), (9121, '本页金额', 'ftotalpage'), "
                 "(9121, '本页数量', 'ftotalpage_qty'), (9121, '单号', 'FBillNo'), (9121, '坏变量', 'FNoSuch')",
             })
            zqtest::exec(cs, QString::fromUtf8(sql));
    }

    void SetUp() override
    {
        zq::ui::MsgBoxHook::clear();
        zq::print::setPdfRedirectDir(pdfDir);
        exec("delete from TDBill where FTranType = 9121");
        exec("insert into TDBill (FTranType, FTDBillName, FSelected, FMarginLeft, FMarginTop, FMarginRight, "
             "FMarginBottom, FPaperSize, FPaperWidth, FPaperHeight, FRowsPerPage, FRowHeight) values "
             "(9121, '测试', 1, 500, 500, 500, 500, 9, 11906, 16838, 12, 300)");
        const QString app = QStringLiteral("ZqSyJxc_Ikpo"), section = QStringLiteral("DefaultValue");
        zq::settings::SaveSetting(app, section, QStringLiteral("frmTDFmtSelect.PrintAmount"), QStringLiteral("1"));
        zq::settings::SaveSetting(app, section, QStringLiteral("frmTDFmtSelect.PrintRetailPrice"), QStringLiteral("0"));
    }
    void TearDown() override { zq::print::setPdfRedirectDir({}); }

    static void exec(const char *sql, const QVariantList &values = {})
    {
        zqtest::exec(cs, QString::fromUtf8(sql), values);
    }
    static QVariant scalar(const char *sql, const QVariantList &values = {})
    {
        return zqtest::scalar(cs, QString::fromUtf8(sql), values);
    }

    // An object of template 测试: "site type left top width height", the
    // text or variable caption, whether it is a variable, and its format.
    static void object(const char *place, const QString &text, bool variable = false, const QString &format = {})
    {
        const QStringList p = QString::fromLatin1(place).split(QLatin1Char(' '));
        exec("insert into TDBillDetail (FTDBillID, FSite, FTypeID, FLeft, FTop, FWidth, FHeight, FIsVariant, "
             "FObjectCaption, FObjectFieldName, FFormatString, FFontName, FFontSize, FPicturePath) "
             "select FTDBillID, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '宋体', 10, ? from TDBill "
             "where FTranType = 9121 and FTDBillName = '测试'",
             {p[0].toInt(), p[1].toInt(), p[2].toDouble(), p[3].toDouble(), p[4].toDouble(), p[5].toDouble(),
              variable ? 1 : 0, variable ? QVariant() : QVariant(text), variable ? QVariant(text) : QVariant(), format,
              p[1] == QLatin1String("2") ? QVariant(text) : QVariant()});
    }

    // Body rows of A100 in size S, entries 0..n-1, quantity entry + 1, price 10.
    static zq::db::RecordsetPtr rowsOfA100(int n)
    {
        QStringList rows;
        for (int i = 0; i < n; ++i) rows << QStringLiteral("A100 衬衫 红 S 500 %1 %2 10 20").arg(i).arg(i + 1);
        return printRows(rows);
    }

    static QStringList texts(const zq::print::Page &page, zq::print::PageItem::Kind kind)
    {
        QStringList out;
        for (const auto &i : page.items)
            if (i.kind == kind) out << i.text;
        return out;
    }

    static QStringList messages()
    {
        QStringList out;
        for (const auto &m : zq::ui::MsgBoxHook::messages()) out << m.prompt;
        return out;
    }

    static int pdfCount() { return int(QDir(pdfDir).entryList({QStringLiteral("*.pdf")}, QDir::Files).size()); }

    static inline QString cs;
    static inline QString pdfDir;
};

}  // namespace tdprinttest
