/*
 * Builds the database, settings and files that the point-of-sale tests run against, and offers
 * helpers that drive the sale and payment windows. One account set and one connection are made per
 * suite and held in static members, while SetUp empties the working tables and adds the two
 * products again before each test. Tests then add what they need, such as a till row, a receipt
 * template or a lent bill, and read back the display and receipt files. Users and the store come
 * from the suite setup and are not reset between tests, so a test that changes them affects the
 * ones after it.
 */
#include "pos_fixture.h"

#include "billdata/components.h"
#include "billgrid/components.h"
#include "billgrid/lsbill.h"
#include "keyboard.h"
#include "modal.h"
#include "outside/registry.h"
#include "pageset/formatgrid.h"
#include "pos/PrintList.h"
#include "pos/components.h"
#include "pos/frmMain.h"
#include "pos/frmSettle.h"
#include "pos/module.h"
#include "print/portwriter.h"
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace postest {

void PosTest::SetUpTestSuite()
{
    zqtest::registerOnce({zq::registerCoreTypes, zq::outside::registerComponents, zq::pageset::registerFormatGrid,
                          zq::billdata::registerBillDataComponents, zq::billgrid::registerBillGridComponents,
                          zq::pos::registerPosComponents});
    zq::ui::MsgBoxHook::install();
    cs = zqtest::freshAccountSet();
    cn = std::make_unique<zq::db::Connection>(cs);
    zqtest::StoreBuilder b(*cn);
    const QString oddment = QStringLiteral("FMaxOddMent");
    b.user(Manager, QStringLiteral("管理员"), true, {{oddment, QVariant()}});
    b.user(Cashier, QStringLiteral("收银员"), false, {{oddment, 5}});
    store = addStore("01", "一店", "YD");
    // SetUp puts t_systemprofile back from this copy, so it has to be taken before a test changes
    // a profile. A temp table belongs to its database session, which means SetUp must keep using
    // this same connection.
    cn->Execute(QStringLiteral("create temp table keep_settings as select * from t_systemprofile"));

    const QString dir = zqtest::tempDir() + QStringLiteral("/pos");
    QDir().mkpath(dir);
    displayFile = dir + QStringLiteral("/display.txt");
    printFile = dir + QStringLiteral("/receipt.txt");
}

// The connection is static and would otherwise stay open after the suite; closing it also drops
// keep_settings.
void PosTest::TearDownTestSuite() { cn.reset(); }

void PosTest::SetUp()
{
    // The order matters at the end: t_systemprofile is emptied before the saved rows go back in,
    // or they would meet the old ones. With PosParaSet and TDPosBill empty, a test starts without
    // a till row and without a template.
    for (const char *sql :
         {"delete from t_ICItem", "delete from t_Item where FItemClassID = 4", "delete from t_Color",
          "delete from t_Grant", "delete from t_ICItem_BarCode", "delete from ICStockBill", "delete from Vip", "delete from VipJf_History",
          "delete from PosParaSet", "delete from TDPosBill", "delete from t_CxStyle_2", "delete from t_CxStyle_4",
          "delete from ICBillNo", "delete from t_systemprofile", "insert into t_systemprofile select * from keep_settings"})
        cn->Execute(QLatin1String(sql));
    // The old products were just deleted, so both ids are set anew for each test and must not be
    // carried over.
    itemA = addProduct(QStringLiteral("A1"), "10");
    itemB = addProduct(QStringLiteral("B2"), "25.5");
    using zq::settings::SaveSetting;
    SaveSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("Pos.Ikpo"), QStringLiteral(".DefaultStockName"),
                QStringLiteral("一店"));
    SaveSetting(QStringLiteral("ZqIkpRy"), QStringLiteral("Pos"), QStringLiteral(".Machine"), QStringLiteral("001"));
    SaveSetting(QStringLiteral("ZqIKPNu"), QStringLiteral("DEfaultValue"), QStringLiteral("Pos.NoPrint"),
                QStringLiteral("0"));
    SaveSetting(QString::fromLatin1(zq::print::PortSettingsApp), QString::fromLatin1(zq::print::PortSettingsSection),
                QStringLiteral("COM1"), displayFile);
    SaveSetting(QLatin1String(zq::pos::PrintPortApp), QLatin1String(zq::pos::PrintPortSection),
                QLatin1String(zq::pos::PrintPortKey), printFile);
    // With the files gone, readFile returns nothing until a test's own output is written.
    clearFile(displayFile);
    clearFile(printFile);
    zq::pos::setComponentDir(zqtest::tempDir() + QStringLiteral("/nodrawer"));
    login(Manager);
    // Cleared last, so that a box raised during setup is not taken for one from the test.
    zq::ui::MsgBoxHook::clear();
}

void PosTest::TearDown() { zq::ui::MsgBoxHook::clear(); }

// Any id other than Manager gets the cashier's name.
void PosTest::login(int user)
{
    zq::pos::SetUserID(user);
    zq::pos::SetUserName(user == Manager ? QStringLiteral("管理员") : QStringLiteral("收银员"));
    zq::pos::SetConnString(cs);
    zq::pos::module().className = QStringLiteral("早班");
}

// A1 becomes 衬衫A1 with barcode 690A1, in red and size 0. Bill rows added by hand use that same
// colour and size.
int PosTest::addProduct(const QString &productNo, const char *retail)
{
    zqtest::Product p;
    p.productNo = p.number = productNo;
    p.name = QStringLiteral("衬衫") + productNo;
    p.retail = QLatin1String(retail);
    p.pjCost = 4;
    const int id = zqtest::StoreBuilder(*cn).product(p);
    cn->Execute(QStringLiteral("insert into t_Color (FItemID, FColor) values (?, '红')"), {id});
    // The label barcode the cashier scans: "690" + style number, in red.
    cn->Execute(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode, FColor, FSizeID) values (?, ?, '红', 0)"),
                {id, QStringLiteral("690") + productNo});
    return id;
}

void PosTest::setTill(int printStyle, bool muliPrint, bool moneyBox)
{
    cn->Execute(QStringLiteral("insert into PosParaSet (FStockID, FMachine, FPrintStyle, FMuliPrint, FMoneyBox, "
                               "FAutoNewRow, FPriceType) values (?, '001', ?, ?, ?, 1, 0)"),
                {store, printStyle, muliPrint ? 1 : 0, moneyBox ? 1 : 0});
}

// Deletes the templates of all stores first, so a test that wants a second one must insert it
// after this call. The name length is fixed at 8, which the receipt tests count on.
void PosTest::setTemplate(const QString &text, int hdrRows, int tableHdrRows, int bdyRows, bool dotMatrix,
                          bool wideRows)
{
    cn->Execute(QStringLiteral("delete from TDPosBill"));
    cn->Execute(QStringLiteral("insert into TDPosBill (FStockID, FTranType, FConText, FHdrRows, FTableHdrRows, FBdyRows, "
                               "FItemNameLen, FBarCodeLen, FAmountLen, FSizeLen, FZsPrinter, FJdRowHeight) "
                               "values (?, 99, ?, ?, ?, ?, 8, 4, 7, 3, ?, ?)"),
                {store, text, hdrRows, tableHdrRows, bdyRows, dotMatrix ? 1 : 0, wideRows ? 1 : 0});
}

// Row key 'L' ties the entry to its colour and size row. Of the 3 pieces lent, 1 sold and 1
// returned leave 1 open.
void PosTest::lendThreeA1(int vipId)
{
    exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FOutStockID, FVipID, FQkAmount, "
                        "FDeleted) values (901, 27, current_date, 'JC1', ?, ?, 0, 0)"),
         {store, vipId});
    exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, "
                        "FRetailPrice, FSaleQty, FRtnQty) values (901, 0, ?, 'L', 3, 10, 30, 10, 1, 1)"),
         {itemA});
    exec(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                        "values (901, ?, 'L', '红', 0, 3)"),
         {itemA});
}

// Needs a line with an empty FItemID; the search starts at row 1, below the heading.
void PosTest::scan(zq::pos::frmMain *screen, const QString &code)
{
    zq::ui::FlexGrid *g = screen->lsBill()->flex();
    int row = 1;
    while (row < g->Rows() && !g->TextMatrix(row, g->ColIndex(QStringLiteral("FItemID"))).isEmpty()) ++row;
    g->Select(row, g->ColIndex(QStringLiteral("FProductNo")));
    zqtest::typeIntoGrid(g, code);
    // Typing may have opened a cell editor, and Return must then go to that editor to end the
    // entry.
    QWidget *to = g->isEditing() ? g->editorWidget() : g;
    zqtest::sendKey(to, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
}

// Call this before the step that opens the window, since a modal window holds up its caller. The
// lambda keeps only the pointer, so the text must still exist when the window opens, as a literal
// does.
void PosTest::payWith(const char *cash)
{
    zqtest::whenModal<zq::pos::frmSettle>([cash](zq::pos::frmSettle *w) {
        w->findChild<QLineEdit *>(QStringLiteral("txtAmount"))->setText(QLatin1String(cash));
        w->ConfirmPayment();
    });
}

int PosTest::addStore(const char *number, const char *name, const char *begChar)
{
    return zqtest::StoreBuilder(*cn).store(QString::fromUtf8(number), QString::fromUtf8(name), QString::fromUtf8(begChar));
}

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same to
// a test.
QByteArray PosTest::readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void PosTest::clearFile(const QString &path) { QFile::remove(path); }

}  // namespace postest
