#include <gtest/gtest.h>

#include "platform/desktop/automation/json_text.h"
#include "platform/desktop/automation/json_tree.h"

namespace vel::automation {
namespace {

TEST(JsonText, NumbersAreRoundedToThreeDecimalsWithoutNegativeZero) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0, "0"}, {-0.0, "0"}, {-0.0004, "0"}, {1.5, "1.5"}, {2, "2"}, {-0.125, "-0.125"},
      {1.0 / 3, "0.333"}, {384.0005, "384.001"}, {1e9, "1000000000"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(jsonNumber(value), text) << value;
  EXPECT_EQ(jsonTime(0), "0.000");
  EXPECT_EQ(jsonTime(1.0 / 60), "0.017");
  EXPECT_EQ(jsonTime(3), "3.000");
}

TEST(JsonText, StringsAreEscapedAndInvalidBytesReplaced) {
  EXPECT_EQ(jsonString("a\"b\\c\n"), R"("a\"b\\c\n")");
  EXPECT_EQ(jsonString("caf\xc3\xa9 \xf0\x9f\x8e\x88"), "\"caf\xc3\xa9 \xf0\x9f\x8e\x88\"");
  EXPECT_EQ(jsonString("bad\xff"), "\"bad\xef\xbf\xbd\"");
}

TEST(JsonTree, ObjectsOneMemberPerLineFlatArraysInline) {
  OrderedJson j;
  j["b"] = 1;
  j["a"] = OrderedJson::array({rounded3(1.23456), rounded3(-0.0001)});
  j["c"] = OrderedJson::array({OrderedJson::object()});
  EXPECT_EQ(writeTree(j), "{\n  \"b\": 1,\n  \"a\": [1.235, 0.0],\n  \"c\": [\n    {}\n  ]\n}\n");
  EXPECT_EQ(exactFloat(2048.f / 1366.f), 1.4992679);
  EXPECT_EQ(exactFloat(0.03f), 0.03);
}

}  // namespace
}  // namespace vel::automation
