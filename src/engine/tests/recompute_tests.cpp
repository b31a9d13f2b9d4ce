/*
 * Tests recomputeNetwork, which turns the document tabs into one NetworkState. Cables that fail a
 * check stay out with a reason, and tabs whose tab ports list each other are joined into one
 * network. Devices and cables copied from another tab get IDs prefixed "tabid~" and labels
 * suffixed with the tab name. A previous state lets unchanged copies be reused. TabBuilder builds
 * tabs through the model operations, and recompute fills a RecomputeInput for the common cases.
 */
#include <gtest/gtest.h>

#include "engine/network_state.h"
#include "model/catalog.h"
#include "model/operations.h"

namespace orv::engine {
namespace {

using model::Document;
using model::PortRef;
using model::Tab;

// A small builder of tabs through the document operations.
struct TabBuilder {
  // A reference to counters shared by every builder of a test, so IDs stay unique across tabs.
  model::IdCounters& ids;
  model::Settings settings;
  Tab tab;

  // The item name must name a toolbox entry, since the lookup result is dereferenced; the
  // placement must report a change, or the test fails.
  std::string place(const char* item, double x = 0, double y = 0) {
    model::PlacementContext ctx;
    ctx.settings = &settings;
    auto r = model::placeDevice(tab.doc, *model::findToolboxItem(item), x, y, ctx, ids);
    EXPECT_TRUE(r.changed);
    return r.id;
  }
  std::string connect(const std::string& a, int pa, const std::string& b, int pb,
                      const char* kind = "cat-straight") {
    // The third field of each PortRef is left empty.
    auto r = model::connectPorts(tab.doc, {a, pa, {}}, {b, pb, {}}, std::string(kind), ids);
    EXPECT_TRUE(r.changed);
    return r.id;
  }
  // Writes the tab port's link list and sets portCount to its length, so each listed tab gets its
  // own port index; {"tab3", "tab1"} gives two ports, with tab1 at index 1.
  void linkTo(const std::string& portId, std::vector<std::string> links) {
    auto* d = tab.doc.mutDevice(portId);
    d->tabPort->links = std::move(links);
    d->portCount = static_cast<int>(d->tabPort->links.size());
  }
};

// A null s passes no settings; task marks the active tab as running a task.
NetworkState recompute(const std::vector<Tab>& tabs, const std::string& active, bool task = false,
                       const model::Settings* s = nullptr) {
  RecomputeInput in;
  in.tabs = &tabs;
  in.activeTabId = active;
  in.settings = s;
  in.activeTabRunsTask = task;
  return recomputeNetwork(in);
}

// With autoMdix off, the crossed cable is left out of cables and recorded in cableProblems under
// "eng.wrongCable", while the devices at its ends stay in the state.
TEST(Recompute, CablesWithAProblemStayOutWithTheirReason) {
  model::IdCounters ids;
  TabBuilder b{ids, {}, {}};
  b.tab.id = "tab1";
  auto pc1 = b.place("pc"), pc2 = b.place("pc", 200, 0), sw = b.place("switch", 100, 100);
  auto good = b.connect(pc1, 0, sw, 0);
  auto cross = b.connect(pc2, 0, sw, 1, "cat-cross");
  model::Settings mdixOff;
  mdixOff.autoMdix = false;
  std::vector<Tab> tabs{b.tab};

  auto on = recompute(tabs, "tab1");
  EXPECT_EQ(on.cables.size(), 2u);
  EXPECT_TRUE(on.cableProblems.empty());

  auto off = recompute(tabs, "tab1", false, &mdixOff);
  ASSERT_EQ(off.cables.size(), 1u);
  EXPECT_EQ(off.cables[0].id, good);
  ASSERT_TRUE(off.cableProblems.count(cross));
  EXPECT_EQ(off.cableProblems.at(cross).key, "eng.wrongCable");
  EXPECT_NE(off.device(pc1), nullptr);
}

// tab1 holds a PC and a tab port listing tab2. tab2 holds a PC and a tab port listing tab3 and
// tab1, and that PC is cabled to the port index that stands for tab1.
struct LinkedTabs : ::testing::Test {
  model::IdCounters ids;
  std::vector<Tab> tabs;
  std::string port1, port2, pc2, pcCable;

  void SetUp() override {
    TabBuilder a{ids, {}, {}};
    a.tab.id = "tab1";
    a.tab.name = "Netwerk 1";
    a.place("pc");
    port1 = a.place("tab-port", 100, 0);
    TabBuilder b{ids, {}, {}};
    b.tab.id = "tab2";
    b.tab.name = "Netwerk 2";
    pc2 = b.place("pc");
    port2 = b.place("tab-port", 100, 0);
    // linkTo sets portCount before connect uses port index 1 of port2.
    a.linkTo(port1, {"tab2"});
    b.linkTo(port2, {"tab3", "tab1"});
    pcCable = b.connect(pc2, 0, port2, 1);
    // tabs holds copies; later changes go through tabs, not through the builders.
    tabs = {a.tab, b.tab};
  }
};

TEST_F(LinkedTabs, CopiesOfJoinedTabsFollowTheirRecordsAndTheTabName) {
  RecomputeInput in;
  in.tabs = &tabs;
  in.activeTabId = "tab1";
  const NetworkState first = recomputeNetwork(in);
  in.previous = &first;
  // Returns the identity of the copied PC-2, so equal identities mean the previous copy was
  // reused, not rebuilt.
  auto foreign = [&](const NetworkState& s) { return s.devices.identity(s.deviceIndex.at("tab2~" + pc2)); };
  // Nothing changed: the previous copies are taken over.
  const NetworkState same = recomputeNetwork(in);
  EXPECT_EQ(foreign(same), foreign(first));
  EXPECT_EQ(same.devices, first.devices);
  EXPECT_EQ(same.allCables, first.allCables);
  EXPECT_EQ(same.cables, first.cables);

  // A changed record, and a renamed tab, make new copies.
  tabs[1].doc.mutDevice(pc2)->label = "Student";
  const NetworkState changed = recomputeNetwork(in);
  EXPECT_NE(foreign(changed), foreign(first));
  EXPECT_EQ(changed.device("tab2~" + pc2)->label, "Student (Netwerk 2)");
  in.previous = &changed;
  // Only the tab name changes here; both copied devices take the new name in their labels.
  tabs[1].name = "Lokaal 2";
  const NetworkState renamed = recomputeNetwork(in);
  EXPECT_EQ(renamed.device("tab2~" + pc2)->label, "Student (Lokaal 2)");
  EXPECT_EQ(renamed.device("tab2~" + port2)->label, tabs[1].doc.findDevice(port2)->label + " (Lokaal 2)");
  // Each state equals one recomputed from nothing.
  in.previous = nullptr;
  const NetworkState fresh = recomputeNetwork(in);
  EXPECT_EQ(renamed.devices, fresh.devices);
  EXPECT_EQ(renamed.allCables, fresh.allCables);
  EXPECT_EQ(renamed.cables, fresh.cables);
}

// Each tab lists the other, so both are joined; joinedTabIds puts the active tab first.
TEST_F(LinkedTabs, TabsThatListEachOtherFormOneNetwork) {
  auto s = recompute(tabs, "tab1");
  EXPECT_TRUE(s.linked);
  EXPECT_EQ(s.joinedTabIds, (std::vector<std::string>{"tab1", "tab2"}));
  const model::Device* foreign = s.device("tab2~" + pc2);
  ASSERT_NE(foreign, nullptr);
  EXPECT_EQ(foreign->label, "PC-1 (Netwerk 2)");
  const model::Cable* link = s.cable("tablink~tab1|tab2");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->from.deviceId, port1);
  EXPECT_EQ(link->from.portIndex, 0);
  EXPECT_EQ(link->to.deviceId, "tab2~" + port2);
  // The link cable lands on port2's index 1 because tab1 is the second entry in its links.
  EXPECT_EQ(link->to.portIndex, 1);  // where tab2 lists tab1
  const model::Cable* c = s.cable("tab2~" + pcCable);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->from.deviceId, "tab2~" + pc2);
  // The link to a tab that does not exist is missing; both ends of the pair are connected.
  EXPECT_EQ(s.tabLinkStates.at("tab2~" + port2),
            (std::vector<TabLinkState>{TabLinkState::Missing, TabLinkState::Connected}));
}

// From tab2, tab2's own IDs are plain and tab1's carry the prefix; the link cable keeps the name
// tablink~tab1|tab2.
TEST_F(LinkedTabs, SeenFromTheOtherTabTheIdsSwapSides) {
  auto s = recompute(tabs, "tab2");
  EXPECT_EQ(s.joinedTabIds, (std::vector<std::string>{"tab2", "tab1"}));
  EXPECT_NE(s.device(pc2), nullptr);
  EXPECT_NE(s.device("tab1~" + port1), nullptr);
  EXPECT_NE(s.cable("tablink~tab1|tab2"), nullptr);
}

// tab2 no longer lists tab1, so tab1's link waits, and nothing from tab2 is copied in.
TEST_F(LinkedTabs, AOneSidedLinkWaitsAndKeepsTheTabsApart) {
  tabs[1].doc.mutDevice(port2)->tabPort->links = {"tab3", "tab4"};
  auto s = recompute(tabs, "tab1");
  EXPECT_FALSE(s.linked);
  EXPECT_EQ(s.device("tab2~" + pc2), nullptr);
  EXPECT_EQ(s.tabLinkStates.at(port1), std::vector<TabLinkState>{TabLinkState::Waiting});
}

// While a task runs, the active tab is recomputed alone, with no link cable.
TEST_F(LinkedTabs, ARunningTaskIsANetworkOfItsOwn) {
  auto s = recompute(tabs, "tab1", true);
  EXPECT_FALSE(s.linked);
  EXPECT_EQ(s.joinedTabIds, std::vector<std::string>{"tab1"});
  EXPECT_EQ(s.cable("tablink~tab1|tab2"), nullptr);
}

// Each of three tabs lists the other two, which gives six one-way listings but only three link
// cables, one per unordered pair.
TEST(Recompute, ThreeTabsInARingAddEachPairOnce) {
  model::IdCounters ids;
  std::vector<Tab> tabs;
  for (int i = 1; i <= 3; ++i) {
    TabBuilder b{ids, {}, {}};
    b.tab.id = "tab" + std::to_string(i);
    auto p = b.place("tab-port");
    std::vector<std::string> links;
    for (int j = 1; j <= 3; ++j)
      if (j != i) links.push_back("tab" + std::to_string(j));
    b.linkTo(p, links);
    tabs.push_back(b.tab);
  }
  auto s = recompute(tabs, "tab1");
  EXPECT_EQ(s.joinedTabIds.size(), 3u);
  int links = 0;
  for (const auto& c : s.cables)
    links += c.id.rfind("tablink~", 0) == 0;
  EXPECT_EQ(links, 3);
  EXPECT_NE(s.cable("tablink~tab2|tab3"), nullptr);
}

}  // namespace
}  // namespace orv::engine
