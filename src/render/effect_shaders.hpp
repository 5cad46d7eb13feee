#pragma once

namespace engine {
class ShaderLibrary;
}

namespace effects {

// The effects' shaders, as C++ passes over render textures:
//   "Hidden/DualKawaseBlur"  0 down-sample, 1 up-sample ("_Offset", "_TintColor")
//   "Hidden/GaussianBlur"    0 down-sample and tint, 1 vertical, 2 horizontal
//                            ("_DownSampleValue": the taps' spacing in pixels; "_TintColor")
//   "Hidden/BokehBlur"       0 golden-angle spiral ("_GoldenRot", "_Params", "_TintColor")
//   "Hidden/Bloom"           0 bright part ("_BloomThreshold"), 1 down, 2 up ("_Offset",
//                            "_TintColor"), 3 combine with the global "_Bloom"
//                            ("_BloomIntensity")
//   "Hidden/WaveDistortion"  0 ring wave ("_Factor", "_StartPos", "_WaveLength", "_Strength",
//                            "_RingNum", "_Disappear", "_IsFlexible")
//   "Hidden/CameraMover"     0 moves the picture right by half of "_OffsetX" pixels (the offset
//                            pass blits twice)
//   "Hidden/CopyMainLightShadow" 0 copies texel for texel
void AddEffectShaders(engine::ShaderLibrary& library);

}  // namespace effects
