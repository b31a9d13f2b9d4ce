/*
 * Keeps one end time per (tab, device) pair, and starting a pair again overwrites its time. next()
 * and pop() both scan the whole map for the smallest time with the same comparison. So pop()
 * removes exactly the entry next() last reported, when nothing changed in between.
 */
#include "app/boot_timers.h"

#include <algorithm>

namespace orv::app {

void BootTimers::start(const std::string& tabId, const std::vector<std::string>& deviceIds,
                       std::int64_t endMs) {
  for (const auto& id : deviceIds)
    m_ends[{tabId, id}] = endMs;
}

void BootTimers::forgetDevices(const std::string& tabId, const std::vector<std::string>& deviceIds) {
  for (const auto& id : deviceIds)
    m_ends.erase({tabId, id});
}

void BootTimers::forgetTab(std::string_view tabId) {
  // erase returns the following iterator, so the loop advances only through it or through
  // std::next.
  for (auto b = m_ends.begin(); b != m_ends.end();)
    b = b->first.first == tabId ? m_ends.erase(b) : std::next(b);
}

std::optional<BootTimers::Due> BootTimers::next() const {
  // The first of the earliest moment in (tab, device) order, as the clock has always taken them.
  auto due = std::min_element(m_ends.begin(), m_ends.end(),
                              [](const auto& a, const auto& b) { return a.second < b.second; });
  if (due == m_ends.end()) return std::nullopt;
  return Due{due->first.first, due->first.second, due->second};
}

void BootTimers::pop() {
  auto due = std::min_element(m_ends.begin(), m_ends.end(),
                              [](const auto& a, const auto& b) { return a.second < b.second; });
  if (due != m_ends.end()) m_ends.erase(due);
}

}  // namespace orv::app
