#include "tools/bundle/Movies.h"

#include <cmath>

#include "tools/bundle/MovieFiles.h"
#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/Style.h"
#include "tools/sound/GameSounds.h"

namespace Bundle {
namespace {

using namespace Art;

constexpr double kPi = 3.14159265358979323846;

// Paints one quad of an atlas's painter into the rectangle.
void paintAt(cairo_t* cr, void (*painter)(cairo_t*, const Quad&), const std::string& image, int index, double x,
             double y, double w, double h) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_clip(cr);
  painter(cr, Quad{index, 0, w, h, image});
  cairo_restore(cr);
}

// The intro's meadow: sky, far hills, the two halves of the meadow, two drifting clouds.
void meadow(cairo_t* cr, double t, double w, double h) {
  paintAt(cr, paintIntroArt, "balloon_scene_bgr", 0, 0, 0, w, h);
  for (int i = 0; i < 2; ++i) {
    const double x = std::fmod(w * (0.15 + 0.5 * i) + t * w * 0.04 * (i + 1), w * 1.2) - w * 0.2;
    paintAt(cr, paintIntroArt, "balloon_scene_bgr", 1, x, h * (0.08 + 0.1 * i), w * 0.22, h * 0.14);
  }
  paintAt(cr, paintIntroArt, "balloon_scene_bgr", 7, 0, h * 0.35, w, h * 0.4);
  paintAt(cr, paintIntroArt, "balloon_scene_bgr", 8, 0, h * 0.62, w / 2, h * 0.38);
  paintAt(cr, paintIntroArt, "balloon_scene_bgr", 9, w / 2, h * 0.62, w / 2, h * 0.38);
}

void hero(cairo_t* cr, int pose, double cx, double cy, double size) {
  paintAt(cr, paintHero, "chompel", pose, cx - size / 2, cy - size / 2, size, size);
}

void introFrame(cairo_t* cr, int frame, const MovieSpec& spec) {
  const double w = spec.width, h = spec.height, t = static_cast<double>(frame) / spec.framesPerSecond;
  meadow(cr, t, w, h);
  // The hero hops in from the left and lands in the middle, blinking now and then.
  const double travel = std::min(1.0, t / 2.5);
  const double hop = std::fabs(std::sin(t * kPi * 1.6)) * h * 0.12 * (1.0 - travel * 0.7);
  const int pose = (frame % 36) < 3 ? 9 : (travel >= 1.0 ? 46 : 1);
  hero(cr, pose, w * (0.1 + 0.4 * travel), h * 0.68 - hop, h * 0.3);
  const double nameIn = std::min(1.0, t / 1.2);
  paintAt(cr, paintGameName, "", 0, w * 0.2, h * (0.02 + 0.06 * nameIn) - h * 0.2 * (1 - nameIn), w * 0.6, h * 0.3);
}

void outroFrame(cairo_t* cr, int frame, const MovieSpec& spec) {
  const double w = spec.width, h = spec.height, t = static_cast<double>(frame) / spec.framesPerSecond;
  meadow(cr, t, w, h);
  for (int i = 0; i < 9; ++i) {
    const double x = w * unitNoise(31, static_cast<uint32_t>(i));
    const double y = std::fmod(h * unitNoise(37, static_cast<uint32_t>(i)) + t * h * 0.25, h * 1.1) - h * 0.05;
    starPath(cr, x, y, h * 0.04, h * 0.018, 5, t + i);
    fillOutlined(cr, Palette::kGold, 2);
  }
  hero(cr, (frame / 6) % 2 ? 46 : 48, w * 0.5, h * 0.62 - std::fabs(std::sin(t * kPi * 2)) * h * 0.06, h * 0.36);
}

std::vector<double> music(int variant, double seconds, int sampleRate) {
  std::vector<double> loop = GameSounds::render(GameSounds::Kind::kMusicLoop, variant, sampleRate, 2);
  loop.resize(static_cast<std::size_t>(seconds * sampleRate) * 2, 0.0);
  return loop;
}

}  // namespace

std::vector<uint8_t> makeBundleMovie(const std::string& fileName, std::string* error) {
  const bool intro = fileName.rfind("intro_", 0) == 0;
  const bool outro = fileName.rfind("outro_", 0) == 0;
  if (!intro && !outro) {
    *error = "no movie is drawn for " + fileName;
    return {};
  }
  // The small screen's movie is half the size; both keep the screen's proportions, turned to
  // landscape.
  const bool small = fileName.find("_320_480") != std::string::npos;
  MovieSpec spec;
  spec.width = small ? 480 : 960;
  spec.height = small ? 320 : 640;
  const double seconds = intro ? 4.0 : 3.0;
  spec.frames = static_cast<int>(seconds * spec.framesPerSecond);
  return encodeMovie(spec, intro ? MovieFrameDrawer(introFrame) : MovieFrameDrawer(outroFrame),
                     music(intro ? 0 : 2, seconds, spec.sampleRate), error);
}

}  // namespace Bundle
