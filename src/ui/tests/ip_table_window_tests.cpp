/*
 * Tests the IP table window against a small network: two PCs with static addresses joined through
 * one switch. The checks cover the row order, the columns chosen by the settings and the advanced
 * box, how a duplicate address is marked, and the message for an empty network. SetUp builds the
 * network through the application. address() edits a copy of a device and applies it back, so
 * every test starts from two distinct addresses on one segment.
 */
#include "ui/ip_table_window.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLabel>
#include <QTableWidget>

#include "app/application.h"

namespace orv::ui {
namespace {

struct IpTable : ::testing::Test {
  app::GlobalSettingsProvider settings;
  app::Application app{settings, i18n::Lang::En, 1};
  std::string pc1, pc2;

  void SetUp() override {
    // Set before the switch is placed, so the switch is created with this setting off.
    settings.updateSettings(Object{{"defaultSwitchManaged", false}});
    // placeDevice returns a dereferenceable result holding the new id; it is dereferenced without
    // a check, so a failed placement here is undefined.
    pc1 = *app.placeDevice("pc", 100, 300);
    pc2 = *app.placeDevice("pc", 300, 300);
    auto sw = *app.placeDevice("switch", 200, 100);
    app.connectPorts({pc1, 0, {}}, {sw, 0, {}});
    app.connectPorts({pc2, 0, {}}, {sw, 1, {}});
    address(pc1, "192.168.1.10");
    address(pc2, "192.168.1.11");
  }
  void address(const std::string& id, const char* ip) {
    // The device is copied out of the document; the edits take effect only through
    // applyDeviceSettings.
    model::Device d = *app.document().findDevice(id);
    d.config.ipMode = "static";
    d.config.ipAddress = ip;
    d.config.subnetMask = "255.255.255.0";
    app.applyDeviceSettings(id, d);
  }
  // Reads the visible header texts in column order, so a test can compare the whole column set at
  // once.
  static QStringList headings(QTableWidget* t) {
    QStringList out;
    for (int c = 0; c < t->columnCount(); ++c)
      out << t->horizontalHeaderItem(c)->text();
    return out;
  }
};

TEST_F(IpTable, RowsSortedByLabelWithTheColumnsTheSettingsShow) {
  IpTableWindow w(app);
  EXPECT_EQ(w.windowTitle(), QString("IP table"));
  QTableWidget* t = w.table();
  // Three rows: both PCs and the switch, sorted by label, so PC-1 comes first and Switch-1 last.
  ASSERT_EQ(t->rowCount(), 3);
  EXPECT_EQ(t->item(0, 0)->text(), QString("PC-1"));
  EXPECT_EQ(t->item(2, 0)->text(), QString("Switch-1"));
  EXPECT_EQ(headings(t), (QStringList{"Name", "Type", "IP address", "Subnet mask", "Segment", "Status"}));
  // Checking the advanced box adds VLAN, MAC and Connected between Segment and Status.
  w.advancedBox()->setChecked(true);
  EXPECT_EQ(headings(t), (QStringList{"Name", "Type", "IP address", "Subnet mask", "Segment", "VLAN", "MAC",
                                      "Connected", "Status"}));
  // Both mask and name are switched off, but only the mask column goes.
  settings.updateSettings(Object{{"ipTableColumns", Object{{"mask", false}, {"name", false}}}});
  w.refresh();
  EXPECT_FALSE(headings(t).contains("Subnet mask"));
  EXPECT_TRUE(headings(t).contains("Name"));  // the name is always shown
  // With the toggle off, the box is hidden and the advanced columns leave, although the box was
  // checked earlier.
  settings.updateSettings(Object{{"ipTableAdvancedToggle", false}});
  w.refresh();
  EXPECT_FALSE(w.advancedBox()->isVisibleTo(&w));
  EXPECT_FALSE(headings(t).contains("MAC"));
}

TEST_F(IpTable, ConflictsAreMarkedAndCounted) {
  // pc2 is given pc1's address, so both interfaces clash on the one switch segment.
  address(pc2, "192.168.1.10");
  IpTableWindow w(app);
  EXPECT_TRUE(w.conflictLine()->isVisibleTo(&w));
  EXPECT_TRUE(w.conflictLine()->text().startsWith("2 interfaces use an IP address"));
  QTableWidgetItem* name = w.table()->item(0, 0);
  EXPECT_EQ(name->toolTip(), QString("Zelfde IP-adres als PC-2 in segment Switch-1"));
  // Column 5 is Status in the basic column set.
  EXPECT_EQ(w.table()->item(0, 5)->text(), QString("Conflict (Duplicate IP)"));
  // With warnings off, a refresh removes both the count line and the row tooltip.
  settings.updateSettings(Object{{"showNetworkWarnings", false}});
  w.refresh();
  EXPECT_FALSE(w.conflictLine()->isVisibleTo(&w));
  EXPECT_TRUE(w.table()->item(0, 0)->toolTip().isEmpty());
}

// No fixture here: the application holds no devices at all.
TEST(IpTableEmpty, AnEmptyNetworkAsksForDevices) {
  app::GlobalSettingsProvider settings;
  app::Application app(settings, i18n::Lang::En, 1);
  IpTableWindow w(app);
  EXPECT_TRUE(w.emptyText()->isVisibleTo(&w));
  EXPECT_EQ(w.emptyText()->text(), QString("Place devices on the canvas first."));
  EXPECT_FALSE(w.table()->isVisibleTo(&w));
}

}  // namespace
}  // namespace orv::ui
