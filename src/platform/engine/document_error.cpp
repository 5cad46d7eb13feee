#include "platform/engine/document_error.hpp"

#include <utility>

namespace engine {

DocumentError::DocumentError(Place place, const std::string& reason)
    : std::runtime_error(DescribeProblem(place, reason)),
      place_(std::move(place)),
      reason_(reason) {}

std::string DescribeProblem(const DocumentError::Place& place, const std::string& reason) {
  std::string text;
  if (!place.objectPath.empty()) text += "object \"" + place.objectPath + "\"";
  if (!place.componentType.empty()) {
    if (!text.empty()) text += ", ";
    text += "component \"" + place.componentType + "\"";
  }
  return text.empty() ? reason : text + ": " + reason;
}

}  // namespace engine
