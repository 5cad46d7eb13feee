/*
 * Plays tweens and callbacks from one timeline by turning its own position into a local time for
 * each item. The building calls add items and extend duration_, those that add a tween going
 * through Place, which refuses once the sequence has started. ApplyPosition then applies loop
 * direction and easing, and remembers the last time and loop so that it can tell a new pass and
 * which callbacks were crossed.
 */
#include "platform/engine/sequence.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {
namespace {

double CheckedTime(double time) {
  // NaN fails every comparison, so it needs its own test.
  if (std::isnan(time) || time < 0)
    throw std::invalid_argument("a sequence time must be 0 or more");
  return time;
}

}  // namespace

void Sequence::Place(double at, Tween& tween) {
  if (&tween == this) throw std::invalid_argument("a sequence cannot hold itself");
  if (tween.inSequence_ || tween.started_ || tween.killed_) {
    throw std::invalid_argument("only a tween that has not started can join a sequence");
  }
  if (tween.loops_ < 0)
    throw std::invalid_argument("a tween that loops for ever cannot join a sequence");
  if (started_) throw std::invalid_argument("a sequence that has started takes no more tweens");
  tween.inSequence_ = true;
  // Shares ownership of the tween, which must already be held by a shared_ptr.
  items_.push_back({at, tween.shared_from_this(), nullptr});
  lastStart_ = at;
  // Appending 2 s and then 1 s gives starts 0 and 2 and a length of 3; joining 3 s then starts at
  // 2 too and stretches the length to 5.
  duration_ = std::max(duration_, at + tween.FullDuration());
}

Sequence& Sequence::Append(Tween& tween) {
  Place(duration_, tween);
  return *this;
}

Sequence& Sequence::Join(Tween& tween) {
  Place(lastStart_, tween);
  return *this;
}

Sequence& Sequence::Insert(double time, Tween& tween) {
  Place(CheckedTime(time), tween);
  return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
  // lastStart_ stays, so a Join after an interval still lines up with the last placed tween.
  duration_ += CheckedTime(seconds);
  return *this;
}

Sequence& Sequence::PrependInterval(double seconds) {
  const double shift = CheckedTime(seconds);
  for (Item& item : items_) item.at += shift;
  lastStart_ += shift;
  duration_ += shift;
  return *this;
}

Sequence& Sequence::AppendCallback(Callback callback) {
  items_.push_back({duration_, nullptr, std::move(callback)});
  return *this;
}

Sequence& Sequence::InsertCallback(double time, Callback callback) {
  const double at = CheckedTime(time);
  items_.push_back({at, nullptr, std::move(callback)});
  duration_ = std::max(duration_, at);
  return *this;
}

void Sequence::ApplyPosition(double position, int loopIndex) {
  // An empty timeline counts as finished, which avoids dividing by zero.
  double fraction = duration_ > 0 ? position / duration_ : 1.0;
  const bool backwards = loopType_ == LoopType::Yoyo && loopIndex % 2 == 1;
  if (backwards) fraction = 1.0 - fraction;
  const double time = EasedFraction(fraction) * duration_;

  const bool newPass = loopIndex != lastLoop_ || time < lastPosition_;
  if (newPass && !backwards) {
    // A new pass of a restarting timeline rewinds its tweens, the later ones first, so that
    // tweens of one property end at the earliest one's start.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
      if (it->tween) it->tween->GotoFromParent(-1);
    }
    // Below zero, so that a callback placed at 0 passes the `item.at > from` test.
    lastPosition_ = -1;
  }
  lastLoop_ = loopIndex;
  const double from = lastPosition_;
  lastPosition_ = time;

  auto step = [&](Item& item) {
    if (item.tween) {
      item.tween->GotoFromParent(time - item.at);
    } else if (item.callback && !backwards && item.at > from && item.at <= time) {
      item.callback();
    }
  };
  // Items are visited by index: a callback may kill the sequence but never changes the list.
  if (backwards) {
    for (std::size_t i = items_.size(); i-- > 0 && !killed_;) step(items_[i]);
  } else {
    for (std::size_t i = 0; i < items_.size() && !killed_; ++i) step(items_[i]);
  }
}

}  // namespace engine
