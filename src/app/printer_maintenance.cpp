/*
 * Each maintenance action runs through changePrinter, which copies the shown tab's document, edits
 * the printer's state object and commits the copy as one change. An action returns false when the
 * id names no printer, and otherwise returns what commit returns.
 */
#include "app/printer_maintenance.h"

#include "engine/printer.h"

namespace orv::app {

PrinterMaintenance::PrinterMaintenance(PartContext& ctx, const Workspaces& workspaces)
    : m_ctx(ctx), m_workspaces(workspaces) {}

bool PrinterMaintenance::changePrinter(std::string_view id, const std::function<void(Object&)>& change) {
  const model::Document& doc = m_workspaces.activeTab().doc;
  const model::Device* d = doc.findDevice(id);
  if (!d || d->type != model::DeviceType::PRINTER) return false;
  model::Document next = doc;
  model::Device* p = next.mutDevice(id);
  // A printer without a state object gets a fresh one first, with paper from its supplies, full
  // toner and no jobs.
  if (!p->printer || !p->printer->isObject()) {
    const auto supplies = engine::printerSupplies(*p, m_ctx.settings());
    p->printer = Object{{"paperSheets", supplies.paperSheets}, {"tonerPercent", 100}, {"jobs", Array{}}};
  }
  change(p->printer->asObject());
  return m_ctx.commit(std::move(next));
}

bool PrinterMaintenance::refillPaper(std::string_view printerId) {
  const int capacity = m_ctx.settings().printerPaperCapacity;
  return changePrinter(printerId, [capacity](Object& p) { p.set("paperSheets", capacity); });
}

bool PrinterMaintenance::replaceToner(std::string_view printerId) {
  return changePrinter(printerId, [](Object& p) {
    p.set("tonerPercent", 100);
    p.set("tonerPageCounter", 0);
  });
}

bool PrinterMaintenance::clearPrintJobs(std::string_view printerId) {
  return changePrinter(printerId, [](Object& p) { p.set("jobs", Array{}); });
}

}  // namespace orv::app
