#pragma once

#include <memory>

#include "platform/engine/graphic.hpp"
#include "platform/engine/sprite.hpp"

namespace engine {

// An interface image: its sprite tinted by its colour, or the colour alone without a sprite.
//   Simple  the sprite stretched over the rect (or fitted inside it, keeping its proportions,
//           with preserveAspect);
//   Sliced  the sprite's borders kept at their size in canvas units, the middle stretched;
//           borders wider than the rect shrink together;
//   Filled  only the part fillAmount (0 to 1) of the rect from the fill origin: for a
//           horizontal or vertical fill the left or bottom edge (origin 0) or the right or top
//           edge (origin 1); for a radial fill the sweep about the rect's centre that starts
//           pointing at its bottom, right, top or left edge (origin 0 to 3) and turns clockwise
//           unless fillClockwise is off.
class Image : public MaskableGraphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  const std::shared_ptr<Sprite>& sprite() const noexcept { return sprite_; }
  void set_sprite(std::shared_ptr<Sprite> sprite);

  Type type() const noexcept { return type_; }
  void set_type(Type value);
  FillMethod fillMethod() const noexcept { return fillMethod_; }
  void set_fillMethod(FillMethod value);
  int fillOrigin() const noexcept { return fillOrigin_; }
  // Throws std::invalid_argument outside 0 to 3.
  void set_fillOrigin(int value);
  bool fillClockwise() const noexcept { return fillClockwise_; }
  void set_fillClockwise(bool value);
  float fillAmount() const noexcept { return fillAmount_; }
  // Clamped to 0 to 1; not a number counts as 0.
  void set_fillAmount(float value);
  bool preserveAspect() const noexcept { return preserveAspect_; }
  void set_preserveAspect(bool value);

  // Sizes the element to its sprite's rectangle, one canvas unit per sprite pixel, with its
  // anchors drawn together at the lower one; nothing without a sprite or a RectTransform.
  void SetNativeSize();

  // The sprite's texture. Once its bundle released it the image draws nothing (not its plain
  // colour, which would flash a block where a picture was).
  std::shared_ptr<const Texture2D> mainTexture() const override;

 protected:
  void OnPopulateMesh(Mesh& mesh, const GraphicGeometry& geometry) override;

 private:
  std::shared_ptr<Sprite> sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  float fillAmount_ = 1.0F;
  bool preserveAspect_ = false;
};

}  // namespace engine
