#pragma once

#include <stdexcept>

namespace engine {

// A scene or template document that cannot be read: malformed JSON, an unknown component type or
// field, a value of the wrong kind. The message names the object path and the culprit.
class DocumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
