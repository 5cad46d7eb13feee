/*
 * Runs Lua snippets against classes bound with std::shared_ptr statics and checks who still owns
 * an object after each step. Host shares sit in the static fields of one struct and script shares
 * in Lua globals; the tests drop either side, then look at a weak_ptr or a count of live
 * instances. A script's share goes when its handle is collected, not when the variable is set to
 * nil, so the collector runs before a release is checked. The statics outlive a test, so the
 * fixture clears them before and after it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "lua_fixture.hpp"
#include "platform/engine/object.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/stack.hpp"

namespace {

using ::testing::HasSubstr;

using lua_testing::LuaFixture;

// An engine object the host shares with scripts, as it does bundles and sprites.
class Asset : public engine::Object {
 public:
  // Tests compare this with absolute numbers, so an instance leaked by one test would upset the
  // next.
  static inline int alive = 0;
  Asset() { ++alive; }
  ~Asset() override { --alive; }
  void Unload() { MarkDestroyed(); }
  int Size() const { return 4; }
};

// A plain class whose bound base does not start at the derived object's address, so passing a
// derived handle as its base must move the pointer and keep the owner.
struct Shape {
  virtual ~Shape() = default;
  int sides = 3;
};
// Has a size of its own and comes first among Square's bases, which pushes the Shape part to a
// later address.
struct Tag {
  virtual ~Tag() = default;
  long long padding[3] = {};
};
struct Square : Tag, Shape {
  Square() { sides = 4; }
};

struct Store {
  static inline std::shared_ptr<Asset> asset;
  static inline std::shared_ptr<Asset> other;
  static inline std::shared_ptr<Shape> shape;
  static inline std::shared_ptr<Square> square;
  static inline Asset* borrowed = nullptr;

  static long UseCount(const std::shared_ptr<Asset>& a) { return a.use_count(); }
  static std::shared_ptr<Asset> Make() { return std::make_shared<Asset>(); }
  static Asset* Borrowed() { return borrowed; }
  static void Reset() {
    asset.reset();
    other.reset();
    shape.reset();
    square.reset();
    borrowed = nullptr;
  }
};

void BindStore(lua::Registry& registry) {
  lua::ClassBinding<Asset>(registry, "Asset").Method("Size", &Asset::Size);
  lua::ClassBinding<Shape>(registry, "Shape").Constructor<>().Field("sides", &Shape::sides);
  // Names Shape as the base, which lets a Square handle pass as a Shape. No constructor is bound,
  // so scripts get a Square from the host alone.
  lua::ClassBinding<Square, Shape>(registry, "Square");
  lua::ClassBinding<Store>(registry, "Store")
      .StaticField("asset", &Store::asset)
      .StaticField("other", &Store::other)
      .StaticField("shape", &Store::shape)
      .StaticField("square", &Store::square)
      .StaticMethod("UseCount", &Store::UseCount)
      .StaticMethod("Make", &Store::Make)
      .StaticMethod("Borrowed", &Store::Borrowed);
}

constexpr std::array<lua::Runtime::Binder, 1> kBinders{&BindStore};

class SharedOwnershipTest : public LuaFixture {
 protected:
  SharedOwnershipTest() : LuaFixture(kBinders) { Store::Reset(); }
  // Runs before the base fixture's destructor, so the host's shares go first and the runtime is
  // still there when they do.
  ~SharedOwnershipTest() override { Store::Reset(); }

  // Two full cycles: Lua calls an unreachable object's finalizer in one and frees its memory in a
  // later one.
  void Collect() { Run("collectgarbage(); collectgarbage()"); }
};

// owner_before orders by control block, not by address, so a Shape pointer and a Square pointer to
// the same object count as equal here. Two empty pointers do as well, so callers also check that
// the pointers are set.
bool SameOwner(const std::shared_ptr<const void>& a, const std::shared_ptr<const void>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

TEST_F(SharedOwnershipTest, AScriptHandleKeepsTheObjectAliveAfterTheHostDropsIt) {
  Store::asset = std::make_shared<Asset>();
  const std::weak_ptr<Asset> watch = Store::asset;
  Run("held = Store.asset");
  // The host's static and the script's handle; a weak_ptr adds nothing to the count.
  EXPECT_EQ(watch.use_count(), 2);

  Store::asset.reset();
  Collect();
  ASSERT_FALSE(watch.expired());
  EXPECT_EQ(Run("return held:Size(), held:IsNull()").at(0).AsInteger(), 4);

  Run("held = nil");
  Collect();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(Asset::alive, 0);

  // One made for the script alone lives exactly as long as its handle.
  Run("made = Store.Make()");
  EXPECT_EQ(Asset::alive, 1);
  Run("made = nil");
  Collect();
  EXPECT_EQ(Asset::alive, 0);
}

TEST_F(SharedOwnershipTest, PassingAHandleBackGivesTheSameOwnership) {
  Store::asset = std::make_shared<Asset>();
  Run("Store.other = Store.asset");
  ASSERT_EQ(Store::other, Store::asset);
  EXPECT_TRUE(SameOwner(Store::other, Store::asset));
  // The host's two shares and the script's one handle, however often it was read.
  EXPECT_TRUE(Run("a = Store.asset; b = Store.other; return rawequal(a, b)").at(0).AsBoolean());
  // A second handle for the same object would make this 4.
  EXPECT_EQ(Store::asset.use_count(), 3);

  // Handed out as the derived class, taken back as the base: the base part, the same owner.
  Store::square = std::make_shared<Square>();
  Run("Store.shape = Store.square");
  ASSERT_NE(Store::shape, nullptr);
  EXPECT_EQ(Store::shape.get(), static_cast<Shape*>(Store::square.get()));
  // Shows that the two addresses really differ, without which the check above would prove nothing
  // about the pointer move.
  EXPECT_NE(static_cast<void*>(Store::shape.get()), static_cast<void*>(Store::square.get()));
  EXPECT_TRUE(SameOwner(Store::shape, Store::square));
  EXPECT_EQ(Run("return Store.shape.sides, rawequal(Store.shape, Store.square)").at(0).AsInteger(),
            4);
  EXPECT_TRUE(Run("return rawequal(Store.shape, Store.square)").at(0).AsBoolean());
}

TEST_F(SharedOwnershipTest, NilAndEmptyPointersCorrespond) {
  EXPECT_TRUE(Run("return Store.asset == nil").at(0).AsBoolean());
  Store::asset = std::make_shared<Asset>();
  // No script has read the asset, so no handle holds a share and the object dies at once, without
  // a collection.
  Run("Store.asset = nil");
  EXPECT_EQ(Store::asset, nullptr);
  EXPECT_EQ(Asset::alive, 0);
  EXPECT_EQ(Run("return Store.UseCount(nil)").at(0).AsInteger(), 0);
}

TEST_F(SharedOwnershipTest, ADestroyedSharedEngineObjectReadsAsAbsentButStaysAllocated) {
  Store::asset = std::make_shared<Asset>();
  Run("held = Store.asset");
  Store::asset->Unload();
  const std::weak_ptr<Asset> watch = Store::asset;
  Store::asset.reset();
  Collect();
  EXPECT_FALSE(watch.expired());

  const auto results = Run("return held:IsNull(), held:IsNotNull()");
  EXPECT_TRUE(results.at(0).AsBoolean()) << "held:IsNull()";
  EXPECT_FALSE(results.at(1).AsBoolean()) << "held:IsNotNull()";
  EXPECT_THAT(ErrorOf("held:Size()"), HasSubstr("attempt to use 'Size' on a destroyed Asset"));
  // Like a destroyed object passed as a pointer, it arrives as none.
  Run("Store.other = held");
  EXPECT_EQ(Store::other, nullptr);

  Run("held = nil");
  Collect();
  EXPECT_TRUE(watch.expired());
}

TEST_F(SharedOwnershipTest, HandlesWithoutSharedOwnershipAreRefusedWhereOneIsTaken) {
  // Lives on the stack with no control block; a shared_ptr made from its address would try to
  // delete it.
  Asset borrowed;
  Store::borrowed = &borrowed;
  EXPECT_THAT(ErrorOf("Store.asset = Store.Borrowed()"),
              HasSubstr("bad argument #1 to 'asset' (shared Asset expected, got a Asset without "
                        "shared ownership)"));
  EXPECT_THAT(ErrorOf("Store.shape = Shape()"),
              HasSubstr("shared Shape expected, got a Shape without"));
  // A Shape made by a script is wrong in both type and ownership, and the message shows that the
  // type is reported.
  EXPECT_THAT(ErrorOf("Store.UseCount(Shape())"),
              HasSubstr("bad argument #1 to 'UseCount' (Asset expected"));
  EXPECT_THAT(ErrorOf("Store.asset = 5"), HasSubstr("Asset expected, got number"));
  EXPECT_EQ(Store::asset, nullptr);
}

TEST_F(SharedOwnershipTest, AHandleMadeForABorrowedObjectTakesAShareWhenTheHostSharesIt) {
  Store::asset = std::make_shared<Asset>();
  Store::borrowed = Store::asset.get();
  Run("weak = Store.Borrowed()");
  const std::weak_ptr<Asset> watch = Store::asset;
  // Reading the shared field finds the handle made from the raw pointer and adds a share to it, so
  // one object keeps one handle whichever way it arrives first.
  EXPECT_TRUE(Run("return rawequal(weak, Store.asset)").at(0).AsBoolean());
  Store::borrowed = nullptr;
  Store::asset.reset();
  Collect();
  ASSERT_FALSE(watch.expired());
  EXPECT_EQ(Run("return weak:Size()").at(0).AsInteger(), 4);
  Run("Store.other = weak");
  EXPECT_EQ(Store::other, watch.lock());
}

TEST_F(SharedOwnershipTest, DisposingTheRuntimeReleasesEveryShare) {
  Store::asset = std::make_shared<Asset>();
  const std::weak_ptr<Asset> watch = Store::asset;
  Run("held = { Store.asset, Store.Make() }");
  Store::asset.reset();
  EXPECT_EQ(Asset::alive, 2);
  // The table is still reachable from a global, so this releases both objects without waiting for
  // them to become garbage.
  runtime_.Dispose();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(Asset::alive, 0);
}

}  // namespace
