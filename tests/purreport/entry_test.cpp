// The library's entry as the main menu calls it, and the module's rights:
// page setup under 715, purchase prices under 702.

#include "purfixture_test.h"

#include "com/registry.h"
#include "core/error.h"
#include "modal.h"
#include "purreport/frmRp_JhHzb.h"
#include "reportframe/reportwindow.h"

#include <QDialog>
#include <QLabel>
#include <QDir>

using namespace zq::purreport;
using namespace zq::purreport::Internal;
using namespace purfixture;

TEST_F(PurReports, ShowReportOpensTheWindowOfEachId)
{
    const struct {
        int id;
        const char *window;   // nullptr: nothing opens
        const char *refusal;  // the answer of a report not yet provided
    } cases[] = {
        {1, "frmRp_BillHzb", nullptr},
        {2, "frmRp_JhHzb", nullptr},
        {3, "frmRp_JhMxb", nullptr},
        {6, "frmRp_SupJhXsHzb", nullptr},
        {11, "frmRp_QkBal", nullptr},
        {4, "frmRp_SupJxcHzb", nullptr},
        {5, "frmRp_SupJxcMxb", nullptr},
        {21, "frmRp_OrderHzb", nullptr},
        {22, "frmRp_OrderCplHzb", nullptr},
        {23, "frmRp_OrderUnCplMxb", nullptr},
        {7, nullptr, nullptr},
        {0, nullptr, nullptr},
        {24, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // As the main menu does: by program identifier, member by name.
        auto obj = zq::com::createObject(QStringLiteral("Zq_PurReport_Ikpnu.Report"));
        QString refusal;
        try {
            zq::com::call(obj.get(), QStringLiteral("ShowReport"),
                          {connString, PriceOnly, QStringLiteral("price"), c.id});
        } catch (const zq::Error &e) {
            refusal = e.description();
        }
        EXPECT_EQ(refusal, c.refusal ? QString::fromUtf8(c.refusal) : QString());
        // Every call keeps the login values, whatever the id.
        EXPECT_EQ(purModule().GetUserID(), PriceOnly);
        std::unique_ptr<QWidget> w(qobject_cast<Report *>(obj.get())->lastWindow());
        EXPECT_EQ(w ? w->objectName() : QString(), c.window ? QString::fromLatin1(c.window) : QString());
        if (w) {
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            EXPECT_FALSE(w->windowTitle().isEmpty());
        }
    }
}

TEST_F(PurReports, PageSetupNeeds715AndPrintingCarriesTheGrid)
{
    const struct {
        int user;
        bool opens;
    } cases[] = {{PriceOnly, false}, {Manager, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user);
        login(c.user);
        zq::ui::MsgBoxHook::clear();
        frmRp_JhHzb w;
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.takeCriteria({March1, March31, {}, {}, QStringLiteral("货号"), {}, {}, {}});
        w.FillData();
        // The refusal comes before any dialog, so only the manager's is awaited.
        bool opened = false;
        if (c.opens) {
            zqtest::whenModal<QDialog>([&](QDialog *d) {
                opened = true;
                d->reject();
            });
        }
        w.actBar_ToolClick(QStringLiteral("pageset"));
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(zq::ui::MsgBoxHook::messages().isEmpty() ? QString() : zq::ui::MsgBoxHook::last().prompt,
                  c.opens ? QString() : QStringLiteral("没有“设置页面格式”的权限！"));
    }
    // The module: 702 without raising, a manager without any grant.
    login(NoPrice);
    EXPECT_FALSE(purModule().CanSeePurPrice());
    login(Manager);
    EXPECT_TRUE(purModule().CanSeePurPrice());

    // Print goes to a PDF under the window's header lines.
    const QString dir = QDir(zqtest::tempDir()).filePath(QStringLiteral("purprints"));
    QDir().mkpath(dir);
    qputenv("ZQ_PRINT_PDF_DIR", dir.toUtf8());
    frmRp_JhHzb w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.takeCriteria({March1, March31, {}, {}, QStringLiteral("货号"), {}, QStringLiteral("供应商A"), {}});
    w.FillData();
    w.actBar_ToolClick(QStringLiteral("print"));
    qunsetenv("ZQ_PRINT_PDF_DIR");
    EXPECT_EQ(zq::ui::MsgBoxHook::messages().size(), 0);
    EXPECT_EQ(QDir(dir).entryList({QStringLiteral("*.pdf")}).size(), 1);
    EXPECT_EQ(w.lblSupplier->text(), QStringLiteral("供应商：供应商A"));
}
