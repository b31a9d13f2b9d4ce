/*
 * Decides whether a cable between two device ports carries a signal, and picks the cable kind the
 * toolbox sets automatically. mdiClass gives each port a class from its device type: switches are
 * MDIX, a consumer router's port 0 is MDI and its other ports MDIX, the listed pass-through types
 * are Neutral, and every other type is MDI. cableProblem and autoCableKind both use these classes,
 * so changing them changes both the checks and the automatic choice.
 */
#include "model/cabling.h"

#include "model/ports.h"

namespace orv::model {

MdiClass mdiClass(const Device& d, int portIndex) {
  switch (d.type) {
    case DeviceType::SWITCH:
      return MdiClass::Mdix;
    case DeviceType::ROUTER_CONSUMER:
      return portIndex == 0 ? MdiClass::Mdi : MdiClass::Mdix;
    case DeviceType::WCD:
    case DeviceType::ORV_PORT:
    case DeviceType::TAB_PORT:
    case DeviceType::SNIFFER:
      return MdiClass::Neutral;
    default:
      return MdiClass::Mdi;
  }
}

Message cableProblem(const Cable& c, const Device* from, const Device* to, bool autoMdix) {
  if (!from || !to) return {};
  const bool fiber = c.kind && *c.kind == "fiber";
  if (!fiber) {
    // Only copper cables reach this check: a copper cable on either end's SFP port gives a
    // mismatch message naming that port and device.
    for (auto [dev, port] : {std::pair{from, c.from.portIndex}, std::pair{to, c.to.portIndex}}) {
      if (isSfpPort(*dev, port))
        return {"eng.kabeltypePastNietVan",
                {{"interfaceLabel", portName(*dev, port)}, {"label", dev->label}},
                {}};
    }
  }
  if (autoMdix) return {};
  if (!c.kind) {
    // With Auto-MDIX off, a cable with no kind fails only between two devices of the same type.
    if (from->type == to->type) return {"eng.geenSignaalAutoMdix", {}, {}};
    return {};
  }
  if (fiber) return {};
  MdiClass a = mdiClass(*from, c.from.portIndex);
  MdiClass b = mdiClass(*to, c.to.portIndex);
  if (a == MdiClass::Neutral || b == MdiClass::Neutral) return {};
  // Equal classes need a crossover: MDI to MDI or MDIX to MDIX needs cat-cross, while MDI to MDIX
  // needs cat-straight.
  const bool needCross = a == b;
  const std::string needed = needCross ? "cat-cross" : "cat-straight";
  if (*c.kind == needed) return {};
  return {"eng.wrongCable",
          {},
          {{"kind", needCross ? "eng.eenGekruiste" : "eng.eenRechte"},
           {"choice", needCross ? "eng.catGekruist" : "eng.catRecht"}}};
}

std::string autoCableKind(const Device& a, int portA, const Device& b, int portB) {
  if (isSfpPort(a, portA) || isSfpPort(b, portB)) return "fiber";
  MdiClass ca = mdiClass(a, portA);
  MdiClass cb = mdiClass(b, portB);
  if (ca == cb && ca != MdiClass::Neutral) return "cat-cross";
  return "cat-straight";
}

}  // namespace orv::model
