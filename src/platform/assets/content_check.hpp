#pragma once

#include <string>
#include <vector>

#include "platform/assets/bundle_writer.hpp"

namespace engine {
class Engine;
}

namespace assets {

// One thing wrong with a document a pack would ship.
struct ContentProblem {
  std::string address;  // the document's
  std::string text;     // where in it (object path, component, field) and what is wrong
};

// Checks the template and scene documents among the files of a pack before they ship: each is
// read as the host would read it, against the component types the engine has registered, and
// every asset address its fields name ("Assets/...") must be one of the files. Reading goes on
// past a problem, so one run lists them all. Nothing is left in the engine's world, and no
// component's handlers run.
class ContentCheck {
 public:
  static std::vector<ContentProblem> Check(const std::vector<BundleEntry>& files,
                                           engine::Engine& engine);
};

}  // namespace assets
