/*
 * Reads and writes DNS messages in wire format for the discovery code. Reader walks a byte buffer
 * with a failure flag that stays set once any read runs past the end, so callers can read several
 * fields and check ok() once; readRecord uses it to decode each record's data by type and insists
 * the data ends where its length says. Writer appends big-endian fields and uncompressed names,
 * and writeRecord fills in each data length after writing the data. parseDnsMessage rejects the
 * whole message on any bad question or record; txtValue and sameDnsName compare names without
 * regard to ASCII case.
 */
#include "link/dns_message.h"

#include <algorithm>

namespace orv::link {

namespace {

// Limit on a name's encoded length, labels with their length bytes, used both when reading and
// when writing.
constexpr std::size_t kMaxName = 255;
// A message whose four section counts add up to more is rejected before any record is read.
constexpr int kMaxRecords = 512;  // more than a datagram of 9000 bytes can hold

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool ok() const { return m_ok; }
  std::size_t pos() const { return m_pos; }

  std::uint8_t u8() {
    // A short read returns 0 and sets the flag; the position stays, and the flag is never cleared.
    if (m_pos + 1 > m_size) return fail8();
    return m_data[m_pos++];
  }
  std::uint16_t u16() {
    if (m_pos + 2 > m_size) return fail8();
    const std::uint16_t v = static_cast<std::uint16_t>(m_data[m_pos] << 8 | m_data[m_pos + 1]);
    m_pos += 2;
    return v;
  }
  std::uint32_t u32() {
    // The high half is stored first because the two operands of | may be evaluated in either
    // order; in one expression the halves could swap.
    const std::uint32_t hi = u16();
    return hi << 16 | u16();
  }
  void bytes(std::uint8_t* out, std::size_t n) {
    // On a short buffer nothing is copied and out keeps what it held.
    if (m_pos + n > m_size) {
      m_ok = false;
      return;
    }
    std::copy(m_data + m_pos, m_data + m_pos + n, out);
    m_pos += n;
  }
  void skip(std::size_t n) {
    if (m_pos + n > m_size)
      m_ok = false;
    else
      m_pos += n;
  }

  /// A name at the current position, following compression pointers (only backwards, so every name ends).
  std::string name() {
    std::string out;
    // at walks the name, through pointers if need be, while m_pos moves only once: past the first
    // pointer if there is one, else past the closing zero byte.
    std::size_t at = m_pos;
    bool jumped = false;
    std::size_t length = 0;
    while (true) {
      if (at >= m_size) return failName();
      const std::uint8_t len = m_data[at];
      // Top two bits set: a 14-bit offset from the start of the message. Bytes C0 0C at offset 40
      // jump to offset 12, and m_pos becomes 42.
      if ((len & 0xC0) == 0xC0) {
        if (at + 1 >= m_size) return failName();
        const std::size_t target = static_cast<std::size_t>(len & 0x3F) << 8 | m_data[at + 1];
        // The target must lie before the pointer, so every jump moves backwards and the loop ends;
        // a pointer to itself or forward fails.
        if (target >= at) return failName();
        if (!jumped) m_pos = at + 2;
        jumped = true;
        at = target;
        continue;
      }
      // Label bytes with top bits 01 or 10 are rejected.
      if ((len & 0xC0) != 0) return failName();
      if (len == 0) {
        if (!jumped) m_pos = at + 1;
        break;
      }
      if (at + 1 + len > m_size) return failName();
      // Each label counts its length byte too: "a.b" counts 4; more than 255 fails.
      length += len + 1;
      if (length > kMaxName) return failName();
      if (!out.empty()) out += '.';
      out.append(reinterpret_cast<const char*>(m_data + at + 1), len);
      at += 1 + len;
    }
    return out;
  }

 private:
  std::uint8_t fail8() {
    m_ok = false;
    return 0;
  }
  std::string failName() {
    m_ok = false;
    return {};
  }

  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
  bool m_ok = true;
};

std::optional<DnsRecord> readRecord(Reader& r) {
  DnsRecord rec;
  rec.name = r.name();
  rec.type = r.u16();
  const std::uint16_t cls = r.u16();
  // The top bit of the class is the mDNS cache-flush flag; the class itself is not checked.
  rec.cacheFlush = (cls & 0x8000) != 0;
  rec.ttl = r.u32();
  const std::uint16_t length = r.u16();
  // The header fields are checked once, before length is used.
  if (!r.ok()) return std::nullopt;
  const std::size_t start = r.pos();
  const std::size_t end = start + length;
  switch (rec.type) {
    case kDnsPtr:
      // The PTR target may use pointers to earlier parts of the message; only the bytes actually
      // at this position count against the length.
      rec.target = r.name();
      break;
    case kDnsSrv:
      rec.priority = r.u16();
      rec.weight = r.u16();
      rec.port = r.u16();
      rec.target = r.name();
      break;
    case kDnsA:
      // An A record with other than 4 bytes rejects the record and so the whole message.
      if (length != 4) return std::nullopt;
      r.bytes(rec.a.data(), 4);
      break;
    case kDnsAaaa:
      if (length != 16) return std::nullopt;
      r.bytes(rec.aaaa.data(), 16);
      break;
    case kDnsTxt:
      // Length-prefixed strings are read until end; one that runs past end makes pos differ from
      // end and fails below. Empty strings are dropped, so the single empty string writeRecord
      // writes for an empty TXT reads back as no strings.
      while (r.ok() && r.pos() < end) {
        const std::uint8_t n = r.u8();
        std::string s(n, '\0');
        r.bytes(reinterpret_cast<std::uint8_t*>(s.data()), n);
        if (!s.empty()) rec.txt.push_back(std::move(s));
      }
      break;
    default:
      // Unknown types keep their data as raw bytes, which writeRecord writes back unchanged.
      rec.raw.resize(length);
      r.bytes(rec.raw.data(), length);
      break;
  }
  // The data must end exactly where its length says.
  if (!r.ok() || r.pos() != end) return std::nullopt;
  return rec;
}

class Writer {
 public:
  // The encoded bytes; encodeDnsMessage moves them out at the end.
  std::vector<std::uint8_t> out;
  void u8(std::uint8_t v) { out.push_back(v); }
  void u16(std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
  }
  void u32(std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v >> 16));
    u16(static_cast<std::uint16_t>(v));
  }
  void name(const std::string& n) {
    std::size_t start = 0, written = 0;
    // Splits at dots, without compression. Empty labels, as from a trailing dot or "a..b", are
    // left out, and a label longer than 63 is cut to 63.
    while (start < n.size()) {
      std::size_t dot = n.find('.', start);
      if (dot == std::string::npos) dot = n.size();
      const std::size_t len = std::min<std::size_t>(dot - start, 63);
      // A label that would take the name past 255 bytes, counting its length byte and the closing
      // zero, is skipped, though a shorter later one may still fit: with 250 written, a 3-byte
      // label needs 250 + 3 + 2 = 255 and fits, a 4-byte one does not.
      if (len > 0 && written + len + 2 <= kMaxName) {
        u8(static_cast<std::uint8_t>(len));
        out.insert(out.end(), n.begin() + static_cast<long>(start), n.begin() + static_cast<long>(start + len));
        written += len + 1;
      }
      start = dot + 1;
    }
    u8(0);
  }
};

void writeRecord(Writer& w, const DnsRecord& rec) {
  w.name(rec.name);
  w.u16(rec.type);
  // Class 1, the Internet class, with the cache-flush bit on top.
  w.u16(static_cast<std::uint16_t>((rec.cacheFlush ? 0x8000 : 0) | 1));
  w.u32(rec.ttl);
  // The data length is known only after the data is written, so a zero is written here and patched
  // below.
  const std::size_t lengthAt = w.out.size();
  w.u16(0);
  switch (rec.type) {
    case kDnsPtr:
      w.name(rec.target);
      break;
    case kDnsSrv:
      w.u16(rec.priority);
      w.u16(rec.weight);
      w.u16(rec.port);
      w.name(rec.target);
      break;
    case kDnsA:
      w.out.insert(w.out.end(), rec.a.begin(), rec.a.end());
      break;
    case kDnsAaaa:
      w.out.insert(w.out.end(), rec.aaaa.begin(), rec.aaaa.end());
      break;
    case kDnsTxt:
      for (const auto& s : rec.txt) {
        // Each string is cut to 255 bytes, the most its length byte can say.
        const std::size_t n = std::min<std::size_t>(s.size(), 255);
        w.u8(static_cast<std::uint8_t>(n));
        w.out.insert(w.out.end(), s.begin(), s.begin() + static_cast<long>(n));
      }
      // An empty TXT record holds one empty string.
      if (rec.txt.empty()) w.u8(0);
      break;
    default:
      w.out.insert(w.out.end(), rec.raw.begin(), rec.raw.end());
      break;
  }
  // Counts only the bytes after the two-byte length field: 4 for an A record.
  const std::size_t length = w.out.size() - lengthAt - 2;
  w.out[lengthAt] = static_cast<std::uint8_t>(length >> 8);
  w.out[lengthAt + 1] = static_cast<std::uint8_t>(length);
}

}  // namespace

std::optional<DnsMessage> parseDnsMessage(const std::uint8_t* data, std::size_t size) {
  Reader r(data, size);
  DnsMessage m;
  m.id = r.u16();
  m.flags = r.u16();
  // The four section counts in header order: questions, answers, authorities, additionals.
  const int counts[] = {r.u16(), r.u16(), r.u16(), r.u16()};
  // This also fails when the header is shorter than 12 bytes.
  if (!r.ok() || counts[0] + counts[1] + counts[2] + counts[3] > kMaxRecords) return std::nullopt;
  for (int i = 0; i < counts[0]; ++i) {
    DnsQuestion q;
    q.name = r.name();
    q.type = r.u16();
    // The top bit of the question class asks for a unicast reply; the rest of the class is not
    // checked.
    q.unicastResponse = (r.u16() & 0x8000) != 0;
    if (!r.ok()) return std::nullopt;
    m.questions.push_back(std::move(q));
  }
  std::vector<DnsRecord>* sections[] = {&m.answers, &m.authorities, &m.additionals};
  for (int s = 0; s < 3; ++s)
    for (int i = 0; i < counts[s + 1]; ++i) {
      auto rec = readRecord(r);
      // One bad record drops the whole message, including the records already read.
      if (!rec) return std::nullopt;
      sections[s]->push_back(std::move(*rec));
    }
  // Bytes after the last record are ignored.
  return m;
}

std::vector<std::uint8_t> encodeDnsMessage(const DnsMessage& m) {
  Writer w;
  w.u16(m.id);
  w.u16(m.flags);
  w.u16(static_cast<std::uint16_t>(m.questions.size()));
  w.u16(static_cast<std::uint16_t>(m.answers.size()));
  w.u16(static_cast<std::uint16_t>(m.authorities.size()));
  w.u16(static_cast<std::uint16_t>(m.additionals.size()));
  for (const auto& q : m.questions) {
    w.name(q.name);
    w.u16(q.type);
    // Same class encoding as the records, with the unicast bit on top.
    w.u16(static_cast<std::uint16_t>((q.unicastResponse ? 0x8000 : 0) | 1));
  }
  for (const auto* section : {&m.answers, &m.authorities, &m.additionals})
    for (const auto& rec : *section)
      writeRecord(w, rec);
  return std::move(w.out);
}

std::optional<std::string> txtValue(const DnsRecord& record, const std::string& key) {
  for (const auto& s : record.txt) {
    const std::size_t eq = s.find('=');
    const std::string k = s.substr(0, eq);
    // Without "=" the key is the whole string and the value empty; keys match without regard to
    // ASCII case, and the first match wins.
    if (sameDnsName(k, key)) return eq == std::string::npos ? std::string() : s.substr(eq + 1);
  }
  return std::nullopt;
}

bool sameDnsName(const std::string& a, const std::string& b) {
  // Only ASCII letters are folded and a trailing dot counts: "PC.local" equals "pc.LOCAL" but not
  // "pc.local.".
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace orv::link
