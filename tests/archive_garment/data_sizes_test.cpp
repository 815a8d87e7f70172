#include "data_fixture.h"

using namespace zq;
using namespace zq::archive;
using namespace garmentdata;

namespace {
constexpr int Sizes = 15;
}

// A size group is a class-15 group with a t_Size row of its own; a size
// stays under the group it was added to, whatever its code, and its code
// may repeat in another group.
TEST_F(GarmentData, SizesLiveInBothTablesUnderTheirGroup)
{
    const int men = add(Sizes, "01", "男装码", true);
    const int kids = add(Sizes, "02", "童装码", true);
    int parent = men, small = 0;
    ASSERT_TRUE(data->AddItem(grid("S", "小号", {{"", "FSplitBarCode", "varchar", ",34,"}}), false, Sizes, parent, small));
    EXPECT_EQ(parent, men);
    int kidsParent = kids, kidsSmall = 0;
    ASSERT_TRUE(data->AddItem(grid("S", "小号"), false, Sizes, kidsParent, kidsSmall));
    EXPECT_EQ(kidsParent, kids);

    const auto both = [&](int id) {
        return scalar("select i.FNumber || '|' || i.FName || '|' || i.FParentID || '|' || i.FLevel || '|' || i.FDetail || '|' "
                      "|| s.FNumber || '|' || s.FName || '|' || s.FParentID from t_Item i join t_Size s on s.FItemID = i.FItemID "
                      "where i.FItemID = ?",
                      {id})
            .toString();
    };
    EXPECT_EQ(both(men), "01|男装码|0|0|0|01|男装码|0");
    EXPECT_EQ(both(small), QStringLiteral("S|小号|%1|1|1|S|小号|%1").arg(men));
    EXPECT_EQ(both(kidsSmall), QStringLiteral("S|小号|%1|1|1|S|小号|%1").arg(kids));
    EXPECT_EQ(scalar("select FSplitBarCode from t_Size where FItemID = ?", {small}).toString(), ",34,");

    // A new code or name keeps the size in its group; a group's row follows it.
    ASSERT_TRUE(data->ModifyItem(Sizes, false, small, "S", "小号", grid("M", "中号")));
    EXPECT_EQ(both(small), QStringLiteral("M|中号|%1|1|1|M|中号|%1").arg(men));
    ASSERT_TRUE(data->ModifyItem(Sizes, true, men, "01", "男装码", grid("03", "男码")));
    EXPECT_EQ(both(men), "03|男码|0|0|0|03|男码|0");

    // A group that is not there is refused, nothing written.
    int lost = 999999, id = 0;
    EXPECT_EQ(errorNumberOf([&] { data->AddItem(grid("L", "大号"), false, Sizes, lost, id); }), err::DataLayer);
    EXPECT_EQ(scalar("select count(*) from t_Size where FName = '大号'").toInt(), 0);
}
