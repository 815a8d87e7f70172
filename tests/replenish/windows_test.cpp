// The request window, its line grid and colour by size dialog, the list and
// its criteria, driven as the main program opens them.

#include "replenish_fixture.h"

#include "billgrid/frmItemDetail_SelColor.h"
#include "com/registry.h"
#include "keyboard.h"
#include "modal.h"
#include "pdftext.h"
#include "outside/conditionbuilder.h"
#include "products/frmSearchItem.h"
#include "replenish/POrderBill.h"
#include "replenish/PurOrderBill.h"
#include "replenish/frmOrderBillList.h"
#include "replenish/frmOrderBillList_1.h"
#include "replenish/frmPurOrderBill.h"
#include "replenish/module.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace replenishtest {
namespace {

using zq::replenish::PurOrderBill;
using zq::ui::FlexGrid;
using zq::ui::MsgBoxHook;

// Returns the text of each box recorded since the last MsgBoxHook::clear(), oldest first. Tests
// mostly compare the whole list, so an extra, unexpected box fails them as surely as a missing
// one.
QStringList prompts()
{
    QStringList out;
    for (const auto &m : MsgBoxHook::messages()) out << m.prompt;
    return out;
}

// The request grid in a shown window named as the request window, started
// on the work connection with work key "k".
struct GridHost {
    // Declared before grid because grid's initialiser takes its address and members are built in
    // declaration order. As a child of window the grid is deleted by window's destructor, so
    // nothing deletes it here.
    QWidget window;
    PurOrderBill *grid = new PurOrderBill(&window);

    GridHost(const QString &connString, zq::db::Connection *cn)
    {
        // TearDown looks for this same object name, but a GridHost is a local of the test body and
        // is gone, even after a failed ASSERT, before TearDown runs.
        window.setObjectName(QStringLiteral("frmPurOrderBill"));
        (new QVBoxLayout(&window))->addWidget(grid);
        window.resize(900, 400);
        window.show();
        // The connection is passed as a raw pointer and stays the caller's. Tests declare it
        // before the host, so it is destroyed after the grid that was started on it.
        grid->init(connString, QStringLiteral("k"), cn);
    }
};

// Drives the windows in process. A request window opened through the component has no owner in the
// test, so TearDown finds and deletes whatever windows of the two known names are left, also when
// an ASSERT has ended the test early.
class Windows : public ReplenishTest {
protected:
    void TearDown() override
    {
        // A bill opened from the list is the list's child: deleting the list
        // deletes it too, so hold guarded pointers.
        QList<QPointer<QWidget>> windows;
        // The matches are collected first and deleted in a second loop. Deleting one may destroy
        // another further down the list, which its QPointer then shows as null.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmPurOrderBill") || w->objectName() == QLatin1String("frmOrderBillList"))
                windows << w;
        for (const QPointer<QWidget> &w : windows)
            if (w) {
                // With delete-on-close still set, a close during the destruction could ask for a
                // second, deferred deletion of a window that is being deleted right here.
                w->setAttribute(Qt::WA_DeleteOnClose, false);
                delete w.data();
            }
        // The base class tears down last, so no window with its own work connection outlives what
        // the fixture set up.
        ReplenishTest::TearDown();
    }
    // A new request of store A through the component, as the main program
    // opens one.
    zq::replenish::frmPurOrderBill *openNewRequest()
    {
        // The component is created by its registered name and its method called by name, with the
        // head office connection string, the store's id and the store's name as arguments. This
        // covers the registration and the argument order as well as the window.
        auto component = zq::com::createObject(QStringLiteral("Zq_Order_Ikpnu.POrderBill"));
        zq::com::call(component.get(), QStringLiteral("NewOrderbill"), {ho, storeA, QStringLiteral("A店")});
        // Released before the window is looked up, so the test works on a window that has outlived
        // its component. Had the window gone with it, openWindow() would return null and the
        // callers' ASSERT_NE would stop the test.
        component.reset();
        return openWindow();
    }
    // Returns the first visible request window found, or null. The order of topLevelWidgets() is
    // not defined, so a test that relies on this should have just one such window open.
    static zq::replenish::frmPurOrderBill *openWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<zq::replenish::frmPurOrderBill *>(w); f && f->isVisible()) return f;
        return nullptr;
    }
    // Types a cell's text as the grid's editor would leave it.
    static void enter(PurOrderBill &g, int row, const char *key, const QString &text)
    {
        // The order matters: the cell is made current, its raw text is stored, and then
        // AfterCellEdit works out the rest of the line and may rewrite the cell itself, as when
        // barcode 69U200 becomes U200. The editor is bypassed, so checks made while an edit is
        // being finished do not run on this path.
        g.Bill()->Select(row, g.col(key));
        g.Bill()->setTextMatrix(row, g.col(key), text);
        g.AfterCellEdit(row, g.col(key));
    }
};

// The request window opened through the component as the main program
// does: a sized line through the colour by size dialog (the head office's
// stock of every store below, 0.5 + 0.5 adding to 1 exactly), a plain line
// typed, saved under the store's first number; printed to PDF.
TEST_F(Windows, ANewRequestIsEnteredSavedAndPrinted)
{
    auto *window = openNewRequest();
    ASSERT_NE(window, nullptr);
    PurOrderBill &g = *window->orderBill();
    enter(g, 1, "FProductNo", QStringLiteral("S100"));
    // FAskSize tells what the quantity cell has to ask for. The tests here pin three values: "1"
    // for this product with sizes, "2" for one with colours but no sizes, and empty for a plain
    // product.
    EXPECT_EQ(g.Bill()->TextMatrix(1, g.col("FAskSize")), QStringLiteral("1"));
    EXPECT_EQ(g.Bill()->TextMatrix(1, g.col("FPrice")), QStringLiteral("100.00"));

    QString stock;
    // The handler has to be set up before the dialog opens, because InputColorSizeQty() below does
    // not return while the modal dialog is up. It fills stock by reference, which is read after
    // that call has returned.
    zqtest::whenModal<zq::billgrid::frmItemDetail_SelColor>([&](zq::billgrid::frmItemDetail_SelColor *d) {
        FlexGrid *m = d->matrix();
        // Row 0 is the heading, so the search starts at 1. Column 0 carries the colour name.
        int red = 1;
        while (red < m->Rows() && m->TextMatrix(red, 0) != QStringLiteral("红")) ++red;
        // A size's column is keyed F_ plus the size id, so it is looked up by id and does not
        // depend on the order of the columns.
        const int c31 = m->ColIndex(QStringLiteral("F_%1").arg(size31));
        const int c32 = m->ColIndex(QStringLiteral("F_%1").arg(size32));
        m->setTextMatrix(red, c31, QStringLiteral("0.5"));
        m->setTextMatrix(red, c32, QStringLiteral("0.5"));
        FlexGrid *s = d->stockGrid();
        // Joins colour=quantity for each row of the stock grid. The expected 红=7 therefore also
        // demands that no other colour row stands there, since a second one would lengthen the
        // string.
        for (int r = 1; r < s->Rows(); ++r)
            stock += s->TextMatrix(r, 0) + QLatin1Char('=') + s->TextMatrix(r, s->ColIndex(QStringLiteral("F_%1").arg(size31)));
        d->SaveDetail();
    });
    // InputColorSizeQty() takes no row, so the line it is meant for has to be the selected one.
    g.Bill()->Select(1, g.col("FQty"));
    g.InputColorSizeQty();
    EXPECT_EQ(stock, QStringLiteral("红=7"));
    EXPECT_EQ(g.Bill()->TextMatrix(1, g.col("FQty")), QStringLiteral("1"));
    EXPECT_EQ(g.Bill()->TextMatrix(1, g.col("FAmount")), QStringLiteral("100.00"));

    enter(g, 2, "FProductNo", QStringLiteral("69U200"));   // its barcode
    EXPECT_EQ(g.Bill()->TextMatrix(2, g.col("FProductNo")), QStringLiteral("U200"));
    // The rate is a percentage of the retail price: 50 of 100.00 gives price 50.00. Three pieces
    // then make 3 x 50.00 = 150.00, while the retail amount leaves the rate out: 3 x 100.00 =
    // 300.00.
    enter(g, 2, "FZkRate", QStringLiteral("50"));
    enter(g, 2, "FQty", QStringLiteral("3"));
    EXPECT_EQ(g.Bill()->TextMatrix(2, g.col("FPrice")), QStringLiteral("50.00"));
    EXPECT_EQ(g.Bill()->TextMatrix(2, g.col("FAmount")), QStringLiteral("150.00"));
    EXPECT_EQ(g.Bill()->TextMatrix(2, g.col("FRetailAmount")), QStringLiteral("300.00"));
    EXPECT_TRUE(window->changed());

    window->actBar_ToolClick(QStringLiteral("save"));
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("保存数据成功!")});
    // A number is the store's name, the two-digit year and a four-digit counter, so the first
    // request of 2026 would be A店260001. The year is taken from the clock to keep the test valid
    // in later years.
    const QString year = QDate::currentDate().toString(QStringLiteral("yy"));
    EXPECT_EQ(window->billNoBox()->text(), QStringLiteral("A店") + year + QStringLiteral("0001"));
    const int id = window->interId();
    // One piece of the sized line (0.5 + 0.5) and three of the plain one make 4.
    EXPECT_EQ(zq::Currency::fromVariant(scalar(QStringLiteral("select FSumQty from ICOrder where FInterID = ?"), {id})),
              zq::Currency(4));
    // The cast fixes one decimal, so 3 reads as 3.0. The plain line's colour has to be an empty
    // string and not null, because in SQL null joined with text gives null and the row would lose
    // its quantity too.
    EXPECT_EQ(column(QStringLiteral("select FColor || FQty::numeric(18,1) from ICOrderEntry_1 where FInterID = ? "
                                    "order by FEntryID, FSizeID"),
                     {id}),
              (QStringList{QStringLiteral("红0.5"), QStringLiteral("红0.5"), QStringLiteral("3.0")}));

    // Saving again keeps the number and the id.
    enter(g, 2, "FQty", QStringLiteral("4"));
    window->actBar_ToolClick(QStringLiteral("save"));
    // The second save has to update the stored request. An insert would show as a new id here or
    // as a count of 2 below.
    EXPECT_EQ(window->interId(), id);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICOrder")).toInt(), 1);

    const QString dir = QDir(zqtest::tempDir()).filePath(QStringLiteral("replenishprints"));
    QDir().mkpath(dir);
    // Sends the print to a PDF in this directory. The variable holds for the whole process, so it
    // is unset straight after the print and cannot redirect a later one.
    qputenv("ZQ_PRINT_PDF_DIR", dir.toUtf8());
    window->actBar_ToolClick(QStringLiteral("print"));
    qunsetenv("ZQ_PRINT_PDF_DIR");
    const QStringList pdfs = QDir(dir).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(pdfs.size(), 1);
    // The paper names the request and carries its totals.
    const QString printed = zqtest::pdfText(QDir(dir).filePath(pdfs.first()));
    // The total 300.00 comes from the amounts after the second save: 100.00 for the sized line and
    // 4 x 50.00 for the plain one. The retail amounts would give 500.00, so the two totals cannot
    // be mistaken for each other.
    for (const QString &part : {QStringLiteral("订单号码：A店") + year + QStringLiteral("0001"),
                                QStringLiteral("补货日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
                                QStringLiteral("专卖店：A店"), QStringLiteral("合计"), QStringLiteral("300.00")})
        EXPECT_TRUE(printed.contains(part)) << part.toStdString() << " in " << printed.toStdString();

    // Drops the boxes of the two saves, so the empty list below proves that closing a request
    // without unsaved changes asks nothing.
    MsgBoxHook::clear();
    window->close();
    EXPECT_EQ(prompts(), QStringList{});
}

// A product without sizes in two colours: Enter on 数量 opens the colour
// dialog, its pieces are stored and sent in those colours and printed under
// them, the request opened again asks the same way; a line whose pieces
// are in no colour is refused at the save naming it, nothing stored.
TEST_F(Windows, ARequestOfATwoColourProductKeepsItsColours)
{
    // The id is drawn from the head office's own generator, so the test product cannot take the id
    // of one the fixture has made.
    const int socks = zqtest::scalar(ho, QStringLiteral("select zq_NewItemID()")).toInt();
    exec(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) "
                        "values (?, 4, 'PT400', '袜子', 0, 1)"),
         {socks});
    // Size id 0 makes this a product without sizes, whose pieces later stand in column F_0. The
    // style number T400 differs from the item number PT400, and it is T400 that is typed into the
    // grid.
    exec(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FProductNo, FUnit, FRetailPrice_1, FSizeID, FDel) "
                        "values (?, 'PT400', '袜子', 'T400', '双', 20, 0, 0)"),
         {socks});
    exec(QStringLiteral("insert into t_Color (FItemID, FColor, FNumber) values (?, '黑', '01'), (?, '白', '02')"),
         {socks, socks});
    // A destructor does the removal so that it also happens when an ASSERT returns early. The
    // tables are emptied in the reverse order of the inserts. Windows and connections declared
    // further down are destroyed before it runs. A local class cannot reach non-static members of
    // the test, so ho has to stay usable without an object.
    struct Cleanup {
        int id;
        ~Cleanup()
        {
            for (const char *table : {"t_Color", "t_ICItem", "t_Item"})
                zqtest::exec(ho, QStringLiteral("delete from %1 where FItemID = ?").arg(QLatin1String(table)), {id});
        }
    } cleanup{socks};

    auto *window = openNewRequest();
    ASSERT_NE(window, nullptr);
    PurOrderBill &g = *window->orderBill();
    enter(g, 1, "FProductNo", QStringLiteral("T400"));
    EXPECT_EQ(g.Bill()->TextMatrix(1, g.col("FAskSize")), QStringLiteral("2"));
    QStringList offered;
    zqtest::whenModal<zq::billgrid::frmItemDetail_SelColor>([&](zq::billgrid::frmItemDetail_SelColor *d) {
        FlexGrid *m = d->matrix();
        const int pieces = m->ColIndex(QStringLiteral("F_0"));
        // Blank rows and the 合计 row are no colours and are skipped. Black gets 3 and white 2,
        // which is where the 5 in the quantity cell comes from.
        for (int r = 1; r < m->Rows(); ++r) {
            const QString colour = m->TextMatrix(r, 0);
            if (colour.isEmpty() || colour == QStringLiteral("合计")) continue;
            offered << colour;
            m->setTextMatrix(r, pieces, colour == QStringLiteral("黑") ? QStringLiteral("3") : QStringLiteral("2"));
        }
        d->SaveDetail();
    });
    g.Bill()->Select(1, g.col("FQty"));
    // The dialog has to open from the cursor's move out of the quantity cell, the way the clerk
    // reaches it. Calling InputColorSizeQty() directly would not test that.
    g.MoveNextCell();
    // Sorted because the order in which the dialog offers the colours is not under test. By code
    // point 白 comes before 黑.
    offered.sort();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("白"), QStringLiteral("黑")}));
    EXPECT_EQ(g.Bill()->TextMatrix(1, g.col("FQty")), QStringLiteral("5"));
    window->actBar_ToolClick(QStringLiteral("save"));
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("保存数据成功!")});
    const int id = window->interId();
    // At the head office, where the request is sent, in its colours.
    const QString cells = QStringLiteral("select FColor || trim_scale(FQty) from ICOrderEntry_1 where FInterID = ? order by FColor");
    // trim_scale drops trailing zeros, so the text does not depend on the scale of the quantity
    // column.
    EXPECT_EQ(column(cells, {id}), (QStringList{QStringLiteral("白2"), QStringLiteral("黑3")}));

    const QString dir = QDir(zqtest::tempDir()).filePath(QStringLiteral("replenishcolours"));
    // PDFs left from an earlier run would break the count of exactly one below, so the directory
    // starts empty.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    qputenv("ZQ_PRINT_PDF_DIR", dir.toUtf8());
    window->actBar_ToolClick(QStringLiteral("print"));
    qunsetenv("ZQ_PRINT_PDF_DIR");
    const QStringList pdfs = QDir(dir).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(pdfs.size(), 1);
    const QString printed = zqtest::pdfText(QDir(dir).filePath(pdfs.first()));
    for (const QString &part : {QStringLiteral("黑"), QStringLiteral("白")})
        EXPECT_TRUE(printed.contains(part)) << part.toStdString() << " in " << printed.toStdString();
    MsgBoxHook::clear();
    window->close();

    // A fresh window loads the request by its id, so what it shows has come from the database and
    // not from the window that was just closed.
    zq::replenish::frmPurOrderBill again;
    again.init(id);
    again.show();
    // Lets work queued by show() run before the grid is read.
    QCoreApplication::processEvents();
    PurOrderBill &h = *again.orderBill();
    EXPECT_EQ(h.Bill()->TextMatrix(1, h.col("FAskSize")), QStringLiteral("2"));
    QStringList shown;
    // This time the dialog is read and then closed without saving. The rows it shows must be the
    // stored ones, black 3 and white 2, already filled in.
    zqtest::whenModal<zq::billgrid::frmItemDetail_SelColor>([&](zq::billgrid::frmItemDetail_SelColor *d) {
        FlexGrid *m = d->matrix();
        for (int r = 1; r < m->Rows(); ++r)
            if (!m->TextMatrix(r, m->ColIndex(QStringLiteral("F_0"))).isEmpty() && m->TextMatrix(r, 0) != QStringLiteral("合计"))
                shown << m->TextMatrix(r, 0) + m->TextMatrix(r, m->ColIndex(QStringLiteral("F_0")));
        d->close();
    });
    h.Bill()->Select(1, h.col("FQty"));
    h.MoveNextCell();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("白2"), QStringLiteral("黑3")}));

    // Pieces handed in no colour (a line without work rows) are refused.
    auto cn = zq::replenish::openWorkConnection();
    // The work row carries an empty colour and size 0 for a product that has two colours. The grid
    // would have asked for colours, so the test goes to the save directly to reach its own check.
    workRow(*cn, QStringLiteral("wsocks"), socks, QStringLiteral("L1"), QString(), 0, "4");
    try {
        save(*cn, QDate::currentDate(), {{socks, "L1", "4"}}, QStringLiteral("wsocks"));
        // Reached when the save has not thrown. Without this line an accepted request would pass
        // the test unnoticed.
        ADD_FAILURE() << "pieces of a two-colour product stored in no colour";
    } catch (const zq::Error &e) {
        EXPECT_EQ(e.description(), QStringLiteral("第1行的数量没有选择颜色：货号“T400”有多种颜色，请在数量上按回车，按颜色输入数量！"));
    }
    // The one request left is the one saved through the window above. The refused save must leave
    // no header row behind.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICOrder")).toInt(), 1);
}

// The head office ships from the paper: a stored request prints each line
// by colour, every size's quantity under its size name (red 2 of 31 and 3
// of 32, blue 1 of 32), the line's subtotal, the plain line and the total.
TEST_F(Windows, APrintedRequestShowsItsColoursAndSizes)
{
    auto cn = zq::replenish::openWorkConnection();
    const QString key = QStringLiteral("wprint");
    // Work rows belong to a request by the work key and to a line by the line key, here L1. The
    // save below has to be given the same two keys or it would not find them.
    workRow(*cn, key, sized, QStringLiteral("L1"), QStringLiteral("红"), size31, "2");
    workRow(*cn, key, sized, QStringLiteral("L1"), QStringLiteral("红"), size32, "3");
    workRow(*cn, key, sized, QStringLiteral("L1"), QStringLiteral("蓝"), size32, "1");
    // The quantity 6 is the sum of L1's work rows, 2 + 3 + 1. L2 is a plain product and has none.
    // Together with its 4 pieces the printed total is 10.
    const int id = save(*cn, QDate::currentDate(), {{sized, "L1", "6"}, {plain, "L2", "4"}}, key);
    zq::replenish::frmPurOrderBill window;
    window.init(id);
    window.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(window.interId(), id);

    const QString dir = QDir(zqtest::tempDir()).filePath(QStringLiteral("replenishsizes"));
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    qputenv("ZQ_PRINT_PDF_DIR", dir.toUtf8());
    window.actBar_ToolClick(QStringLiteral("print"));
    qunsetenv("ZQ_PRINT_PDF_DIR");
    EXPECT_EQ(prompts(), QStringList{});
    const QStringList pdfs = QDir(dir).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(pdfs.size(), 1);
    const QList<zqtest::PdfWord> words = zqtest::pdfWords(QDir(dir).filePath(pdfs.first()));
    // Finds the nth word with exactly this text, counting from 0. nth drops on a text match alone:
    // with nth = 1 the first match lowers it to 0 and the second is returned. The pointers lead
    // into words, which must stay unchanged while they are used.
    auto find = [&](const QString &text, int nth = 0) -> const zqtest::PdfWord * {
        for (const zqtest::PdfWord &w : words)
            if (w.text == text && nth-- == 0) return &w;
        return nullptr;
    };
    QStringList all;
    for (const zqtest::PdfWord &w : words) all << w.text;
    // Adds the whole text of the page to any failure below, since a missing word says little
    // without what was printed instead.
    SCOPED_TRACE(all.join(QLatin1Char(' ')).toStdString());
    const zqtest::PdfWord *s31 = find(QStringLiteral("31")), *s32 = find(QStringLiteral("32"));
    const zqtest::PdfWord *red = find(QStringLiteral("红")), *blue = find(QStringLiteral("蓝"));
    // All four are dereferenced by the lambda below, so a missing one has to end the test here.
    ASSERT_TRUE(s31 && s32 && red && blue);
    // The quantity printed in a colour's row under a size name.
    auto under = [&](const zqtest::PdfWord *color, const zqtest::PdfWord *size) {
        for (const zqtest::PdfWord &w : words)
            if (std::abs(w.box.center().y() - color->box.center().y()) < 2 && w.box.left() < size->box.right()
                && w.box.right() > size->box.left() && w.box.top() > size->box.bottom())
                return w.text;
        return QString();
    };
    EXPECT_EQ(under(red, s31), QStringLiteral("2"));
    EXPECT_EQ(under(red, s32), QStringLiteral("3"));
    // Blue has no pieces in size 31, and the paper leaves that place blank instead of printing a
    // 0.
    EXPECT_EQ(under(blue, s31), QString());
    EXPECT_EQ(under(blue, s32), QStringLiteral("1"));
    // Each colour's quantity, the line's subtotal, the plain line and the total.
    for (const char *text : {"5", "S100(小计)", "6", "U200", "4", "合计", "10"})
        EXPECT_NE(find(QString::fromUtf8(text)), nullptr) << text;
}

// The line grid's refusals and edge cases, one table.
TEST_F(Windows, TheLineGridRefusesWhatItMust)
{
    auto cn = zq::replenish::openWorkConnection();
    GridHost host(ho, cn.get());
    PurOrderBill *g = host.grid;
    FlexGrid *f = g->Bill();
    EXPECT_EQ(f->Rows(), PurOrderBill::kGridRows);

    QString why;
    // A result other than 0 means the call threw, and why then holds the message. A grid without a
    // filled line must be refused and not come back as an empty recordset.
    EXPECT_NE(zqtest::errorNumberOf([&] { g->BillData(); }, &why), 0);
    EXPECT_EQ(why, QStringLiteral("没有需要保存的数据！"));

    // An @ followed by the item id picks the product by its inner id, and the cell then shows the
    // style number in its place.
    enter(*g, 1, "FProductNo", QStringLiteral("@%1").arg(plain));
    EXPECT_EQ(f->TextMatrix(1, g->col("FProductNo")), QStringLiteral("U200"));
    EXPECT_EQ(f->TextMatrix(1, g->col("FRetailAmount")), QString());
    // The line gets its key as soon as a product is set, before there is any quantity.
    EXPECT_FALSE(f->TextMatrix(1, g->col("FItemIDKey")).isEmpty());
    EXPECT_NE(zqtest::errorNumberOf([&] { g->BillData(); }, &why), 0);
    EXPECT_EQ(why, QStringLiteral("请输入数量!"));
    // The refusal also puts the cursor on the missing quantity, so the clerk can type it at once.
    EXPECT_EQ(f->Col(), g->col("FQty"));

    // A quantity that is no number is refused naming the box; nothing changes.
    MsgBoxHook::clear();
    // Goes through the real editor and not through enter(), which stores the text in the cell
    // itself and so could not show that a refused entry leaves the cell as it was.
    f->Select(1, g->col("FQty"));
    f->EditCell();
    f->setEditText(QStringLiteral("12a"));
    f->FinishEditing();
    EXPECT_EQ(f->TextMatrix(1, g->col("FQty")), QString());
    ASSERT_EQ(MsgBoxHook::messages().size(), 1);
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("“数量”非法的数字格式！"));

    // 2.5 x 1234.5 = 3086.25. A price typed directly is shown with a thousands separator, unlike
    // one worked out from the rate, which LineEntryTable expects as 1234.50.
    enter(*g, 1, "FQty", QStringLiteral("2.5"));
    enter(*g, 1, "FPrice", QStringLiteral("1234.5"));
    EXPECT_EQ(f->TextMatrix(1, g->col("FPrice")), QStringLiteral("1,234.50"));
    EXPECT_EQ(f->TextMatrix(1, g->col("FAmount")), QStringLiteral("3,086.25"));
    EXPECT_EQ(g->SumAmount(), *zq::Currency::parse(QStringLiteral("3086.25")));

    // The cursor never passes an empty line: it stays on an inserted one,
    // which stands before the line until it is filled or deleted.
    const int productNo = g->col("FProductNo");
    f->Select(3, productNo);
    EXPECT_EQ(f->Row(), 1);
    // The new empty line takes row 1 and pushes U200 down to row 2, which makes the grid one row
    // longer.
    g->InsertTableRow();
    EXPECT_EQ(f->Row(), 1);
    EXPECT_EQ(f->TextMatrix(1, productNo), QString());
    EXPECT_EQ(f->TextMatrix(2, productNo), QStringLiteral("U200"));
    EXPECT_EQ(f->Rows(), PurOrderBill::kGridRows + 1);
    f->Select(1, productNo);
    // Deleting the inserted line moves U200 back up, but the row count stays at kGridRows + 1: a
    // deletion does not shorten the grid.
    g->DeleteTableRow();
    EXPECT_EQ(f->TextMatrix(1, productNo), QStringLiteral("U200"));
    EXPECT_EQ(f->Rows(), PurOrderBill::kGridRows + 1);

    // One record for one filled line: the empty rows below it are left out.
    auto rs = g->BillData();
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(zq::Currency::fromVariant(rs->value("FQty")), *zq::Currency::parse(QStringLiteral("2.5")));

    // A locked grid must say why it refuses and leave the line in place, not ignore the request
    // silently.
    g->setDisableEdit(true);
    MsgBoxHook::clear();
    g->DeleteTableRow();
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("当前单据不允许修改,可能已经审核!")});
    EXPECT_EQ(f->TextMatrix(1, g->col("FProductNo")), QStringLiteral("U200"));
}

// A link to the head office lost while a request is edited loses its
// colour and size rows: the save says so and keeps the lines; the next save
// goes through on a new link.
TEST_F(Windows, ALostLinkIsToldAndTheLinesStay)
{
    zq::replenish::frmPurOrderBill window;
    window.show();
    PurOrderBill &g = *window.orderBill();
    enter(g, 1, "FProductNo", QStringLiteral("U200"));
    enter(g, 1, "FQty", QStringLiteral("2"));
    // Asked over the window's own connection, so the process id is that of the server session
    // behind this window. The next statement ends that session from another connection, which is
    // how the lost link is brought about.
    const int pid = zqtest::scalar(window.workConnection(), QStringLiteral("select pg_backend_pid()")).toInt();
    exec(QStringLiteral("select pg_terminate_backend(?)"), {pid});
    // The first save finds the link dead. It must return false, show one box, keep the line and
    // leave the window marked as changed.
    EXPECT_FALSE(window.SaveOrder(false));
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_TRUE(prompts().first().contains(QStringLiteral("与总部的连接已中断")));
    EXPECT_EQ(g.Bill()->TextMatrix(1, g.col("FQty")), QStringLiteral("2"));
    EXPECT_TRUE(window.changed());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICOrder")).toInt(), 0);
    // The same call again, with nothing retyped, now has to succeed, so the window must have got a
    // working link in the meantime.
    EXPECT_TRUE(window.SaveOrder(false));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICOrderEntry_1")).toInt(), 1);
    window.close();
}

// Sizes entered through the dialog on the first red row, as the clerk types them.
void enterSizes(PurOrderBill &g, int row, int size31, int size32, const char *q31, const char *q32)
{
    // Capturing by reference is sound because the handler runs inside InputColorSizeQty(), before
    // this function returns and its parameters go.
    zqtest::whenModal<zq::billgrid::frmItemDetail_SelColor>([&](zq::billgrid::frmItemDetail_SelColor *d) {
        FlexGrid *m = d->matrix();
        int red = 1;
        while (red < m->Rows() && m->TextMatrix(red, 0) != QStringLiteral("红")) ++red;
        m->setTextMatrix(red, m->ColIndex(QStringLiteral("F_%1").arg(size31)), QString::fromLatin1(q31));
        m->setTextMatrix(red, m->ColIndex(QStringLiteral("F_%1").arg(size32)), QString::fromLatin1(q32));
        d->SaveDetail();
    });
    g.Bill()->Select(row, g.col("FQty"));
    g.InputColorSizeQty();
}

// The link lost with a sized line: its colour and size rows went with the
// link, but the window kept what was typed and writes it again on the new
// link, so the next save stores the line with its sizes, none typed again.
TEST_F(Windows, ALostLinkKeepsTheTypedSizes)
{
    zq::replenish::frmPurOrderBill window;
    window.show();
    PurOrderBill &g = *window.orderBill();
    enter(g, 1, "FProductNo", QStringLiteral("S100"));
    // One piece of 31 and three of 32 give the line quantity 4, which must still stand in the grid
    // after the failed save.
    enterSizes(g, 1, size31, size32, "1", "3");
    enter(g, 2, "FProductNo", QStringLiteral("U200"));
    enter(g, 2, "FQty", QStringLiteral("2"));
    const int pid = zqtest::scalar(window.workConnection(), QStringLiteral("select pg_backend_pid()")).toInt();
    exec(QStringLiteral("select pg_terminate_backend(?)"), {pid});
    EXPECT_FALSE(window.SaveOrder(false));
    EXPECT_TRUE(prompts().last().contains(QStringLiteral("与总部的连接已中断")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICOrder")).toInt(), 0);
    EXPECT_EQ(g.Bill()->TextMatrix(1, g.col("FQty")), QStringLiteral("4"));

    // On failure the recorded boxes are printed, since the reason for a refused save is in their
    // text.
    ASSERT_TRUE(window.SaveOrder(false)) << prompts().join(QLatin1Char('/')).toStdString();
    // Rows read as colour:size:quantity. Sorting by size id puts 31 first, so the expected list
    // relies on size31 being the smaller id. The plain line has an empty colour and size 0, hence
    // :0:2.0.
    EXPECT_EQ(column(QStringLiteral("select FColor || ':' || FSizeID || ':' || FQty::numeric(18,1) from ICOrderEntry_1 "
                                    "where FInterID = ? order by FEntryID, FSizeID"),
                     {window.interId()}),
              (QStringList{QStringLiteral("红:%1:1.0").arg(size31), QStringLiteral("红:%1:3.0").arg(size32),
                           QStringLiteral(":0:2.0")}));
}

// A quantity typed into the request's grid is whole pieces: half a piece is
// refused naming the line and the cell, which keeps what it had.
TEST_F(Windows, HalfAPieceTypedIsRefusedNamingTheLine)
{
    zq::replenish::frmPurOrderBill window;
    window.show();
    PurOrderBill &g = *window.orderBill();
    enter(g, 1, "FProductNo", QStringLiteral("U200"));
    enter(g, 1, "FQty", QStringLiteral("2"));
    MsgBoxHook::clear();
    g.Bill()->Select(1, g.col("FQty"));
    // Typed key by key because the whole-piece check belongs to the editor's path. enter() takes
    // fractions, as the 2.5 and 0.5 in the line grid tests show.
    zqtest::typeIntoGrid(g.Bill(), QStringLiteral("1.5"));
    // The Return goes to the editor while one is open and otherwise to the grid, the way the focus
    // would send it.
    zqtest::sendKey(g.Bill()->isEditing() ? g.Bill()->editorWidget() : g.Bill(), QEvent::KeyPress, Qt::Key_Return,
                    Qt::NoModifier, QStringLiteral("\r"));
    // value(0) gives an empty string when no box was shown, so the test fails on the comparison
    // instead of reading past the end of the list.
    EXPECT_EQ(prompts().value(0), QStringLiteral("第1行的数量“1.5”不是整数：数量以件计！"));
    EXPECT_FALSE(g.Bill()->isEditing());
    EXPECT_EQ(g.Bill()->TextMatrix(1, g.col("FQty")), QStringLiteral("2"));
}

// An empty line above the lines hides none of them from the totals or the
// save; a request stored and then shipped still prints and previews.
TEST_F(Windows, AnEmptyTopLineHidesNothingAndAShippedRequestPrints)
{
    // Made on the heap so that it can be deleted before the shipped request is opened. If an
    // ASSERT ends the test first, TearDown deletes it.
    auto *window = new zq::replenish::frmPurOrderBill;
    window->show();
    PurOrderBill &g = *window->orderBill();
    enter(g, 1, "FProductNo", QStringLiteral("U200"));
    enter(g, 1, "FQty", QStringLiteral("2"));
    enter(g, 2, "FProductNo", QStringLiteral("U200"));
    enter(g, 2, "FQty", QStringLiteral("1"));
    g.Bill()->Select(1, g.col("FProductNo"));
    g.InsertTableRow();
    ASSERT_EQ(g.Bill()->TextMatrix(1, g.col("FProductNo")), QString());
    // The totals must run past the empty row 1 and not stop at it: 2 + 1 = 3 pieces at 100.00 make
    // 300.
    g.TotalAmount();
    EXPECT_EQ(g.SumQty(), *zq::Currency::parse(QStringLiteral("3")));
    EXPECT_EQ(g.SumAmount(), zq::Currency(300));
    ASSERT_TRUE(window->SaveOrder(false)) << prompts().join(QLatin1Char('/')).toStdString();
    const int id = window->interId();
    // Two entries for three used rows: the empty top line is passed over by the save and not
    // stored.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICOrderEntry where FInterID = ?"), {id}).toInt(), 2);
    EXPECT_EQ(zq::Currency::fromVariant(scalar(QStringLiteral("select FSumQty from ICOrder where FInterID = ?"), {id})),
              *zq::Currency::parse(QStringLiteral("3")));
    window->close();
    delete window;

    // Marks the request as shipped straight in the database. The window has to notice it on
    // loading, disable saving and keep printing and preview enabled.
    exec(QStringLiteral("update ICOrder set FClosed = 1 where FInterID = ?"), {id});
    zq::replenish::frmPurOrderBill shipped;
    shipped.init(id);
    shipped.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(shipped.closedRequest());
    EXPECT_FALSE(shipped.tool(QStringLiteral("save"))->isEnabled());
    EXPECT_TRUE(shipped.tool(QStringLiteral("print"))->isEnabled());
    EXPECT_TRUE(shipped.tool(QStringLiteral("preview"))->isEnabled());
}

// Line entry, one case per row: what is typed into which cells of line 1,
// and what the line then shows.
struct EntryCase {
    const char *name;
    // A list of pairs and not a map, because the order of typing counts and a key may come twice,
    // as FProductNo does in the case without a retail price.
    QList<std::pair<const char *, QString>> typed;
    // Cells not listed here are not checked.
    QList<std::pair<const char *, QString>> shown;
    // True when the typed text finds no product and the search window has to open.
    bool searchOpens = false;
};

TEST_F(Windows, LineEntryTable)
{
    const QString p = QString::number(plain), n = QString::number(nullDel);
    // Some expected values: rate 1234.5 on a retail price of 100 gives 1234.50, and two pieces
    // 2,469.00; price 80 on 100 gives rate 80.00. A product without a retail price has nothing to
    // divide by, so its rate stays 100. A null FDel hides a product from the style number lookup
    // but not from the lookup by @ and id.
    const QList<EntryCase> cases = {
        {"style number", {{"FProductNo", QStringLiteral("U200")}},
         {{"FProductNo", QStringLiteral("U200")}, {"FRetailPrice", QStringLiteral("100.00")},
          {"FZkRate", QStringLiteral("100")}, {"FPrice", QStringLiteral("100.00")}, {"FAmount", QStringLiteral("0.00")},
          {"FRetailAmount", QString()}, {"FPurYear", QStringLiteral("2026.春")}, {"FAskSize", QString()}}},
        {"barcode", {{"FProductNo", QStringLiteral("69S100")}},
         {{"FProductNo", QStringLiteral("S100")}, {"FAskSize", QStringLiteral("1")}}},
        {"inner id", {{"FProductNo", QLatin1Char('@') + p}}, {{"FProductNo", QStringLiteral("U200")}}},
        {"inner id of a product whose FDel is null", {{"FProductNo", QLatin1Char('@') + n}},
         {{"FProductNo", QStringLiteral("N300")}}},
        {"style number of a product whose FDel is null", {{"FProductNo", QStringLiteral("N300")}},
         {{"FProductNo", QString()}, {"FItemID", QString()}}, true},
        {"unknown style number", {{"FProductNo", QStringLiteral("X999")}}, {{"FProductNo", QString()}}, true},
        {"rate writes the price without separators",
         {{"FProductNo", QStringLiteral("U200")}, {"FQty", QStringLiteral("2")}, {"FZkRate", QStringLiteral("1234.5")}},
         {{"FPrice", QStringLiteral("1234.50")}, {"FAmount", QStringLiteral("2,469.00")},
          {"FRetailAmount", QStringLiteral("200.00")}}},
        {"price gives the rate", {{"FProductNo", QStringLiteral("U200")}, {"FPrice", QStringLiteral("80")}},
         {{"FPrice", QStringLiteral("80.00")}, {"FZkRate", QStringLiteral("80.00")}}},
        {"price of a line without retail price keeps the rate",
         {{"FProductNo", QStringLiteral("N300")}, {"FProductNo", QLatin1Char('@') + n}, {"FPrice", QStringLiteral("5")}},
         {{"FZkRate", QStringLiteral("100")}, {"FPrice", QStringLiteral("5.00")}}, true},
        {"a half quantity", {{"FProductNo", QStringLiteral("U200")}, {"FQty", QStringLiteral("0.5")}},
         {{"FAmount", QStringLiteral("50.00")}, {"FRetailAmount", QStringLiteral("50.00")}}},
    };
    auto cn = zq::replenish::openWorkConnection();
    for (const EntryCase &c : cases) {
        SCOPED_TRACE(c.name);
        GridHost host(ho, cn.get());
        PurOrderBill *g = host.grid;
        bool searched = false;
        if (c.searchOpens)
            zqtest::whenModal<zq::products::frmSearchItem>([&](zq::products::frmSearchItem *d) {
                searched = true;
                d->reject();
            });
        for (const auto &[key, text] : c.typed) {
            // An empty FItemID reads as 0. In the case without a retail price the rejected search
            // leaves it empty, so the second FProductNo entry, with @ and the id, is still typed.
            if (QLatin1String(key) == QLatin1String("FProductNo") && g->Bill()->ValueMatrix(1, g->col("FItemID")) != 0)
                continue;   // a line in use takes no style number
            enter(*g, 1, key, text);
        }
        EXPECT_EQ(searched, c.searchOpens);
        for (const auto &[key, text] : c.shown) EXPECT_EQ(g->Bill()->TextMatrix(1, g->col(key)), text) << key;
    }
}

// The list: two requests of two colour rows each with subtotals, then one
// row per request; a shipped one is not deleted, an open one is.
TEST_F(Windows, TheListShowsSubtotalsAndDeletesOpenRequests)
{
    auto cn = zq::replenish::openWorkConnection();
    for (const char *key : {"w1", "w2"}) {
        // One red and two blue pieces make the 3 that the line is saved with.
        workRow(*cn, QLatin1String(key), sized, QStringLiteral("L"), QStringLiteral("红"), size31, "1");
        workRow(*cn, QLatin1String(key), sized, QStringLiteral("L"), QStringLiteral("蓝"), size32, "2");
    }
    QString no1, no2;
    // save() returns the request's id and writes its number through the last argument. The second
    // request gets the later date and is the one the list must show first.
    const int first = save(*cn, QDate(2026, 3, 1), {{sized, "L", "3"}}, QStringLiteral("w1"), &no1);
    save(*cn, QDate(2026, 3, 2), {{sized, "L", "3"}}, QStringLiteral("w2"), &no2);
    exec(QStringLiteral("update ICOrder set FClosed = 1 where FInterID = ?"), {first});

    zq::replenish::frmOrderBillList list;
    list.setCriteria({}, QString(), true, true);
    FlexGrid *f = list.Flex;
    // Reduces a grid row to shipped mark, number, quantity and amount, so the whole list can be
    // compared in one go, order included.
    QStringList rows;
    for (int r = 1; r < f->Rows(); ++r)
        rows << f->TextMatrix(r, 0) + QLatin1Char('|') + f->TextMatrix(r, 1) + QLatin1Char('|')
                    + f->TextMatrix(r, f->ColIndex(QStringLiteral("FQty"))) + QLatin1Char('|')
                    + f->TextMatrix(r, f->ColIndex(QStringLiteral("FAmount")));
    // The shipped mark ※ stands on the colour rows but not on the subtotal. The subtotal's amount
    // reads 30, while the grand total reads 60.00.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("|") + no2 + QStringLiteral("|1|10.00"),
                                 QStringLiteral("|") + no2 + QStringLiteral("|2|20.00"),
                                 QStringLiteral("|") + no2 + QStringLiteral("(小计)|3|30"),
                                 QStringLiteral("※|") + no1 + QStringLiteral("|1|10.00"),
                                 QStringLiteral("※|") + no1 + QStringLiteral("|2|20.00"),
                                 QStringLiteral("|") + no1 + QStringLiteral("(小计)|3|30"),
                                 QStringLiteral("|合计|6|60.00")}));
    // The count is of requests, not rows: seven rows below the heading still make two requests.
    EXPECT_EQ(list.countText(), QStringLiteral("共2张单据"));
    EXPECT_EQ(list.formatKey(), QStringLiteral("frmOrderBillList%1_True").arg(storeA));

    const QString dir = QDir(zqtest::tempDir()).filePath(QStringLiteral("replenishlist"));
    QDir().mkpath(dir);
    qputenv("ZQ_PRINT_PDF_DIR", dir.toUtf8());
    list.actBar_ToolClick(QStringLiteral("printdata"));
    qunsetenv("ZQ_PRINT_PDF_DIR");
    EXPECT_EQ(QDir(dir).entryList({QStringLiteral("*.pdf")}).size(), 1);

    list.setCriteria({}, QString(), false, false);
    // Heading, two requests and the total row.
    EXPECT_EQ(f->Rows(), 4);
    f->Select(2, 1);   // the shipped one
    MsgBoxHook::clear();
    list.DeleteOrder();
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("不能删除已经发货的单据！")});
    f->Select(1, 1);
    // The answer is queued beforehand because DeleteOrder() asks and waits. The shipped request
    // above got its refusal without being asked about first.
    MsgBoxHook::enqueue(zq::ui::mb::Yes);
    list.DeleteOrder();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICOrder")).toInt(), 1);
    EXPECT_EQ(f->Rows(), 3);
    EXPECT_EQ(list.countText(), QStringLiteral("共1张单据"));

    // "modify" opens the request in its window, modal; the list refreshes after.
    QString loaded;
    // ModifyOrder() blocks until the request window closes, so the window is read from a timer
    // that fires in its event loop. The timer pointer is captured by value, and loaded by
    // reference, which lasts because the call returns before the test goes on.
    auto *timer = new QTimer(&list);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        auto *w = qobject_cast<zq::replenish::frmPurOrderBill *>(QApplication::activeModalWidget());
        // Not open yet: the timer simply tries again 10 ms later.
        if (!w || !w->isVisible()) return;
        // Stopped before the window is read and closed, so a further tick cannot act on it while
        // it is closing.
        timer->stop();
        loaded = w->billNoBox()->text() + QLatin1Char('=') + w->orderBill()->SumQty().toString();
        w->close();
    });
    timer->start();
    f->Select(1, 1);
    list.ModifyOrder();
    // The open request was deleted, so row 1 is now the shipped one, with its 1 + 2 = 3 pieces.
    EXPECT_EQ(loaded, no1 + QStringLiteral("=3"));

    // The shipped request opens read-only; paging stops at the store's first.
    {
        zq::replenish::frmPurOrderBill window;
        window.init(first);
        window.show();
        EXPECT_TRUE(window.closedRequest());
        EXPECT_FALSE(window.tool(QStringLiteral("save"))->isEnabled());
        EXPECT_TRUE(window.orderBill()->DisableEdit());
        EXPECT_EQ(window.billNoBox()->text(), no1);
        EXPECT_EQ(window.orderBill()->SumQty(), zq::Currency(3));
        MsgBoxHook::clear();
        // Paging back from the store's first request must tell so and not wrap round.
        window.actBar_ToolClick(QStringLiteral("prev"));
        EXPECT_EQ(prompts(), QStringList{QStringLiteral("已经到达第一张!")});
        window.close();
    }

    // Store B has no requests, so the refreshed list must drop those of store A. The text for an
    // empty list has spaces around the 0, which the other counts do not have.
    useStore(storeB, QStringLiteral("B店"));
    list.RefreshList();
    EXPECT_EQ(list.countText(), QStringLiteral("共 0 张单据"));
}

// The criteria: the shipped status as a condition of its own, the layout
// remembered, schemes named once.
TEST_F(Windows, TheCriteriaDialogComposesAndRemembers)
{
    auto cn = zq::replenish::openWorkConnection();
    // Two requests that differ in their shipped state, so the condition for unshipped ones has to
    // leave exactly one.
    const int id = save(*cn, QDate(2026, 3, 1), {{plain, "a", "1"}}, QStringLiteral("w"));
    save(*cn, QDate(2026, 3, 1), {{plain, "a", "1"}}, QStringLiteral("w"));
    exec(QStringLiteral("update ICOrder set FClosed = 1 where FInterID = ?"), {id});
    {
        zq::replenish::frmOrderBillList_1 dialog;
        // On a first opening, before a detail option is picked, subtotals cannot be chosen.
        EXPECT_FALSE(dialog.totalBillBox()->isEnabled());
        dialog.statusOption(2)->setChecked(true);
        dialog.detailOption(1)->setChecked(true);
        dialog.totalBillBox()->setChecked(true);
        // The apostrophe checks that the name survives wherever it is quoted. It is saved twice on
        // purpose: the reopened dialog below must offer it once.
        dialog.schemeBox()->setEditText(QStringLiteral("方案'一"));
        dialog.cmdSaveScheme_Click();
        dialog.cmdSaveScheme_Click();
        dialog.cmdOk_Click();
        EXPECT_TRUE(dialog.OK());
        // coalesce makes a request whose FClosed is null count as not shipped. A plain comparison
        // with 0 would leave it out.
        EXPECT_EQ(dialog.QuerySql().sql, QStringLiteral("coalesce(t1.FClosed, 0) = 0"));
        EXPECT_EQ(dialog.QueryTip(), QStringLiteral(" 未发货 "));
        EXPECT_TRUE(dialog.ShowDetail());
        EXPECT_TRUE(dialog.TotalBill());
        zq::replenish::frmOrderBillList list;
        // Runs the composed condition for real: it has to be valid against the list's own query
        // and not just match as text.
        list.setCriteria(dialog.QuerySql(), dialog.QueryTip(), false, false);
        EXPECT_EQ(list.countText(), QStringLiteral("共1张单据"));
    }
    EXPECT_EQ(zq::settings::GetSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("QueryScheme"),
                                       QStringLiteral("SchemeName"), QString()),
              QStringLiteral("方案'一"));
    // The first dialog has been destroyed with its scope, so the choices this one shows can only
    // have been read from stored settings.
    zq::replenish::frmOrderBillList_1 again;
    EXPECT_TRUE(again.statusOption(2)->isChecked());
    EXPECT_TRUE(again.detailOption(1)->isChecked());
    EXPECT_TRUE(again.totalBillBox()->isChecked());
    EXPECT_EQ(again.schemeBox()->count(), 1);
    // The scheme to delete is taken from the box's text. This also removes the stored name, so the
    // test leaves no scheme behind.
    again.schemeBox()->setEditText(QStringLiteral("方案'一"));
    again.cmdDelScheme_Click();
    EXPECT_EQ(again.schemeBox()->count(), 0);
    again.reject();
}

}  // namespace
}  // namespace replenishtest
