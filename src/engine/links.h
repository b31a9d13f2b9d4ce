#pragma once
// The physical layer as the canvas shows it: port and device states, cable activity, colours and the
// texts of tooltips and cable properties.
#include <string>
#include <vector>

#include "base/message.h"
#include "engine/network_state.h"

namespace orv::engine {

enum class PortState { None, Warning, Active };
std::string_view portStateName(PortState s);  // "none", "warning", "active"

/// A cable followed through network sniffers to the devices at both far ends.
struct CableChain {
  std::vector<const model::Cable*> cables;
  model::PortRef endA;                // far end on the cable's `from` side
  model::PortRef endB;                // far end on its `to` side
  std::vector<std::string> sniffers;  // the sniffers the chain passes
};
CableChain cableChain(const NetworkState& state, const model::Cable& c);

/// The cable plugged into a port of the network (signal or not), or null.
const model::Cable* cableAtPort(const NetworkState& state, const std::string& deviceId, int port);

PortState portState(const NetworkState& state, const model::Device& d, int port);
PortState deviceState(const NetworkState& state, const model::Device& d);
bool cableActive(const NetworkState& state, const model::Cable& c);

struct CableLook {
  const char* color;  // "#dc2626" red, "#2563eb" blue, "#16a34a" green, "#f59e0b" orange
  double width;
  enum class Stripe { None, Dashed, Solid } stripe = Stripe::None;
  std::string_view colorName() const;  // "red", "blue", "green", "orange"
};
CableLook cableLook(const NetworkState& state, const model::Cable& c, bool showNetworkWarnings);
/// The problem of a cable, empty when it carries a signal.
Message cableProblemOf(const NetworkState& state, const model::Cable& c);
/// The Status line of the cable properties.
Message cableStatus(const NetworkState& state, const model::Cable& c);
/// The Type line: "CAT straight", "CAT crossover", "Fiber" or "CAT (from an older file)".
Message cableKindText(const model::Cable& c);
/// The tooltip of a port.
Message portTooltip(const NetworkState& state, const model::Device& d, int port,
                    const std::vector<model::Tab>* tabs);

/// The small texts drawn next to a port: always-on badges, those of the device-info view option, and
/// the interface name when cable interface labels are on.
std::vector<std::string> portBadges(const NetworkState& state, const model::Device& d, int port,
                                    bool deviceInfo, bool showCableInterfaceLabels);

/// Devices among `ids` whose power button the teacher locked; the refusal message when any is.
Message powerLockRefusal(const model::Document& doc, const std::vector<std::string>& ids);

}  // namespace orv::engine
