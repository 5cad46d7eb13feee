#pragma once

#include "platform/engine/render_texture.hpp"

namespace engine {

// The bilinear stretch of one 8-bit texture over the whole of another of a different size,
// sampled at the target's pixel centres as SampleTexture samples, in fixed point: each byte is
// within one step of what sampling in floats gives, and an axis of equal size is copied as is.
void StretchBytes(const RenderTexture& source, RenderTexture& target);

}  // namespace engine
