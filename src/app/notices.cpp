/*
 * Keeps the shown notices as a list, each numbered from a counter and given an absolute expiry
 * time. post, close and expire edit the list: post always calls onChanged, while close and expire
 * call it only when they removed something. nextExpiryMs tells the caller when expire is next
 * worth calling.
 */
#include "app/notices.h"

#include <algorithm>

namespace orv::app {

void NoticeCenter::post(NoticeKind kind, std::string text, std::int64_t nowMs, int toastSeconds) {
  std::erase_if(m_shown, [&](const PostedNotice& n) { return n.text == text; });
  // Numbers start at 1, so 0 never names a notice. A post at 5000 ms with 4 toast seconds expires
  // at 9000.
  m_shown.push_back(
      {++m_counter, kind, std::move(text), nowMs + static_cast<std::int64_t>(toastSeconds) * 1000});
  if (onChanged) onChanged();
}

void NoticeCenter::close(std::uint64_t number) {
  if (std::erase_if(m_shown, [&](const PostedNotice& n) { return n.number == number; }) && onChanged)
    onChanged();
}

void NoticeCenter::expire(std::int64_t nowMs) {
  if (std::erase_if(m_shown, [&](const PostedNotice& n) { return n.expiresMs <= nowMs; }) && onChanged)
    onChanged();
}

std::int64_t NoticeCenter::nextExpiryMs() const {
  std::int64_t next = -1;
  for (const auto& n : m_shown)
    if (next < 0 || n.expiresMs < next) next = n.expiresMs;
  return next;
}

NoticeColors noticeColors(const std::string& name) {
  if (name == "purple") return {"#7c3aed", "#ffffff"};
  if (name == "blue") return {"#2563eb", "#ffffff"};
  if (name == "yellow") return {"#facc15", "#1f2937"};
  if (name == "orange") return {"#ea580c", "#ffffff"};
  if (name == "red") return {"#dc2626", "#ffffff"};
  return {"#16a34a", "#ffffff"};
}

}  // namespace orv::app
