/*
 * Turns the entries of an asset bundle into named engine objects. Read settles the asset type,
 * from the address if the caller gives Any, then loads the entry and builds the object. An atlas
 * takes two steps: AtlasTextureOf finds the texture address in the JSON description, and ReadAtlas
 * cuts the sprites out of that texture. An absent entry gives null, while content of the wrong
 * form raises AssetError.
 */
#include "platform/assets/asset_reader.hpp"

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/assets/asset_bundle.hpp"
#include "platform/assets/object_template.hpp"
#include "platform/assets/sprite_atlas.hpp"
#include "platform/engine/text_asset.hpp"

namespace assets {
namespace {

using nlohmann::json;

std::string StemOf(std::string_view address) {
  const auto slash = address.rfind('/');
  const std::string_view name =
      slash == std::string_view::npos ? address : address.substr(slash + 1);
  // Cuts at the first dot, not the last: "Assets/LuaScripts/global/Global.lua.txt" gives "Global".
  // A name that starts with a dot is kept whole, as it would otherwise become empty.
  const auto dot = name.find('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

json ParseDocument(std::string_view text, std::string_view address) {
  // Checked before parsing, because the parsed tree can take far more memory than its text.
  if (text.size() > AssetReader::kMaxDocumentBytes) {
    throw AssetError(std::string(address) + " is larger than a document may be");
  }
  // With false as the third argument, a syntax error gives a discarded value instead of an
  // exception, so bad syntax and a top-level array or number end in the same AssetError.
  json document = json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    throw AssetError(std::string(address) + " is not a JSON object");
  }
  return document;
}

float Number(const json& value, std::string_view what) {
  if (!value.is_number()) throw AssetError("atlas " + std::string(what) + " is not a number");
  // Read as a double so that a value such as 1e300 is refused before the narrowing to float, which
  // could not hold it. Exactly 1e7 still passes.
  const double number = value.get<double>();
  if (!std::isfinite(number) || std::fabs(number) > 1e7) {
    throw AssetError("atlas " + std::string(what) + " is out of range");
  }
  return static_cast<float>(number);
}

std::shared_ptr<engine::Texture2D> Texture(AssetBundle& bundle, std::string_view entry) {
  auto texture = bundle.LoadTexture(entry);
  // LoadTexture also gives null for an absent entry. Read checks Contains before it calls this, so
  // the message speaks only of the format.
  if (texture == nullptr) {
    throw AssetError(std::string(entry) + " is not a PNG or JPEG image");
  }
  return texture;
}

}  // namespace

// The order matters, and the first two tests match anywhere in the address:
// "ui/icons.spriteatlas.png" is an atlas, not a texture. Matching is case-sensitive, so "a.PNG"
// falls through to Text. Sprite is never returned, so a caller who wants one must ask for it by
// type.
AssetType AssetReader::TypeOf(std::string_view address) {
  if (address.find(".spriteatlas") != std::string_view::npos) return AssetType::Atlas;
  if (address.find(".prefab") != std::string_view::npos) return AssetType::Template;
  if (address.ends_with(".scene") || address.ends_with(".scene.json")) return AssetType::Template;
  if (address.ends_with(".png") || address.ends_with(".jpg") || address.ends_with(".jpeg")) {
    return AssetType::Texture;
  }
  return AssetType::Text;
}

std::string AssetReader::AtlasTextureOf(std::string_view description) {
  const json document = ParseDocument(description, "atlas");
  const auto texture = document.find("texture");
  // The string test has to come before get_ref, which requires the value to be a string already.
  if (texture == document.end() || !texture->is_string() ||
      !AssetBundle::IsSafeAddress(texture->get_ref<const std::string&>())) {
    throw AssetError("atlas names no texture address");
  }
  return texture->get<std::string>();
}

std::shared_ptr<engine::Object> AssetReader::ReadAtlas(
    std::string_view description, const std::shared_ptr<engine::Texture2D>& texture,
    std::string_view name) {
  const json document = ParseDocument(description, name);
  const auto list = document.find("sprites");
  if (list == document.end() || !list->is_array()) throw AssetError("atlas has no sprite list");
  // Bounds the list before memory is reserved for it.
  if (list->size() > SpriteAtlas::kMaxSprites) throw AssetError("atlas has too many sprites");
  std::vector<std::shared_ptr<engine::Sprite>> sprites;
  sprites.reserve(list->size());
  for (const json& entry : *list) {
    if (!entry.is_object()) throw AssetError("atlas sprite is not an object");
    const auto spriteName = entry.find("name");
    const auto rect = entry.find("rect");
    // The size test also guards the four indexed reads of rect below.
    if (spriteName == entry.end() || !spriteName->is_string() || rect == entry.end() ||
        !rect->is_array() || rect->size() != 4) {
      throw AssetError("atlas sprite needs a name and a rect of four numbers");
    }
    // The centre is used only when no pivot is given; a pivot of the wrong shape is an error and
    // does not fall back to it.
    engine::Vector2 pivot{0.5F, 0.5F};
    if (const auto given = entry.find("pivot"); given != entry.end()) {
      if (!given->is_array() || given->size() != 2) throw AssetError("atlas pivot is not a pair");
      pivot = {Number((*given)[0], "pivot"), Number((*given)[1], "pivot")};
    }
    // Same order as the whole-texture rect in Read: the two origin values, then width and height.
    const engine::Rect area{Number((*rect)[0], "rect"), Number((*rect)[1], "rect"),
                            Number((*rect)[2], "rect"), Number((*rect)[3], "rect")};
    try {
      auto sprite = engine::Sprite::Create(texture, area, pivot);
      sprite->set_name(spriteName->get<std::string>());
      sprites.push_back(std::move(sprite));
    } catch (const std::invalid_argument& error) {
      // Turns the refusal of Sprite::Create into an AssetError that names the sprite, so bad rects
      // reach the caller like other atlas errors.
      throw AssetError("atlas sprite " + spriteName->get<std::string>() + ": " + error.what());
    }
  }
  auto atlas = std::make_shared<SpriteAtlas>(texture, std::move(sprites));
  atlas->set_name(std::string(name));
  return atlas;
}

std::shared_ptr<engine::Object> AssetReader::Read(AssetBundle& bundle, std::string_view entry,
                                                  AssetType type) {
  // TypeOf never gives Any, so past this line the type is a concrete one.
  if (type == AssetType::Any) type = TypeOf(entry);
  // Text is most of what is loaded: its read finds the entry itself.
  if (type != AssetType::Text && !bundle.Contains(entry)) return nullptr;
  const std::string name = StemOf(entry);
  std::shared_ptr<engine::Object> asset;
  switch (type) {
    case AssetType::Any:
    case AssetType::Text: {
      auto bytes = bundle.LoadBytes(entry);
      if (!bytes) return nullptr;
      asset = engine::TextAsset::Create(name, std::string(bytes->begin(), bytes->end()));
      break;
    }
    case AssetType::Texture:
      asset = Texture(bundle, entry);
      break;
    case AssetType::Sprite: {
      auto texture = Texture(bundle, entry);
      // The sprite covers the whole image with its pivot at the centre: a 64 by 32 texture gives
      // the rect 0, 0, 64, 32.
      const engine::Rect whole{0, 0, static_cast<float>(texture->width()),
                               static_cast<float>(texture->height())};
      asset = engine::Sprite::Create(texture, whole, {0.5F, 0.5F});
      break;
    }
    case AssetType::Atlas: {
      const auto description = bundle.LoadText(entry);
      const std::string textureAddress = AtlasTextureOf(*description);
      // The texture must be in the same bundle as the atlas; no other bundle is searched.
      if (!bundle.Contains(textureAddress)) {
        throw AssetError("atlas " + std::string(entry) + " names " + textureAddress +
                         ", which its bundle does not hold");
      }
      // Returns directly because ReadAtlas has already set the name.
      return ReadAtlas(*description, Texture(bundle, textureAddress), name);
    }
    case AssetType::Template:
      asset = std::make_shared<ObjectTemplate>(ParseDocument(*bundle.LoadText(entry), entry));
      break;
  }
  asset->set_name(name);
  return asset;
}

}  // namespace assets
