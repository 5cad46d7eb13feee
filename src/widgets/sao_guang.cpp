/*
 * Copies the value into the image's material every frame, skipping a missing image.
 */
#include "widgets/sao_guang.hpp"

#include "widgets/image_material.hpp"

void SaoGuang::Update() {
  if (engine::Image* target = image.Get()) ImageMaterial(*target).SetFloat("_Float1", _value);
}
