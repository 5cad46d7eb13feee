/*
 * Sets up the scene shared by the sort layer tests and the helpers that fill and advance it. The
 * constructor links canvas and layer, AddEffect hangs playing systems below a given parent, and
 * Frame steps the engine before it builds the draw lists. The order in Frame matters because the
 * layer bakes once per engine frame: drawing again without a step shows the old mesh.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.hpp"
#include "platform/engine/canvas.hpp"
#include "platform/engine/canvas_draw_lists.hpp"
#include "platform/engine/canvas_renderer.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/material.hpp"
#include "platform/engine/particle_system.hpp"
#include "platform/engine/particle_system_renderer.hpp"
#include "platform/engine/rect_transform.hpp"
#include "uiparticles/karvo_particle_sort_layer.hpp"

namespace uiparticles_testing {

// A root canvas on a 200 x 100 screen with a sort layer at its centre; effects are added below
// the layer as child objects, each a system that bursts `count` still particles at its origin.
class SortLayerTest : public engine_testing::EngineTest {
 protected:
  static constexpr engine::Vector2Int kScreen{200, 100};

  SortLayerTest() {
    auto& canvasObject = engine.CreateGameObject("Canvas");
    canvas = &canvasObject.AddComponent<engine::Canvas>();
    layerObject = &engine.CreateGameObject("Layer");
    layerObject->transform().SetParent(&canvasObject.transform(), false);
    layerObject->AddComponent<engine::RectTransform>();
    // Added last, when the object already has a canvas above it and a RectTransform.
    layer = &layerObject->AddComponent<karvo::ui_extensions::KarvoParticleSortLayer>();
  }

  engine::ParticleSystem& AddEffect(engine::GameObject& parent, const std::string& name,
                                    std::shared_ptr<const engine::Material> material, int count = 3,
                                    float size = 10.0F) {
    auto& object = engine.CreateGameObject(name);
    object.transform().SetParent(&parent.transform(), false);
    auto& system = object.AddComponent<engine::ParticleSystem>();
    // Stopped and cleared first, so that nothing is emitted with default settings; Play below
    // starts it with the finished ones.
    system.Stop(engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    system.main.startSpeed = 0.0F;
    system.main.startSize = size;
    // Far longer than the tests run, so the particle count stays at `count`.
    system.main.startLifetime = 100.0F;
    system.emission.rateOverTime = 0.0F;
    system.emission.bursts = {{0.0F, static_cast<float>(count), 1, 0.01F, 1.0F}};
    system.shape.enabled = false;
    auto& renderer = object.AddComponent<engine::ParticleSystemRenderer>();
    renderer.sharedMaterial = std::move(material);
    system.Play();
    return system;
  }

  // Tests compare materials by pointer, so effects meant to share one must be given the same
  // returned pointer.
  static std::shared_ptr<engine::Material> Material(const std::string& name) {
    return engine::Material::Create(name);
  }

  // One frame, then the interface drawn (which bakes).
  std::vector<engine::CanvasDrawList> Frame() {
    engine.Step(1.0 / 60.0);
    return engine::BuildCanvasDrawLists(engine, kScreen);
  }

  engine::CanvasRenderer& Renderer() {
    // The fixture adds no CanvasRenderer itself and relies on the layer's object having received
    // one with its other components.
    return *layerObject->GetComponent<engine::CanvasRenderer>();
  }

  // Plain pointers to objects that live in the engine, valid while those objects exist.
  engine::Canvas* canvas = nullptr;
  engine::GameObject* layerObject = nullptr;
  karvo::ui_extensions::KarvoParticleSortLayer* layer = nullptr;
};

}  // namespace uiparticles_testing
