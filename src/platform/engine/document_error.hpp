#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A scene or template document that cannot be read: malformed JSON, an unknown component type or
// field, a value of the wrong kind, a reference to no object. Carries where in the document it
// is, so that a reader of the log (or of `pilewise pack`) goes straight to the culprit.
class DocumentError : public std::runtime_error {
 public:
  // Where a problem is; each part is empty when it does not apply.
  struct Place {
    std::string objectPath;  // from the document's root object: "UIRoot/Panel/Title"
    std::string componentType;
    std::string field;
  };

  // A problem not yet placed (a field's setter, a reference): the reader places it.
  explicit DocumentError(const std::string& reason) : DocumentError(Place{}, reason) {}
  DocumentError(Place place, const std::string& reason);

  const Place& place() const noexcept { return place_; }
  const std::string& reason() const noexcept { return reason_; }

 private:
  Place place_;
  std::string reason_;
};

// `object "UIRoot/Panel/Title", component "RectTransform": <reason>`, leaving out what the place
// does not name; the reason names the field where there is one.
std::string DescribeProblem(const DocumentError::Place& place, const std::string& reason);

}  // namespace engine
