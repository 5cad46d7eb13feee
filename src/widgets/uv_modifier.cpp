/*
 * Passes the sprite's place in its texture to the image's material, on Awake and at each call of
 * Modify. Nothing here watches the image, so a new sprite needs another call.
 */
#include "widgets/uv_modifier.hpp"

#include "platform/engine/game_object.hpp"
#include "widgets/image_material.hpp"

void UVModifier::Awake() {
  if (!img) img = GetComponent<engine::Image>();
  Modify();
}

void UVModifier::Modify() {
  engine::Image* image = img.Get();
  if (image == nullptr || image->sprite() == nullptr) return;
  const engine::Sprite& sprite = *image->sprite();
  engine::Material& material = ImageMaterial(*image);
  material.SetVector("_UVRect", sprite.outerUV());
  const engine::Rect& area = sprite.rect();
  const engine::Rect& inTexture = sprite.textureRect();
  // A sprite of no size keeps the scale at 1 rather than dividing by zero.
  const auto ratio = [](float part, float whole) { return whole > 0.0F ? part / whole : 1.0F; };
  // A sprite 100 wide with 80 of it in the texture gets an x scale of 0.8.
  material.SetVector("_UVScale", {ratio(inTexture.width, area.width),
                                  ratio(inTexture.height, area.height), 0.0F, 0.0F});
}
