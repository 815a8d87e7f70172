// What a user may not see stays out of the exported workbook too.

#include "salefixture_test.h"

#include "outside/gridexport.h"
#include "salereport/frmRp_SalerHzb.h"
#include "salereport/frmRp_Zxfx.h"
#include "ui/toolband.h"
#include "workbook.h"

#include <QDir>
#include <QFile>

using namespace zq::salereport;
using namespace zq::salereport::Internal;
using namespace salefixture;

namespace {

}  // namespace

TEST_F(SaleReports, ExportsLeaveOutWhatTheUserMayNotSee)
{
    const QString path = QDir(zqtest::tempDir()).filePath(QStringLiteral("sales.xlsx"));
    zq::outside::setSavePathChooser([path](QWidget *, const QString &) { return path; });
    const struct {
        const char *what;
        int user, report;
        const char *secret;   // a purchase price or a cost of the fixture
        bool shown;
    } cases[] = {
        {"slow movers: purchase price with 702", Manager, 22, "150", true},
        {"slow movers: none without", NoRights, 22, "150", false},
        {"member performance: the store's cost with 188", Manager, 10, "35000", true},
        {"member performance: none without", NoRights, 10, "35000", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        Report report;
        report.ShowReport(connString, c.user, QStringLiteral("u"), c.report);
        std::unique_ptr<zq::reportframe::ReportWindow> w(
            qobject_cast<zq::reportframe::ReportWindow *>(report.lastWindow()));
        ASSERT_NE(w, nullptr);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        if (auto *z = qobject_cast<frmRp_Zxfx *>(w.get())) z->takeCriteria({March1, March31, zq::Currency(3)});
        if (auto *s = qobject_cast<frmRp_SalerHzb *>(w.get()))
            s->takeCriteria({QDate(2024, 5, 1), QDate(2024, 5, 31), QStringLiteral("总店"), QStringLiteral("张三"),
                             QStringLiteral("月份"), zq::Decimal6::fromString(QStringLiteral("0.8")),
                             zq::Decimal6::fromString(QStringLiteral("0.2")), zq::Decimal6(4)});
        w->actBar_ToolClick(QStringLiteral("refresh"));
        w->actBar_ToolClick(QStringLiteral("excel"));
        ASSERT_TRUE(QFile::exists(path)) << zq::ui::MsgBoxHook::last().prompt.toStdString();
        EXPECT_EQ(zqtest::workbookCells(path).contains(QString::fromLatin1(c.secret)), c.shown);
    }
    zq::outside::setSavePathChooser({});
}
