// Envelopes of the chosen members through the template printer's kind 52:
// one page each, the seeded template placing holder, address, boxed post
// code and card number.

#include "db/recordset.h"
#include "outside/tdprinter.h"
#include "print/gridprint.h"
#include "print/pageengine.h"
#include "ui/flexgrid.h"
#include "vip/envelope.h"
#include "vip/frmVip_BirthDay.h"
#include "vip_fixture.h"

#include <QDir>
#include <QTemporaryDir>

namespace viptest {

namespace {

using namespace zq::vip;

// Follows chosen birthday rows from the grid to printed envelopes. Three members share 15 June,
// the window lists them, and the selected rows become envelope records that are laid out as pages
// and then printed to PDF. The page texts are read from the laid-out document, before anything is
// printed.
class Envelopes : public VipTest {
protected:
    void SetUp() override
    {
        VipTest::SetUp();
        exec(QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner, FAddress, FPostCode, FBirthDate) values "
                            "(1, 'V1', '张三', '北京路1号', '510000', '1990-06-15'), "
                            "(2, 'V2', '李四', '上海路2号', '200001', '1991-06-15'), "
                            "(3, 'V3', '王五', '广州路3号', '510600', '1992-06-15')"));
    }
    QStringList pageTexts(const zq::print::PageDocument &doc, int page)
    {
        QStringList out;
        for (const auto &item : doc.page(page).items) out << item.text;
        return out;
    }
};

TEST_F(Envelopes, OnePagePerChosenMemberWithItsHolderAddressPostCodeAndCard)
{
    frmVip_BirthDay w;
    w.Init(6, 15);
    w.Form_Load();
    // The heading and three members.
    ASSERT_EQ(w.grid()->Rows(), 4);
    // With no row selected, printing must stop at a message.
    w.PrintEnvelopes();
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("请选择要打印的行！"));

    // Rows 1 and 3 leave a gap, so a range from first to last would wrongly take in V2.
    w.grid()->setIsSelected(1, true);
    w.grid()->setIsSelected(3, true);
    const QList<EnvelopeRow> chosen = w.selectedEnvelopes();
    ASSERT_EQ(chosen.size(), 2);
    auto records = envelopeRecords(chosen);
    zq::print::PageDocument doc;
    zq::outside::buildRecordPages(doc, cn, 52, *records);
    ASSERT_EQ(doc.pageCount(), 2);
    // The post code is spread over its boxes with a space after each digit: 510000 becomes "5 1 0
    // 0 0 0 ".
    for (const char *text : {"张三", "北京路1号", "5 1 0 0 0 0 ", "V1"})
        EXPECT_TRUE(pageTexts(doc, 1).contains(QString::fromUtf8(text))) << text;
    for (const char *text : {"王五", "广州路3号", "5 1 0 6 0 0 ", "V3"})
        EXPECT_TRUE(pageTexts(doc, 2).contains(QString::fromUtf8(text))) << text;

    // Printed at once they go to the redirected PDF folder.
    QTemporaryDir pdfs;
    zq::print::setPdfRedirectDir(pdfs.path());
    printEnvelopes(cn, chosen, true);
    // Cleared before the temporary folder goes, as the redirection holds for later printing too.
    zq::print::setPdfRedirectDir(QString());
    // Both envelopes share one file.
    EXPECT_EQ(QDir(pdfs.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 1);
}

}  // namespace

}  // namespace viptest
