#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// An integer 3-vector, as scripts build layouts from: a plain value, compared member by member.
struct Vector3Int {
  int x = 0;
  int y = 0;
  int z = 0;

  friend bool operator==(const Vector3Int&, const Vector3Int&) = default;
};

// The list types scripts construct and hand to the host (and get back from it).
using IntList = std::vector<std::int32_t>;
using Vector3IntList = std::vector<Vector3Int>;

}  // namespace engine
