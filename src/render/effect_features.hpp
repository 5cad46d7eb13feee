#pragma once

namespace engine {
class Engine;
class RendererFeatureRegistry;
class RenderPipeline;
}  // namespace engine

namespace effects {

// The effects' feature types, by the names a renderer asset gives them
// ("DualKawaseBlurRenderFeature", "GaussianBlurRenderFeature", "BokehBlurRenderFeature",
// "BloomRenderFeature", "WaveDistortionRenderFeature", "CopyOpaqueColorFeature"), with their
// settings read from the asset: fields by their names, numbers as numbers, colours as [r, g, b, a],
// a shader by its name in the pipeline's library. A field of the wrong type leaves the feature out
// (logged); a value the effect cannot use is held to what it can, with a warning, when the pass is
// made. Also adds the effects' shaders to the pipeline's library.
void RegisterEffectFeatures(engine::RendererFeatureRegistry& registry,
                            engine::RenderPipeline& pipeline, engine::Engine& engine);

}  // namespace effects
