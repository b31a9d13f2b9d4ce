#include "cli/actions/files.h"

#include <fstream>

namespace orv::cli {

bool runExport(ActionContext& c, const Words& w) {
  if (w.size() != 2) return c.fail("usage: export FILE");
  std::ofstream f(w[1], std::ios::binary | std::ios::trunc);
  if (!f) return c.fail("cannot write '" + w[1] + "'");
  f << c.app().exportActiveTab() << "\n";
  if (!f) return c.fail("cannot write '" + w[1] + "'");
  return true;
}

}  // namespace orv::cli
