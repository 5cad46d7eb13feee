#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/lua/reference.hpp"

namespace lua {

class Value;

// A held Lua table. Get and Set honour metatables (a private script environment reads through
// to the globals) and run as protected calls: a failing metamethod throws Error. Length and
// ForEach are raw. An empty Table (no runtime) throws Error on use.
class Table : public Reference {
 public:
  Table() = default;

  Value Get(std::string_view key) const;
  Value Get(std::int64_t index) const;
  template <class T>
  T Get(std::string_view key) const;
  template <class T>
  T Get(std::int64_t index) const;

  void Set(std::string_view key, const Value& value) const;
  void Set(std::int64_t index, const Value& value) const;

  // The border of the array part, as the # operator without __len.
  std::int64_t Length() const;
  // Visits every pair in the table's own order; stops early when visit throws (and rethrows).
  void ForEach(const std::function<void(const Value& key, const Value& value)>& visit) const;

  // An empty Table when there is none.
  Table GetMetatable() const;
  // An empty meta removes the metatable.
  void SetMetatable(const Table& meta) const;

  // Holds the table at index; throws Error when the value there is not a table.
  static Table FromStack(lua_State* L, int index);

 private:
  explicit Table(Reference reference) : Reference(std::move(reference)) {}
};

}  // namespace lua

// Value completes the templates above.
#include "platform/lua/value.hpp"
