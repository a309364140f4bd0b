// @file A small deterministic random source for the drawings' parameters: the same seed gives the same
// numbers on every machine and standard library (std distributions are not fixed across libraries).
#pragma once

#include <cstdint>

class KitRandom {
public:
  explicit KitRandom(std::uint64_t seed) : state_(seed) {}
  KitRandom(int category, int number) : state_(std::uint64_t(category) * 1000003u + std::uint64_t(number) * 7919u) {}

  std::uint64_t Next() {
    // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // In [0, 1).
  double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Uniform(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  // In [lo, hi], both included.
  int Int(int lo, int hi) { return lo + int(Next() % std::uint64_t(hi - lo + 1)); }
  bool Chance(double probability) { return Unit() < probability; }

private:
  std::uint64_t state_;
};
