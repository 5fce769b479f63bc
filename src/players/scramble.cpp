#include "players/scramble.h"

#include <algorithm>
#include <cstddef>

namespace gridgoal {

namespace {

// The XOR mask of position k (counted from 0): |117 * (k + 1) - 255|, low
// eight bits. The first masks are 138, 21, 96, 213, 74, 191, 52, 169.
uint8_t PositionMask(size_t k) {
  const long long value = 117LL * static_cast<long long>(k + 1) - 255;
  return static_cast<uint8_t>((value < 0 ? -value : value) & 0xFF);
}

constexpr uint8_t kFinalMask = 0xAE;

// The twelve exchanges of one group: bit of S[b], offset of the partner
// byte, bit of the partner. Bits 3 to 6 of S[b] take part twice, so the order
// is part of the routine.
struct TExchange {
  int OwnBit;
  int Offset;
  int PartnerBit;
};
constexpr TExchange kGroup[12] = {
    {1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {4, 1, 2}, {5, 2, 2}, {6, 3, 2},
    {8, 1, 8}, {7, 2, 8}, {6, 3, 8}, {5, 1, 7}, {4, 2, 7}, {3, 3, 7},
};

// `start` counts from 0 here.
void GroupStep(std::string& s, size_t start) {
  auto byte = [&](size_t i) -> uint8_t& { return reinterpret_cast<uint8_t&>(s[i]); };
  for (const TExchange& e : kGroup) SwapBits(byte(start), e.OwnBit, byte(start + e.Offset), e.PartnerBit);
}

void InverseGroupStep(std::string& s, size_t start) {
  auto byte = [&](size_t i) -> uint8_t& { return reinterpret_cast<uint8_t&>(s[i]); };
  for (int i = 11; i >= 0; --i) {
    const TExchange& e = kGroup[i];
    SwapBits(byte(start), e.OwnBit, byte(start + e.Offset), e.PartnerBit);
  }
}

void ApplyPositionMasks(std::string& s) {
  for (size_t k = 0; k < s.size(); ++k) s[k] = static_cast<char>(static_cast<uint8_t>(s[k]) ^ PositionMask(k));
}

void ApplyFinalMask(std::string& s) {
  for (char& c : s) c = static_cast<char>(static_cast<uint8_t>(c) ^ kFinalMask);
}

// Pass p (from 0) covers the n - p groups that start at 2p, 2p + 4, ...
// (counted from 0). The inverse visits the same groups in exactly the
// reverse order: last pass first, each pass from its last group back.
void Network(std::string& s, size_t n) {
  for (size_t p = 0; p < n; ++p)
    for (size_t g = 0; g < n - p; ++g) GroupStep(s, 2 * p + 4 * g);
}

void InverseNetwork(std::string& s, size_t n) {
  for (size_t p = n; p-- > 0;)
    for (size_t g = n - p; g-- > 0;) InverseGroupStep(s, 2 * p + 4 * g);
}

}  // namespace

void SwapBits(uint8_t& x, int a, uint8_t& y, int b) {
  const uint8_t maskX = static_cast<uint8_t>(0x80 >> (a - 1));
  const uint8_t maskY = static_cast<uint8_t>(0x80 >> (b - 1));
  // Read both before writing either.
  const bool bitX = (x & maskX) != 0;
  const bool bitY = (y & maskY) != 0;
  x = static_cast<uint8_t>(bitY ? (x | maskX) : (x & ~maskX));
  y = static_cast<uint8_t>(bitX ? (y | maskY) : (y & ~maskY));
}

std::string ScrambleText(const std::string& text, TScrambleForm form) {
  std::string s = text;
  const size_t stars = (4 - s.size() % 4) % 4;
  s.append(stars, '*');
  const uint8_t prefix = static_cast<uint8_t>(stars == 0 ? 5 : stars + 1);

  ApplyPositionMasks(s);
  Network(s, s.size() / 4);
  ApplyFinalMask(s);

  std::string raw;
  raw.reserve(s.size() + 1);
  raw.push_back(static_cast<char>(prefix));
  raw += s;
  if (form == TScrambleForm::Raw) return raw;

  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(raw.size() * 2);
  for (char c : raw) {
    const uint8_t b = static_cast<uint8_t>(c);
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 0x0F]);
  }
  return hex;
}

std::string UnscrambleText(const std::string& raw) {
  if (raw.empty()) return {};
  const uint8_t prefix = static_cast<uint8_t>(raw[0]);
  std::string s = raw.substr(1);

  ApplyFinalMask(s);
  // Only whole groups can have gone through the network; trailing bytes of a
  // malformed body are merely unmasked.
  InverseNetwork(s, s.size() / 4);
  ApplyPositionMasks(s);

  // Prefix 5 means nothing was padded, 2 to 4 mean 1 to 3 stars. Any other
  // value cannot come from ScrambleText; keep the drop within the bytes given.
  size_t drop = 0;
  if (prefix >= 1 && prefix <= 4) drop = prefix - 1;
  drop = std::min(drop, s.size());
  s.resize(s.size() - drop);
  return s;
}

std::string XorByPosition(const std::string& bytes) {
  std::string out = bytes;
  for (size_t i = 1; i <= out.size(); ++i)
    out[i - 1] = static_cast<char>(static_cast<uint8_t>(out[i - 1]) ^ ((i & 31) ^ 21));
  return out;
}

std::string EncodePassword(const std::string& plain) {
  return XorByPosition(ScrambleText(plain, TScrambleForm::Raw));
}

std::string DecodePassword(const std::string& stored) {
  return UnscrambleText(XorByPosition(stored));
}

}  // namespace gridgoal
