/*
 * Converts DHCP scopes between the loose records in a device's serverRoles and typed DhcpScope
 * values. dhcpConfig reads the enabled flag, the "dhcpScope" main scope and the "dhcpScopes" VLAN
 * list, and setDhcpScopes writes them back. fromValue keeps the whole record and toValue starts
 * from it, so keys the struct does not know survive a round trip.
 */
#include "model/dhcp_scope.h"

#include <charconv>
#include <cstdint>

namespace orv::model {

namespace {

// The member pointer lets one loop read and write every string field.
struct Field {
  const char* name;
  std::string DhcpScope::*member;
  bool optional;  // left out of a record that never had it while it is empty
};
constexpr Field kFields[] = {{"startIp", &DhcpScope::startIp, false},   {"endIp", &DhcpScope::endIp, false},
                             {"subnetMask", &DhcpScope::subnetMask, true}, {"gateway", &DhcpScope::gateway, false},
                             {"dns", &DhcpScope::dns, false},             {"dns2", &DhcpScope::dns2, true},
                             {"excludes", &DhcpScope::excludes, true}};

// A VLAN id typed as digits alone, small enough to be a whole number.
std::optional<long long> digitsValue(const std::string& text) {
  // Nine digits at most keeps the value below the int range, so the cast in vlanId keeps it whole.
  // from_chars would take a leading '-', hence the sign check, and trailing text such as "12a"
  // fails the end check.
  if (text.empty() || text.size() > 9) return std::nullopt;
  long long n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || text[0] == '-' || text[0] == '+')
    return std::nullopt;
  return n;
}

}  // namespace

std::optional<int> DhcpScope::vlanId() const {
  if (auto n = digitsValue(vlanIdText)) return static_cast<int>(*n);
  return std::nullopt;
}

DhcpScope DhcpScope::fromValue(const Value& v) {
  DhcpScope s;
  if (!v.isObject()) return s;
  s.record = v.asObject();
  for (const Field& f : kFields)
    s.*f.member = v.stringOr(f.name);
  if (const Value* id = v.get("vlanId")) {
    if (id->isNumber())
      s.vlanIdText = std::to_string(id->asInt());
    else if (id->isString())
      s.vlanIdText = id->asString();
  }
  return s;
}

Value DhcpScope::toValue(bool vlanScope) const {
  Object out = record;
  if (vlanScope) {
    // Stored as typed: a whole number as a number, anything else as the text.
    if (auto n = digitsValue(vlanIdText))
      out.set("vlanId", static_cast<std::int64_t>(*n));
    else
      out.set("vlanId", vlanIdText);
  }
  for (const Field& f : kFields) {
    const std::string& value = this->*f.member;
    // An empty optional field is left out when the record never had it; required fields are always
    // written, even when empty.
    if (value.empty() && f.optional && !out.contains(f.name)) continue;
    out.set(f.name, value);
  }
  return Value(std::move(out));
}

DhcpConfig dhcpConfig(const Device& d) {
  DhcpConfig c;
  if (!d.config.serverRoles || !d.config.serverRoles->isObject()) return c;
  const Value& roles = *d.config.serverRoles;
  c.enabled = roles.boolOr("dhcpEnabled", false);
  if (const Value* main = roles.get("dhcpScope")) c.main = DhcpScope::fromValue(*main);
  if (const Value* scopes = roles.get("dhcpScopes"); scopes && scopes->isArray())
    for (const auto& s : scopes->asArray())
      if (s.isObject()) c.vlanScopes.push_back(DhcpScope::fromValue(s));
  return c;
}

void setDhcpScopes(Device& d, const DhcpScope& main, const std::vector<DhcpScope>& vlanScopes) {
  if (!d.config.serverRoles || !d.config.serverRoles->isObject()) d.config.serverRoles = Object{};
  Object& roles = d.config.serverRoles->asObject();
  roles.set("dhcpScope", main.toValue(false));
  const bool hadList = roles.contains("dhcpScopes");
  // The list is written when there are VLAN scopes or the key already existed, so emptying an
  // existing list stores an empty array instead of removing the key.
  if (vlanScopes.empty() && !hadList) return;
  Array list;
  for (const auto& s : vlanScopes)
    list.push_back(s.toValue(true));
  roles.set("dhcpScopes", Value(std::move(list)));
}

}  // namespace orv::model
