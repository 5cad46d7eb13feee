#pragma once

#include <cstddef>
#include <string>

namespace web {

// Bytes a family of objects may hold together (the bodies and answers of the requests scripts
// make, say), so that many of them cannot add up to more memory than the host means to give.
// Used on one thread: the one that performs the transfers.
class ByteBudget {
 public:
  // `what` names the family in messages: "what scripts' requests hold".
  ByteBudget(std::size_t cap, std::string what) : cap_(cap), what_(std::move(what)) {}

  std::size_t cap() const noexcept { return cap_; }
  std::size_t held() const noexcept { return held_; }
  void SetCap(std::size_t cap) noexcept { cap_ = cap; }
  // Takes `bytes` more; false, taking nothing, when that would pass the cap.
  bool Take(std::size_t bytes) noexcept;
  void Give(std::size_t bytes) noexcept;
  // "what scripts' requests hold past the host's cap of 268435456 bytes"
  std::string PastCap() const;

 private:
  std::size_t cap_;
  std::size_t held_ = 0;
  std::string what_;
};

// Bytes taken from a budget for as long as the hold lives. A default hold takes from none.
class BudgetHold {
 public:
  BudgetHold() = default;
  explicit BudgetHold(ByteBudget& budget) noexcept : budget_(&budget) {}
  ~BudgetHold() { Release(); }
  BudgetHold(BudgetHold&& other) noexcept;
  BudgetHold& operator=(BudgetHold&& other) noexcept;
  BudgetHold(const BudgetHold&) = delete;
  BudgetHold& operator=(const BudgetHold&) = delete;

  // Holds `bytes` in all from now on; false, holding what it held, when the budget cannot
  // give the difference. Always true without a budget.
  bool Resize(std::size_t bytes) noexcept;
  std::size_t bytes() const noexcept { return bytes_; }
  ByteBudget* budget() const noexcept { return budget_; }

 private:
  void Release() noexcept;

  ByteBudget* budget_ = nullptr;
  std::size_t bytes_ = 0;
};

}  // namespace web
