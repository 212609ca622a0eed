// Costs of the curve and shape helpers: building and evaluating Akima curves (per sampled point
// at level load and for objects that follow paths) and ear-clipping triangulation (filled
// shapes and physics bodies at level load).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "qvframework/core/Geometry.h"
#include "qvframework/core/Splines.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A wavy open path of n points.
std::vector<Vector> wavyPath(int n) {
  std::vector<Vector> points;
  for (int i = 0; i < n; ++i) {
    points.push_back(Vector{40.0f * i, static_cast<float>(60.0 * std::sin(i * 0.7))});
  }
  return points;
}

// A star outline of n points: every other point pulled in, so half the corners are reflex.
std::vector<Vector> star(int n) {
  std::vector<Vector> points;
  for (int i = 0; i < n; ++i) {
    const double angle = i * 2 * kPi / n;
    const double radius = i % 2 ? 60.0 : 100.0;
    points.push_back(Vector{static_cast<float>(radius * std::cos(angle)), static_cast<float>(radius * std::sin(angle))});
  }
  return points;
}

std::vector<Vector> circle(int n) {
  std::vector<Vector> points;
  for (int i = 0; i < n; ++i) {
    const double angle = i * 2 * kPi / n;
    points.push_back(Vector{static_cast<float>(100 * std::cos(angle)), static_cast<float>(100 * std::sin(angle))});
  }
  return points;
}

void AkimaBuildOpen(benchmark::State& state) {
  const std::vector<Vector> points = wavyPath(static_cast<int>(state.range(0)));
  AkimaSpline spline;
  for (auto _ : state) benchmark::DoNotOptimize(spline.build(points));
}
BENCHMARK(AkimaBuildOpen)->Arg(5)->Arg(16)->Arg(64);

// One point per call, at spread-out parameters: the linear segment scan dominates on long curves.
void GetPoint(benchmark::State& state, bool closed, std::vector<Vector> (*shape)(int)) {
  const std::unique_ptr<AkimaSpline> spline =
      closed ? std::make_unique<CycleAkimaSpline>() : std::make_unique<AkimaSpline>();
  spline->build(shape(static_cast<int>(state.range(0))));
  float t = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(spline->getPoint(t));
    t += 0.0137f;
    if (t > 1.0f) t -= 1.0f;
  }
}
BENCHMARK_CAPTURE(GetPoint, open, false, wavyPath)->Arg(5)->Arg(16)->Arg(64);
BENCHMARK_CAPTURE(GetPoint, closed, true, star)->Arg(8)->Arg(16)->Arg(64);

void Triangulate(benchmark::State& state, std::vector<Vector> (*shape)(int)) {
  const Polygon outline = shape(static_cast<int>(state.range(0)));
  std::vector<Vector> triangles;
  for (auto _ : state) {
    triangles.clear();
    benchmark::DoNotOptimize(triangulatePolygon(outline, triangles));
  }
}
BENCHMARK_CAPTURE(Triangulate, convex, circle)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK_CAPTURE(Triangulate, concave, star)->Arg(16)->Arg(64)->Arg(256);

}  // namespace
