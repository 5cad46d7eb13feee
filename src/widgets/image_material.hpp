#pragma once

#include "platform/engine/image.hpp"
#include "platform/engine/material.hpp"

// The image's own material, for effects that set values on it. An image drawn with the default
// (no material of its own) is given a fresh one first, so that no other image takes the values.
engine::Material& ImageMaterial(engine::Image& image);
