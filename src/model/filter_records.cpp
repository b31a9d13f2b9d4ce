/*
 * Reads the firewall, router filter and consumer router NAT records of a device into typed
 * structs, with fixed defaults for missing fields. Malformed parts, such as a non-object rule or a
 * record that is not an object, are skipped or yield an empty struct rather than failing. The host
 * firewall keeps the record it read so that toValue can write it back with unknown fields intact.
 * The other readers only read.
 */
#include "model/filter_records.h"

namespace orv::model {

// A number becomes its integer text. Null, booleans, arrays and objects give an empty string.
std::string textOf(const Value* v) {
  if (!v) return {};
  if (v->isString()) return v->asString();
  if (v->isNumber()) return std::to_string(v->asInt());
  return {};
}

namespace {

// Text goes through std::stoi, which stops at the first non-digit ("80x" gives 80). Text that does
// not start with a number, or overflows int, throws and yields the fallback.
int intOf(const Value* v, int fallback = 0) {
  if (v && v->isNumber()) return static_cast<int>(v->asInt());
  if (v && v->isString()) {
    try {
      return std::stoi(v->asString());
    } catch (...) {
    }
  }
  return fallback;
}

// Anything but an object means the rule has no port condition.
std::optional<PortCondition> portCondition(const Value* v) {
  if (!v || !v->isObject()) return std::nullopt;
  PortCondition c;
  c.op = v->stringOr("op");
  c.port = intOf(v->get("port"));
  c.to = intOf(v->get("to"));
  return c;
}

}  // namespace

HostFirewall HostFirewall::of(const Device& d) {
  HostFirewall f;
  // Without an object record the result is disabled with no rules.
  if (!d.config.firewall || !d.config.firewall->isObject()) return f;
  const Value& v = *d.config.firewall;
  f.record = v.asObject();
  f.enabled = v.boolOr("enabled", false);
  // Entries that are not objects are skipped, so toValue writes the list back without them.
  if (const Value* rules = v.get("rules"); rules && rules->isArray())
    for (const auto& r : rules->asArray()) {
      if (!r.isObject()) continue;
      HostFirewallRule rule;
      rule.record = r.asObject();
      // Ids and ports may be stored as numbers or as text, and both are read as text.
      rule.id = textOf(r.get("id"));
      rule.name = r.stringOr("name");
      rule.protocol = r.stringOr("protocol", "ICMP");
      rule.port = textOf(r.get("port"));
      rule.action = r.stringOr("action", "allow");
      f.rules.push_back(std::move(rule));
    }
  return f;
}

Value HostFirewall::toValue() const {
  // The stored record is copied first, so unknown fields survive and only the known ones are
  // overwritten.
  Object out = record;
  out.set("enabled", enabled);
  // The rules list is rebuilt from rules. The fields of each rule are written as text, so a
  // numeric id or port comes back as a string.
  Array list;
  for (const auto& r : rules) {
    Object o = r.record;
    o.set("id", r.id);
    o.set("name", r.name);
    o.set("protocol", r.protocol);
    o.set("port", r.port);
    o.set("action", r.action);
    list.push_back(Value(std::move(o)));
  }
  out.set("rules", Value(std::move(list)));
  return Value(std::move(out));
}

FirewallDeviceConfig FirewallDeviceConfig::of(const Device& d) {
  FirewallDeviceConfig f;
  if (!d.firewallDevice || !d.firewallDevice->isObject()) return f;
  const Value& v = *d.firewallDevice;
  f.mode = v.stringOr("mode", "gateway");
  // Unlike the host firewall, a missing switch here means enabled, and the default policy is to
  // block.
  f.enabled = v.boolOr("enabled", true);
  f.gateway = v.stringOr("gateway");
  f.defaultPolicy = v.stringOr("defaultPolicy", "block");
  if (const Value* rules = v.get("rules"); rules && rules->isArray())
    for (const auto& r : rules->asArray())
      if (r.isObject())
        f.rules.push_back({textOf(r.get("id")), r.stringOr("source"), r.stringOr("destination"),
                           r.stringOr("protocol", "ICMP"), textOf(r.get("port")), r.stringOr("action", "allow")});
  return f;
}

RouterFilters RouterFilters::of(const Device& d) {
  RouterFilters f;
  if (!d.enterpriseRouter || !d.enterpriseRouter->isObject()) return f;
  const Value& er = *d.enterpriseRouter;
  // Standard lists are entries of the accessLists array, each carrying its own list number.
  if (const Value* list = er.get("accessLists"); list && list->isArray())
    for (const auto& e : list->asArray())
      if (e.isObject())
        f.standard.push_back(
            {intOf(e.get("number")), e.stringOr("action"), e.stringOr("network"), e.stringOr("wildcard")});
  if (const Value* list = er.get("extendedAcls"); list && list->isArray())
    for (const auto& a : list->asArray()) {
      if (!a.isObject()) continue;
      ExtendedAcl acl;
      acl.id = textOf(a.get("id"));
      if (const Value* rules = a.get("rules"); rules && rules->isArray())
        for (const auto& r : rules->asArray()) {
          if (!r.isObject()) continue;
          ExtendedAclRule rule;
          rule.seq = intOf(r.get("seq"));
          rule.action = r.stringOr("action");
          rule.protocol = r.stringOr("protocol", "ip");
          rule.source = r.stringOr("source");
          rule.sourceWildcard = r.stringOr("sourceWildcard");
          rule.destination = r.stringOr("destination");
          rule.destinationWildcard = r.stringOr("destinationWildcard");
          rule.sourcePort = portCondition(r.get("sourcePort"));
          rule.destinationPort = portCondition(r.get("destinationPort"));
          rule.icmpType = r.stringOr("icmpType");
          rule.established = r.boolOr("established", false);
          acl.rules.push_back(std::move(rule));
        }
      f.extended.push_back(std::move(acl));
    }
  // NAT rules name an access list by its text id.
  if (const Value* list = er.get("natRules"); list && list->isArray())
    for (const auto& r : list->asArray())
      if (r.isObject()) f.natRules.push_back({textOf(r.get("acl")), r.stringOr("outsideInterface")});
  return f;
}

// Returns the first list with the id, or null. The pointer stays valid only while extended is
// unchanged.
const ExtendedAcl* RouterFilters::extendedList(const std::string& id) const {
  for (const auto& a : extended)
    if (a.id == id) return &a;
  return nullptr;
}

ConsumerRouterNat ConsumerRouterNat::of(const Device& d) {
  ConsumerRouterNat n;
  if (!d.config.routerNat || !d.config.routerNat->isObject()) return n;
  const Value& v = *d.config.routerNat;
  n.dmzHostIp = v.stringOr("dmzHostIp");
  // Port numbers stay text as read, and the protocol defaults to "TCP".
  if (const Value* list = v.get("portForwards"); list && list->isArray())
    for (const auto& f : list->asArray())
      if (f.isObject())
        n.portForwards.push_back({textOf(f.get("id")), textOf(f.get("externalPort")), textOf(f.get("internalPort")),
                                  f.stringOr("internalIp"), f.stringOr("protocol", "TCP")});
  return n;
}

}  // namespace orv::model
