#include "model/dhcp_scope.h"

#include <gtest/gtest.h>

#include "model/json.h"

namespace orv::model {
namespace {

Device serverWith(const char* rolesJson) {
  Device d;
  d.type = DeviceType::SERVER;
  d.config.serverRoles = *parseJson(rolesJson);
  return d;
}

TEST(DhcpScopeRecord, ReadsAndWritesTheScopesKeepingWhatItDoesNotKnow) {
  Device d = serverWith(
      R"({"dhcpEnabled":true,"webEnabled":true,"dhcpScope":{"startIp":"10.0.0.10","endIp":"10.0.0.20",)"
      R"("gateway":"10.0.0.1","dns":"","leaseHours":8},"dhcpScopes":[{"vlanId":20,"startIp":"10.0.20.10",)"
      R"("endIp":"x","gateway":"","dns":"","note":"lab"}]})");
  DhcpConfig c = dhcpConfig(d);
  EXPECT_TRUE(c.enabled);
  EXPECT_EQ(c.main.startIp, "10.0.0.10");
  ASSERT_EQ(c.vlanScopes.size(), 1u);
  EXPECT_EQ(c.vlanScopes[0].vlanId(), 20);
  EXPECT_EQ(c.vlanScopes[0].endIp, "x") << "an invalid value is kept as typed";

  // Edits as a window makes them: the unknown fields stay where they were, a VLAN id that is no number
  // is stored as typed, an optional field never set is not added.
  c.main.excludes = "10.0.0.15";
  c.vlanScopes[0].vlanIdText = "2x";
  DhcpScope added;
  added.vlanIdText = "30";
  c.vlanScopes.push_back(added);
  setDhcpScopes(d, c.main, c.vlanScopes);
  EXPECT_EQ(writeJson(*d.config.serverRoles, -1),
            R"({"dhcpEnabled":true,"webEnabled":true,"dhcpScope":{"startIp":"10.0.0.10","endIp":"10.0.0.20",)"
            R"("gateway":"10.0.0.1","dns":"","leaseHours":8,"excludes":"10.0.0.15"},"dhcpScopes":[{"vlanId":"2x",)"
            R"("startIp":"10.0.20.10","endIp":"x","gateway":"","dns":"","note":"lab"},{"vlanId":30,"startIp":"",)"
            R"("endIp":"","gateway":"","dns":""}]})");
  EXPECT_EQ(dhcpConfig(d).vlanScopes[0].vlanId(), std::nullopt);

  // A device without roles gets a record with the scopes alone.
  Device bare;
  setDhcpScopes(bare, DhcpScope{}, {});
  EXPECT_EQ(writeJson(*bare.config.serverRoles, -1), R"({"dhcpScope":{"startIp":"","endIp":"","gateway":"","dns":""}})");
}

}  // namespace
}  // namespace orv::model
