// A set over an enumeration, stored as a bit set: the member with ordinal i
// is bit i. Sets are plain values (32 bits, unless TSetStorage names a smaller
// integer for the enumeration) that can be compared and copied.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace tabulon {

// The integer a set over E is stored in; specialise it for sets that live in
// records there are millions of.
template <typename E>
struct TSetStorage {
  using Type = uint32_t;
};

template <typename E>
class TSet {
  static_assert(std::is_enum_v<E>, "TSet works on enumerations");

 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> members) {
    for (E m : members) bits_ |= Bit(m);
  }
  static constexpr TSet FromBits(uint32_t bits) {
    TSet s;
    s.bits_ = static_cast<Storage>(bits);
    return s;
  }

  constexpr bool Contains(E m) const { return (bits_ & Bit(m)) != 0; }
  constexpr bool operator[](E m) const { return Contains(m); }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr uint32_t Bits() const { return bits_; }

  constexpr TSet& Include(E m) {
    bits_ |= Bit(m);
    return *this;
  }
  constexpr TSet& Exclude(E m) {
    bits_ &= ~Bit(m);
    return *this;
  }
  constexpr TSet& Set(E m, bool on) { return on ? Include(m) : Exclude(m); }

  // Union, difference and intersection, as the Pascal-style + - * of sets.
  constexpr TSet operator+(TSet o) const { return FromBits(bits_ | o.bits_); }
  constexpr TSet operator-(TSet o) const { return FromBits(bits_ & ~o.bits_); }
  constexpr TSet operator*(TSet o) const { return FromBits(bits_ & o.bits_); }
  constexpr TSet operator+(E m) const { return FromBits(bits_ | Bit(m)); }
  constexpr TSet operator-(E m) const { return FromBits(bits_ & ~Bit(m)); }
  constexpr TSet& operator+=(TSet o) {
    bits_ |= o.bits_;
    return *this;
  }
  constexpr TSet& operator-=(TSet o) {
    bits_ &= ~o.bits_;
    return *this;
  }
  constexpr TSet& operator*=(TSet o) {
    bits_ &= o.bits_;
    return *this;
  }
  constexpr TSet& operator+=(E m) { return Include(m); }
  constexpr TSet& operator-=(E m) { return Exclude(m); }
  constexpr bool operator==(const TSet&) const = default;

 private:
  using Storage = typename TSetStorage<E>::Type;
  static constexpr Storage Bit(E m) {
    return static_cast<Storage>(Storage{1} << static_cast<unsigned>(m));
  }
  Storage bits_ = 0;
};

}  // namespace tabulon
