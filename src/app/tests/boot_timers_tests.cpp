/*
 * Tests BootTimers as a queue of due moments per tab and device: next() shows the earliest without
 * removing it, pop() removes it, and forgetting a tab or devices drops their timers.
 */
#include "app/boot_timers.h"

#include <gtest/gtest.h>

namespace orv::app {
namespace {

TEST(BootTimers, RunOutInTheOrderOfTheirMomentsAndAreForgottenWithTheirDevicesAndTabs) {
  BootTimers t;
  EXPECT_FALSE(t.next());
  t.start("tab2", {"d1"}, 3000);
  t.start("tab1", {"d2", "d1"}, 3000);
  t.start("tab1", {"d3"}, 1000);
  std::vector<std::string> order;
  while (auto due = t.next()) {
    order.push_back(due->tabId + "/" + due->deviceId + "@" + std::to_string(due->atMs));
    t.pop();
  }
  // The same moment in tab, then device order.
  EXPECT_EQ(order,
            (std::vector<std::string>{"tab1/d3@1000", "tab1/d1@3000", "tab1/d2@3000", "tab2/d1@3000"}));

  t.start("tab1", {"d1", "d2"}, 500);
  t.start("tab2", {"d1"}, 100);
  // Forgetting tab2 drops its 100 ms timer, and forgetting d1 in tab1 leaves only d2 at 500 ms.
  t.forgetTab("tab2");
  t.forgetDevices("tab1", {"d1"});
  ASSERT_TRUE(t.next());
  EXPECT_EQ(t.next()->deviceId, "d2");
  t.pop();
  EXPECT_FALSE(t.next());
  // Starting again moves the moment.
  t.start("tab1", {"d1"}, 500);
  t.start("tab1", {"d1"}, 900);
  EXPECT_EQ(t.next()->atMs, 900);
}

}  // namespace
}  // namespace orv::app
