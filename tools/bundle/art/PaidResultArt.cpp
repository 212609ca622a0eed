// "result_screen", the paid edition's result screen and the pause screen's mission board: a warm
// backdrop, the blue ribbon, the star slots and gold stars with their light and burst, the score
// and hint plates, the hint button, the clover, the challenge medals with their marks, flash and shine, the mission
// board and, for the challenge description, the icons of "mission_info" drawn again here.
#include <algorithm>
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

// In drawings made through centred this is in units of the 100-unit square and scales with the
// quad; in the ribbon and the plates it is in the quad's pixels.
constexpr double kOutline = 3;

// Values are compared with quad.index. The first and last names bound ranges tested after the
// switch in paintPaidResultArt; numbers in the gaps, such as 20 to 31, get its fallback star.
enum ResultQuad {
  kBackdrop = 0, kRibbon = 1, kHeroLight = 2, kBurstStar = 3, kBurstDot = 4, kStarSlot = 5, kStar = 6,
  kRays = 7, kSparkle = 8, kScorePlate = 9, kHintPlate = 10, kClover = 11, kMedalWon = 12, kMedalPlus = 13,
  kMedalEqual = 14, kMedalMissed = 15, kMedalOwned = 16, kMedalFlash = 17, kTextPlace = 18, kHintButton = 19,
  kBoard = 32, kSocket = 33, kBoardDone = 34, kShine = 35,
  kFirstIcon = 39, kLastIcon = 57, kFirstItemPlace = 58, kLastItemPlace = 60,
};

const Colour kRibbonBlue = hex(0x2F7FB8);
const Colour kCream = hex(0xFFF1CF);
const Colour kPlateBrown = hex(0x8A5A33);

void ribbon(cairo_t* c, const Quad& q) {
  const double w = q.width, h = q.height;
  // The tails behind, darker, then the band with a bowed top and bottom.
  for (int side : {-1, 1}) {
    // x0 is the tail's outer end and x1 its inner one. The inner ends, at 0.16 w and 0.84 w, lie
    // behind the band, which spans 0.1 w to 0.9 w, so the tails have to be drawn first.
    const double x0 = side < 0 ? 4 : w - 4, x1 = side < 0 ? w * 0.16 : w * 0.84;
    cairo_move_to(c, x0, h * 0.38);
    cairo_line_to(c, x1, h * 0.38);
    cairo_line_to(c, x1, h * 0.92);
    cairo_line_to(c, x0, h * 0.92);
    // The notch cut into the tail's end always goes inwards, since side flips the sign: with w =
    // 200 it lies at 14 on the left and at 186 on the right.
    cairo_line_to(c, x0 + side * -w * 0.05, h * 0.65);
    cairo_close_path(c);
    fillOutlined(c, darker(kRibbonBlue, 0.3), kOutline);
  }
  // The lower edge is the upper curve moved down by 0.6 h and drawn backwards, so the band keeps
  // one height along its bow.
  cairo_move_to(c, w * 0.1, h * 0.14);
  cairo_curve_to(c, w * 0.35, h * 0.02, w * 0.65, h * 0.02, w * 0.9, h * 0.14);
  cairo_line_to(c, w * 0.9, h * 0.74);
  cairo_curve_to(c, w * 0.65, h * 0.62, w * 0.35, h * 0.62, w * 0.1, h * 0.74);
  cairo_close_path(c);
  fillLit(c, kRibbonBlue, w * 0.4, h * 0.2, w * 0.6, kOutline);
  cairo_move_to(c, w * 0.13, h * 0.22);
  cairo_curve_to(c, w * 0.35, h * 0.12, w * 0.65, h * 0.12, w * 0.87, h * 0.22);
  strokeInk(c, 3, withAlpha(Palette::kWhite, 0.5));
  for (int i = 0; i < 2; ++i) goldStarIcon(c, w * (0.2 + 0.6 * i), h * 0.42, h * 0.16);
}

// A coloured plate with a cream face laid 10 pixels inside it, so what shows of the first shape is
// the rim. The insets are fixed, so the quad must be more than 28 pixels wide and high for the
// face to have any size.
void plate(cairo_t* c, const Quad& q, Colour rim) {
  roundedRectPath(c, 4, 4, q.width - 8, q.height - 8, q.height * 0.3);
  fillLit(c, rim, q.width * 0.3, q.height * 0.1, q.width * 0.7, kOutline);
  roundedRectPath(c, 14, 14, q.width - 28, q.height - 28, q.height * 0.22);
  setVerticalGradient(c, kCream, darker(kCream, 0.1), 14, q.height - 14);
  cairo_fill(c);
}

void mark(cairo_t* c, bool plus) {
  circlePath(c, 0, 0, 40);
  fillOutlined(c, plus ? Palette::kHeroGreen : kRibbonBlue, 6);
  // The two signs share this bar: it lies at y = 0 for the plus and at -10 for the equals sign,
  // whose second bar is at 10.
  cairo_move_to(c, -22, plus ? 0 : -10);
  cairo_line_to(c, 22, plus ? 0 : -10);
  if (plus) {
    cairo_move_to(c, 0, -22);
    cairo_line_to(c, 0, 22);
  } else {
    cairo_move_to(c, -22, 10);
    cairo_line_to(c, 22, 10);
  }
  // Strokes both bars as one path, after the branches have added the second.
  strokeInk(c, 12, Palette::kWhite);
}

void board(cairo_t* c, const Quad& q, bool done) {
  plate(c, q, done ? Palette::kGold : kPlateBrown);
  if (done) {
    // The finished mission: a medal and a tick where the conditions stood.
    cairo_save(c);
    cairo_translate(c, q.width * 0.5, q.height * 0.5);
    // Makes 140 units the board's height, so the medal leaves a margin: a board 280 high gives a
    // scale of 2, and a medal of about 92 units stands 184 high. Using the height on both axes
    // keeps it round.
    cairo_scale(c, q.height / 140, q.height / 140);
    ribbonMedalIcon(c, Palette::kGold, true);
    cairo_restore(c);
  }
}

// The hint button: a green round button with a light bulb.
void hintButton(cairo_t* c) {
  // Built from the back forwards: button, bulb, then the metal base, which begins at y = 10 where
  // the bulb ends; the gloss comes last to lie on top.
  ball(c, 0, 0, 46, Palette::kHeroGreen, kOutline);
  circlePath(c, 0, -8, 18);
  fillLit(c, hex(0xFFF07A), -6, -14, 20, 2.5);
  roundedRectPath(c, -9, 10, 18, 14, 3);
  fillOutlined(c, Palette::kMetal, 2.5);
  gloss(c, -16, -22, 8);
}

void burstStar(cairo_t* c, const Quad& q) {
  starPath(c, q.width / 2, q.height / 2, q.width * 0.48, q.width * 0.2, 4);
  setColour(c, withAlpha(Palette::kWhite, 0.95));
  cairo_fill(c);
  // Laid over the star after its fill, so the gold light tints the white middle while the points
  // stay white.
  glow(c, q.width / 2, q.height / 2, q.width * 0.3, withAlpha(Palette::kGold, 0.8));
}

// The description's icons are those of "mission_info": index 39 + stars, the plates and their
// value fields, then the forbidden objects.
void descriptionIcon(cairo_t* c, const Quad& q) {
  // A copy is renumbered for paintMissionInfo, with 27 as its count; width and height stay, so the
  // icon fills this quad. The caller passes only indices 39 to 57.
  Quad borrowed = q;
  borrowed.image.clear();
  borrowed.count = 27;
  const int i = q.index;
  // The two atlases order their icons differently: 39 to 42 become 0 to 3, the next four are
  // matched one by one, and from 47 on the shift is 38, so 47 becomes 9 and 57 becomes 19.
  if (i <= 42) borrowed.index = i - kFirstIcon;
  else if (i == 43) borrowed.index = 7;
  else if (i == 44) borrowed.index = 8;
  else if (i == 45) borrowed.index = 4;
  else if (i == 46) borrowed.index = 6;
  else borrowed.index = i - 38;
  paintMissionInfo(c, borrowed);
}

}  // namespace

// Single quads are handled in the switch, and those that return there never reach the range tests
// below it. The item places 58 to 60 pass both and stay empty.
void paintPaidResultArt(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  switch (quad.index) {
    case kBackdrop:
      cairo_rectangle(cr, 0, 0, w, h);
      setColour(cr, Palette::kWhite);
      cairo_fill(cr);
      return;
    case kRibbon: ribbon(cr, quad); return;
    case kHeroLight: quadGlow(cr, quad, withAlpha(hex(0xFFF3B0), 0.9)); return;
    case kBurstStar: burstStar(cr, quad); return;
    case kBurstDot: quadGlow(cr, quad, Palette::kWhite); return;
    case kStarSlot:
      centred(cr, quad, [](cairo_t* c) {
        // Shares its centre and outer radius of 46 with the gold star of kStar, so that a star
        // drawn at the same size covers its slot.
        starPath(c, 0, 2, 46, 22, 5);
        fillOutlined(c, withAlpha(darker(kRibbonBlue, 0.4), 0.55), 4);
      });
      return;
    case kStar: centred(cr, quad, [](cairo_t* c) { goldStarIcon(c, 0, 2, 46); }); return;
    case kRays: quadRays(cr, quad, 12, withAlpha(hex(0xFFE58A), 0.8)); return;
    case kSparkle:
    case kShine:
      // Both quads are white rays under a soft glow; the shine has 10 rays and the sparkle 4.
      quadRays(cr, quad, quad.index == kShine ? 10 : 4, withAlpha(Palette::kWhite, 0.9));
      quadGlow(cr, quad, withAlpha(Palette::kWhite, 0.6));
      return;
    case kScorePlate: plate(cr, quad, kRibbonBlue); return;
    case kHintPlate: plate(cr, quad, Palette::kCandyOrange); return;
    case kClover: centred(cr, quad, cloverIcon); return;
    // The three medals are one drawing: gold when won, grey when missed, and gold with a tick when
    // owned.
    case kMedalWon: centred(cr, quad, [](cairo_t* c) { ribbonMedalIcon(c, Palette::kGold, false); }); return;
    case kMedalMissed: centred(cr, quad, [](cairo_t* c) { ribbonMedalIcon(c, hex(0xA8A8A8), false); }); return;
    case kMedalOwned: centred(cr, quad, [](cairo_t* c) { ribbonMedalIcon(c, Palette::kGold, true); }); return;
    case kMedalPlus: centred(cr, quad, [](cairo_t* c) { mark(c, true); }); return;
    case kMedalEqual: centred(cr, quad, [](cairo_t* c) { mark(c, false); }); return;
    case kMedalFlash: quadGlow(cr, quad, withAlpha(hex(0xFFF7C8), 0.95)); return;
    case kBoard: board(cr, quad, false); return;
    case kBoardDone: board(cr, quad, true); return;
    case kSocket:
      centred(cr, quad, [](cairo_t* c) {
        circlePath(c, 0, 0, 42);
        fillOutlined(c, darker(kCream, 0.2), kOutline);
        cairo_save(c);
        // Shrinks the medal to fit on the disc: the ribbon's upper corners lie about 50 units from
        // the centre, so about 40 after scaling, inside the radius of 42.
        cairo_scale(c, 0.8, 0.8);
        ribbonMedalIcon(c, hex(0xC9A13A), false);
        cairo_restore(c);
      });
      return;
    case kHintButton: centred(cr, quad, hintButton); return;
    case kTextPlace: return;  // a place only
    default: break;
  }
  if (quad.index >= kFirstIcon && quad.index <= kLastIcon) {
    descriptionIcon(cr, quad);
  } else if (quad.index < kFirstItemPlace || quad.index > kLastItemPlace) {
    // Quads no screen names: small stars of the burst's family.
    centred(cr, quad, [](cairo_t* c) { goldStarIcon(c, 0, 0, 30); });
  }
  (void)w;
  (void)h;
}

// The shared icons (PopupShapes.h).

void goldStarIcon(cairo_t* c, double x, double y, double r) {
  // The inner radius is half the outer one, and the light sits up and to the left in proportion to
  // r. The outline does not follow r, so small stars have a relatively heavier rim.
  starPath(c, x, y, r, r * 0.5, 5);
  fillLit(c, Palette::kGold, x - r * 0.3, y - r * 0.3, r * 1.4, kOutline);
  gloss(c, x - r * 0.25, y - r * 0.3, r * 0.22);
}

void cloverIcon(cairo_t* c) {
  for (int i = 0; i < 4; ++i) {
    // The leaves lie on the diagonals, a quarter turn apart and raised by 4: the first is centred
    // near (11.3, 7.3). Neighbouring centres are about 22.6 apart, less than two radii of 17, so
    // the leaves overlap.
    const double a = M_PI / 4 + i * M_PI / 2;
    circlePath(c, std::cos(a) * 16, std::sin(a) * 16 - 4, 17);
  }
  // Needs all four circles in the path at once, hence its place after the loop.
  fillLitUnion(c, Palette::kLeaf, -10, -14, 40, kOutline);
  cairo_move_to(c, 0, 4);
  cairo_curve_to(c, 4, 20, 10, 30, 18, 40);
  strokeInk(c, 5, darker(Palette::kLeaf, 0.3));
}

// Drawn around the origin for the 100-unit square; other uses scale it first, as board does.
void ribbonMedalIcon(cairo_t* c, Colour base, bool tick) {
  cairo_move_to(c, -20, -46);
  cairo_line_to(c, -6, -10);
  cairo_line_to(c, 6, -10);
  cairo_line_to(c, 20, -46);
  cairo_close_path(c);
  fillOutlined(c, Palette::kCandyRed, 2.5);
  // The disc's top is at -22, above the ribbon's lower end at -10, so it has to come after the
  // ribbon to hide that end.
  ball(c, 0, 12, 34, base, kOutline);
  starPath(c, 0, 12, 20, 9, 5);
  // The star's colour is derived from the base, so it matches a gold medal as well as a grey one.
  fillOutlined(c, lighter(base, 0.5), 2);
  if (tick) {
    cairo_save(c);
    // Moves and shrinks the mark to the medal's lower right, after the disc so that it lies on
    // top; the restore keeps the scale from reaching the caller.
    cairo_translate(c, 26, 30);
    cairo_scale(c, 0.3, 0.3);
    checkMark(c);
    cairo_restore(c);
  }
}

}  // namespace Bundle::Art
