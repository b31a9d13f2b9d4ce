#include <gtest/gtest.h>

#include "tasks/tests/grading_fixture.h"

namespace orv::tasks {
namespace {

struct Case {
  std::string rule;
  Outcome want;
};

// The grading network with Server-1 (no roles on) on Switch-1.
struct ServiceGrading : Grading {
  std::string server;

  void SetUp() override {
    Grading::SetUp();
    server = net.place("server-generic", "Server-1");
    net.setStatic(server, "192.168.1.2", "255.255.255.0");
    net.connect(server, 0, sw, 2);
  }
  // Dereferences config.serverRoles and treats it as an object, so call it only with ids of
  // devices that have a server roles object.
  Object& roles(const std::string& id) { return net.dev(id).config.serverRoles->asObject(); }
  void expectAll(const std::vector<Case>& cases) {
    for (const auto& c : cases)
      EXPECT_EQ(check(c.rule), c.want) << c.rule;
  }
  /// A server that is the controller of `domain` (empty: AD DS on, not promoted).
  void controller(const std::string& id, const std::string& domain) {
    // With an empty or blank domain the server has AD DS on but counts as not promoted, as
    // AdDomainConfiguredChecksInOrder shows; users is an empty list.
    roles(id).set("adEnabled", true);
    roles(id).set("adConfig", Object{{"domainName", domain}, {"users", Array{}}});
  }
  void join(const std::string& id, const std::string& domain) {
    // A device counts as joined only when domainJoined is true and domainName is not blank;
    // setting either alone leaves it in the workgroup.
    net.dev(id).domainJoined = Value(true);
    net.dev(id).domainName = Value(domain);
  }
};

TEST_F(ServiceGrading, ServerRoleNamesTheRoleOffAndOn) {
  const std::pair<const char*, const char*> kinds[] = {{"webEnabled", "Web server (HTTP)"},
                                                       {"dnsEnabled", "DNS server"},
                                                       {"dhcpEnabled", "DHCP server"},
                                                       {"fileEnabled", "File server (SMB)"},
                                                       {"adEnabled", "Active Directory (AD DS)"},
                                                       {"printEnabled", "Print server"},
                                                       {"backupEnabled", "Backup server"}};
  // Switched on one after the other: each rule reads its own flag.
  for (const auto& [flag, name] : kinds) {
    // The rule names its flag directly as role; flags switched on earlier stay on, which must not
    // make this rule pass early.
    const std::string rule =
        std::string(R"({"id":"r","kind":"server-role","deviceLabel":"server-1","role":")") + flag + R"("})";
    EXPECT_EQ(check(rule), (Outcome{false, std::string(name) + " is still off"})) << flag;
    roles(server).set(flag, true);
    EXPECT_EQ(check(rule), (Outcome{true, std::string(name) + " is on"})) << flag;
  }
}

// Fallbacks for odd parameters: a missing, empty or blank role means webEnabled, and an unknown
// role name is echoed as it stands. A label that matches no device reports that device, while
// PC-1, which has no roles, simply reads as off.
TEST_F(ServiceGrading, ServerRoleDefaultsAndOddParameters) {
  expectAll({
      {R"({"id":"r","kind":"server-role"})", {false, "Web server (HTTP) is still off"}},
      {R"({"id":"r","kind":"server-role","deviceLabel":"Server-1","role":" "})",
       {false, "Web server (HTTP) is still off"}},
      {R"({"id":"r","kind":"server-role","deviceLabel":"Server-9"})",
       {false, "Server-9 is not on the canvas"}},
      {R"({"id":"r","kind":"server-role","deviceLabel":"PC-1","role":"dnsEnabled"})",
       {false, "DNS server is still off"}},
      {R"({"id":"r","kind":"server-role","role":"ftpEnabled"})", {false, "ftpEnabled is still off"}},
  });
  // Once webEnabled is on, the empty role passes, confirming that the empty string falls back to
  // the web role.
  roles(server).set("webEnabled", true);
  EXPECT_EQ(check(R"({"id":"r","kind":"server-role","deviceLabel":"Server-1","role":""})"),
            (Outcome{true, "Web server (HTTP) is on"}));
}

TEST_F(ServiceGrading, DnsRecordChecksInOrder) {
  roles(server).set("dnsRecords",
                    Array{Object{{"hostname", " www.School.local "}, {"ipAddress", "192.168.1.20"}}});
  const std::string www =
      R"({"id":"r","kind":"dns-record","deviceLabel":"Server-1","hostname":"WWW.school.local")";
  // The record already exists, so this failure can only come from the role being off.
  EXPECT_EQ(check(www + "}"), (Outcome{false, "The DNS role of Server-1 is off"})) << "the records are there";
  roles(server).set("dnsEnabled", true);
  expectAll({
      {www + "}", {true, ""}},
      {www + R"(,"ipAddress":" 192.168.1.20 "})", {true, ""}},
      {www + R"(,"ipAddress":"192.168.1.21"})", {false, "WWW.school.local points to 192.168.1.20"}},
      {R"({"id":"r","kind":"dns-record","hostname":"mail.school.local"})",
       {false, "No record for mail.school.local yet"}},
      {R"({"id":"r","kind":"dns-record","deviceLabel":"DNS-1"})", {false, "DNS-1 is not on the canvas"}},
  });
}

// Without any records the hostname is reported as missing. A rule without a hostname fails even
// against an existing record, and its detail holds an empty name.
TEST_F(ServiceGrading, DnsRecordWithoutRecordsOrHostname) {
  roles(server).set("dnsEnabled", true);
  EXPECT_EQ(check(R"({"id":"r","kind":"dns-record","hostname":"www.school.local"})"),
            (Outcome{false, "No record for www.school.local yet"}));
  roles(server).set("dnsRecords",
                    Array{Object{{"hostname", "www.school.local"}, {"ipAddress", "192.168.1.20"}}});
  EXPECT_EQ(check(R"({"id":"r","kind":"dns-record"})"), (Outcome{false, "No record for  yet"}))
      << "a blank host name is no record's name";
}

// Rules count switch ports from 1 and switchPorts from 0, so rule port 1 reads index 0 (VLAN 10)
// and rule port 3 reads index 2 (VLAN 20). Port and VLAN may be numbers or strings. A port with no
// VLAN set reads as VLAN 1, as port 4 shows. A missing or empty port means port 1, and a missing
// or empty vlan passes whatever VLAN that port has. A trunk port fails with its own message.
TEST_F(ServiceGrading, SwitchVlanReadsThePortCountedFromOne) {
  const std::string managed = net.place("switch", "Switch-2");
  net.dev(managed).managed = true;
  // Index 1, which is rule port 2, is a trunk, so it has no VLAN to compare.
  net.switchPorts(managed, {{0, Value(10)}, {1, Value("trunk")}, {2, Value(20)}});
  const std::string s2 = R"({"id":"r","kind":"switch-vlan","deviceLabel":"Switch-2")";
  expectAll({
      {s2 + R"(,"port":1,"vlan":10})", {true, "Port 1 is in VLAN 10"}},
      {s2 + R"(,"port":"3","vlan":"20"})", {true, "Port 3 is in VLAN 20"}},
      {s2 + R"(,"port":3,"vlan":10})", {false, "Port 3 is in VLAN 20"}},
      {s2 + R"(,"port":2,"vlan":10})", {false, "Port 2 is configured as trunk"}},
      {s2 + R"(,"port":4,"vlan":1})", {true, "Port 4 is in VLAN 1"}},
      {s2 + "}", {true, "Port 1 is in VLAN 10"}},
      {s2 + R"(,"port":"","vlan":""})", {true, "Port 1 is in VLAN 10"}},
      {R"({"id":"r","kind":"switch-vlan"})", {false, "Port 1 is in VLAN 1"}},
      {R"({"id":"r","kind":"switch-vlan","deviceLabel":"Switch-3"})",
       {false, "Switch-3 is not on the canvas"}},
  });
}

TEST_F(ServiceGrading, DhcpExcludesChecksEveryAddressOfEveryScope) {
  roles(server).set("dhcpScope", Object{{"startIp", "192.168.1.100"},
                                        {"endIp", "192.168.1.200"},
                                        {"excludes", "192.168.1.10-192.168.1.19"}});
  roles(server).set("dhcpScopes", Array{Object{{"vlanId", 20},
                                               {"startIp", "10.0.20.100"},
                                               {"endIp", "10.0.20.200"},
                                               {"excludes", "10.0.20.1; 10.0.20.5-10.0.20.6"}}});
  const std::string rule = R"({"id":"r","kind":"dhcp-excludes","deviceLabel":"Server-1","range":)";
  // With the role off, even an empty range reports the role: the role check comes before the range
  // is parsed.
  for (const char* range : {R"("192.168.1.10"})", R"(""})"})
    EXPECT_EQ(check(rule + range), (Outcome{false, "The DHCP server of Server-1 is off"})) << range;
  roles(server).set("dhcpEnabled", true);
  expectAll({
      {rule + R"("192.168.1.10-192.168.1.20"})", {false, "192.168.1.20 is not excluded yet"}},
      {rule + R"(" 192.168.1.10-192.168.1.19 "})", {true, "192.168.1.10-192.168.1.19 is excluded"}},
      {rule + R"("10.0.20.5-10.0.20.6, 192.168.1.15"})",
       {true, "10.0.20.5-10.0.20.6, 192.168.1.15 is excluded"}},
      {rule + R"("10.0.20.1-10.0.20.6"})", {false, "10.0.20.2 is not excluded yet"}},
      {rule + R"("192.168.1.15, 192.168.1.9"})", {false, "192.168.1.9 is not excluded yet"}},
      {rule + R"("192.168.1.19-192.168.1.10"})", {false, "This rule has no valid range"}},
      {rule + R"(""})", {false, "This rule has no valid range"}},
      {R"({"id":"r","kind":"dhcp-excludes"})", {false, "This rule has no valid range"}},
      {R"({"id":"r","kind":"dhcp-excludes","deviceLabel":"DHCP-1"})", {false, "DHCP-1 is not on the canvas"}},
  });
}

// Checks in order: the device is on the canvas, AD DS is on, the server is promoted (domain not
// blank), then the domain matches. An empty label makes the detail say "The server". Domain names
// are compared regardless of case, surrounding blanks and a trailing dot.
TEST_F(ServiceGrading, AdDomainConfiguredChecksInOrder) {
  const std::string rule = R"({"id":"r","kind":"ad_domain_configured","deviceLabel":"Server-1")";
  const std::string any = R"({"id":"r","kind":"ad_domain_configured","deviceLabel":"")";
  expectAll({
      {rule + "}", {false, "Server-1 does not have the AD DS role on yet"}},
      {any + "}", {false, "The server does not have the AD DS role on yet"}},
      {R"({"id":"r","kind":"ad_domain_configured","deviceLabel":"DC-9"})",
       {false, "DC-9 is not on the canvas"}},
  });
  // With a blank domain the not-promoted message wins even when the rule names a domain, so the
  // domain is never compared.
  controller(server, " ");
  expectAll({
      {rule + "}",
       {false, "Server-1 has the AD DS role, but has not been promoted to Domain Controller yet"}},
      {any + R"(,"domainName":"school.local"})",
       {false, "Server-1 has the AD DS role, but has not been promoted to Domain Controller yet"}},
  });
  controller(server, "school.local");
  expectAll({
      {rule + "}", {true, ""}},
      {R"({"id":"r","kind":"ad_domain_configured","domainName":" School.Local. "})", {true, ""}},
      {rule + R"(,"domainName":"other.local"})",
       {false, "Server-1 is the Domain Controller of school.local, not of other.local"}},
  });
  // Without a label any server will do; the first controller of another domain is named.
  const std::string second = net.place("server-generic", "DC-2");
  controller(second, "other.local");
  expectAll({
      {any + R"(,"domainName":"other.local"})", {true, ""}},
      {any + R"(,"domainName":"third.local"})",
       {false, "Server-1 is the Domain Controller of school.local, not of third.local"}},
  });
  // A PC with a label gets the role message rather than an error, because it has no AD DS role to
  // be on.
  EXPECT_EQ(check(R"({"id":"r","kind":"ad_domain_configured","deviceLabel":"PC-1"})"),
            (Outcome{false, "PC-1 does not have the AD DS role on yet"}))
      << "only a server is a Domain Controller";
}

// Checks in order: the PC is joined with a non-blank domain, that domain matches the rule's
// domain, then some server with AD DS on controls that domain. Clearing domainJoined while the
// name stays means the PC is in the workgroup again.
TEST_F(ServiceGrading, PcJoinedToDomainChecksInOrder) {
  const std::string rule = R"({"id":"r","kind":"pc_joined_to_domain","deviceLabel":"PC-1")";
  EXPECT_EQ(check(rule + "}"), (Outcome{false, "PC-1 is still in the workgroup"}));
  join(pc1, " ");
  EXPECT_EQ(check(rule + "}"), (Outcome{false, "PC-1 is still in the workgroup"})) << "no domain name";
  join(pc1, "school.local");
  net.dev(pc1).domainJoined = Value(false);
  EXPECT_EQ(check(rule + "}"), (Outcome{false, "PC-1 is still in the workgroup"})) << "left the domain";
  join(pc1, "school.local");
  const Outcome noController{
      false, "PC-1 is a member of school.local, but there is no longer a Domain Controller of that domain"};
  EXPECT_EQ(check(rule + "}"), noController);
  // The wrong domain is reported even though no controller exists, so the domain comparison comes
  // first.
  EXPECT_EQ(check(rule + R"(,"domainName":"other.local"})"),
            (Outcome{false, "PC-1 is a member of school.local, not of other.local"}))
      << "the domain is checked before its controller";
  // A controller of another domain does not count.
  controller(server, "other.local");
  EXPECT_EQ(check(rule + "}"), noController);
  // "School.local." matches the PC's "school.local" because case and a trailing dot are ignored.
  controller(server, "School.local.");
  expectAll({
      {R"({"id":"r","kind":"pc_joined_to_domain"})", {true, ""}},
      {rule + R"(,"domainName":"SCHOOL.LOCAL."})", {true, ""}},
      {rule + R"(,"domainName":"other.local"})",
       {false, "PC-1 is a member of school.local, not of other.local"}},
      {R"({"id":"r","kind":"pc_joined_to_domain","deviceLabel":"PC-3"})",
       {false, "PC-3 is not on the canvas"}},
  });
  // Switching AD DS off leaves domainName in place but removes the controller, so the member check
  // fails again.
  roles(server).set("adEnabled", false);
  EXPECT_EQ(check(rule + "}"), noController) << "a server without AD DS controls no domain";
}

// With no label the rule grades Server-1, the server joined to the domain. The File server role is
// checked before domain membership, even though Server-1 is already a member of the domain DC-1
// controls.
TEST_F(ServiceGrading, FileserverDomainJoinedNeedsTheFileRoleFirst) {
  const std::string dc = net.place("server-generic", "DC-1");
  controller(dc, "school.local");
  join(server, "school.local");
  const std::string rule = R"({"id":"r","kind":"fileserver_domain_joined")";
  EXPECT_EQ(check(rule + "}"), (Outcome{false, "Server-1 does not have the File server role"}));
  roles(server).set("fileEnabled", true);
  expectAll({
      {rule + "}", {true, ""}},
      {rule + R"(,"domainName":"other.local"})",
       {false, "Server-1 is a member of school.local, not of other.local"}},
      {rule + R"(,"deviceLabel":"FS-1"})", {false, "FS-1 is not on the canvas"}},
  });
  // Clearing domainJoined while keeping the domain name reports the workgroup, the same rule as
  // for PCs.
  net.dev(server).domainJoined = Value(false);
  EXPECT_EQ(check(rule + "}"), (Outcome{false, "Server-1 is still in the workgroup"}));
}

// Each of these kinds fails with the not-available message even though its rule id is logged, so a
// logged action cannot make them pass.
TEST_F(ServiceGrading, KindsWithoutTheirServiceNeverPass) {
  for (const char* kind :
       {"print", "print_share_deployed", "share-permission", "wifi-connected", "etherchannel_bundled",
        "routing_route", "ospf_neighbor", "radius_server", "wifi_enterprise_configured",
        "wifi_enterprise_authenticated", "wifi-network", "backup_completed"}) {
    logged.insert("later");
    EXPECT_EQ(check(std::string(R"({"id":"later","kind":")") + kind + R"("})"),
              (Outcome{false, "This check is not available yet in this version of ORV-tool"}))
        << kind;
  }
}

}  // namespace
}  // namespace orv::tasks
