// The one reading of a stored number, shared by the member boxes and the
// collector import: a plain decimal or nothing, never a prefix of the text
// and never 0 for letters.

#include "common/exactnumber.h"

#include <gtest/gtest.h>

namespace {

struct NumberCase {
    const char *text;
    const char *value;   // nullptr: refused
};

TEST(ExactNumber, ReadsPlainDecimalsAndRefusesEverythingElse)
{
    const NumberCase cases[] = {
        {"12", "12"},          {" -3.5\t", "-3.5"},  {".25", "0.25"},     {"+7.", "7"},
        {"1.2345", "1.2345"},  {"0", "0"},           {"12a", nullptr},    {"a12", nullptr},
        {"abc", nullptr},      {"", nullptr},        {" ", nullptr},      {"1.23456", nullptr},
        {"1e3", nullptr},      {"1,000", nullptr},   {"--1", nullptr},    {"12 3", nullptr},
        {".", nullptr},        {"１２", nullptr},    {"99999999999999999999", nullptr},
    };
    for (const NumberCase &c : cases) {
        const auto value = zq::common::parseExactNumber(QString::fromUtf8(c.text));
        if (!c.value) {
            EXPECT_FALSE(value.has_value()) << c.text;
        } else {
            ASSERT_TRUE(value.has_value()) << c.text;
            EXPECT_EQ(*value, *zq::Currency::parse(QString::fromLatin1(c.value))) << c.text;
        }
    }
}

}  // namespace
