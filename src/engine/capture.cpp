/*
 * Keeps one bounded log of capture records for the whole program and shows each observer its own
 * slice. recordAlong turns a hop path into the record's ordered, duplicate-free device list with a
 * layer-3 flag per device. recordOn then stamps a rising sequence number and drops the oldest
 * records beyond kCaptureLimit. Each observer's View holds a clear point, a pause point and the
 * gaps written while paused. observerView filters the shared log by these sequence marks and fills
 * the MAC columns from the nearest layer-3 devices around the observer. setRecording and clearView
 * only move the marks.
 */
#include "engine/capture.h"

#include <algorithm>

#include "engine/addressing.h"
#include "model/ports.h"

namespace orv::engine {

// A WCD always counts as layer 3. A firewall counts only as a gateway firewall. The listed layer-2
// types never count, and every other type always does.
bool isLayer3ForCapture(const model::Device& d) {
  using T = model::DeviceType;
  if (d.type == T::WCD) return true;
  if (d.type == T::FIREWALL) return isGatewayFirewall(d);
  return d.type != T::SWITCH && d.type != T::TAB_PORT && d.type != T::SNIFFER && d.type != T::ACCESS_POINT &&
         d.type != T::ORV_PORT;
}

const CaptureRecord* CaptureStore::recordAlong(
    CaptureRecord record, const std::vector<Hop>& hops,
    const std::function<const model::Device*(const std::string&)>& device) {
  // An empty hop list writes nothing and uses no sequence number.
  if (hops.empty()) return nullptr;
  record.deviceIds.clear();
  record.l3.clear();
  std::vector<std::string> sniffers;
  auto add = [&](const std::string& id) {
    // A device met twice on the path is listed once, at its first position, so deviceIds and l3
    // stay aligned.
    if (std::find(record.deviceIds.begin(), record.deviceIds.end(), id) != record.deviceIds.end()) return;
    record.deviceIds.push_back(id);
    const model::Device* d = device ? device(id) : nullptr;
    if (d && d->type == model::DeviceType::SNIFFER) sniffers.push_back(id);
    // A device the network does not hold (a router's virtual ping source) sends like a PC.
    record.l3.push_back(!d || isLayer3ForCapture(*d));
  };
  add(hops.front().fromDeviceId);
  for (const auto& h : hops)
    add(h.toDeviceId);
  // Sniffers are told only after the record is stored, and they get the stored copy.
  const CaptureRecord* written = recordOn(std::move(record));
  if (written && onSnifferSaw)
    for (const auto& id : sniffers)
      onSnifferSaw(*written, id);
  return written;
}

const CaptureRecord* CaptureStore::recordOn(CaptureRecord record) {
  if (record.deviceIds.empty()) return nullptr;
  // Missing layer flags are padded as layer 3.
  record.l3.resize(record.deviceIds.size(), true);
  // Sequence numbers start at 1 and only rise, so 0 in a View means nothing is cleared or paused
  // yet.
  record.seq = ++m_lastSeq;
  m_records.push_back(std::move(record));
  // The oldest records are dropped once more than kCaptureLimit are held.
  while (m_records.size() > kCaptureLimit)
    m_records.pop_front();
  return &m_records.back();
}

std::vector<ObservedRecord> CaptureStore::observerView(const std::string& observer) const {
  std::vector<ObservedRecord> out;
  const View& v = view(observer);
  for (const auto& r : m_records) {
    // A record is hidden when it is at or before the clear point, after the pause point while
    // paused, or inside a gap recorded while paused.
    if (r.seq <= v.clearedSeq) continue;
    if (!v.recording && r.seq > v.pausedSeq) continue;
    bool inGap = false;
    for (const auto& [from, to] : v.gaps)
      inGap = inGap || (r.seq >= from && r.seq <= to);
    if (inGap) continue;
    auto at = std::find(r.deviceIds.begin(), r.deviceIds.end(), observer);
    if (at == r.deviceIds.end()) continue;
    const std::size_t a = static_cast<std::size_t>(at - r.deviceIds.begin());
    std::optional<std::size_t> src, dst;
    // A layer-3 observer that is not first is the frame's destination, and the source is the
    // nearest layer-3 device before it. For example, with l3 [T,F,F,T], an observer at index 3
    // gets source 0 and destination 3.
    if (r.l3[a] && a > 0) {
      dst = a;
      for (std::size_t i = a; i-- > 0;)
        if (r.l3[i]) {
          src = i;
          break;
        }
    } else {
      // A layer-2 observer, or one at the start, takes the nearest layer-3 device at or before it
      // as source and the next one after it as destination. With [T,F,F,T] and the observer at 1,
      // that gives 0 and 3.
      for (std::size_t i = a + 1; i-- > 0;)
        if (r.l3[i]) {
          src = i;
          break;
        }
      for (std::size_t i = a + 1; i < r.deviceIds.size(); ++i)
        if (r.l3[i]) {
          dst = i;
          break;
        }
    }
    ObservedRecord o;
    o.record = &r;
    // MACs stored on the record take precedence over derived ones. "-" marks a side with no
    // layer-3 device.
    o.srcMac = r.srcMac ? *r.srcMac : src ? model::deviceMac(r.deviceIds[*src]) : "-";
    o.dstMac = r.dstMac ? *r.dstMac : dst ? model::deviceMac(r.deviceIds[*dst]) : "-";
    out.push_back(std::move(o));
  }
  return out;
}

// Pausing records the current sequence number. Resuming adds a gap for what was written meanwhile:
// paused at 10 and resumed at 14 hides 11 through 14.
void CaptureStore::setRecording(const std::string& observer, bool on) {
  View& v = m_views[observer];
  if (v.recording == on) return;
  if (!on) {
    v.pausedSeq = m_lastSeq;
  } else if (m_lastSeq > v.pausedSeq) {
    v.gaps.emplace_back(v.pausedSeq + 1, m_lastSeq);
  }
  v.recording = on;
}

// The clear point and pause point move to the newest record and the gaps are dropped. The
// recording flag is left as it was.
void CaptureStore::clearView(const std::string& observer) {
  View& v = m_views[observer];
  v.clearedSeq = m_lastSeq;
  v.pausedSeq = m_lastSeq;
  v.gaps.clear();
}

const CaptureStore::View& CaptureStore::view(const std::string& observer) const {
  // Unknown observers get a shared default view that records everything, and nothing is inserted
  // into the map.
  static const View kDefault;
  auto it = m_views.find(observer);
  return it == m_views.end() ? kDefault : it->second;
}

}  // namespace orv::engine
