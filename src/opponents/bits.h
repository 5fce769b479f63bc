// A set of board points as one 128-bit word: bit row * 9 + column, 117 bits
// used. The fast search floods and tests whole regions of the board with a
// handful of word operations instead of visiting points one by one.
#pragma once

#include <cstdint>

namespace gridgoal {

#if defined(__SIZEOF_INT128__) && !defined(GRIDGOAL_PORTABLE_BITS)

struct TBits {
  unsigned __int128 v = 0;

  static constexpr TBits Point(int p) { return TBits{static_cast<unsigned __int128>(1) << p}; }
  static constexpr TBits Words(uint64_t low, uint64_t high) {
    return TBits{(static_cast<unsigned __int128>(high) << 64) | low};
  }
  constexpr bool Empty() const { return v == 0; }
  constexpr bool Has(int p) const { return ((v >> p) & 1) != 0; }
  constexpr TBits operator&(TBits o) const { return {v & o.v}; }
  constexpr TBits operator|(TBits o) const { return {v | o.v}; }
  constexpr TBits operator~() const { return {~v}; }
  constexpr TBits& operator&=(TBits o) {
    v &= o.v;
    return *this;
  }
  constexpr TBits& operator|=(TBits o) {
    v |= o.v;
    return *this;
  }
  constexpr bool operator==(const TBits&) const = default;
  // Moves every point by `delta` positions (-10..10, non-zero).
  constexpr TBits Shift(int delta) const { return {delta > 0 ? v << delta : v >> -delta}; }
  int Lowest() const {
    const uint64_t lo = static_cast<uint64_t>(v);
    return lo ? __builtin_ctzll(lo) : 64 + __builtin_ctzll(static_cast<uint64_t>(v >> 64));
  }
  int Count() const {
    return __builtin_popcountll(static_cast<uint64_t>(v)) +
           __builtin_popcountll(static_cast<uint64_t>(v >> 64));
  }
  // Two points or more.
  constexpr bool Many() const { return (v & (v - 1)) != 0; }
  // An odd number of points.
  constexpr bool Odd() const {
    uint64_t x = static_cast<uint64_t>(v) ^ static_cast<uint64_t>(v >> 64);
    for (int s = 32; s > 0; s /= 2) x ^= x >> s;
    return (x & 1) != 0;
  }
};

#else

// Two 64-bit halves, for compilers without a 128-bit integer.
struct TBits {
  uint64_t lo = 0, hi = 0;

  static constexpr TBits Point(int p) {
    return p < 64 ? TBits{uint64_t{1} << p, 0} : TBits{0, uint64_t{1} << (p - 64)};
  }
  static constexpr TBits Words(uint64_t low, uint64_t high) { return TBits{low, high}; }
  constexpr bool Empty() const { return (lo | hi) == 0; }
  constexpr bool Has(int p) const { return p < 64 ? (lo >> p) & 1 : (hi >> (p - 64)) & 1; }
  constexpr TBits operator&(TBits o) const { return {lo & o.lo, hi & o.hi}; }
  constexpr TBits operator|(TBits o) const { return {lo | o.lo, hi | o.hi}; }
  constexpr TBits operator~() const { return {~lo, ~hi}; }
  constexpr TBits& operator&=(TBits o) {
    lo &= o.lo;
    hi &= o.hi;
    return *this;
  }
  constexpr TBits& operator|=(TBits o) {
    lo |= o.lo;
    hi |= o.hi;
    return *this;
  }
  constexpr bool operator==(const TBits&) const = default;
  constexpr TBits Shift(int delta) const {
    if (delta > 0) return {lo << delta, (hi << delta) | (lo >> (64 - delta))};
    const int n = -delta;
    return {(lo >> n) | (hi << (64 - n)), hi >> n};
  }
  int Lowest() const {
    for (int p = 0; p < 128; ++p)
      if (Has(p)) return p;
    return 128;
  }
  int Count() const {
    int n = 0;
    for (uint64_t w : {lo, hi})
      for (; w; w &= w - 1) ++n;
    return n;
  }
  constexpr bool Many() const {
    return ((lo & (lo - 1)) | (hi & (hi - 1))) != 0 || (lo != 0 && hi != 0);
  }
  constexpr bool Odd() const {
    uint64_t x = lo ^ hi;
    for (int s = 32; s > 0; s /= 2) x ^= x >> s;
    return (x & 1) != 0;
  }
};

#endif

}  // namespace gridgoal
