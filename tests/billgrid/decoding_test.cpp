// Decoding a scanned code, in the scanning window's order and in the sale
// grid's, each through the window that reads it: the split rule against the
// barcode table, rules of one length, the barcode table's 7-character match,
// colour and size codes, codes holding % or _, unresolved sizes.

#include "billgrid/barcode.h"
#include "billgrid/frmInputBarcode.h"
#include "billgrid/lsbill.h"
#include "billgrid_fixture.h"
#include "keyboard.h"

#include <QLineEdit>

namespace billgridtest {

namespace {

using zq::billgrid::DecodeOrder;

const char *const kSizeRefused = "货号“A100”有采用尺码管理，但是扫入的条码不包含尺码信息，被取消！";
const char *const kNotFound = "找不到条码！";

struct DecodeCase {
    const char *name;
    DecodeOrder order;
    std::vector<const char *> codes;   // entered one after another; the last one is judged
    const char *expected;              // "style/colour/size" of the line, or the message shown
    const char *colorCode = "01";      // t_Color.FNumber of 红
    const char *splitCode = "31";      // t_Size.FSplitBarCode of size 31
};

void PrintTo(const DecodeCase &c, std::ostream *os) { *os << c.name; }

// A100: sized (31, 32), retail 100, product barcode 690001, colour 红 and
// 黑 (code 02). B200: no sizes, product barcode 690002. Barcode rows:
// A1000132 (黑/31), BC12345 (红/32), BC12345Z (黑/31). Rules: 8 characters
// style 1-4 colour 5-6 size 7-8; 8 characters again (order 2) style 5-8;
// 6 characters style 1-4 colour 5-6, no size.
class Decoding : public BillGridTest, public ::testing::WithParamInterface<DecodeCase> {
protected:
    void SetUp() override
    {
        BillGridTest::SetUp();
        const DecodeCase &c = GetParam();
        item = addProduct(QStringLiteral("A100"), QStringLiteral("100"), 60, {}, sizeGroup);
        const int plain = addProduct(QStringLiteral("B200"), QStringLiteral("20"));
        cn->Execute(QStringLiteral("update t_ICItem set FBarCode_Ikpo = '690001' where FItemID = ?"), {item});
        cn->Execute(QStringLiteral("update t_ICItem set FBarCode_Ikpo = '690002' where FItemID = ?"), {plain});
        cn->Execute(QStringLiteral("update t_Size set FSplitBarCode = ? where FItemID = ?"),
                    {QString::fromUtf8(c.splitCode), size31});
        cn->Execute(QStringLiteral("update t_Size set FSplitBarCode = '32' where FItemID = ?"), {size32});
        cn->Execute(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (?, ?, '红'), (?, '02', '黑')"),
                    {item, QString::fromUtf8(c.colorCode), item});
        cn->Execute(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode, FColor, FSizeID) values "
                                   "(?, 'A1000132', '黑', ?), (?, 'BC12345', '红', ?), (?, 'BC12345Z', '黑', ?)"),
                    {item, size31, item, size32, item, size31});
        cn->Execute(QStringLiteral("insert into t_icitem_barcode_split (FOrder, FProductNoFrom, FProductNoLen, FColorFrom, "
                                   "FColorLen, FSizeFrom, FSizeLen, FSumLen) values (1, 1, 4, 5, 2, 7, 2, 8), "
                                   "(2, 5, 4, 0, 0, 0, 0, 8), (3, 1, 4, 5, 2, 0, 0, 6)"));
    }

    // The scanning window: each code typed into its box and Enter pressed.
    QString scan(const std::vector<const char *> &codes)
    {
        zq::billgrid::frmInputBarcode dialog;
        dialog.init(zq::billgrid::NewBillDetailRs());
        auto *box = dialog.findChild<QLineEdit *>(QStringLiteral("txtBarCode"));
        for (const char *code : codes) {
            box->setText(QString::fromUtf8(code));
            zqtest::sendKey(box, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        }
        if (!zq::ui::MsgBoxHook::messages().isEmpty()) return zq::ui::MsgBoxHook::last().prompt;
        zq::ui::FlexGrid *list = dialog.list();
        const int r = list->Rows() - 1;
        auto at = [&](const char *key) { return list->TextMatrix(r, list->ColIndex(QLatin1String(key))); };
        return at("FProductNo") + QLatin1Char('/') + at("FColor") + QLatin1Char('/') + at("FSize");
    }

    // The counter's sale grid: each code typed into the entry line.
    QString sell(const std::vector<const char *> &codes)
    {
        host = std::make_unique<QWidget>();
        auto obj = zq::com::createObject(QStringLiteral("ZqTable_IkpoNu.LsBill"));
        auto *sale = qobject_cast<zq::billgrid::LsBill *>(obj.release());
        sale->setParent(host.get());
        host->show();
        int user = Manager;
        sale->init(cs, user, QDate(2026, 5, 12), 99);
        zq::ui::FlexGrid *g = sale->flex();
        int row = 1;
        for (const char *code : codes) {
            row = g->Rows() - 1;
            typeCell(g, row, g->ColIndex(QStringLiteral("FProductNo")), QString::fromUtf8(code));
        }
        if (!zq::ui::MsgBoxHook::messages().isEmpty()) return zq::ui::MsgBoxHook::last().prompt;
        auto at = [&](const char *key) { return g->TextMatrix(row, g->ColIndex(QLatin1String(key))); };
        return at("FProductNo") + QLatin1Char('/') + at("FColor") + QLatin1Char('/') + at("FSize");
    }

    int item = 0;
};

TEST_P(Decoding, FindsTheProductColourAndSizeOfACode)
{
    const DecodeCase &c = GetParam();
    const QString got = c.order == DecodeOrder::Scanning ? scan(c.codes) : sell(c.codes);
    EXPECT_EQ(got, QString::fromUtf8(c.expected));
}

constexpr DecodeOrder S = DecodeOrder::Scanning, L = DecodeOrder::Sale;

INSTANTIATE_TEST_SUITE_P(
    Codes, Decoding,
    ::testing::Values(
        // A code of a rule's length that is in the barcode table too.
        DecodeCase{"scanRuleBeforeBarcodeTable", S, {"A1000132"}, "A100/红/32"},
        DecodeCase{"saleBarcodeTableBeforeRule", L, {"A1000132"}, "A100/黑/31"},
        // Only the first rule of a length counts, whatever it finds.
        DecodeCase{"scanSecondRuleOfALengthNeverTried", S, {"0131A100"}, kNotFound},
        DecodeCase{"scanBarcodeTableWholeCodeOnly", S, {"BC12345XY"}, kNotFound},
        DecodeCase{"saleBarcodeTableFirstSeven", L, {"BC12345XY"}, "A100/红/32"},
        DecodeCase{"saleBarcodeTableWholeBeforeSeven", L, {"BC12345Z"}, "A100/黑/31"},
        DecodeCase{"scanColourCodeEqual", S, {"A1000131"}, "A100/红/31", "01"},
        DecodeCase{"scanColourCodeAfterSlash", S, {"A1000131"}, "A100/红/31", "R/01"},
        DecodeCase{"scanColourCodeAfterSlashLonger", S, {"A1000131"}, "A100/红/31", "R/012"},
        DecodeCase{"scanColourCodeLonger", S, {"A1000131"}, "A100//31", "010"},
        DecodeCase{"scanColourCodeBeforeSlash", S, {"A1000131"}, "A100//31", "01/R"},
        DecodeCase{"scanColourCodeWithoutSlash", S, {"A1000131"}, "A100//31", "R01"},
        DecodeCase{"saleColourCodeAfterSlash", L, {"A1000131"}, "A100/红/31", "R/01"},
        DecodeCase{"saleColourCodeLonger", L, {"A1000131"}, "A100//31", "010"},
        DecodeCase{"saleColourCodeWithoutSlash", L, {"A1000131"}, "A100//31", "R01"},
        DecodeCase{"scanSizeCodeEqual", S, {"A1000135"}, "A100/红/31", "01", "35"},
        DecodeCase{"scanSizeCodeInList", S, {"A1000135"}, "A100/红/31", "01", ",34,35,"},
        DecodeCase{"scanSizeCodeListWithoutFirstComma", S, {"A1000135"}, kSizeRefused, "01", "34,35"},
        DecodeCase{"scanSizeCodeInsideLongerCode", S, {"A1000135"}, kSizeRefused, "01", ",135,"},
        DecodeCase{"scanSizeCodeWithoutLeadingComma", S, {"A1000135"}, kSizeRefused, "01", "35,"},
        DecodeCase{"saleSizeCodeInList", L, {"A1000135"}, "A100/红/31", "01", ",34,35,"},
        DecodeCase{"saleSizeCodeInsideLongerCode", L, {"A1000135"}, "A100/红/", "01", ",135,"},
        // % and _ are characters of the code, never wildcards.
        DecodeCase{"scanUnderscoreInColourCode", S, {"A100_131"}, "A100//31"},
        DecodeCase{"scanPercentInSizeCode", S, {"A10001%5"}, kSizeRefused, "01", ",35,"},
        DecodeCase{"scanPercentMatchesItself", S, {"A10001%5"}, "A100/红/31", "01", ",%5,"},
        DecodeCase{"saleUnderscoreInColourCode", L, {"A100_131"}, "A100//31"},
        DecodeCase{"salePercentInSizeCode", L, {"A10001%5"}, "A100/红/", "01", ",35,"},
        // A sized product needs a size that resolves.
        DecodeCase{"scanRuleWithoutSizePart", S, {"A10001"}, kSizeRefused},
        DecodeCase{"scanProductBarcodeOfSizedProduct", S, {"690001"}, kSizeRefused},
        DecodeCase{"scanProductBarcodeOfUnsizedProduct", S, {"690002"}, "B200//"},
        DecodeCase{"saleRuleWithoutSizePart", L, {"A10001"}, "A100/红/"},
        // An earlier scan's colour and size stay with its own line.
        DecodeCase{"saleNoStaleColour", L, {"A1000131", "A100"}, "A100//"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace

}  // namespace billgridtest
