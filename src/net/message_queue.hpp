#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <vector>

namespace zemra::net {

// The frame pool of the script socket: frames of a 25-byte header whose bytes 21 to 24 hold the
// little-endian body length, then the body. The receive path (a socket thread) reads straight
// into pooled buffers and cuts frames in place; the main thread takes complete frames out. All
// of it runs under one lock, and a buffer is received into only while it holds no complete
// frame, so a frame is never overwritten before the main thread has copied it. Buffers are
// reused: steady traffic allocates nothing, and a buffer grown for a large frame keeps its size.
class MessageQueue {
 public:
  static constexpr std::int32_t MSG_HEAD = 25;
  static constexpr std::int32_t MSG_HEAD_LEN_START = 21;
  static constexpr std::int32_t MSG_LENGTH = 2048;
  // Bodies above this are a broken stream, as are lengths of 2^31 and more: a peer must not be
  // able to make the host allocate gigabytes with four bytes.
  static constexpr std::int32_t kDefaultMaxBodyLength = 16 * 1024 * 1024;

  // A broken stream: the socket that fed it is closed.
  class StreamError : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  class Message {
   public:
    explicit Message(MessageQueue& queue) : _messageQueue(&queue), Bytes(MSG_LENGTH) {}

    // Counts this buffer's frame as complete once its bytes are all there (handing surplus
    // bytes on to the next buffers, which may complete further frames); grows the buffer to the
    // frame's exact size when its header announces more. Throws StreamError for a bad length.
    void CheckData();

    // `len` bytes at `offset`, little-endian (the byte at `offset` lowest).
    static std::int32_t DecodeId(std::span<const std::uint8_t> bytes, std::int32_t offset,
                                 std::int32_t len);

    MessageQueue* _messageQueue;
    std::int32_t Length = 0;
    std::vector<std::uint8_t> Bytes;
  };

  explicit MessageQueue(std::int32_t maxBodyLength = kDefaultMaxBodyLength)
      : maxBodyLength_(maxBodyLength) {}
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  enum class ReceiveResult { Received, NothingYet, PeerClosed, Stale };

  // Empties the queue and starts a new epoch; the buffers stay in the pool. Returns the epoch, to
  // be given to Receive by the socket that fills the queue from now on.
  std::uint64_t Clear();

  // One receive: read(buffer) fills the free part of the buffer being received into and
  // returns how many bytes it wrote: 0 when the peer closed, below 0 when nothing was there yet.
  // Runs under the queue's lock.
  // A receive of an earlier epoch touches nothing and reports Stale. Throws StreamError (from
  // the frame cutting) and whatever read throws.
  template <class Read>
  ReceiveResult Receive(std::uint64_t epoch, Read&& read);

  // The oldest complete frame, given to use(bytes) under the queue's lock, after which its
  // buffer is released for reuse. Returns the frame's byte count, 0 when none is waiting.
  template <class Use>
  std::int32_t Take(Use&& use);

  std::int32_t Count() const;
  // The size of every pooled buffer, in pool order (for tests and benchmarks).
  std::vector<std::size_t> BufferSizes() const;

 private:
  // The lock is held by the callers of these.
  Message& Reciver();
  Message* GetMsg();
  Message& At(std::size_t index) { return *MsgList[(head_ + index) % MsgList.size()]; }

  std::int32_t maxBodyLength_;
  mutable std::mutex mutex_;
  std::uint64_t epoch_ = 0;
  std::int32_t count_ = 0;
  // A ring: logical entry i is MsgList[(head_ + i) % size], so taking the first frame and
  // moving its buffer to the end is one step of head_.
  std::vector<std::unique_ptr<Message>> MsgList;
  std::size_t head_ = 0;
};

template <class Read>
MessageQueue::ReceiveResult MessageQueue::Receive(std::uint64_t epoch, Read&& read) {
  const std::lock_guard lock(mutex_);
  if (epoch != epoch_) return ReceiveResult::Stale;
  Message& m = Reciver();
  const std::span<std::uint8_t> free(m.Bytes.data() + m.Length,
                                     m.Bytes.size() - static_cast<std::size_t>(m.Length));
  const std::int64_t n = read(free);
  if (n < 0) return ReceiveResult::NothingYet;
  if (n == 0) return ReceiveResult::PeerClosed;
  m.Length += static_cast<std::int32_t>(n);
  m.CheckData();
  return ReceiveResult::Received;
}

template <class Use>
std::int32_t MessageQueue::Take(Use&& use) {
  const std::lock_guard lock(mutex_);
  Message* m = GetMsg();
  if (m == nullptr) return 0;
  const std::int32_t length = m->Length;
  // The length is reset even when use throws, so the buffer goes back to the pool clean.
  struct Reset {
    Message& m;
    ~Reset() { m.Length = 0; }
  } reset{*m};
  use(std::span<const std::uint8_t>(m->Bytes.data(), static_cast<std::size_t>(length)));
  return length;
}

}  // namespace zemra::net
