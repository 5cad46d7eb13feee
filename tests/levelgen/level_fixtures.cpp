/*
 * Reads demo layouts by name and deals kinds onto a layout with a new generator for each call.
 */
#include "level_fixtures.hpp"

#include "levelgen/level_files.hpp"
#include "levelgen/strict_generate_new.hpp"

namespace levelgen_testing {

engine::Vector3IntList DemoLayout(const std::string& name) {
  return levelgen::ReadLayout(DemoLayoutPath(name));
}

std::string DemoLayoutPath(const std::string& name) {
  // The macro is made a string first, since two literals cannot be joined with +.
  return std::string(PILEWISE_DEMO_LAYOUTS) + "/" + name + ".json";
}

std::vector<std::int32_t> Deal(const engine::Vector3IntList& layout, std::int32_t seed,
                               std::int32_t kinds) {
  StrictGenerateNew generator(layout, nullptr);
  // Seeding comes before the deal that draws.
  generator.Seed(seed);
  generator.M14(kinds);
  return generator.OnRandom();
}

}  // namespace levelgen_testing
