/*
 * Checks that the loader's static containers, filled during one fixture's life, are empty once the
 * next fixture exists. A table pairs each container with a way to dirty it and a way to measure
 * it, and is walked under two successive Probe objects.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "content/addressables_loader.hpp"
#include "support/loader_fixture.hpp"

namespace {

using Loader = AddressablesLoader;

// One fixture's life, as a test would run it.
class Probe : public content_testing::LoaderTest {
 public:
  // Needed to make the class concrete. Objects built by hand do not get SetUp or TearDown from the
  // framework, so the clearing must happen in a constructor or destructor.
  void TestBody() override {}
};

// Both functions look the container up through the loader when called, so they stay right even if
// a fixture replaces it.
struct Container {
  std::string name;
  std::function<void()> fill;
  std::function<std::size_t()> size;
};

// Whatever a test (or its scripts) left in the loader's bookkeeping, the next test starts
// without it, so the suite passes in any order and when repeated.
TEST(LoaderFixture, EachTestStartsWithEmptyBookkeeping) {
  const std::vector<Container> containers = {
      {"pathToAsset", [] { (*Loader::pathToAsset)["a"] = nullptr; },
       [] { return Loader::pathToAsset->size(); }},
      {"assetList", [] { Loader::assetList->emplace_back(nullptr); },
       [] { return Loader::assetList->size(); }},
      {"atlasPathList", [] { (*Loader::atlasPathList)["a"] = nullptr; },
       [] { return Loader::atlasPathList->size(); }},
      {"prefabPathList", [] { (*Loader::prefabPathList)["a"] = nullptr; },
       [] { return Loader::prefabPathList->size(); }},
      {"cacheHandle", [] { Loader::cacheHandle->emplace_back(); },
       [] { return Loader::cacheHandle->size(); }},
      {"S_DownloadHandlerList", [] { Loader::S_DownloadHandlerList->emplace_back(); },
       [] { return Loader::S_DownloadHandlerList->size(); }},
      {"handlesCallback", [] { (*Loader::handlesCallback)["first"] = {}; },
       [] { return Loader::handlesCallback->size(); }},
      {"handles", [] { Loader::handles->emplace_back(); }, [] { return Loader::handles->size(); }},
      {"handles2", [] { Loader::handles2->emplace_back(); },
       [] { return Loader::handles2->size(); }},
  };
  {
    // The inner scope destroys this fixture before the next is built, as between two tests.
    Probe earlier;
    for (const auto& container : containers) container.fill();
  }
  Probe next;
  for (const auto& container : containers) {
    EXPECT_EQ(container.size(), 0U) << container.name << " kept what an earlier test left";
  }
}

}  // namespace
