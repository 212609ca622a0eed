/*
 * Draws the game's short movies and chooses their length, size and music by file name.
 * makeBundleMovie and makeServerClip fill a MovieSpec, pick a frame drawer and pass both, with a
 * rendered music loop, to encodeMovie. The drawers keep no state between frames: positions and
 * poses are computed from the frame number, or from the time t in seconds derived from it.
 * Distances are mostly fractions of the picture's width and height, so one drawer serves several
 * sizes.
 */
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
  // The painter works from the origin in a w by h box. The clip cuts off what it draws outside,
  // and the restore removes both clip and shift.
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
    // Positions wrap over 1.2 widths and are shifted back by 0.2, so a cloud leaves fully on the
    // right and returns almost hidden on the left. At t = 0 the clouds start at -0.05w and 0.45w;
    // the second moves twice as fast.
    const double x = std::fmod(w * (0.15 + 0.5 * i) + t * w * 0.04 * (i + 1), w * 1.2) - w * 0.2;
    paintAt(cr, paintIntroArt, "balloon_scene_bgr", 1, x, h * (0.08 + 0.1 * i), w * 0.22, h * 0.14);
  }
  // Painted after the clouds, so the hills cover them where they overlap.
  paintAt(cr, paintIntroArt, "balloon_scene_bgr", 7, 0, h * 0.35, w, h * 0.4);
  paintAt(cr, paintIntroArt, "balloon_scene_bgr", 8, 0, h * 0.62, w / 2, h * 0.38);
  paintAt(cr, paintIntroArt, "balloon_scene_bgr", 9, w / 2, h * 0.62, w / 2, h * 0.38);
}

// Takes the centre of the hero's square, not its corner.
void hero(cairo_t* cr, int pose, double cx, double cy, double size) {
  paintAt(cr, paintHero, "chompel", pose, cx - size / 2, cy - size / 2, size, size);
}

void introFrame(cairo_t* cr, int frame, const MovieSpec& spec) {
  const double w = spec.width, h = spec.height, t = static_cast<double>(frame) / spec.framesPerSecond;
  meadow(cr, t, w, h);
  // The hero hops in from the left and lands in the middle, blinking now and then.
  const double travel = std::min(1.0, t / 2.5);
  // The absolute sine gives bounces that never go below the ground line; their height shrinks to
  // 30% as travel reaches 1.
  const double hop = std::fabs(std::sin(t * kPi * 1.6)) * h * 0.12 * (1.0 - travel * 0.7);
  // Pose 9 shows for 3 frames in every 36, an eighth of a second every 1.5 s at 24 pictures a
  // second. Otherwise the pose changes from 1 to 46 on arrival, at 2.5 s.
  const int pose = (frame % 36) < 3 ? 9 : (travel >= 1.0 ? 46 : 1);
  hero(cr, pose, w * (0.1 + 0.4 * travel), h * 0.68 - hop, h * 0.3);
  const double nameIn = std::min(1.0, t / 1.2);
  // The name slides down from -0.18h, mostly above the picture, to 0.08h in the first 1.2 s and
  // then stays.
  paintAt(cr, paintGameName, "", 0, w * 0.2, h * (0.02 + 0.06 * nameIn) - h * 0.2 * (1 - nameIn), w * 0.6, h * 0.3);
}

void outroFrame(cairo_t* cr, int frame, const MovieSpec& spec) {
  const double w = spec.width, h = spec.height, t = static_cast<double>(frame) / spec.framesPerSecond;
  meadow(cr, t, w, h);
  for (int i = 0; i < 9; ++i) {
    // The noise is given only a constant and the star's number, not the frame, so that a star
    // keeps its column and falls smoothly.
    const double x = w * unitNoise(31, static_cast<uint32_t>(i));
    // Wraps from 1.05h to -0.05h. A star reaches 0.04h from its centre, so the jump happens out of
    // sight, outline aside.
    const double y = std::fmod(h * unitNoise(37, static_cast<uint32_t>(i)) + t * h * 0.25, h * 1.1) - h * 0.05;
    starPath(cr, x, y, h * 0.04, h * 0.018, 5, t + i);
    fillOutlined(cr, Palette::kGold, 2);
  }
  hero(cr, (frame / 6) % 2 ? 46 : 48, w * 0.5, h * 0.62 - std::fabs(std::sin(t * kPi * 2)) * h * 0.06, h * 0.36);
}

// A cartoon episode: the hero hops across the meadow (the variant sets its pace, its poses and
// the balloons that rise behind it).
MovieFrameDrawer episodeFrame(int variant) {
  // The variant is captured by value because the drawer is used after this function has returned.
  return [variant](cairo_t* cr, int frame, const MovieSpec& spec) {
    const double w = spec.width, h = spec.height, t = static_cast<double>(frame) / spec.framesPerSecond;
    meadow(cr, t * (1 + variant * 0.3), w, h);
    for (int i = 0; i < variant + 1; ++i) {
      // Each balloon starts 0.3h above the one before and rises 0.12h a second: the first goes
      // from 0.9h to 0.3h in 5 s.
      const double y = std::fmod(h * (0.9 - 0.3 * i) - t * h * 0.12, h * 1.2);
      paintAt(cr, paintBalloon, "", i % 3, w * (0.15 + 0.22 * i), y, h * 0.16, h * 0.22);
    }
    const double x = std::fmod(w * 0.1 + t * w * (0.12 + 0.03 * variant), w * 0.9);
    const double hop = std::fabs(std::sin(t * kPi * (1.2 + 0.2 * variant))) * h * 0.14;
    const int poses[] = {1, 46, 48, 9};
    // The pose changes every 8 frames and the variant shifts the starting point, so variant 2
    // begins with pose 48.
    hero(cr, poses[(frame / 8 + variant) % 4], x + h * 0.15, h * 0.68 - hop, h * 0.3);
  };
}

// The sponsor's and the pre-roll ad's clips: gold stars turning round a candy on a deep panel.
MovieFrameDrawer advertFrame(bool sponsor) {
  return [sponsor](cairo_t* cr, int frame, const MovieSpec& spec) {
    const double w = spec.width, h = spec.height, t = static_cast<double>(frame) / spec.framesPerSecond;
    cairo_set_source_rgb(cr, sponsor ? 0.55 : 0.2, sponsor ? 0.2 : 0.3, sponsor ? 0.35 : 0.55);
    cairo_paint(cr);
    for (int i = 0; i < 6; ++i) {
      // Six stars a sixth of a turn apart, all circling at 1.5 radians a second.
      const double angle = t * 1.5 + i * kPi / 3;
      starPath(cr, w / 2 + std::cos(angle) * h * 0.35, h / 2 + std::sin(angle) * h * 0.35, h * 0.06, h * 0.026, 5, t + i);
      fillOutlined(cr, Palette::kGold, 2);
    }
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, std::sin(t * 2) * 0.3);
    cairo_scale(cr, h * 0.003, h * 0.003);
    paintWholeCandy(cr, sponsor ? 3 : 0);
    cairo_restore(cr);
  };
}

std::vector<double> music(int variant, double seconds, int sampleRate) {
  std::vector<double> loop = GameSounds::render(GameSounds::Kind::kMusicLoop, variant, sampleRate, 2);
  // Cuts the loop or pads it with silence; it is not repeated. The 2 is the channel count and must
  // match MovieSpec's default: 3 s at 44100 Hz make 264600 values.
  loop.resize(static_cast<std::size_t>(seconds * sampleRate) * 2, 0.0);
  return loop;
}

}  // namespace

std::vector<uint8_t> makeServerClip(const std::string& fileName, std::string* error) {
  struct Clip {
    const char* name;
    double seconds;
    MovieFrameDrawer draw;
    int music;
  };
  // Name, seconds, drawer and music variant. A new clip needs only a row here.
  const Clip clips[] = {{"episode_1.mp4", 5, episodeFrame(0), 1},   {"episode_2.mp4", 6, episodeFrame(1), 3},
                        {"episode_3.mp4", 5, episodeFrame(2), 0},   {"episode_4.mp4", 7, episodeFrame(3), 2},
                        {"episode_6.mp4", 6, episodeFrame(0), 2},   {"extra_1.mp4", 5, episodeFrame(1), 2},
                        {"sponsor.mp4", 3, advertFrame(true), 1},
                        {"preroll.mp4", 3, advertFrame(false), 3}};
  for (const Clip& clip : clips) {
    if (fileName != clip.name) continue;
    MovieSpec spec;
    spec.width = 480;
    spec.height = 320;
    spec.framesPerSecond = 12;
    // Seconds times pictures a second: a 5 s clip has 60 frames.
    spec.frames = static_cast<int>(clip.seconds * spec.framesPerSecond);
    return encodeMovie(spec, clip.draw, music(clip.music, clip.seconds, spec.sampleRate), error);
  }
  *error = "no clip is drawn for " + fileName;
  return {};
}

std::vector<uint8_t> makeBundleMovie(const std::string& fileName, std::string* error) {
  // rfind with position 0 can match only at the start, which makes it a prefix test. The rest of
  // the name matters only for the size.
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
  // The spec keeps its default of 24 pictures a second, so the intro has 96 frames and the outro
  // 72.
  spec.frames = static_cast<int>(seconds * spec.framesPerSecond);
  return encodeMovie(spec, intro ? MovieFrameDrawer(introFrame) : MovieFrameDrawer(outroFrame),
                     music(intro ? 0 : 2, seconds, spec.sampleRate), error);
}

}  // namespace Bundle
