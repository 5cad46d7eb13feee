/*
 * Checks the comparer that treats two resource locations as the same when their internal ids
 * match, first through direct calls and then as the hash and equality of an unordered set.
 */
#include <gtest/gtest.h>

#include <memory>
#include <unordered_set>

#include "content/resource_location_comparer.hpp"

namespace {

assets::ResourceLocationPtr Location(const std::string& internalId, const std::string& key) {
  auto location = std::make_shared<assets::ResourceLocation>();
  location->internalId = internalId;
  location->primaryKey = key;
  return location;
}

TEST(ResourceLocationComparerTest, LocationsAreTheSameByInternalIdAndMissingOnlyEqualsMissing) {
  const auto a = Location("https://cdn.example/a.bundle", "a");
  const auto sameId = Location("https://cdn.example/a.bundle", "other key");
  const auto other = Location("https://cdn.example/b.bundle", "a");
  // A location without an internal id, which is not the same thing as a null location.
  const auto noId = Location("", "a");
  EXPECT_TRUE(IResourceLocationComparer::Equals(a.get(), a.get()));
  EXPECT_TRUE(IResourceLocationComparer::Equals(a.get(), sameId.get()));
  EXPECT_FALSE(IResourceLocationComparer::Equals(a.get(), other.get()));
  EXPECT_FALSE(IResourceLocationComparer::Equals(a.get(), nullptr));
  EXPECT_FALSE(IResourceLocationComparer::Equals(nullptr, a.get()));
  EXPECT_TRUE(IResourceLocationComparer::Equals(nullptr, nullptr));

  // Equal locations must have equal hashes, or a set could miss a duplicate; the differing primary
  // keys must therefore stay out of the hash.
  EXPECT_EQ(IResourceLocationComparer::GetHashCode(a.get()),
            IResourceLocationComparer::GetHashCode(sameId.get()));
  EXPECT_EQ(IResourceLocationComparer::GetHashCode(nullptr), 0U);
  // An empty id shares the hash 0 with null. That is allowed, since equal hashes do not imply
  // equal locations.
  EXPECT_EQ(IResourceLocationComparer::GetHashCode(noId.get()), 0U);
}

TEST(ResourceLocationComparerTest, AsASetItKeepsTheFirstOfEachInternalId) {
  const auto first = Location("Assets/a.png", "first");
  // The comparer fills both roles, hash first and equality second.
  std::unordered_set<assets::ResourceLocationPtr, IResourceLocationComparer,
                     IResourceLocationComparer>
      set;
  EXPECT_TRUE(set.insert(first).second);
  EXPECT_FALSE(set.insert(Location("Assets/a.png", "second")).second);
  EXPECT_TRUE(set.insert(Location("Assets/b.png", "third")).second);
  // The probe is a different object with another key, yet it finds the stored one, and "first"
  // shows that the refused insert replaced nothing.
  EXPECT_EQ((*set.find(Location("Assets/a.png", "probe")))->primaryKey, "first");
}

}  // namespace
