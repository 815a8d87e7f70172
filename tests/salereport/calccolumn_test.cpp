// The computed column: captions stand for the row's values, longest caption
// first; a failing row stops the work there; the total is the exact sum of
// the item rows.

#include "salefixture_test.h"

#include "reportframe/calccolumn.h"

#include <vector>

using zq::ui::FlexGrid;

namespace {

// A grid with a header row, item rows and a total row last.
void lay(FlexGrid &g, const QStringList &captions, const std::vector<QStringList> &body)
{
    // The grid gets the header row plus one row for each body entry, so an empty body leaves the
    // header alone. A body row shorter than the captions leaves its remaining cells unwritten.
    g.setCols(int(captions.size()));
    g.setRows(1 + int(body.size()));
    g.setFixedRows(1);
    for (int c = 0; c < captions.size(); ++c) g.setTextMatrix(0, c, captions[c]);
    for (size_t r = 0; r < body.size(); ++r)
        for (int c = 0; c < body[r].size(); ++c) g.setTextMatrix(int(r) + 1, c, body[r][c]);
}

// Finds the added column by its key and returns its texts from row 1 down. The total row's text
// therefore comes last, and a grid with only a header gives an empty list.
QStringList computed(const FlexGrid &g)
{
    QStringList out;
    const int col = g.ColIndex(QStringLiteral("FCacu"));
    for (int r = 1; r < g.Rows(); ++r) out << g.TextMatrix(r, col);
    return out;
}

}  // namespace

TEST_F(SaleReports, ComputedColumnReadsCaptionsAsTheRowsValues)
{
    const QStringList sales{"销售数量", "销售金额", "销售成本", "毛利率"};
    const struct {
        const char *what;
        QStringList captions;
        std::vector<QStringList> body;   // the last row is the total row
        const char *formula;
        // One text for each body row, the total included. In the first case 1,000/3 and 10/3 show
        // as 333.33 and 3.33, yet the total is 336.67, because the unrounded quotients are added
        // first. Adding the shown texts would give 336.66, and dividing the two totals 168.33.
        QStringList expected;
        // A part of the prompt that must appear; null means that no message box may come up.
        const char *message;
    } cases[] = {
        {"a quotient per row, the total the exact sum of the items", sales,
         {{"3", "1,000.00", "1", ""}, {"3", "10.00", "1", ""}, {"6", "1,010.00", "2", ""}}, "销售金额/销售数量",
         {"333.33", "3.33", "336.67"}, nullptr},
        {"quantity 0 stops at that row, nothing after it, no total", sales,
         {{"2", "10.00", "1", ""}, {"", "5.00", "1", ""}, {"4", "8.00", "1", ""}, {"6", "23.00", "3", ""}},
         "销售金额/销售数量", {"5.00", "", "", ""}, "除"},
        {"a negative value subtracts as one", sales, {{"1", "10.00", "-5", ""}, {"1", "10.00", "-5", ""}},
         "销售金额-销售成本", {"15.00", "15.00"}, nullptr},
        {"a percentage reads as its number", sales, {{"1", "10.00", "1", "12.50%"}, {"1", "10.00", "1", ""}},
         "毛利率*2", {"25.00", "25.00"}, nullptr},
        {"a caption inside a longer one: the longer wins",
         {"整店销售利润", "整店销售利润(20%)"}, {{"100", "20"}, {"100", "20"}}, "整店销售利润(20%)*2",
         {"40.00", "40.00"}, nullptr},
        {"a name that is no caption stops with its name", sales, {{"1", "10.00", "1", ""}, {"1", "10.00", "1", ""}},
         "销售金额*折扣", {"", ""}, "公式中的“折扣”不是列标题！"},
        {"no rows below the header: the column alone", sales, {}, "销售金额", {}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The recorded prompts outlive a case, so one left by a failing formula would break the
        // next case that expects none.
        zq::ui::MsgBoxHook::clear();
        FlexGrid g;
        lay(g, c.captions, c.body);
        zq::reportframe::AddCalcColumn(g, QString::fromUtf8(c.formula), QStringLiteral("结果"), [](int) { return true; });
        ASSERT_GE(g.ColIndex(QStringLiteral("FCacu")), 0);
        EXPECT_EQ(g.TextMatrix(0, g.ColIndex(QStringLiteral("FCacu"))), QStringLiteral("结果"));
        // With the empty quantity, the first row keeps 10/2 = 5.00, while 8/4 further down is not
        // worked out.
        EXPECT_EQ(computed(g), c.expected);
        if (c.message) {
            ASSERT_FALSE(zq::ui::MsgBoxHook::messages().isEmpty());
            EXPECT_TRUE(zq::ui::MsgBoxHook::last().prompt.contains(QString::fromUtf8(c.message)))
                << zq::ui::MsgBoxHook::last().prompt.toStdString();
        } else {
            EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty());
        }
    }
}
