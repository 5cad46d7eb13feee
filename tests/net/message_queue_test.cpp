/*
 * Feeds byte streams into a MessageQueue and checks which complete frames come out. Frame builds
 * the wire form, Receive pushes bytes through the queue's read callback, and TakeAll drains the
 * finished frames in order. The epoch returned by Clear goes with each receive, and one from
 * before a later Clear is refused. The tests also watch the buffer sizes, to see that memory is
 * reused and does not grow on a bad length.
 */
#include "net/message_queue.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using zemra::net::MessageQueue;
using Bytes = std::vector<std::uint8_t>;
using ::testing::ElementsAre;

// The header is 25 bytes: 21 filled with their own index, then the body length in four bytes,
// lowest first. A body of 300 gives 44, 1, 0, 0. The length does not include the header.
Bytes Frame(std::uint32_t body, std::uint8_t fill) {
  Bytes frame(25 + body, fill);
  for (std::uint8_t i = 0; i < 21; ++i) frame[i] = i;
  for (unsigned i = 0; i < 4; ++i) frame[21 + i] = static_cast<std::uint8_t>(body >> (8U * i));
  return frame;
}

class MessageQueueTest : public ::testing::Test {
 protected:
  // One receive of these bytes; the read takes as many as the buffer has room for, as a socket
  // would, and the rest go in the next receives.
  MessageQueue::ReceiveResult Receive(const Bytes& bytes) {
    std::size_t at = 0;
    MessageQueue::ReceiveResult result = MessageQueue::ReceiveResult::Received;
    while (at < bytes.size() && result == MessageQueue::ReceiveResult::Received) {
      result = queue.Receive(epoch, [&](std::span<std::uint8_t> free) -> std::int64_t {
        // Takes no more than the offered space; the outer loop calls again for the rest.
        const std::size_t n = std::min(free.size(), bytes.size() - at);
        std::memcpy(free.data(), bytes.data() + at, n);
        at += n;
        return static_cast<std::int64_t>(n);
      });
    }
    return result;
  }
  std::vector<Bytes> TakeAll() {
    std::vector<Bytes> frames;
    Bytes copy;
    // Take returns the frame size, or 0 when no frame is complete. The bytes are copied inside the
    // callback because the queue uses its buffers again.
    while (queue.Take([&](std::span<const std::uint8_t> frame) {
      copy.assign(frame.begin(), frame.end());
    }) > 0) {
      frames.push_back(copy);
    }
    return frames;
  }

  MessageQueue queue;
  // Declared after queue, because its initializer calls Clear on it and members are initialized in
  // order.
  std::uint64_t epoch = queue.Clear();
};

TEST_F(MessageQueueTest, FrameInPiecesIsReportedOnlyWhenComplete) {
  const Bytes frame = Frame(10, 0xAB);
  // The frame is 35 bytes long. The cuts fall in the leading bytes, inside the length field (bytes
  // 21 to 24) and five bytes into the body.
  for (const std::size_t cut : {std::size_t{3}, std::size_t{22}, std::size_t{30}}) {
    Receive(Bytes(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(cut)));
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(queue.Take([](auto) { FAIL() << "no frame is complete yet"; }), 0);
    Receive(Bytes(frame.begin() + static_cast<std::ptrdiff_t>(cut), frame.end()));
    EXPECT_THAT(TakeAll(), ElementsAre(frame));
  }
}

TEST_F(MessageQueueTest, TwoFramesAndAPartialInOneReceive) {
  const Bytes a = Frame(3, 1), b = Frame(0, 2), c = Frame(40, 3);
  Bytes stream = a;
  stream.insert(stream.end(), b.begin(), b.end());
  // The first 30 bytes of c are its whole header and 5 of its 40 body bytes, so its length is
  // known but it must not be counted.
  stream.insert(stream.end(), c.begin(), c.begin() + 30);
  Receive(stream);
  EXPECT_EQ(queue.Count(), 2);
  EXPECT_THAT(TakeAll(), ElementsAre(a, b));
  Receive(Bytes(c.begin() + 30, c.end()));
  EXPECT_THAT(TakeAll(), ElementsAre(c));
}

TEST_F(MessageQueueTest, EmptyBodyIsA25ByteFrame) {
  Receive(Frame(0, 0));
  EXPECT_EQ(queue.Take([](std::span<const std::uint8_t> frame) { EXPECT_EQ(frame.size(), 25U); }),
            25);
}

TEST_F(MessageQueueTest, LargeFrameGrowsItsBufferToItsExactSizeAndKeepsIt) {
  const Bytes big = Frame(5000 - 25, 7);
  Receive(big);
  EXPECT_THAT(TakeAll(), ElementsAre(big));
  const auto sizes = queue.BufferSizes();
  // One buffer of exactly 5000 bytes remains after the frame was taken, so it grew to the frame's
  // size and was not released.
  EXPECT_EQ(std::count(sizes.begin(), sizes.end(), 5000U), 1);
}

TEST_F(MessageQueueTest, SteadyTrafficReusesThePool) {
  // The first rounds let the pool reach its working size; after that the number of buffers must
  // stay the same.
  for (int round = 0; round < 3; ++round) {
    Receive(Frame(100, 1));
    Receive(Frame(100, 2));
    TakeAll();
  }
  const std::size_t pooled = queue.BufferSizes().size();
  for (int round = 0; round < 100; ++round) {
    Receive(Frame(100, 1));
    Receive(Frame(100, 2));
    ASSERT_EQ(TakeAll().size(), 2U);
  }
  EXPECT_EQ(queue.BufferSizes().size(), pooled);
}

TEST_F(MessageQueueTest, BadBodyLengthsAreABrokenStream) {
  // As signed 32-bit numbers the first two are negative; the third is one byte over 16 MiB.
  for (const std::uint32_t body : {0x80000000U, 0xFFFFFFFFU, 16U * 1024U * 1024U + 1U}) {
    Bytes header = Frame(0, 0);
    for (unsigned i = 0; i < 4; ++i) header[21 + i] = static_cast<std::uint8_t>(body >> (8U * i));
    epoch = queue.Clear();
    EXPECT_THROW(Receive(header), MessageQueue::StreamError) << body;
    const auto sizes = queue.BufferSizes();
    // The length has to be rejected before a buffer is grown for it.
    EXPECT_LE(*std::max_element(sizes.begin(), sizes.end()), 2048U);
  }
}

TEST_F(MessageQueueTest, ReceivesOfAnEarlierEpochTouchNothing) {
  const std::uint64_t old = epoch;
  const Bytes partial = Frame(5, 1);
  // These ten bytes must vanish with Clear; if they stayed, the next frame would be read as their
  // continuation.
  Receive(Bytes(partial.begin(), partial.begin() + 10));
  epoch = queue.Clear();
  const auto result = queue.Receive(old, [](std::span<std::uint8_t>) -> std::int64_t {
    ADD_FAILURE() << "a stale receive must not read";
    return 1;
  });
  EXPECT_EQ(result, MessageQueue::ReceiveResult::Stale);
  Receive(Frame(2, 9));
  EXPECT_THAT(TakeAll(), ElementsAre(Frame(2, 9)));
}

TEST_F(MessageQueueTest, DecodeIdIsLittleEndian) {
  const Bytes bytes = {0xFF, 0x01, 0x02, 0x03, 0x04};
  EXPECT_EQ(MessageQueue::Message::DecodeId(bytes, 1, 4), 0x04030201);
  // A single byte 0xFF decodes to 255, without sign extension.
  EXPECT_EQ(MessageQueue::Message::DecodeId(bytes, 0, 1), 0xFF);
}

}  // namespace
