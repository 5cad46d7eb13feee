#pragma once

#include <string>

#include "platform/engine/component.hpp"

// The image counterpart of LanguageContent: a LuaBehaviour on the same object runs `luaPath`
// with `imageId` at hand. Reset (what the scene editor calls on a new component) points that
// LuaBehaviour at `luaPath`.
class LanguageImageContent : public engine::Component {
 public:
  static constexpr const char* kDefaultLuaPath =
      "Assets/LuaScripts/util/LanguageImageContent.lua.txt";

  std::string imageId;
  std::string luaPath = kDefaultLuaPath;

  void Reset();
};
