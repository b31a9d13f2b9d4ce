/*
 * Lines that lay and remove cables. connect resolves both ports, sets the toolbox cable choice for
 * this one cable and restores the previous choice afterwards; disconnect removes whatever cable
 * sits at a port.
 */
#include "cli/actions/cabling.h"

namespace orv::cli {

bool runConnect(ActionContext& c, const Words& w) {
  if (w.size() != 3 && w.size() != 4) return c.fail("usage: connect LABEL:PORT LABEL:PORT [KIND]");
  model::PortRef a, b;
  if (!c.portRef(w[1], a) || !c.portRef(w[2], b)) return false;
  // KIND is the toolbox's choice for this one cable.
  app::Application& app = c.app();
  // Saved so that the line's KIND does not remain the toolbox's choice for later cables.
  std::string savedKind = app.toolboxCableKind();
  bool savedAuto = app.toolboxAutoCable();
  if (w.size() == 4) {
    if (w[3] == "auto") {
      app.setToolboxAutoCable(true);
    } else if (w[3] == "cat-straight" || w[3] == "cat-cross" || w[3] == "fiber") {
      app.setToolboxAutoCable(false);
      app.setToolboxCableKind(w[3]);
    } else {
      // Nothing has been changed yet on this path, so there is nothing to restore.
      return c.fail("unknown cable kind '" + w[3] + "' (cat-straight, cat-cross, fiber or auto)");
    }
  }
  app.connectPorts(a, b);
  app.setToolboxCableKind(savedKind);
  app.setToolboxAutoCable(savedAuto);
  return true;
}

bool runDisconnect(ActionContext& c, const Words& w) {
  if (w.size() != 2) return c.fail("usage: disconnect LABEL:PORT");
  model::PortRef p;
  if (!c.portRef(w[1], p)) return false;
  if (const model::Cable* cable = c.app().document().cableAt(p.deviceId, p.portIndex))
    c.app().deleteCables({cable->id});
  return true;
}

}  // namespace orv::cli
