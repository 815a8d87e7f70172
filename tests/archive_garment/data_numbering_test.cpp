#include "data_fixture.h"

#include "archive/numbering.h"

using namespace zq;
using namespace zq::archive;
using namespace garmentdata;

// The code after a given one: the last segment counts up in its own width.
TEST(GarmentNumbering, NextCode)
{
    const struct {
        const char *code, *next;
    } cases[] = {
        {"01", "02"},          {"09", "10"},
        {"99", "100"},         {"0099", "0100"},
        {"999", "1000"},       {"01.009", "01.010"},
        {"01.001.009", "01.001.010"},   // three levels: steps because it ends in 9
        {"01.001.005", "01.001.006"},   // three levels: the last character steps
        {"A01", "A02"},        {"01.00A", "01.00B"},
        {"A9", "01"},          {"", "0001"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ItemData::NextNumber(QString::fromLatin1(c.code)), QString::fromLatin1(c.next)) << c.code;
    EXPECT_EQ(ItemData::GenShortNumber(QStringLiteral("01.002.003")), QStringLiteral("01002003"));
    EXPECT_EQ(CountChar(QStringLiteral("01.002.003"), QLatin1Char('.')), 2);
    EXPECT_EQ(RepeatString(QStringLiteral("("), 0), QString());
}

// Proposals for a new node and the parent of a code, in the garment
// build's widths: "01" at the top, three characters below.
TEST_F(GarmentData, ProposalsAndParents)
{
    const int g03 = add(Suppliers, "03", "华北", true);
    add(Suppliers, "03.001", "甲");
    const int binned = add(Suppliers, "03.004", "乙");
    cn->Execute(QStringLiteral("update t_Item set FDeleted = 1 where FItemID = ?"), {binned});
    const int g04 = add(Suppliers, "04", "华南", true);
    const int g01 = add(Departments, "01", "总部", true);
    add(Departments, "01.999", "九九九部");
    add(Departments, "01.1000", "千部");   // the text maximum is still 01.999
    const int record = add(Employees, "05", "张三");

    const struct {
        int cls, parent;
        const char *proposal;
    } proposals[] = {
        {Customers, 0, "01"},        // an empty class
        {Suppliers, g04, "04.001"},  // a group without children
        {Suppliers, g03, "03.005"},  // after the largest child, the recycle bin included
        {Suppliers, 0, "05"},
        {Departments, g01, "01.1001"},   // 01.1000 is taken: the proposal moves on
        {Employees, record, "05.001"},
    };
    for (const auto &c : proposals)
        EXPECT_EQ(data->InitNumber(c.cls, c.parent), QString::fromLatin1(c.proposal)) << c.cls << "/" << c.parent;

    const struct {
        int cls;
        const char *code;
        int parent;
    } parents[] = {
        {Employees, "05", 0},
        {Employees, "05.001", -1},   // 05 is a record
        {Suppliers, "07.001", -1},   // no 07
        {Suppliers, "03.009", g03},
        {Departments, "03.009", -1}, // 03 is another class's group
    };
    for (const auto &c : parents)
        EXPECT_EQ(data->GenParentID(QString::fromLatin1(c.code), c.cls), c.parent) << c.cls << " " << c.code;
}
