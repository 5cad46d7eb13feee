#pragma once

#include <cstddef>
#include <span>
#include <vector>

// The records a row-adding operation takes, in list order: records side by side (host code),
// or pointers to records that live elsewhere (the records a script's list holds, which are not
// copied: a long list of one record repeated costs a pointer per item, not a record).
template <class Record>
class RecordList {
 public:
  RecordList(std::span<const Record> records)  // NOLINT(google-explicit-constructor)
      : records_(records) {}
  RecordList(const std::vector<Record>& records)  // NOLINT(google-explicit-constructor)
      : records_(records) {}
  RecordList(std::span<const Record* const> pointers)  // NOLINT(google-explicit-constructor)
      : pointers_(pointers), byPointer_(true) {}
  RecordList(const std::vector<const Record*>& pointers)  // NOLINT(google-explicit-constructor)
      : pointers_(pointers), byPointer_(true) {}

  std::size_t size() const noexcept { return byPointer_ ? pointers_.size() : records_.size(); }
  const Record& operator[](std::size_t index) const {
    return byPointer_ ? *pointers_[index] : records_[index];
  }

 private:
  std::span<const Record> records_;
  std::span<const Record* const> pointers_;
  bool byPointer_ = false;
};
