#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>

#include "app/binding_surface.hpp"
#include "platform/lua/registry.hpp"
#include "platform/lua/runtime.hpp"

namespace {

std::set<std::string> Words(std::string_view text) {
  std::set<std::string> words;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    words.emplace(text.substr(0, space));
    if (space == std::string_view::npos) break;
    text.remove_prefix(space + 1);
  }
  return words;
}

// The globals and types each entry of the surface promises are exactly what its binder makes:
// run in order on an eager runtime, each binder's new classes are compared with its entry.
TEST(BindingIndexTest, EveryEntryNamesTheGlobalsAndTypesItsBinderMakes) {
  lua::Runtime runtime;
  lua::Registry& registry = runtime.registry();
  std::size_t seen = 0;
  for (const lua::Binding& entry : BindingSurface()) {
    entry.bind(registry);
    std::set<std::string> globals;
    std::set<std::type_index> types;
    for (; seen < registry.classes().size(); ++seen) {
      const auto& cls = registry.classes()[seen];
      globals.insert(cls.shortName);
      globals.insert(cls.name.substr(0, cls.name.find('.')));
      types.insert(cls.type);
    }
    std::set<std::type_index> listed;
    for (const std::type_info* type : entry.types) {
      if (type != nullptr) listed.insert(*type);
    }
    EXPECT_EQ(globals, Words(entry.globals)) << "entry " << entry.globals;
    EXPECT_EQ(types, listed) << "entry " << entry.globals;
  }
}

// A script that walks the globals sees the same names whether the surface was bound lazily or
// all at once.
TEST(BindingIndexTest, TheLazySurfaceListsTheSameGlobalsAsTheEagerOne) {
  const auto names = [](lua::Runtime& runtime) {
    return runtime
        .DoString(R"(
          local names = {}
          for name in pairs(_G) do names[#names + 1] = tostring(name) end
          table.sort(names)
          return table.concat(names, " ")
        )",
                  "names")
        .at(0)
        .AsString();
  };
  lua::Runtime eager;
  for (const lua::Binding& entry : BindingSurface()) entry.bind(eager.registry());
  lua::Runtime lazy(BindingSurface());
  EXPECT_THAT(names(eager), ::testing::HasSubstr("XLuaManager"));
  EXPECT_EQ(names(lazy), names(eager));
}

}  // namespace
