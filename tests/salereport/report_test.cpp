// The library's entry: which ids open a window and which open nothing.

#include "salefixture_test.h"

#include "core/error.h"
#include "reportframe/reportwindow.h"

using namespace zq::salereport;

// Runs each id as the manager and compares two results: the text of any zq::Error thrown and the
// object name of the window left behind. Ids 0, 6 and 23 must give neither.
TEST_F(SaleReports, ShowReportOpensTheWindowOfEachId)
{
    // Rows give two values, so refusal is value-initialized to nullptr and an error from any id
    // fails the test.
    const struct {
        int id;
        const char *window;   // nullptr: nothing opens
        const char *refusal;  // the answer of a report not yet provided
    } cases[] = {
        {3, "frmRp_BillHzb", nullptr},  {4, "frmRp_SaleHzb", nullptr},  {5, "frmRp_SaleFx", nullptr},
        {7, "frmRp_SaleMxb", nullptr},  {10, "frmRp_SalerHzb", nullptr}, {21, "frmRp_SaleOrder", nullptr},
        {22, "frmRp_Zxfx", nullptr},    {1, "frmViewQtBill", nullptr},  {11, "frmRp_VipQkBal", nullptr},
        {12, "frmRp_VipDzd", nullptr},  {13, "frmRp_VipSettleMxb", nullptr},
        {2, "frmRp_Syyrbb", nullptr}, {9, "frmRp_Credit", nullptr}, {14, "frmRp_VipUnCplOrder", nullptr}, {6, nullptr, nullptr}, {0, nullptr, nullptr},
        {23, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // A fresh Report per id, so lastWindow() cannot return a window from an earlier case.
        Report report;
        QString refusal;
        try {
            report.ShowReport(connString, salefixture::Manager, QStringLiteral("m"), c.id);
        } catch (const zq::Error &e) {
            refusal = e.description();
        }
        EXPECT_EQ(refusal, c.refusal ? QString::fromUtf8(c.refusal) : QString());
        // The unique_ptr deletes the window at the end of each pass, so closing it must not delete
        // it too.
        std::unique_ptr<QWidget> w(report.lastWindow());
        EXPECT_EQ(w ? w->objectName() : QString(), c.window ? QString::fromLatin1(c.window) : QString());
        if (w) {
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            EXPECT_EQ(w->windowTitle().isEmpty(), false);
        }
    }
}
