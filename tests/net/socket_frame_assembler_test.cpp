/*
 * Checks that SocketFrameAssembler gives the same frames however the byte stream is cut. FramesOf
 * feeds a stream piece by piece and collects the frames, without their length field, along with
 * whether the stream stayed sound.
 */
#include "net/socket_frame_assembler.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "net/socket_frame.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Feeds `stream` in pieces cut at `cuts` and returns the frames that came out.
std::vector<Bytes> FramesOf(const Bytes& stream, const std::vector<std::size_t>& cuts,
                            bool* sound = nullptr) {
  SocketFrameAssembler assembler;
  std::vector<Bytes> frames;
  std::size_t from = 0;
  bool ok = true;
  auto feed = [&](std::size_t to) {
    // Once Feed has reported a broken stream, the remaining pieces are withheld.
    if (!ok) return;
    // The cuts must ascend and stay within the stream, as `to - from` is unsigned.
    ok = assembler.Feed(std::span(stream).subspan(from, to - from),
                        [&](std::span<const std::uint8_t> frame) {
                          frames.emplace_back(frame.begin(), frame.end());
                        });
    from = to;
  };
  for (const std::size_t cut : cuts) feed(cut);
  feed(stream.size());
  if (sound != nullptr) *sound = ok;
  return frames;
}

TEST(SocketFrameAssembler, SameFramesWhereverTheStreamIsSplit) {
  // Four length fields but three frames, since the empty one yields nothing. The long frame has
  // 3003 bytes: type, two id bytes and 3000 letters.
  const Bytes stream = Concat({socket_frame::EncodeData(258, "abc"),
                               {0, 0, 0, 0},
                               socket_frame::EncodeData(7, std::string(3000, 'x')),
                               {0, 0, 0, 1, 3}});
  const std::vector<Bytes> whole = FramesOf(stream, {});
  ASSERT_EQ(whole.size(), 3U);
  EXPECT_EQ(whole[0], (Bytes{1, 1, 2, 'a', 'b', 'c'}));
  EXPECT_EQ(whole[1].size(), 3003U);
  EXPECT_EQ(whole[2], (Bytes{3}));
  // Covers each split in two, including those inside a length field.
  for (std::size_t cut = 1; cut < stream.size(); ++cut) {
    ASSERT_EQ(FramesOf(stream, {cut}), whole) << "split at " << cut;
  }
  std::vector<std::size_t> everyByte;
  for (std::size_t i = 1; i < stream.size(); ++i) everyByte.push_back(i);
  EXPECT_EQ(FramesOf(stream, everyByte), whole);
}

TEST(SocketFrameAssembler, ZeroLengthFramesAreSkipped) {
  // Two empty frames come before one of length 2.
  const Bytes stream = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 9};
  EXPECT_EQ(FramesOf(stream, {}), (std::vector<Bytes>{{3, 9}}));
}

TEST(SocketFrameAssembler, LengthAboveTheCapOrTheSignBitIsABrokenStream) {
  for (const Bytes& field :
       {Bytes{0x80, 0, 0, 0}, Bytes{0xFF, 0xFF, 0xFF, 0xFF}, Bytes{0x01, 0x00, 0x00, 0x01}}) {
    bool sound = true;
    const Bytes stream = Concat({socket_frame::EncodeData(1, "ok"), field, {1, 2, 3}});
    const auto frames = FramesOf(stream, {}, &sound);
    EXPECT_FALSE(sound);
    // The good frame ahead of the bad length is still delivered; the bytes after it are not.
    EXPECT_EQ(frames.size(), 1U);
  }
}

TEST(SocketFrameAssembler, AnnouncedLengthAllocatesNothingBeforeTheBytesArrive) {
  SocketFrameAssembler assembler;
  const Bytes field = {0x00, 0xFF, 0xFF, 0xFF};  // 16 MiB - 1, within the cap
  ASSERT_TRUE(assembler.Feed(field, [](auto) {}));
  EXPECT_EQ(assembler.msgLen(), 0x00FFFFFF);
  // The length is known after four bytes, but memory may grow only with the data that really
  // arrives.
  EXPECT_LT(assembler.msgBytes().capacity(), 1024U);
}

}  // namespace
