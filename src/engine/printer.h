#pragma once
// What a network printer shows: status, paper and toner, by the supply settings.
#include "base/message.h"
#include "model/document.h"
#include "model/settings.h"

namespace orv::engine {

struct PrinterSupplies {
  int paperSheets = 0;
  double tonerPercent = 100;
  int tonerPageCounter = 0;
  int jobs = 0;
};
/// The printer's record read with its defaults: a printer without one is full and has no jobs.
PrinterSupplies printerSupplies(const model::Device& d, const model::Settings& s);

struct PrinterStatus {
  bool realistic = false;
  Message status;  // "Ready" or the fault
  Message paper;   // "{sheets} / {capacity} sheets" or "Unlimited"
  Message toner;   // "{percent}% ({pages} pages left)" or "Unlimited"
  PrinterSupplies supplies;
  int paperCapacity = 50;
};
PrinterStatus printerStatus(const model::Device& d, const model::Settings& s);

}  // namespace orv::engine
