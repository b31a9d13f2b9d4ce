#pragma once
// A list of records that copies share: copying the list copies pointers, and a record is copied only when
// it is changed while another list still holds it (copy on write). The undo history, the saved state of a
// tab and the clipboard thus keep only what an edit touched.
//
// Reading is as with a vector of const records. Changing a record goes through `mut`, which makes it the
// list's own first; there is deliberately no mutable iteration, so that reading never copies.
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace orv::model {

template <class T>
class SharedList {
  using Slots = std::vector<std::shared_ptr<T>>;

 public:
  using value_type = T;
  using size_type = std::size_t;

  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    const_iterator() = default;
    explicit const_iterator(typename Slots::const_iterator it) : m_it(it) {}
    reference operator*() const { return **m_it; }
    pointer operator->() const { return m_it->get(); }
    reference operator[](difference_type n) const { return *m_it[n]; }
    const_iterator& operator++() {
      ++m_it;
      return *this;
    }
    const_iterator operator++(int) { return const_iterator(m_it++); }
    const_iterator& operator--() {
      --m_it;
      return *this;
    }
    const_iterator operator--(int) { return const_iterator(m_it--); }
    const_iterator& operator+=(difference_type n) {
      m_it += n;
      return *this;
    }
    const_iterator& operator-=(difference_type n) {
      m_it -= n;
      return *this;
    }
    friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
    friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
    friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return a.m_it - b.m_it;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_it == b.m_it; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.m_it <=> b.m_it; }
    typename Slots::const_iterator base() const { return m_it; }

   private:
    typename Slots::const_iterator m_it;
  };
  using iterator = const_iterator;

  SharedList() = default;
  SharedList(std::initializer_list<T> items) {
    m_slots.reserve(items.size());
    for (const auto& item : items)
      m_slots.push_back(std::make_shared<T>(item));
  }

  std::size_t size() const { return m_slots.size(); }
  bool empty() const { return m_slots.empty(); }
  const T& operator[](std::size_t i) const { return *m_slots[i]; }
  const T& at(std::size_t i) const { return *m_slots.at(i); }
  const T& front() const { return *m_slots.front(); }
  const T& back() const { return *m_slots.back(); }
  const_iterator begin() const { return const_iterator(m_slots.cbegin()); }
  const_iterator end() const { return const_iterator(m_slots.cend()); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  /// The record at `i` to change: copied first when another list shares it.
  T& mut(std::size_t i) {
    std::shared_ptr<T>& slot = m_slots[i];
    if (slot.use_count() != 1) slot = std::make_shared<T>(*slot);
    return *slot;
  }
  T& mut(const_iterator it) { return mut(static_cast<std::size_t>(it - begin())); }
  T& mutBack() { return mut(m_slots.size() - 1); }

  void reserve(std::size_t n) { m_slots.reserve(n); }
  void clear() { m_slots.clear(); }
  void push_back(T item) { m_slots.push_back(std::make_shared<T>(std::move(item))); }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    m_slots.push_back(std::make_shared<T>(std::forward<Args>(args)...));
    return *m_slots.back();
  }
  void pop_back() { m_slots.pop_back(); }
  /// Appends the very record another list holds at `i` (shared, not copied).
  void pushShared(const SharedList& other, std::size_t i) { m_slots.push_back(other.m_slots[i]); }
  /// Makes the record at `i` the very record another list holds at `j`.
  void assignShared(std::size_t i, const SharedList& other, std::size_t j) { m_slots[i] = other.m_slots[j]; }
  const_iterator insert(const_iterator pos, T item) {
    return const_iterator(m_slots.insert(pos.base(), std::make_shared<T>(std::move(item))));
  }
  const_iterator erase(const_iterator pos) { return const_iterator(m_slots.erase(pos.base())); }
  const_iterator erase(const_iterator first, const_iterator last) {
    return const_iterator(m_slots.erase(first.base(), last.base()));
  }
  /// Removes every record the predicate holds for; how many were removed.
  template <class Pred>
  std::size_t eraseIf(Pred pred) {
    return std::erase_if(m_slots,
                         [&](const std::shared_ptr<T>& p) { return pred(static_cast<const T&>(*p)); });
  }
  /// Moves the record at `from` to `to` (both positions before the move).
  void move(std::size_t from, std::size_t to) {
    auto slot = std::move(m_slots[from]);
    m_slots.erase(m_slots.begin() + static_cast<std::ptrdiff_t>(from));
    m_slots.insert(m_slots.begin() + static_cast<std::ptrdiff_t>(to), std::move(slot));
  }

  /// The address of the record at `i`, which identifies it while this list holds it.
  const T* identity(std::size_t i) const { return m_slots[i].get(); }
  /// Whether two lists hold the very same record at `i` (not only an equal one).
  bool sharesWith(const SharedList& other, std::size_t i) const {
    return i < size() && i < other.size() && m_slots[i] == other.m_slots[i];
  }
  /// Equal by value; shared records are compared by identity first.
  bool operator==(const SharedList& other) const {
    if (m_slots.size() != other.m_slots.size()) return false;
    for (std::size_t i = 0; i < m_slots.size(); ++i)
      if (m_slots[i] != other.m_slots[i] && !(*m_slots[i] == *other.m_slots[i])) return false;
    return true;
  }

 private:
  Slots m_slots;
};

}  // namespace orv::model
