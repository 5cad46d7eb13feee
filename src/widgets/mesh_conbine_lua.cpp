/*
 * Binds MeshConbine for scripts and turns loosely typed script arguments into the two C++ Merge
 * overloads. The local Merge looks at the first argument: a table is read as a list, and anything
 * else goes through ObjectOf as a single object. Arguments are converted in full before the
 * component is called, so a refused value throws without starting a merge.
 */
#include <lua.hpp>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/lua/class_binding.hpp"
#include "platform/lua/stack.hpp"
#include "widgets/mesh_conbine.hpp"
#include "widgets/widgets_lua.hpp"

namespace {

// More objects than any scene hands over at once; a longer list is refused, not walked.
constexpr std::int64_t kMostObjects = 100000;

engine::GameObject* ObjectOf(const lua::Value& value) {
  // Nil becomes a null object, which MeshConbine skips; in the single-object call the callback
  // still runs.
  if (value.IsNil()) return nullptr;
  if (value.type() != lua::Value::Type::Other) {
    throw std::invalid_argument(std::string("MeshConbine.Merge: expected a GameObject, got ") +
                                std::string(value.TypeName()));
  }
  const lua::Reference& reference = value.AsReference();
  lua_State* L = reference.state();
  if (L == nullptr) return nullptr;
  // Set up before the push, so the stack returns to its former height on every way out.
  lua::StackRestore restore(L);
  reference.Push(L);
  return lua::detail::ToPointer<engine::GameObject>(L, -1);
}

MeshConbine::Event Wrap(const lua::Function& callback) {
  // An empty script function must become an empty Event, because MergeRoutine tests it before
  // calling. Wrapped in a lambda it would always look set.
  if (!callback) return nullptr;
  return [callback] { callback.Call(); };
}

// Merge(gameObject, callback) or Merge(list of gameObjects, callback): one name, told apart by
// what the first argument is.
void Merge(MeshConbine& self, const lua::Value& merge, const lua::Function& callback) {
  if (merge.type() != lua::Value::Type::Table) {
    self.Merge(ObjectOf(merge), Wrap(callback));
    return;
  }
  const lua::Table list = merge.AsTable();
  const std::int64_t length = list.Length();
  // Checked before the reserve below, so that the claimed length cannot cause a huge allocation.
  if (length > kMostObjects) {
    throw std::invalid_argument("MeshConbine.Merge: more than 100000 objects in the list");
  }
  std::vector<engine::GameObject*> objects;
  objects.reserve(static_cast<std::size_t>(std::max<std::int64_t>(0, length)));
  // Script lists count from 1, so the loop includes length itself.
  for (std::int64_t i = 1; i <= length; ++i) objects.push_back(ObjectOf(list.Get(i)));
  self.Merge(objects, Wrap(callback));
}

}  // namespace

void RegisterMeshConbine(lua::Registry& registry) {
  // Merge is registered twice so that scripts may leave out the callback; the short form passes an
  // empty function.
  lua::ClassBinding<MeshConbine, engine::Behaviour>(registry, "MeshConbine")
      .Method("Merge", [](MeshConbine& self,
                          const lua::Value& merge) { Merge(self, merge, lua::Function{}); })
      .Method("Merge", &Merge)
      .Method("StartAnim", &MeshConbine::StartAnim)
      .Method("ShowMerges", &MeshConbine::ShowMerges)
      .Method("HideMerges", &MeshConbine::HideMerges)
      .Method("InitCollections", &MeshConbine::InitCollections);
}
