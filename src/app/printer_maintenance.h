#pragma once
// A network printer's maintenance: refilling paper, replacing toner and clearing the job list.
#include <functional>
#include <string_view>

#include "app/part_context.h"
#include "app/workspaces.h"
#include "base/value.h"

namespace orv::app {

class PrinterMaintenance {
 public:
  PrinterMaintenance(PartContext& ctx, const Workspaces& workspaces);

  bool refillPaper(std::string_view printerId);
  bool replaceToner(std::string_view printerId);
  bool clearPrintJobs(std::string_view printerId);

 private:
  bool changePrinter(std::string_view id, const std::function<void(Object&)>& change);

  PartContext& m_ctx;
  const Workspaces& m_workspaces;
};

}  // namespace orv::app
