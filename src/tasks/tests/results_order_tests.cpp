// The order of handed-in results in the teacher's list.
#include "tasks/results_order.h"

#include <gtest/gtest.h>

#include <string>

namespace orv::tasks {
namespace {

int sign(int v) {
  return v < 0 ? -1 : v > 0 ? 1 : 0;
}

TEST(CompareDutch, OrdersAsADutchClassList) {
  const struct {
    const char* a;
    const char* b;
    int expected;  // sign of compareDutch(a, b)
  } cases[] = {
      // Runs of digits by their value, wherever they stand.
      {"4A", "10B", -1},
      {"4B", "10B", -1},
      {"9", "10", -1},
      {"H4a", "H10a", -1},
      {"klas 2", "klas 12", -1},
      {"1.9", "1.10", -1},
      {"007", "8", -1},
      {"12345678901234567890", "9", 1},  // longer than any machine number
      // Case and accents do not separate words; a shorter text comes first.
      {"anna", "Bram", -1},
      {"Émile", "Emma", -1},
      {"Ölçer", "Olaf", 1},
      {"Çelik", "Dirk", -1},
      {"Eva", "Evaline", -1},
      {"", "A", -1},
      // Ligatures and the Dutch ij read as their letters.
      {"ĳsbrand", "ijsbrand", 1},  // the same letters; the ligature is told apart after the plain one
      {"Ĳsbrand", "Ilse", -1},     // i, j: not a letter of its own after the y
      {"Straße", "Strasse", 1},
      {"Straße", "Strasser", -1},
      {"Ærø", "Aeon", 1},
      // Blanks and punctuation before digits, digits before letters.
      {"4 A", "4A", -1},
      {"4-A", "4A", -1},
      {"4A", "4a", 1},  // the same at first sight: small letters first
      {"10", "A", -1},
      {"Jan-Willem", "Janneke", -1},
      {"D\u2019Angelo", "Daan", -1},
      // Equal only when equal byte by byte.
      {"4A", "4A", 0},
      {"Ëlla", "Ella", 1},
      {"élla", "Ella", 1},  // accents weigh before case
      {"01", "1", -1},
      // Other scripts after the Latin letters; broken UTF-8 still has a place.
      {"Zoë", "Юлия", -1},
      {"Z", "\xff", -1},
      {"Юлия", "\xff", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sign(compareDutch(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(sign(compareDutch(c.b, c.a)), -c.expected) << c.b << " vs " << c.a;
  }
}

Value result(const char* name, const char* className) {
  return Object{{"format", "orv-result"},
                {"version", 1},
                {"student", Object{{"name", name}, {"className", className}}},
                {"task", Object{{"title", "Twee pc's"}}},
                {"rules", Array{}},
                {"network", Object{}}};
}

TEST(ResultOrder, ByClassThenByName) {
  using Names = std::vector<std::string>;
  const struct {
    std::vector<Value> results;
    Names expected;  // "class name" in the order shown
  } cases[] = {
      {{result("Sam", "4A"), result("Ali", "10B"), result("Bo", "4B")}, {"4A Sam", "4B Bo", "10B Ali"}},
      // Within a class by name, with numbers and accents as a reader expects.
      {{result("Tim 10", "4A"), result("tim 9", "4A"), result("Émile", "4A"), result("Eva", "4A")},
       {"4A Émile", "4A Eva", "4A tim 9", "4A Tim 10"}},
      // "4a" and "4A" are one class: their students mix by name.
      {{result("Zoë", "4A"), result("Bram", "4a"), result("Anna", "4A")}, {"4A Anna", "4a Bram", "4A Zoë"}},
      // Equal records keep the order they came in; an absent class comes first.
      {{result("Kim", "2C"), result("Kim", "2C"), result("Noor", "")}, {" Noor", "2C Kim", "2C Kim"}},
  };
  for (const auto& c : cases) {
    const auto order = resultOrder(c.results);
    Names shown;
    for (std::size_t i : order) {
      const Value* s = c.results[i].get("student");
      shown.push_back(s->stringOr("className") + " " + s->stringOr("name"));
    }
    EXPECT_EQ(shown, c.expected);
  }
  // Equal records keep their order: the indices say which came first.
  const std::vector<Value> twins{result("Kim", "2C"), result("Kim", "2C"), result("Kim", "1C")};
  EXPECT_EQ(resultOrder(twins), (std::vector<std::size_t>{2, 0, 1}));
  // A record without a student (or with other kinds in its fields) is listed, first.
  std::vector<Value> odd{result("Sam", "4A"), Object{{"student", Object{{"name", 5}}}}};
  EXPECT_EQ(resultOrder(odd), (std::vector<std::size_t>{1, 0}));
}

}  // namespace
}  // namespace orv::tasks
