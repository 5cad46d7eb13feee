#pragma once

#include <stdexcept>

namespace assets {

// A bundle that cannot be opened, read or written; the message names the file or entry.
class BundleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace assets
