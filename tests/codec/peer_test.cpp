// @file The codec against StormLib's independent implementation, in both directions.
#include "corpus.h"
#include "images/implode.h"
#include "storm_peer.h"

#include <gtest/gtest.h>

namespace {

class AgainstStorm : public testing::TestWithParam<std::tuple<ImplodeLiterals, unsigned>> {};

TEST_P(AgainstStorm, OurStreamsDecodeWithStorm) {
  const auto [literals, dictionary] = GetParam();
  for (const CorpusEntry& entry : MakeCorpus()) {
    const auto stream = Implode(entry.data, literals, dictionary);
    // StormLib's explode refuses every stream of 4 bytes or fewer, its own one for no data included.
    if (stream.size() <= 4) continue;
    const PeerDecoded d = PeerExplode(stream);
    EXPECT_EQ(d.result, 0u) << entry.name;
    EXPECT_EQ(d.bytes, entry.data) << entry.name;
  }
}

TEST_P(AgainstStorm, StormStreamsDecodeWithOurs) {
  const auto [literals, dictionary] = GetParam();
  for (const CorpusEntry& entry : MakeCorpus()) {
    const auto stream = PeerImplode(entry.data, literals, dictionary);
    std::vector<std::uint8_t> out(entry.data.size());
    std::size_t written = 0;
    EXPECT_EQ(Explode(stream, out, written), ExplodeResult::Ok) << entry.name;
    out.resize(written);
    EXPECT_EQ(out, entry.data) << entry.name;
  }
}

// Bytes that repeat from exactly one dictionary back: the farthest copy the format allows.
TEST_P(AgainstStorm, CopiesFromTheWholeDictionaryAgree) {
  const auto [literals, dictionary] = GetParam();
  std::vector<std::uint8_t> data = MakeNoise(dictionary, 3);
  data.insert(data.end(), data.begin(), data.begin() + 300);
  const PeerDecoded theirs = PeerExplode(Implode(data, literals, dictionary));
  EXPECT_EQ(theirs.result, 0u);
  EXPECT_EQ(theirs.bytes, data);
  const auto stream = PeerImplode(data, literals, dictionary);
  std::vector<std::uint8_t> ours(data.size());
  std::size_t written = 0;
  EXPECT_EQ(Explode(stream, ours, written), ExplodeResult::Ok);
  EXPECT_EQ(ours, data);
}

// The archive's members are drawings coded with a 4096-byte dictionary; ours must come out no larger.
TEST(AgainstStorm, OurDrawingStreamsAreNoLarger) {
  for (const ImplodeLiterals literals : {ImplodeLiterals::Binary, ImplodeLiterals::Ascii}) {
    std::size_t ours = 0;
    std::size_t theirs = 0;
    for (std::uint32_t seed = 20; seed < 32; ++seed) {
      const auto drawing = MakeDrawing(120 + int(seed % 4) * 40, 80 + int(seed % 3) * 50, seed);
      ours += Implode(drawing, literals, 4096).size();
      theirs += PeerImplode(drawing, literals, 4096).size();
    }
    EXPECT_LE(ours, theirs) << (literals == ImplodeLiterals::Ascii ? "ASCII" : "binary");
  }
}

INSTANTIATE_TEST_SUITE_P(AllModes, AgainstStorm,
                         testing::Combine(testing::Values(ImplodeLiterals::Binary, ImplodeLiterals::Ascii),
                                          testing::Values(1024u, 2048u, 4096u)));

} // namespace
