/*
 * Reads a printer device's stored supply record and turns it into the status, paper and toner
 * messages the printer shows. printerStatus first calls printerSupplies, then applies the supply
 * settings. Outside "realistic" mode every message reads as ready or unlimited.
 */
#include "engine/printer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orv::engine {

PrinterSupplies printerSupplies(const model::Device& d, const model::Settings& s) {
  PrinterSupplies p;
  // Paper starts at the configured capacity, with a negative capacity held at 0, and is kept when
  // the record has no number for it.
  p.paperSheets = std::max(0, s.printerPaperCapacity);
  if (!d.printer || !d.printer->isObject()) return p;
  const Value& r = *d.printer;
  if (const Value* v = r.get("paperSheets"); v && v->isNumber())
    p.paperSheets = static_cast<int>(v->asDouble());
  if (const Value* v = r.get("tonerPercent"); v && v->isNumber())
    p.tonerPercent = std::clamp(v->asDouble(), 0.0, 100.0);
  if (const Value* v = r.get("tonerPageCounter"); v && v->isNumber())
    p.tonerPageCounter = static_cast<int>(v->asDouble());
  if (const Value* v = r.get("jobs"); v && v->isArray()) p.jobs = static_cast<int>(v->asArray().size());
  return p;
}

PrinterStatus printerStatus(const model::Device& d, const model::Settings& s) {
  PrinterStatus st;
  st.supplies = printerSupplies(d, s);
  st.paperCapacity = s.printerPaperCapacity;
  st.realistic = s.printerSupplyMode == "realistic";
  if (!st.realistic) {
    st.status = {"dev.gereed", {}, {}};
    st.paper = {"dev.onbeperkt", {}, {}};
    st.toner = {"dev.onbeperkt", {}, {}};
    return st;
  }
  // Toner share of one unit, in percent: a toner capacity of 50 gives 2.0; a capacity under 1
  // counts as 1.
  const double onePage = 100.0 / std::max(1, s.printerTonerCapacity);
  const double toner = st.supplies.tonerPercent;
  // An empty paper tray is reported before empty toner; the 1e-9 keeps a share computed as
  // 1.9999999 from reading as empty.
  if (st.supplies.paperSheets <= 0)
    st.status = {"eng.papierOp", {}, {}};
  else if (toner + 1e-9 < onePage)
    st.status = {"eng.tonerLeeg", {}, {}};
  else
    st.status = {"dev.gereed", {}, {}};
  st.paper = {"dev.vel",
              {{"paperSheets", std::to_string(st.supplies.paperSheets)},
               {"paperCapacity", std::to_string(st.paperCapacity)}},
              {}};
  // Pages left: whole toner steps, and the pages still free in the step under way.
  const int n =
      s.printerPagesFromFile ? std::max(1, static_cast<int>(std::lround(s.printerPagesPerTonerUnit))) : 1;
  // Toner 7, onePage 2, n 3, counter 4: floor(3.5) is 3 units, so 9 pages, plus 3-1-(4%3) = 1 for
  // the unit under way, giving 10.
  long long pages = static_cast<long long>(std::floor((toner + 1e-9) / onePage)) * n;
  if (n > 1) pages += n - 1 - (st.supplies.tonerPageCounter % n);
  char percent[32];
  // Rounds to three decimals, and %g drops trailing zeros: 33.33333 prints as "33.333" and 50.0
  // prints as "50".
  std::snprintf(percent, sizeof percent, "%g", std::round(toner * 1000) / 1000);
  if (pages == 1)
    st.toner = {"dev.tonerLeft1", {{"percent", percent}}, {}};
  else
    st.toner = {"dev.tonerLeftN", {{"percent", percent}, {"pages", std::to_string(pages)}}, {}};
  return st;
}

}  // namespace orv::engine
