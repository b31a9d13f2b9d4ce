#pragma once
// Which tabs the settings window of a PC, laptop, printer or server shows, in order.
#include <string>
#include <vector>

#include "model/document.h"
#include "model/settings.h"

namespace orv::app {

/// The tab keys of a device's settings window: the type's tabs that the `pcTabs` / `serverTabs` settings
/// show (a role tab also needs its role), the desktop when none remains. Beside the desktop a server keeps
/// its general, network, firewall and role tabs, and a computer in a domain its network tab. Tabs whose
/// tools do not exist yet are left out. A printer shows general, prints and supplies; other types have no
/// such window (empty).
std::vector<std::string> deviceWindowTabs(const model::Device& d, const model::Settings& s);
/// The tab the window opens on: general on a server, the network tab otherwise, when shown.
std::string firstDeviceWindowTab(const model::Device& d, const std::vector<std::string>& tabs);

}  // namespace orv::app
