// "icloud_popup", the cloud save's popup: the cloud holding the progress, the cloud with an
// arrow up (saving) and down (loading), the device, the saved and the failed marks, the sync
// arrows, the light behind the picture and the place of the message.
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

enum CloudQuad {
  kProgressCloud = 0, kSaving = 1, kLoading = 2, kDevice = 3, kSaved = 4, kSync = 5, kFailed = 6,
  kMessage = 7, kLight = 8,
};

const Colour kCloudSky = hex(0x5EB6EE);

// The menu's white cloud, w x h, centred on (x, y).
void cloudAt(cairo_t* c, double x, double y, double w, double h) {
  Quad box;
  box.width = w;
  box.height = h;
  cairo_save(c);
  cairo_translate(c, x - w / 2, y - h / 2);
  paintCloud(c, box);
  cairo_restore(c);
}

// A thick arrow along the y axis through the origin, pointing up (dir -1) or down (1).
void upDownArrow(cairo_t* c, double dir) {
  cairo_move_to(c, 0, dir * 20);
  cairo_line_to(c, 16, dir * 4);
  cairo_line_to(c, 6, dir * 4);
  cairo_line_to(c, 6, -dir * 18);
  cairo_line_to(c, -6, -dir * 18);
  cairo_line_to(c, -6, dir * 4);
  cairo_line_to(c, -16, dir * 4);
  cairo_close_path(c);
  fillOutlined(c, Palette::kHeroGreen, 2.5);
}

void cloudBadge(cairo_t* c, int kind) {
  ball(c, 0, 0, 44, kCloudSky, kPopupOutline);
  cloudAt(c, 0, kind == kProgressCloud ? -2 : -8, 78, 54);
  if (kind == kProgressCloud) {
    cairo_scale(c, 0.42, 0.42);
    paintWholeCandy(c, 0);
  } else {
    cairo_translate(c, 0, 4);
    upDownArrow(c, kind == kSaving ? -1 : 1);
  }
  gloss(c, -20, -24, 7);
}

// A phone standing upright, the hero's green on its screen.
void device(cairo_t* c) {
  roundedRectPath(c, -24, -40, 48, 80, 10);
  fillLit(c, hex(0x4A4F5C), -10, -24, 60, kPopupOutline);
  roundedRectPath(c, -18, -30, 36, 56, 4);
  setVerticalGradient(c, lighter(Palette::kHeroGreen, 0.3), Palette::kHeroGreen, -30, 26);
  cairo_fill(c);
  eye(c, -7, -8, 6, 0.3, 0, 1.5);
  eye(c, 7, -8, 6, 0.3, 0, 1.5);
  circlePath(c, 0, 33, 3);
  setColour(c, withAlpha(Palette::kWhite, 0.6));
  cairo_fill(c);
}

void failedMark(cairo_t* c) {
  ball(c, 0, 0, 40, Palette::kCandyRed, kPopupOutline);
  roundedRectPath(c, -5, -26, 10, 32, 5);
  fillOutlined(c, Palette::kWhite, 2);
  circlePath(c, 0, 18, 6);
  fillOutlined(c, Palette::kWhite, 2);
}

}  // namespace

void paintCloudSaveArt(cairo_t* cr, const Quad& quad) {
  switch (quad.index) {
    case kProgressCloud: case kSaving: case kLoading:
      return centred(cr, quad, [&](cairo_t* c) { cloudBadge(c, quad.index); });
    case kDevice: return centred(cr, quad, device);
    case kSaved: return centred(cr, quad, checkMark);
    case kSync:
      centred(cr, quad, [](cairo_t* c) { ball(c, 0, 0, 44, kCloudSky, kPopupOutline); });
      return paintRestartIcon(cr, quad);
    case kFailed: return centred(cr, quad, failedMark);
    case kMessage: return layoutMark(cr, quad);
    default: return quadGlow(cr, quad, hex(0xDDF3FF));
  }
}

}  // namespace Bundle::Art
