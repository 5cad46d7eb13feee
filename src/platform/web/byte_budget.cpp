/*
 * Counts bytes against a shared cap; a BudgetHold takes or gives back only the difference when
 * resized, and returns the rest when it is destroyed or assigned over.
 */
#include "platform/web/byte_budget.hpp"

#include <utility>

namespace web {

bool ByteBudget::Take(std::size_t bytes) noexcept {
  // SetCap can lower the cap below what is held, which would make the subtraction wrap. Comparing
  // with the remainder also avoids overflow in held_ + bytes.
  if (held_ > cap_ || bytes > cap_ - held_) return false;
  held_ += bytes;
  return true;
}

void ByteBudget::Give(std::size_t bytes) noexcept { held_ -= bytes < held_ ? bytes : held_; }

std::string ByteBudget::PastCap() const {
  return what_ + " past the host's cap of " + std::to_string(cap_) + " bytes";
}

BudgetHold::BudgetHold(BudgetHold&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

BudgetHold& BudgetHold::operator=(BudgetHold&& other) noexcept {
  if (this != &other) {
    Release();
    budget_ = std::exchange(other.budget_, nullptr);
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

bool BudgetHold::Resize(std::size_t bytes) noexcept {
  if (budget_ == nullptr) {
    bytes_ = bytes;
    return true;
  }
  if (bytes > bytes_) {
    if (!budget_->Take(bytes - bytes_)) return false;
  } else {
    budget_->Give(bytes_ - bytes);
  }
  bytes_ = bytes;
  return true;
}

void BudgetHold::Release() noexcept {
  if (budget_ != nullptr) budget_->Give(bytes_);
  bytes_ = 0;
}

}  // namespace web
