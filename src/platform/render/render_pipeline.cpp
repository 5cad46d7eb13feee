/*
 * Decides each engine frame whether the screen needs drawing and, if it does, composes it from the
 * cameras' output, the shadow map, feature passes and canvases. The render hook enters at
 * OnRenderFrame; Render then readies the features, fetches the canvas lists and hands the cameras
 * one by one to RenderCamera. There the passes queued by the features are interleaved with the
 * pipeline's own steps by comparing event numbers. The screen, the depth targets, the shadow pass
 * and the caster lists are members reused across cameras and frames, so the order of the steps
 * matters.
 */
#include "platform/render/render_pipeline.hpp"

#include <fmt/format.h>
#include <algorithm>

#include "platform/engine/device_profile.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/light.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/mesh_renderer.hpp"

namespace engine {
namespace {

RenderPipeline* current = nullptr;

// The pipeline's own steps within a camera's frame, placed between the pass events.
constexpr int kShadowsStep = 75;
// A pass runs ahead of a step only when its event is strictly below the step's number: 250 comes
// before the meshes at 275, 300 after them and before the canvases at 475.
constexpr int kOpaquesStep = 275;
constexpr int kTransparentsStep = 475;

// Runs a step that scripts' content drives (a feature, a pass, the canvas source): what fails
// is logged and ends that step alone.
template <class F>
void Guarded(std::string_view what, F&& step) {
  // Only exceptions derived from std::exception end here; anything else thrown goes on to the
  // caller.
  try {
    step();
  } catch (const std::exception& error) {
    Log::Exception(fmt::format("{}: {}", what, error.what()));
  }
}

std::string CameraName(const Camera& camera) { return camera.gameObject().name(); }

}  // namespace

RenderPipeline::RenderPipeline(Engine& engine) : engine_(engine) {
  // Checked before the hook is touched, so a refused second pipeline leaves the first one's hook
  // and pointer as they were.
  if (current != nullptr) throw std::logic_error("another render pipeline is alive");
  current = this;
  engine_.SetRenderHook([this] { OnRenderFrame(); });
}

RenderPipeline::~RenderPipeline() {
  // The hook's lambda holds this pipeline, so it goes first; the features are then disposed while
  // the members are still alive.
  engine_.SetRenderHook(nullptr);
  SetRenderer(nullptr);
  current = nullptr;
}

RenderPipeline* RenderPipeline::Current() noexcept { return current; }

void RenderPipeline::SetRenderer(std::shared_ptr<RendererData> renderer) {
  // Features are disposed only after a Create round has run, so an asset replaced before any frame
  // was drawn gets no Dispose calls.
  if (renderer_ && featuresCreated_) {
    for (auto& feature : renderer_->rendererFeatures()) {
      Guarded("Dispose " + feature->name, [&] { feature->Dispose(true); });
    }
  }
  featuresCreated_ = false;
  renderer_ = std::move(renderer);
  // An asset used earlier may have had its flag taken already; marking it again makes
  // PrepareFeatures create its features.
  if (renderer_) renderer_->SetDirty();
}

void RenderPipeline::PrepareFeatures() {
  // Taking the flag clears it before the features run, so a SetDirty call made from inside Create
  // leads to another round at the next drawn frame.
  if (!renderer_ || !renderer_->TakeDirty()) return;
  if (featuresCreated_) {
    for (auto& feature : renderer_->rendererFeatures()) {
      Guarded("Dispose " + feature->name, [&] { feature->Dispose(true); });
    }
  }
  for (auto& feature : renderer_->rendererFeatures()) {
    Guarded("Create " + feature->name, [&] { feature->Create(); });
  }
  // Set even when a Create failed, since Guarded logs the failure and returns; that feature still
  // gets its Dispose call later.
  featuresCreated_ = true;
}

void RenderPipeline::OnRenderFrame() {
  // The request is consumed before drawing, so one made while Render runs makes the next frame
  // draw as well. A feature's LooksAtFrame may be asked before its Create, because features are
  // prepared only inside Render.
  bool looks = std::exchange(requested_, false);
  if (!looks && renderer_) {
    for (const auto& feature : renderer_->rendererFeatures()) {
      if (feature->isActive && feature->LooksAtFrame()) {
        looks = true;
        break;
      }
    }
  }
  if (looks) Render();
  // Runs in undrawn frames too, so that unused temporaries keep ageing.
  pool_.EndFrame(engine_.time().frameCount);
}

void RenderPipeline::Render() {
  const DeviceProfile& device = Device::Current();
  const int width = std::clamp(device.screenWidth, 1, RenderTexture::kMaxSide);
  const int height = std::clamp(device.screenHeight, 1, RenderTexture::kMaxSide);
  if (!screen_ || screen_->width() != width || screen_->height() != height) {
    screen_.reset();
    screen_ = RenderTexture::Create({width, height}, "Screen");
  }
  screen_->Clear(true, true, Color{0, 0, 0, 1});
  PrepareFeatures();

  std::vector<CanvasDrawList> canvases;
  // If the source throws, the list stays empty and the cameras are still drawn.
  if (canvasSource_) Guarded("Canvas draw lists", [&] { canvases = canvasSource_(); });

  std::vector<Camera*> cameras;
  for (Camera* camera : Camera::allCameras()) {
    if (camera->IsAlive() && camera->isActiveAndEnabled()) cameras.push_back(camera);
  }
  // The sort is stable, so cameras of equal depth keep the order in which allCameras lists them.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // The map is keyed by address. Dropping the entries of cameras not drawn now frees their
  // textures and keeps a later camera at the same address from inheriting one.
  std::erase_if(depthTargets_, [&](const auto& entry) {
    return std::find(cameras.begin(), cameras.end(), entry.first) == cameras.end();
  });

  // These lists point into canvases, which must not grow or be reordered until the overlays are
  // drawn.
  std::vector<const CanvasDrawList*> overlay;
  std::map<std::string, std::vector<const CanvasDrawList*>, std::less<>> byCamera;
  for (const CanvasDrawList& list : canvases) {
    const bool hasCamera =
        !list.overlay && std::any_of(cameras.begin(), cameras.end(), [&](const Camera* camera) {
          return CameraName(*camera) == list.cameraName;
        });
    // A camera canvas whose camera is missing shows as an overlay, as it does on a phone.
    (hasCamera ? byCamera[list.cameraName] : overlay).push_back(&list);
  }
  const auto bySortingOrder = [](const CanvasDrawList* a, const CanvasDrawList* b) {
    return a->sortingOrder < b->sortingOrder;
  };
  for (Camera* camera : cameras) {
    auto& own = byCamera[CameraName(*camera)];
    std::stable_sort(own.begin(), own.end(), bySortingOrder);
    RenderCamera(*camera, own);
    own.clear();  // two cameras of one name: the first draws the canvases
  }
  std::stable_sort(overlay.begin(), overlay.end(), bySortingOrder);
  for (const CanvasDrawList* list : overlay) {
    Guarded("Overlay canvas", [&] { compositor_.Draw(*list, *screen_); });
  }
  ++drawnFrames_;
  lastDrawnFrame_ = engine_.time().frameCount;
}

std::shared_ptr<RenderTexture> RenderPipeline::DepthTargetFor(const Camera& camera, int width,
                                                              int height) {
  // A depth texture of unchanged size is kept between frames, so a camera that clears nothing
  // still finds its earlier depth.
  auto& depth = depthTargets_[&camera];
  if (!depth || depth->width() != width || depth->height() != height) {
    depth.reset();
    depth =
        RenderTexture::Create({width, height, RenderTextureFormat::Depth, 24, FilterMode::Point},
                              "_CameraDepthAttachment");
  }
  return depth;
}

// Creates nothing: before the first draw the depth target is null, and so is the colour target of
// a camera without its own texture. RenderCamera overrides the sizes and targets with those it
// really draws to.
CameraData RenderPipeline::GetCameraData(const Camera& camera) {
  CameraData data;
  data.camera = const_cast<Camera*>(&camera);
  data.name = CameraName(camera);
  data.pixelWidth = camera.pixelWidth();
  data.pixelHeight = camera.pixelHeight();
  data.depth = camera.depth;
  data.cullingMask = camera.cullingMask;
  data.backgroundColor = camera.backgroundColor;
  data.cameraTargetDescriptor = {data.pixelWidth, data.pixelHeight};
  data.colorTarget = camera.targetTexture ? camera.targetTexture : screen_;
  if (const auto found = depthTargets_.find(&camera); found != depthTargets_.end()) {
    data.depthTarget = found->second;
  }
  data.shadowTarget = shadowPass_.mainLightShadowmapTexture();
  data.maxShadowDistance = asset_.shadowDistance;
  return data;
}

void RenderPipeline::DrawMeshes(const Camera& camera, RenderTexture& target) {
  // Unsigned, so that the bit for layer 31 can be tested as well; layer 5, for example, is drawn
  // when the mask has bit value 32. Layers must lie in 0 to 31 for the shift to be defined.
  const auto mask = static_cast<std::uint32_t>(camera.cullingMask);
  engine_.world().ForEachObject([&](GameObject& object) {
    if (!object.activeInHierarchy() ||
        (mask & (1U << static_cast<unsigned>(object.layer()))) == 0) {
      return;
    }
    for (const MeshRenderer* renderer : object.GetComponents<MeshRenderer>()) {
      const auto mesh = renderer->DrawnMesh();
      if (!mesh) continue;
      const Matrix4x4 place = renderer->localToWorldMatrix();
      // An identity matrix would leave the vertices as they are, so the mesh is drawn without
      // copying it.
      if (place.isIdentity()) {
        compositor_.DrawMesh(*mesh, renderer->texture, target);
        continue;
      }
      // The compositor call takes no matrix, so the vertices are moved in a copy; the shared mesh
      // must stay unplaced for its other uses.
      Mesh placed = *mesh;
      for (Vector3& vertex : placed.vertices) vertex = place.MultiplyPoint3x4(vertex);
      compositor_.DrawMesh(placed, renderer->texture, target);
    }
  });
}

ShadowData RenderPipeline::ShadowSettings() const noexcept {
  ShadowData shadows;
  shadows.supportsMainLightShadows = asset_.supportsMainLightShadows;
  shadows.mainLightShadowmapWidth =
      std::clamp(asset_.mainLightShadowmapResolution, RenderPipelineAsset::kMinShadowmapResolution,
                 RenderPipelineAsset::kMaxShadowmapResolution);
  shadows.mainLightShadowmapHeight = shadows.mainLightShadowmapWidth;
  shadows.mainLightShadowCascadesCount = asset_.shadowCascadeCount;
  // With two cascades the single split goes in x, as in {0.25, 0, 0}; with one or four the
  // three-value split is passed on.
  shadows.mainLightShadowCascadesSplit =
      asset_.shadowCascadeCount == 2 ? Vector3{asset_.cascade2Split, 0, 0} : asset_.cascade4Split;
  shadows.supportsSoftShadows = asset_.supportsSoftShadows;
  return shadows;
}

// The meshes the camera draws cast; their placed copies live until the next camera.
void RenderPipeline::CollectShadowCasters(const Camera& camera) {
  casters_.clear();
  casterMeshes_.clear();
  const auto mask = static_cast<std::uint32_t>(camera.cullingMask);
  engine_.world().ForEachObject([&](GameObject& object) {
    if (!object.activeInHierarchy() ||
        (mask & (1U << static_cast<unsigned>(object.layer()))) == 0) {
      return;
    }
    for (const MeshRenderer* renderer : object.GetComponents<MeshRenderer>()) {
      auto mesh = renderer->DrawnMesh();
      if (!mesh) continue;
      // The caster holds a bare pointer, so the shared pointer is kept beside it until the map is
      // drawn. get() has to come before the move, which empties the pointer.
      casters_.push_back({mesh.get(), renderer->localToWorldMatrix()});
      casterMeshes_.push_back(std::move(mesh));
    }
  });
}

void RenderPipeline::RenderCamera(Camera& camera,
                                  std::vector<const CanvasDrawList*>& cameraCanvases) {
  std::shared_ptr<RenderTexture> target = camera.targetTexture ? camera.targetTexture : screen_;
  // Tested before anything is begun for this camera, so the early return has nothing to undo.
  if (target->descriptor().colorFormat != RenderTextureFormat::ARGB32) {
    Log::Error(
        fmt::format("Camera {}: its target texture is not ARGB32; not drawn", CameraName(camera)));
    return;
  }
  RenderingData data;
  data.cameraData = GetCameraData(camera);
  data.cameraData.pixelWidth = target->width();
  data.cameraData.pixelHeight = target->height();
  data.cameraData.cameraTargetDescriptor = {target->width(), target->height()};
  data.cameraData.colorTarget = target;
  data.cameraData.depthTarget = DepthTargetFor(camera, target->width(), target->height());
  data.frameCount = engine_.time().frameCount;
  data.lightData.mainLight = Light::MainLight();
  data.shadowData = ShadowSettings();

  // Any flag other than Nothing clears the depth, but only SolidColor also clears the colour.
  if (camera.clearFlags != CameraClearFlags::Nothing) {
    target->Clear(camera.clearFlags == CameraClearFlags::SolidColor, false, camera.backgroundColor);
    data.cameraData.depthTarget->Clear(false, true, {});
  }
  cameraRenderer_.BeginCamera(target, data.cameraData.depthTarget);
  cameraRenderer_.SetMainLightShadowCasterPass(&shadowPass_);
  context_.BeginCamera(target);
  if (renderer_) {
    for (auto& feature : renderer_->rendererFeatures()) {
      if (!feature->isActive) continue;
      Guarded("AddRenderPasses " + feature->name,
              [&] { feature->AddRenderPasses(cameraRenderer_, data); });
    }
  }
  const auto passes = cameraRenderer_.PassesInOrder();
  // One cursor shared by all the calls below: each call resumes where the last one stopped, so a
  // pass runs once, and one that throws is not tried again.
  std::size_t next = 0;
  const auto runPassesBefore = [&](int step) {
    for (; next < passes.size() && static_cast<int>(passes[next]->renderPassEvent) < step; ++next) {
      ScriptableRenderPass& pass = *passes[next];
      // Set anew for each pass, so a target configured by one pass does not carry over to the
      // next.
      context_.SetActiveTarget(pass.configuredTarget() ? pass.configuredTarget() : target);
      Guarded(fmt::format("Render pass of camera {}", data.cameraData.name),
              [&] { pass.Execute(context_, data); });
    }
  };
  runPassesBefore(kShadowsStep);
  Guarded(fmt::format("Main light shadows of camera {}", data.cameraData.name), [&] {
    const bool lit = data.lightData.mainLight != nullptr &&
                     data.lightData.mainLight->shadows != LightShadows::None;
    if (lit) CollectShadowCasters(camera);
    // The shadow pass runs even without a shadow-casting light, then with an empty caster list.
    shadowPass_.Render(context_, data,
                       lit ? casters_ : std::span<const MainLightShadowCasterPass::Caster>{});
    casterMeshes_.clear();
    casters_.clear();
    // The record was filled before the map was drawn; refreshing it here gives the later passes
    // this camera's map.
    data.cameraData.shadowTarget = shadowPass_.mainLightShadowmapTexture();
  });
  runPassesBefore(kOpaquesStep);
  DrawMeshes(camera, *target);
  runPassesBefore(kTransparentsStep);
  for (const CanvasDrawList* list : cameraCanvases) {
    Guarded("Camera canvas", [&] { compositor_.Draw(*list, *target); });
  }
  runPassesBefore(std::numeric_limits<int>::max());
  // Every pass gets its clean-up, including those whose Execute failed, so that they can give back
  // what they took.
  for (ScriptableRenderPass* pass : passes) {
    Guarded("OnCameraCleanup", [&] { pass->OnCameraCleanup(); });
  }
  context_.BeginCamera(nullptr);
  cameraRenderer_.SetMainLightShadowCasterPass(nullptr);
}

}  // namespace engine
