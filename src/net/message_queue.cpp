/*
 * Cuts a byte stream into frames inside a ring of reusable buffers. Receive appends bytes to the
 * buffer at logical index count_, and CheckData then counts finished frames and moves surplus
 * bytes onward. Take reads the oldest frame through GetMsg, which turns the ring by one.
 */
#include "net/message_queue.hpp"

#include <algorithm>
#include <cstring>
#include <string>

namespace zemra::net {

std::int32_t MessageQueue::Message::DecodeId(std::span<const std::uint8_t> bytes,
                                             std::int32_t offset, std::int32_t len) {
  std::uint32_t value = 0;
  // Runs from the last byte down so the first ends up lowest: 2C 01 00 00 gives 300. FF FF FF FF
  // gives -1, which CheckData rejects as negative.
  for (std::int32_t i = len - 1; i >= 0; --i) {
    value = (value << 8U) | bytes[static_cast<std::size_t>(offset + i)];
  }
  return static_cast<std::int32_t>(value);
}

void MessageQueue::Message::CheckData() {
  // Surplus bytes go on to the next buffer, which may complete in turn: a loop, not recursion.
  Message* m = this;
  for (;;) {
    if (m->Length < MSG_HEAD) return;
    const std::int32_t body = DecodeId(m->Bytes, MSG_HEAD_LEN_START, 4);
    if (body < 0 || body > m->_messageQueue->maxBodyLength_) {
      throw StreamError("script socket frame announces a body of " +
                        std::to_string(static_cast<std::uint32_t>(body)) + " bytes");
    }
    const std::int32_t total = MSG_HEAD + body;
    if (m->Length < total) {
      // A body of 3000 needs 3025 bytes, more than the initial 2048. Growing here keeps free space
      // for the next read, whose result of 0 would mean a closed peer.
      if (m->Bytes.size() < static_cast<std::size_t>(total)) {
        m->Bytes.resize(static_cast<std::size_t>(total));
      }
      return;
    }
    MessageQueue& queue = *m->_messageQueue;
    // Must precede Reciver, which picks the buffer at index count_; otherwise the surplus would
    // land in this same buffer.
    ++queue.count_;
    if (m->Length == total) return;
    const std::int32_t surplus = m->Length - total;
    m->Length = total;
    Message& next = queue.Reciver();
    const std::size_t needed = static_cast<std::size_t>(next.Length + surplus);
    if (next.Bytes.size() < needed) next.Bytes.resize(needed);
    std::memcpy(next.Bytes.data() + next.Length, m->Bytes.data() + total,
                static_cast<std::size_t>(surplus));
    next.Length += surplus;
    m = &next;
  }
}

std::uint64_t MessageQueue::Clear() {
  const std::lock_guard lock(mutex_);
  for (auto& message : MsgList) message->Length = 0;
  count_ = 0;
  return ++epoch_;
}

MessageQueue::Message& MessageQueue::Reciver() {
  const auto index = static_cast<std::size_t>(count_);
  // With two full buffers and head_ 1, the new one goes in at 1 and head_ becomes 2, so the order
  // of the waiting frames is unchanged.
  if (index >= MsgList.size()) {
    // Appending at the logical end of the ring is inserting just before its head.
    MsgList.insert(MsgList.begin() + static_cast<std::ptrdiff_t>(head_),
                   std::make_unique<Message>(*this));
    if (MsgList.size() > 1) ++head_;
    head_ %= MsgList.size();
  }
  return At(index);
}

MessageQueue::Message* MessageQueue::GetMsg() {
  if (count_ <= 0) return nullptr;
  --count_;
  Message& first = At(0);
  // Count and head move together, so a partly filled buffer stays the one being received into.
  head_ = (head_ + 1) % MsgList.size();
  return &first;
}

std::int32_t MessageQueue::Count() const {
  const std::lock_guard lock(mutex_);
  return count_;
}

std::vector<std::size_t> MessageQueue::BufferSizes() const {
  const std::lock_guard lock(mutex_);
  std::vector<std::size_t> sizes;
  for (std::size_t i = 0; i < MsgList.size(); ++i) {
    sizes.push_back(MsgList[(head_ + i) % MsgList.size()]->Bytes.size());
  }
  return sizes;
}

}  // namespace zemra::net
