/*
 * Builds a smooth curve through a list of points and samples it. PathControlPointGenerator adds
 * one extra point at each end, Interp evaluates the padded list for t from 0 to 1, and
 * DrawPathHelper joins such samples into line segments. Interp expects the padded list, since its
 * curve runs from the second point to the second-last.
 */
#include "widgets/path_helper.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

using engine::Vector3;

namespace {

float SquaredDistance(Vector3 a, Vector3 b) {
  const Vector3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

std::vector<Vector3> PathHelper::PathControlPointGenerator(const std::vector<Vector3>& path) {
  const std::size_t n = path.size();
  if (n == 0) return {};
  std::vector<Vector3> c(n + 2);
  std::copy(path.begin(), path.end(), c.begin() + 1);
  // With a single point the neighbours are the point itself.
  const Vector3 second = n > 1 ? c[2] : c[1];
  const Vector3 beforeLast = n > 1 ? c[n - 1] : c[n];
  // Each end is continued by mirroring its neighbour: x values 0, 10, 20 become -10, 0, 10, 20,
  // 30.
  c[0] = c[1] + (c[1] - second);
  c[n + 1] = c[n] + (c[n] - beforeLast);
  // When the first and last points coincide the path is a loop, so each end takes its neighbour
  // from across the seam and the curve passes through it smoothly.
  if (SquaredDistance(c[1], c[n]) < 9.9999994e-11F) {
    c[0] = beforeLast;
    c[n + 1] = second;
  }
  return c;
}

Vector3 PathHelper::Interp(const std::vector<Vector3>& pts, float t) {
  // A padded single point has three entries, and the middle one is that point.
  if (pts.size() < 4) return pts.empty() ? Vector3{} : pts[pts.size() / 2];
  const int sections = static_cast<int>(pts.size()) - 3;
  const float scaled = std::isnan(t) ? 0.0F : t * static_cast<float>(sections);
  // Five points make 2 sections, so t = 0.75 scales to 1.5, giving k = 1 and u = 0.5. At t = 1 the
  // clamp keeps k at 1 with u = 1, which lands on the last path point instead of reading past the
  // list.
  const int k = std::clamp(static_cast<int>(std::floor(scaled)), 0, sections - 1);
  const float u = scaled - static_cast<float>(k);
  const auto index = static_cast<std::size_t>(k);
  const Vector3 a = pts[index];
  const Vector3 b = pts[index + 1];
  const Vector3 c = pts[index + 2];
  const Vector3 d = pts[index + 3];
  auto axis = [u](float pa, float pb, float pc, float pd) {
    // A Catmull-Rom cubic: u = 0 yields pb and u = 1 yields pc, so neighbouring sections meet.
    return 0.5F * ((-pa + 3 * pb - 3 * pc + pd) * (u * u * u) +
                   (2 * pa - 5 * pb + 4 * pc - pd) * (u * u) + (-pa + pc) * u + 2 * pb);
  };
  return {axis(a.x, b.x, c.x, d.x), axis(a.y, b.y, c.y, d.y), axis(a.z, b.z, c.z, d.z)};
}

std::vector<PathHelper::Line> PathHelper::DrawPathHelper(const std::vector<Vector3>& path,
                                                         engine::Color color) {
  std::vector<Line> lines;
  if (path.empty()) return lines;
  const std::vector<Vector3> c = PathControlPointGenerator(path);
  // Twenty segments per path point, so 3 points give 60 lines.
  const int steps = 20 * static_cast<int>(path.size());
  lines.reserve(static_cast<std::size_t>(steps));
  Vector3 prev = Interp(c, 0);
  for (int i = 1; i <= steps; ++i) {
    const Vector3 cur = Interp(c, static_cast<float>(i) / static_cast<float>(steps));
    lines.push_back({cur, prev, color});
    prev = cur;
  }
  return lines;
}
