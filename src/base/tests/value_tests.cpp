/*
 * Unit tests for the order-keeping Object, the cross-kind number comparison and typed member
 * readers of Value, and the shared text helpers.
 */
#include "base/text.h"
#include "base/value.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(Value, ObjectKeepsInsertionOrderAndReplacesInPlace) {
  // Setting "b" again replaces its value but keeps its first place, so the keys stay b, a, c.
  Object o{{"b", 1}, {"a", 2}};
  o.set("c", 3);
  o.set("b", "x");
  std::vector<std::string> keys;
  for (const auto& [k, v] : o)
    keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(*o.find("b"), Value("x"));
  EXPECT_TRUE(o.erase("a"));
  EXPECT_FALSE(o.contains("a"));
}

TEST(Value, NumbersCompareByValueAcrossIntAndDouble) {
  EXPECT_EQ(Value(3), Value(3.0));
  EXPECT_NE(Value(3), Value(3.5));
  // asInt rounds a double to the nearest integer: 2.6 gives 3.
  EXPECT_EQ(Value(2.6).asInt(), 3);
  Value obj(Object{{"n", 4}, {"s", "t"}, {"b", true}});
  EXPECT_EQ(obj.numberOr("n", 0), 4);
  // "s" holds a string, not a number, so numberOr falls back to 7.
  EXPECT_EQ(obj.numberOr("s", 7), 7);
  EXPECT_EQ(obj.stringOr("s"), "t");
  EXPECT_TRUE(obj.boolOr("b", false));
  EXPECT_TRUE(obj.boolOr("missing", true));
}

TEST(Text, NumberAfterPrefix) {
  EXPECT_EQ(numberAfterPrefix("d41", "d"), 41);
  EXPECT_EQ(numberAfterPrefix("d", "d"), std::nullopt);
  EXPECT_EQ(numberAfterPrefix("dx1", "d"), std::nullopt);
  // These digits do not fit in int64, so the parse gives nothing instead of wrapping.
  EXPECT_EQ(numberAfterPrefix("d99999999999999999999999", "d"), std::nullopt);
  EXPECT_EQ(numberAfterPrefix("tab12", "tab"), 12);
  EXPECT_EQ(trim("  a b \t"), "a b");
  EXPECT_TRUE(equalsIgnoreCase("PC-1", "pc-1"));
}

}  // namespace
}  // namespace orv
