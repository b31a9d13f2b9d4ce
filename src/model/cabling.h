#pragma once
// Which cables carry a signal: cable kind against the two ports and Auto-MDIX.
#include <optional>
#include <string>
#include <string_view>

#include "base/message.h"
#include "model/document.h"

namespace orv::model {

enum class MdiClass { Mdi, Mdix, Neutral };
MdiClass mdiClass(const Device& d, int portIndex);

/// Empty when the cable carries a signal, else the message that says why not. A missing device at
/// either end gives no problem (such a cable is ignored elsewhere).
Message cableProblem(const Cable& c, const Device* from, const Device* to, bool autoMdix);
/// The kind the toolbox's automatic choice puts on a new cable between the two ports.
std::string autoCableKind(const Device& a, int portA, const Device& b, int portB);

}  // namespace orv::model
