#pragma once
// The sale grid as a host creates it (by its program identifier, on a
// window named frmPos), recordsets shaped like the hosts' line queries, and
// a sized product with a barcode, a colour and a split rule to enter.

#include "billgrid/lsbill.h"
#include "billgrid_fixture.h"
#include "com/registry.h"

namespace billgridtest {

using zq::billgrid::LsBill;

class SaleGridTest : public BillGridTest {
protected:
    // The control as a host creates it, by its program identifier.
    LsBill *makeSale(int tranType, bool allowModifyPriceFirst = false)
    {
        host = std::make_unique<QWidget>();
        host->setObjectName(QStringLiteral("frmPos"));
        auto obj = zq::com::createObject(QStringLiteral("ZqTable_IkpoNu.LsBill"));
        sale = qobject_cast<LsBill *>(obj.release());
        sale->setParent(host.get());
        sale->resize(900, 400);
        host->show();
        sale->setAllowModifyPrice(allowModifyPriceFirst);
        int user = Manager;
        sale->init(cs, user, QDate(2026, 5, 12), tranType);
        return sale;
    }
    int scol(const char *key) const { return sale->flex()->ColIndex(QLatin1String(key)); }
    QString scell(int row, const char *key) const { return sale->flex()->TextMatrix(row, scol(key)); }

    // A recordset shaped like the hosts' line queries; each line a list of
    // field/value pairs over Null defaults.
    static zq::db::RecordsetPtr lines(const std::vector<std::vector<std::pair<const char *, QVariant>>> &rows,
                                      bool withRef = true)
    {
        auto rs = std::make_shared<zq::db::Recordset>();
        auto f = rs->Fields();
        for (const char *name : {"FProductNo", "FName", "FColor", "FSize", "FSaler", "FDate", "FKey"})
            f.Append(QLatin1String(name), zq::db::DataType::VarChar, 255);
        for (const char *name : {"FRetailPrice", "FZkRate", "FPrice", "FQty", "FAmount", "FUnitCost", "FSalePrice",
                                 "FJfFactor"})
            f.Append(QLatin1String(name), zq::db::DataType::Currency);
        for (const char *name : {"FPreSend", "FItemID", "FSizeID", "FSizeGroupID", "FSalerID", "FSdyh",
                                 "FRefInterID", "FRefEntryID"})
            f.Append(QLatin1String(name), zq::db::DataType::Integer);
        if (withRef)
            for (const char *name : {"FRefInterID_1", "FRefEntryID_1"})
                f.Append(QLatin1String(name), zq::db::DataType::Integer);
        rs->Open();
        for (const auto &row : rows) {
            rs->AddNew();
            for (const auto &[name, value] : row) rs->setValue(name, value);
            rs->Update();
        }
        if (rs->RecordCount() > 0) rs->MoveFirst();
        return rs;
    }

    LsBill *sale = nullptr;
};

// A sized product A100 (retail 100, product barcode 690001, colour 红 code
// 01, size 31 split code 31), a barcode BC12345 for it in 红/32, and a rule
// for 8-character codes: style 1-4, colour 5-6, size 7-8.
class SaleEntryTest : public SaleGridTest {
protected:
    void SetUp() override
    {
        SaleGridTest::SetUp();
        item = addProduct(QStringLiteral("A100"), QStringLiteral("100"), 60, {}, sizeGroup);
        cn->Execute(QStringLiteral("update t_ICItem set FBarCode_Ikpo = '690001', FJfFactor = 2 where FItemID = ?"),
                    {item});
        cn->Execute(QStringLiteral("update t_Size set FSplitBarCode = FName where FParentID = ?"), {sizeGroup});
        cn->Execute(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (?, '01', '红')"), {item});
        cn->Execute(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode, FColor, FSizeID) "
                                   "values (?, 'BC12345', '红', ?)"),
                    {item, size32});
        cn->Execute(QStringLiteral("insert into t_icitem_barcode_split (FOrder, FProductNoFrom, FProductNoLen, "
                                   "FColorFrom, FColorLen, FSizeFrom, FSizeLen, FSumLen) values (1, 1, 4, 5, 2, 7, 2, 8)"));
        makeSale(99);
    }
    void enter(int row, const QString &code) { typeCell(sale->flex(), row, scol("FProductNo"), code); }

    int item = 0;
};

}  // namespace billgridtest
