#pragma once
// Networks of a realistic shape for the benchmarks: switch trees with PCs and a server per subnet,
// enterprise routers joining subnets, a consumer router behind a WAN port per tab.
#include <vector>

#include "model/document.h"
#include "model/operations.h"

namespace orv::bench {

/// One tab of about `devices` devices; `tabIndex` keeps addresses apart between tabs. With `dhcp`, the
/// PCs ask for their address and the server of each subnet hands the addresses out (its firewall lets
/// DHCP in).
model::Tab generateTab(int devices, int tabIndex, model::IdCounters& ids, bool dhcp = false);
/// `tabs` tabs of `devicesPerTab` each, linked in a chain through their TAB ports.
std::vector<model::Tab> generateLinkedTabs(int tabs, int devicesPerTab);

}  // namespace orv::bench
