/*
 * Fills a fresh archive with a small, fully known set of stores, products and bills, so that the
 * picker tests can state exact stock and prices. SetUp builds on the base fixture and goes from
 * stores to products to bills, because each step uses ids made by the one before. The helpers
 * write straight to the tables and return the new id where a later step needs it. Tests may call
 * them again to add stores or bills of their own.
 */
#pragma once
// Products, stores and real stock bills for the item picker: two stores and
// a virtual one, five products (one deleted), purchases from two suppliers,
// a transfer, a counter sale, a dispatch to a customer, a deleted bill.
//
// Stock today: 红衬衫 总店 100 (120 + 30 − 50), 分店 45 (50 − 5); 蓝衬衫
// 总店 10 and 7 in the virtual store; the others none.

#include "tools_fixture.h"

#include "settings/settings.h"

#include <QDate>

namespace pickertest {

using namespace toolstest;

// The item class of stores; store() writes the same 5 into FItemClassID.
constexpr int Stores = 5;
constexpr int MainStore = 2001, Branch = 2002, VirtualStore = 2003;
constexpr int SupplierA = 3001, SupplierB = 3002, Customer = 4001;

class PickerData : public ArchiveTools {
protected:
    void SetUp() override
    {
        ArchiveTools::SetUp();
        // The KMR switch is kept in the settings, not in the tables, so one left on by an earlier
        // test has to be cleared here.
        zq::settings::DeleteSetting(QStringLiteral("Quorvel"));
        // User 3 is bound to the branch through FStockID, so tests running as this user expect the
        // branch's 45 and not the total.
        cn->Execute(QStringLiteral("insert into t_User (FUserID, FUserName, FManager, FStockID) values (3, '分店员', 0, ?)"),
                    {Branch});
        store(MainStore, "01", "总店");
        store(Branch, "02", "分店");
        store(VirtualStore, "03", "虚拟仓", true);
        const int shirts = put(Products, 0, "01", "衬衫", true);
        red = product(shirts, "01.0001", "红衬衫", "HCS", "XXTP", "3", "S0001", "6901234567890", 12);
        blue = product(shirts, "01.0002", "蓝衬衫", "LCS", "AXTP", "7", "S0002", "6901234567891", 1);
        // This name and the next differ only in "_" against "A". If "_" worked as a wildcard, a
        // search for "T_" would find both.
        tee = product(0, "02.0001", "白T_恤", "BTX", "RTX", "9", "S0003", "", 1);
        teeA = product(0, "02.0002", "白TA恤", "BTAX", "RTA", "9", "S0004", "", 1);
        gone = product(0, "02.0003", "红帽", "HM", "XM", "3", "S0005", "", 1);
        // Deletion is flagged in both t_ICItem and t_Item; the product keeps its rows, so a search
        // has to leave it out by the flag.
        cn->Execute(QStringLiteral("update t_ICItem set FDel = 1 where FItemID = ?"), {gone});
        cn->Execute(QStringLiteral("update t_Item set FDeleted = 1 where FItemID = ?"), {gone});

        const QDate today = QDate::currentDate();
        // All bills carry the same date, so the date alone cannot tell the last deal. Supplier A
        // sells red at 10 and supplier B, on the next bill, at 11; the tests expect 11 as the last
        // price overall.
        billIn = bill(112, today, MainStore, 0, SupplierA, {{red, 120, 10}, {blue, 10, 20}});
        bill(112, today, MainStore, 0, SupplierB, {{red, 30, 11}});
        transfer = bill(31, today, Branch, MainStore, 0, {{red, 50, 0}});
        bill(99, today, 0, Branch, 0, {{red, 5, 30}});
        bill(22, today, 0, MainStore, Customer, {{red, 2, 15}});
        // The quantity of 1000 is far above any real stock here, so a sum that counted this
        // deleted bill would stand out at once.
        const int dropped = bill(112, today, MainStore, 0, SupplierA, {{blue, 1000, 1}});
        cn->Execute(QStringLiteral("update ICStockBill set FDeleted = 1 where FInterID = ?"), {dropped});
        bill(112, today, VirtualStore, 0, SupplierA, {{blue, 7, 19}});
    }

    void store(int id, const char *code, const char *name, bool isVirtual = false)
    {
        cn->Execute(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FDetail) "
                                   "values (?, 5, ?, ?, 1)"),
                    {id, QString::fromUtf8(code), QString::fromUtf8(name)});
        cn->Execute(QStringLiteral("insert into t_Stock (FItemID, FNumber, FName, FVirtual) values (?, ?, ?, ?)"),
                    {id, QString::fromUtf8(code), QString::fromUtf8(name), isVirtual ? 1 : 0});
    }

    int product(int parent, const char *code, const char *name, const char *pinyin, const char *wubi,
                const char *brand, const char *shopNumber, const char *barcode, double exchange)
    {
        const int id = put(Products, parent, QString::fromUtf8(code), QString::fromUtf8(name));
        cn->Execute(QStringLiteral("update t_ICItem set FQuickNum = ?, FQuickNum_Wb = ?, Fpp = ?, FShopNumber = ?, "
                                   "FExchange = ?, FUnit = '件', FMainUnit = '箱', FModel = ? where FItemID = ?"),
                    {QString::fromUtf8(pinyin), QString::fromUtf8(wubi), QString::fromUtf8(brand),
                     QString::fromUtf8(shopNumber), exchange, QStringLiteral("M-") + QString::fromUtf8(code), id});
        // An empty barcode writes no row at all, so these products have no barcode record rather
        // than a blank one.
        if (*barcode)
            cn->Execute(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode, FEntryID) values (?, ?, 1)"),
                        {id, QString::fromUtf8(barcode)});
        return id;
    }

    struct Line {
        int item;
        double qty, price;
    };
    // Writes a bill head and its lines and returns the bill's id. A store of 0 is stored as null,
    // while a partner of 0 is stored as 0. Lines are numbered from 1 in the order given, and the
    // amount is quantity times price.
    int bill(int kind, const QDate &date, int inStore, int outStore, int partner, std::initializer_list<Line> lines)
    {
        const int id = ++m_bill;
        cn->Execute(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, "
                                   "FOutStockID, FOrgaID) values (?, ?, ?, ?, ?, ?, ?)"),
                    {id, kind, date, QStringLiteral("B%1").arg(id), inStore ? QVariant(inStore) : QVariant(),
                     outStore ? QVariant(outStore) : QVariant(), partner});
        int entry = 0;
        for (const Line &l : lines)
            cn->Execute(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, "
                                       "FPrice, FAmount) values (?, ?, ?, ?, ?, ?, ?)"),
                        {id, ++entry, l.item, QStringLiteral("r%1").arg(entry), l.qty, l.price, l.qty * l.price});
        return id;
    }

    // Switching off removes everything under the application name, not only the KMR key.
    void kmr(bool on)
    {
        if (on)
            zq::settings::SaveSetting(QStringLiteral("Quorvel"), QStringLiteral("LoginAcctAttrib"),
                                      QStringLiteral("KMR"), QStringLiteral("KMR"));
        else
            zq::settings::DeleteSetting(QStringLiteral("Quorvel"));
    }

    int red = 0, blue = 0, tee = 0, teeA = 0, gone = 0;
    int billIn = 0, transfer = 0;

private:
    // Raised before use, so the first bill gets id 501 and number B501.
    int m_bill = 500;
};

}  // namespace pickertest
