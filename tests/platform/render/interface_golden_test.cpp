/*
 * Draws interface templates written as JSON and checks the pixels that come out. A template is
 * instantiated in an engine, the engine's canvases are turned into draw lists, and the compositor
 * draws these one after another on a single white target. The scene table is compared with golden
 * pictures, while the turned bar is checked at chosen pixels, without a golden. Components have to
 * be registered, and the source of pictures set, before a template that uses them is instantiated.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "draw_fixtures.hpp"
#include "platform/engine/canvas_draw_lists.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/interface_asset_source.hpp"
#include "platform/engine/interface_components.hpp"
#include "platform/engine/interface_fixture.hpp"
#include "platform/render/canvas_compositor.hpp"

namespace {

using engine::Color32;
using nlohmann::json;

// Pictures for the templates by address, made here.
class Pictures final : public engine::InterfaceAssetSource {
 public:
  // Filled by the test before any template is instantiated. Lookups hand out the same shared
  // texture each time, not a copy.
  std::map<std::string, std::shared_ptr<engine::Texture2D>> textures;

  // The sprite covers the whole texture with its pivot in the middle; only the border comes from
  // the caller. The second string is ignored.
  std::shared_ptr<engine::Sprite> LoadSprite(const std::string& address, const std::string&,
                                             engine::Vector4 border) override {
    auto texture = LoadTexture(address);
    return engine::Sprite::Create(
        texture,
        {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
        {0.5F, 0.5F}, border);
  }
  std::shared_ptr<engine::Texture2D> LoadTexture(const std::string& address) override {
    const auto found = textures.find(address);
    // Throwing with the address names a misspelt asset, where a null texture would only be
    // dereferenced in LoadSprite.
    if (found == textures.end()) throw std::runtime_error("no asset at " + address);
    return found->second;
  }
};

// A 6 x 6 frame: a 2-pixel dark border around a light centre.
std::shared_ptr<engine::Texture2D> Frame() {
  auto texture = std::make_shared<engine::Texture2D>(6, 6);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      const bool border = x < 2 || y < 2 || x >= 4 || y >= 4;
      texture->SetPixel(x, y, border ? Color32{30, 60, 140, 255} : Color32{250, 240, 200, 255});
    }
  }
  return texture;
}

using engine_testing::Node;

// With both anchors and the pivot at zero, x and y place the lower-left corner relative to the
// parent's lower-left corner, and the size is absolute. Rect(4, 4, 24, 16) covers x 4 to 28 and y
// 4 to 20.
json Rect(float x, float y, float width, float height) {
  return {{"type", "RectTransform"},
          {"fields",
           {{"anchorMin", {0, 0}},
            {"anchorMax", {0, 0}},
            {"pivot", {0, 0}},
            {"anchoredPosition", {x, y}},
            {"sizeDelta", {width, height}}}}};
}

// The default is an empty object because a default-made json value would be null. A braced list of
// pairs that each start with a string becomes a JSON object, which the templates below rely on.
json Component(const std::string& type, json fields = json::object()) {
  return {{"type", type}, {"fields", std::move(fields)}};
}

// Braces around plain numbers make a JSON array, here of four channels from 0 to 1.
json Colour(float r, float g, float b, float a = 1) { return json{r, g, b, a}; }

// The name is the golden's file name and also the test's suffix, so it may hold only letters,
// digits and underscores. The interface_ prefix keeps these pictures apart from the compositor's
// own goldens, such as simple_image, in the same folder. The function returns one document for
// each root object.
struct Scene {
  const char* name;
  std::function<std::vector<json>()> templates;
};

// Each scene is drawn on a 32 x 24 screen cleared to white, canvas by canvas.
const Scene kScenes[] = {
    {"interface_simple_image",
     [] {
       // The 4 x 4 checker stretched over 24 x 16 pixels makes cells of 6 x 4, so a mix-up of the
       // axes would show.
       return std::vector<json>{
           Node("Canvas", {Component("Canvas")},
                {Node("Picture", {Rect(4, 4, 24, 16),
                                  Component("Image", {{"sprite", {{"asset", "checker.png"}}}})})})};
     }},
    {"interface_sliced_image",
     [] {
       // The border of 2 matches the dark edge that Frame paints. On 28 x 18 pixels the edge stays
       // 2 wide and the 2 x 2 centre stretches to 24 x 14.
       return std::vector<json>{Node(
           "Canvas", {Component("Canvas")},
           {Node("Frame", {Rect(2, 3, 28, 18),
                           Component("Image", {{"sprite",
                                                {{"asset", "frame.png"}, {"border", {2, 2, 2, 2}}}},
                                               {"type", "Sliced"}})})})};
     }},
    {"interface_radial_fill",
     [] {
       // Three quarters of a turn from the top, clockwise: the upper-left quarter stays empty.
       return std::vector<json>{Node(
           "Canvas", {Component("Canvas")},
           {Node("Dial",
                 {Rect(6, 2, 20, 20), Component("Image", {{"sprite", {{"asset", "checker.png"}}},
                                                          {"type", "Filled"},
                                                          {"fillMethod", "Radial360"},
                                                          {"fillOrigin", 2},
                                                          {"fillAmount", 0.75}})})})};
     }},
    {"interface_group_half_alpha",
     [] {
       // A red image under a group at alpha 0.5 over a blue one: purple where they overlap.
       return std::vector<json>{Node(
           "Canvas", {Component("Canvas")},
           {Node("Under", {Rect(2, 2, 18, 18), Component("Image", {{"color", Colour(0, 0, 1)}})}),
            Node("Group", {Component("CanvasGroup", {{"alpha", 0.5}})},
                 {Node("Tinted", {Rect(12, 6, 18, 16),
                                  Component("Image", {{"color", Colour(1, 0, 0)}})})})})};
     }},
    {"interface_masked_child",
     [] {
       // A hidden square mask; its green child larger than it shows only inside.
       return std::vector<json>{Node(
           "Canvas", {Component("Canvas")},
           {Node("Window",
                 {Rect(8, 4, 16, 16), Component("Image"),
                  Component("Mask", {{"showMaskGraphic", false}})},
                 {Node("Content", {Rect(-6, -6, 40, 12),
                                   Component("Image", {{"color", Colour(0.1F, 0.7F, 0.2F)}})})}),
            Node("After",
                 {Rect(0, 20, 32, 4), Component("Image", {{"color", Colour(0, 0, 0)}})})})};
     }},
    {"interface_nested_masks",
     [] {
       // Two overlapping masks, the outer one shown in grey: the orange child only where both
       // are.
       return std::vector<json>{Node(
           "Canvas", {Component("Canvas")},
           {Node("Outer",
                 {Rect(2, 2, 20, 20), Component("Image", {{"color", Colour(0.6F, 0.6F, 0.6F)}}),
                  Component("Mask")},
                 {Node("Inner",
                       {Rect(8, 8, 20, 14), Component("Image"),
                        Component("Mask", {{"showMaskGraphic", false}})},
                       {Node("Leaf", {Rect(-10, -10, 40, 40),
                                      Component("Image", {{"color", Colour(1, 0.6F, 0)}})})})})})};
     }},
    {"interface_text",
     [] {
       // The text is centred both ways in its rect, and "g" reaches below the baseline, so the
       // picture shows vertical placement as well.
       return std::vector<json>{
           Node("Canvas", {Component("Canvas")},
                {Node("Label",
                      {Rect(1, 2, 30, 20), Component("Text", {{"text", "Ag"},
                                                              {"fontSize", 16},
                                                              {"color", Colour(0.1F, 0.1F, 0.4F)},
                                                              {"alignment", "MiddleCenter"}})})})};
     }},
    {"interface_turned_images",
     [] {
       // A checker bar turned a twelfth of a turn about its centre, and a small square beside it
       // carried a quarter turn further round by its turned parent.
       const auto turned = [](float z) {
         // Only the turn about z is set, in degrees; the rect is given by its own component. A
         // twelfth of a turn is 360 / 12 = 30.
         return Component("Transform", {{"localEulerAngles", {0, 0, z}}});
       };
       // The bar gives no pivot and so turns about its middle, (14, 12), where the Rect helper
       // would have put the pivot in a corner. The tip does use Rect: its lower-left corner is 2
       // right of and 6 below the bar's centre before the bar turns, and it turns about that
       // corner, by 30 + 90 = 120 degrees on the screen.
       return std::vector<json>{Node(
           "Canvas", {Component("Canvas")},
           {Node("Bar",
                 {Component("RectTransform", {{"anchorMin", {0, 0}},
                                              {"anchorMax", {0, 0}},
                                              {"anchoredPosition", {14, 12}},
                                              {"sizeDelta", {20, 8}}}),
                  Component("Image", {{"sprite", {{"asset", "checker.png"}}}}), turned(30)},
                 {Node("Tip", {Rect(12, -2, 5, 3), Component("Image", {{"color", Colour(0, 0, 0)}}),
                               turned(90)})})})};
     }},
    {"interface_canvas_order",
     [] {
       // Made first but sorted above: the red canvas covers the blue one.
       return std::vector<json>{
           Node("Top", {Component("Canvas", {{"sortingOrder", 2}})},
                {Node("Red",
                      {Rect(10, 6, 16, 14), Component("Image", {{"color", Colour(1, 0, 0)}})})}),
           Node("Bottom", {Component("Canvas", {{"sortingOrder", 1}})},
                {Node("Blue",
                      {Rect(4, 2, 16, 14), Component("Image", {{"color", Colour(0, 0, 1)}})})})};
     }},
};

class InterfaceGoldenTest : public ::testing::TestWithParam<Scene> {};

TEST_P(InterfaceGoldenTest, TemplatesDrawAsTheirGoldenPicture) {
  // The engine is declared before the pictures, so it is destroyed after them.
  engine::Engine engine;
  Pictures pictures;
  // These addresses are the ones the templates name; a new picture in a scene needs an entry here.
  pictures.textures["checker.png"] =
      render_testing::Checker(4, 4, {220, 60, 60, 255}, {60, 160, 220, 255});
  pictures.textures["frame.png"] = Frame();
  engine::RegisterInterfaceComponents(engine.components());
  engine.set_interfaceAssets(&pictures);
  // Documents are instantiated in the order listed, which interface_canvas_order uses to make the
  // upper canvas first.
  for (const json& document : GetParam().templates()) engine.Instantiate(document);

  // The layout and the target must use the same size, or the rects would not land on the pixels
  // the goldens expect.
  constexpr engine::Vector2Int kScreen{32, 24};
  const auto target = render_testing::Target(kScreen.x, kScreen.y);
  engine::CanvasCompositor compositor;
  // The lists are drawn in the order they are returned, and later ones cover earlier ones. In
  // interface_canvas_order the blue canvas must therefore come first, leaving x 10 to 20, y 6 to
  // 16 red.
  for (const auto& list : engine::BuildCanvasDrawLists(engine, kScreen)) {
    compositor.Draw(list, *target);
  }
  // Lets go of the pictures before they are destroyed at the end of the test, while the engine
  // still lives.
  engine.set_interfaceAssets(nullptr);
  EXPECT_TRUE(render_testing::MatchesGolden(*target, GetParam().name));
}

// A red bar 20 wide and 4 high at the centre of the screen, turned by `degrees` about its centre;
// what lies on the turned bar is red, what lies on the unturned one only is white.
TEST(InterfaceTurnedDrawing, ATurnedImageCoversItsTurnedRect) {
  // Unturned, the bar covers x 6 to 26 and y 10 to 14; at 90 degrees it covers x 14 to 18 and y 2
  // to 22. At 45 degrees pixel (22, 17) is about 8.5 along the bar and 0.7 off its axis, inside
  // the half sizes 10 and 2, while (24, 12) is about 5.7 off the axis and stays white.
  const struct {
    float degrees;
    std::vector<std::pair<int, int>> red;
    std::vector<std::pair<int, int>> white;
  } cases[] = {
      {0, {{7, 11}, {24, 12}}, {{16, 4}, {16, 19}}},
      {90, {{16, 3}, {15, 20}}, {{7, 11}, {24, 12}}},
      // Along the diagonal up and to the right, not the one down.
      {45, {{22, 17}, {9, 5}}, {{22, 5}, {9, 17}, {24, 12}}},
  };
  for (const auto& c : cases) {
    // A new engine for each angle, so the bar of the case before is not drawn again.
    engine::Engine engine;
    engine::RegisterInterfaceComponents(engine.components());
    // Anchors in the middle of the canvas and no offset put the bar's centre at (16, 12). The
    // image has a colour and no sprite, so no source of pictures is set.
    engine.Instantiate(
        Node("Canvas", {Component("Canvas")},
             {Node("Bar", {Component("RectTransform", {{"anchorMin", {0.5, 0.5}},
                                                       {"anchorMax", {0.5, 0.5}},
                                                       {"sizeDelta", {20, 4}}}),
                           Component("Transform", {{"localEulerAngles", {0, 0, c.degrees}}}),
                           Component("Image", {{"color", Colour(1, 0, 0)}})})}));
    const auto target = render_testing::Target(32, 24);
    engine::CanvasCompositor compositor;
    for (const auto& list : engine::BuildCanvasDrawLists(engine, {32, 24})) {
      compositor.Draw(list, *target);
    }
    const auto picture = target->ToTexture2D();
    // Rows counted from the bottom, as the interface counts them.
    for (const auto& [x, y] : c.red) {
      // Exact colours can be asked for because the chosen pixels lie wholly on the bar; the
      // tightest, (9, 5) at 45 degrees, reaches about 9.9 of the half length 10.
      EXPECT_EQ(picture->GetPixel(x, y), (Color32{255, 0, 0, 255}))
          << c.degrees << " degrees, " << x << "," << y;
    }
    // These pixels keep the clear colour, which shows that the bar has left its unturned place and
    // has not turned the wrong way.
    for (const auto& [x, y] : c.white) {
      EXPECT_EQ(picture->GetPixel(x, y), (Color32{255, 255, 255, 255}))
          << c.degrees << " degrees, " << x << "," << y;
    }
  }
}

// Each scene is a test of its own, so one can be run or fail by name.
INSTANTIATE_TEST_SUITE_P(Scenes, InterfaceGoldenTest, ::testing::ValuesIn(kScenes),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
