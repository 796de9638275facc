// Fixed-capacity byte texts.
//
// Every text field of the system has a capacity; a longer value assigned to
// it is cut to the capacity without a message. The capacity is part of the
// type, so nobody can forget the cut. Texts are bytes (code page 437), never
// characters, and may hold any byte value, zero included.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quenlix {

// memmove for the short pieces texts are made of: up to 32 bytes are moved
// without a call, every byte read before the first is written, so the two
// ranges may overlap. GCC cannot see that n stays within a short text when
// it inlines this, and warns of bounds the branches never reach.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline void
MoveBytes(void* to, const void* from, std::size_t n) {
  auto* out = static_cast<char*>(to);
  const auto* in = static_cast<const char*>(from);
  if (n > 32) {
    std::memmove(out, in, n);
  } else if (n > 16) {
    // Two 16-byte moves that overlap in the middle: names and message IDs
    // are mostly of this size, and memmove's size branches mispredict.
    unsigned char head[16];
    unsigned char tail[16];
    std::memcpy(head, in, 16);
    std::memcpy(tail, in + n - 16, 16);
    std::memcpy(out, head, 16);
    std::memcpy(out + n - 16, tail, 16);
  } else if (n >= 8) {
    std::uint64_t head;
    std::uint64_t tail;
    std::memcpy(&head, in, 8);
    std::memcpy(&tail, in + n - 8, 8);
    std::memcpy(out, &head, 8);
    std::memcpy(out + n - 8, &tail, 8);
  } else if (n >= 4) {
    std::uint32_t head;
    std::uint32_t tail;
    std::memcpy(&head, in, 4);
    std::memcpy(&tail, in + n - 4, 4);
    std::memcpy(out, &head, 4);
    std::memcpy(out + n - 4, &tail, 4);
  } else if (n > 0) {
    char first = in[0];
    char middle = in[n / 2];
    char last = in[n - 1];
    out[0] = first;
    out[n / 2] = middle;
    out[n - 1] = last;
  }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

template <std::size_t Capacity>
class Text {
  static_assert(Capacity > 0 && Capacity <= 65535, "text capacity out of range");

 public:
  static constexpr std::size_t capacity = Capacity;
  static constexpr std::size_t kCopyBlock = 64;

  // Only the bytes of the value are ever read, so neither making a text nor
  // copying one touches the rest of its capacity: the converters make and
  // copy dozens of them per message.
  Text() {}  // NOLINT: the bytes past the length stay unset on purpose
  Text(const Text& other) { copyFrom(other); }
  Text& operator=(const Text& other) {
    if (this != &other) copyFrom(other);
    return *this;
  }
  Text(std::string_view value) { assign(value); }  // NOLINT: implicit on purpose, cuts like an assignment
  template <std::size_t Other>
  Text(const Text<Other>& other) {
    assign(other.view());
  }  // NOLINT

  Text& operator=(std::string_view value) {
    assign(value);
    return *this;
  }
  template <std::size_t Other>
  Text& operator=(const Text<Other>& other) {
    assign(other.view());
    return *this;
  }

  // Replaces the content with value, cut to the capacity. value may lie
  // inside this text (trimming assigns a part of itself).
  void assign(std::string_view value) {
    length_ = static_cast<std::uint16_t>(value.size() < Capacity ? value.size() : Capacity);
#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 at -O2 takes the bytes of a long temporary std::string for its
// short-string buffer once both are inlined here, and warns of a copy past
// that buffer that never happens.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
    MoveBytes(bytes_.data(), value.data(), length_);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  }
  // A copy of a text of the same capacity. A short value goes as one fixed
  // block of kCopyBlock bytes (a small text whole), the unset bytes behind
  // it included: both
  // texts have that room, and a copy of a fixed size takes no branch on the
  // length (the fields of a mail are copied for each of its receivers).
  // GCC sees the unset bytes go along and warns of them; they are never read
  // as a value.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
  void copyFrom(const Text& other) {
    length_ = other.length_;
    if constexpr (Capacity <= kCopyBlock) {
      std::memcpy(bytes_.data(), other.bytes_.data(), Capacity);
    } else if (length_ == 0) {
      // Many fields of a mail are empty in every mail: nothing to move.
    } else if (length_ <= kCopyBlock) {
      std::memcpy(bytes_.data(), other.bytes_.data(), kCopyBlock);
    } else {
      std::memcpy(bytes_.data(), other.bytes_.data(), length_);
    }
  }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

  // Appends value; what does not fit is cut.
  Text& append(std::string_view value) {
    std::size_t room = Capacity - length_;
    std::size_t n = value.size() < room ? value.size() : room;
    MoveBytes(bytes_.data() + length_, value.data(), n);
    length_ = static_cast<std::uint16_t>(length_ + n);
    return *this;
  }
  Text& append(char c) {
    if (length_ < Capacity) bytes_[length_++] = c;
    return *this;
  }
  Text& operator+=(std::string_view value) { return append(value); }
  Text& operator+=(char c) { return append(c); }

  // Cuts the text to at most n bytes.
  void truncate(std::size_t n) {
    if (n < length_) length_ = static_cast<std::uint16_t>(n);
  }
  void clear() { length_ = 0; }

  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  bool full() const { return length_ == Capacity; }
  const char* data() const { return bytes_.data(); }
  char* data() { return bytes_.data(); }
  std::string_view view() const { return std::string_view(bytes_.data(), length_); }
  operator std::string_view() const { return view(); }  // NOLINT
  std::string str() const { return std::string(view()); }

  // Byte access, 0-based. Out of range reads give 0, never touch memory
  // beyond the text.
  char operator[](std::size_t i) const {
    if (i >= length_ || i >= Capacity) return '\0';
    return bytes_[i];
  }
  char& at(std::size_t i) { return bytes_[i]; }
  char front() const { return length_ ? bytes_[0] : '\0'; }
  char back() const { return length_ ? bytes_[length_ - 1] : '\0'; }

  bool starts_with(std::string_view prefix) const { return view().starts_with(prefix); }
  bool ends_with(std::string_view suffix) const { return view().ends_with(suffix); }

  friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
  template <std::size_t Other>
  friend bool operator==(const Text& a, const Text<Other>& b) {
    return a.view() == b.view();
  }

 private:
  std::array<char, Capacity> bytes_;
  std::uint16_t length_ = 0;
};

// A field's value: a name, an address, a subject, a message ID, a date, a
// path of the settings. At most 160 bytes.
using FieldText = Text<160>;

// The general text of the system, as long as a line may be: a header line,
// a line of the configuration, a kludge, and the lists (route, keywords,
// errors) that must fit one line. At most 255 bytes.
using LineText = Text<255>;

}  // namespace quenlix
