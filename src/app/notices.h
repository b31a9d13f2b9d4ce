#pragma once
// The short messages at the bottom right: a list where a repeated text replaces the earlier one and
// every notice lives for the toast time read when it was posted.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orv::app {

enum class NoticeKind { Notice, Warning };

struct PostedNotice {
  std::uint64_t number = 0;
  NoticeKind kind = NoticeKind::Notice;
  std::string text;
  std::int64_t expiresMs = 0;
};

class NoticeCenter {
 public:
  /// Posts a text; a shown notice with the same text is removed first. The newest is last.
  void post(NoticeKind kind, std::string text, std::int64_t nowMs, int toastSeconds);
  /// Removes a notice by its close button.
  void close(std::uint64_t number);
  /// Removes the notices whose time has run out.
  void expire(std::int64_t nowMs);
  /// When the next notice runs out, or -1 when none is shown.
  std::int64_t nextExpiryMs() const;

  const std::vector<PostedNotice>& shown() const { return m_shown; }
  std::function<void()> onChanged;

 private:
  std::vector<PostedNotice> m_shown;
  std::uint64_t m_counter = 0;
};

/// The background and text colours of a notice colour name; an unknown name is green.
struct NoticeColors {
  const char* background;
  const char* text;
};
NoticeColors noticeColors(const std::string& name);

}  // namespace orv::app
