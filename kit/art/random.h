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

// An evenly spread value in [0, 1) for drawing `number` along `dimension` (a Kronecker sequence with
// one irrational step per dimension): the drawings of a category fill the range of a parameter without
// two of them landing close together in every parameter at once.
inline double KitSpread(int number, int dimension) {
  static const double steps[] = {0.6180339887, 0.4142135624, 0.7320508076, 0.2360679775, 0.6457513111, 0.3166247904};
  const double v = number * steps[dimension % 6];
  return v - double(static_cast<long long>(v));
}
