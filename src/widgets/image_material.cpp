/*
 * Returns the image's current material, creating and assigning one only if there is none.
 */
#include "widgets/image_material.hpp"

engine::Material& ImageMaterial(engine::Image& image) {
  if (image.material() == nullptr) image.set_material(engine::Material::Create("UI/Default"));
  return *image.material();
}
