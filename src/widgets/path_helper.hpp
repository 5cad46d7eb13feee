#pragma once

#include <vector>

#include "platform/engine/color.hpp"
#include "platform/engine/vector3.hpp"

// A uniform Catmull-Rom spline through a list of points, with phantom end points that continue
// the first and last segments (or, when the first and last points coincide, wrap round the loop).
// Used to preview a coin's path; the flight itself runs on the tween service's path tween.
class PathHelper {
 public:
  struct Line {
    engine::Vector3 from;
    engine::Vector3 to;
    engine::Color color;
  };

  // The preview drawing: 20 line segments per path point, from each point of the spline back to
  // the one before. The host has no debug overlay, so the segments are handed back to the
  // caller. An empty path draws nothing.
  static std::vector<Line> DrawPathHelper(const std::vector<engine::Vector3>& path,
                                          engine::Color color);
  // The path with a phantom point before and after (n + 2 points); empty for an empty path.
  static std::vector<engine::Vector3> PathControlPointGenerator(
      const std::vector<engine::Vector3>& path);
  // The point at t in [0, 1] on the spline through the control points (at least four).
  static engine::Vector3 Interp(const std::vector<engine::Vector3>& pts, float t);
};
