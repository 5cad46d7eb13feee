#pragma once

#include "platform/engine/color.hpp"
#include "platform/engine/render_texture.hpp"

namespace engine {

// Reading and writing render textures of any colour format in premultiplied floats (0 ... 1),
// for shader passes: what a pass computes does not depend on the formats it runs between.

// Bilinear (or nearest, for a point-filtered texture) at texture coordinates u, v in 0 ... 1,
// the edge pixels repeated outside. A depth texture reads its depth in every channel.
Color SampleTexture(const RenderTexture& texture, float u, float v);
Color LoadTexel(const RenderTexture& texture, int x, int y);
void StoreTexel(RenderTexture& texture, int x, int y, Color premultiplied);

// The source stretched over the whole target, sampled at the target's pixel centres.
void BlitCopy(const RenderTexture& source, RenderTexture& target);

}  // namespace engine
