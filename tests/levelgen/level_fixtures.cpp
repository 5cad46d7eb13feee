#include "level_fixtures.hpp"

#include "levelgen/level_files.hpp"

namespace levelgen_testing {

engine::Vector3IntList DemoLayout(const std::string& name) {
  return levelgen::ReadLayout(DemoLayoutPath(name));
}

std::string DemoLayoutPath(const std::string& name) {
  return std::string(PILEWISE_DEMO_LAYOUTS) + "/" + name + ".json";
}

}  // namespace levelgen_testing
