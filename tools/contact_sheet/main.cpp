// contact_sheet --out SHEET.png [--columns N] [--width PIXELS] IMAGE.png...
// Lays the PNG images out in a grid, in the order given, each scaled to the same width and
// labelled with its file name (without ".png") below it.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double kMargin = 12;
// Strip below each picture for its label. The baseline lies kLabelSize + 2 = 17 pixels down, which
// leaves 5 for descending letters.
constexpr double kLabelHeight = 22;
constexpr double kLabelSize = 15;

const char* kUsage = "usage: contact_sheet --out SHEET.png [--columns N] [--width PIXELS] IMAGE.png...\n";

struct Options {
  std::string out;
  int columns = 6;
  int width = 160;
  std::vector<std::string> images;
};

// Accepts a whole decimal number from 1 to high and leaves value alone otherwise. Empty text fails
// on end == text and "12px" on *end; a number too large for long comes back as LONG_MAX and fails
// the upper limit.
bool readPositive(const char* text, int high, int& value) {
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (end == text || *end || n < 1 || n > high) return false;
  value = static_cast<int>(n);
  return true;
}

// Options and images may be mixed in any order. An option that stands last without its value fails
// the hasValue tests and is refused by the "--" branch, as unknown options are.
bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    const bool hasValue = i + 1 < argc;
    if (word == "--out" && hasValue) {
      options.out = argv[++i];
    } else if (word == "--columns" && hasValue) {
      if (!readPositive(argv[++i], 100, options.columns)) return false;
    } else if (word == "--width" && hasValue) {
      if (!readPositive(argv[++i], 4000, options.width)) return false;
    } else if (word.rfind("--", 0) == 0) {
      return false;
    } else {
      options.images.push_back(word);
    }
  }
  return !options.out.empty() && !options.images.empty();
}

// Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
// name. "shots/menu.png" becomes "menu".
std::string labelOf(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  const std::size_t dot = name.rfind(".png");
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The images, or an empty list with a message for the first one that cannot be read.
std::vector<cairo_surface_t*> load(const std::vector<std::string>& paths) {
  std::vector<cairo_surface_t*> surfaces;
  for (const std::string& path : paths) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    // Cairo reports a failed read through the status of the surface it returns, not through a null
    // pointer. The width test matters because main divides by the width.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(surface) < 1) {
      std::fprintf(stderr, "contact_sheet: cannot read %s as a PNG image (%s)\n", path.c_str(),
                   cairo_status_to_string(cairo_surface_status(surface)));
      // Even a surface in an error state is released, followed by those loaded before it. On
      // success the caller owns them all.
      cairo_surface_destroy(surface);
      for (cairo_surface_t* loaded : surfaces) cairo_surface_destroy(loaded);
      return {};
    }
    surfaces.push_back(surface);
  }
  return surfaces;
}

}  // namespace

// Exits with 2 for a wrong command line, 1 when an image cannot be read or the sheet cannot be
// written, and 0 otherwise.
int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::vector<cairo_surface_t*> images = load(options.images);
  if (images.empty()) return 1;
  // Every cell takes the tallest image's proportions at the common width.
  double aspect = 0;
  // Images of 100 x 200 and 300 x 300 give an aspect of 2, so at width 160 each cell is 320 high;
  // the second image fills only the upper 160.
  for (cairo_surface_t* image : images) {
    aspect = std::max(aspect, static_cast<double>(cairo_image_surface_get_height(image)) /
                                  cairo_image_surface_get_width(image));
  }
  const int count = static_cast<int>(images.size());
  // With fewer images than columns the sheet shrinks to fit them. The row count rounds up: 7
  // images in 6 columns take 2 rows.
  const int columns = std::min(options.columns, count);
  const int rows = (count + columns - 1) / columns;
  const double cellWidth = options.width, cellHeight = std::ceil(options.width * aspect);
  // One margin stands before the first cell and one after each: 6 columns of 160 give 12 + 6 * 172
  // = 1044 pixels.
  const int sheetWidth = static_cast<int>(kMargin + columns * (cellWidth + kMargin));
  const int sheetHeight = static_cast<int>(kMargin + rows * (cellHeight + kLabelHeight + kMargin));
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, sheetWidth, sheetHeight);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
  cairo_paint(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, kLabelSize);
  for (int i = 0; i < count; ++i) {
    const double left = kMargin + (i % columns) * (cellWidth + kMargin);
    const double top = kMargin + (i / columns) * (cellHeight + kLabelHeight + kMargin);
    const double scale = cellWidth / cairo_image_surface_get_width(images[i]);
    // The move and scale apply to the picture only; restoring them lets the label be drawn in
    // sheet pixels at its own size.
    cairo_save(cr);
    cairo_translate(cr, left, top);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, images[i], 0, 0);
    // The filter belongs to the source pattern, so it has to be set after the surface becomes the
    // source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    const std::string label = labelOf(options.images[i]);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, label.c_str(), &extents);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // Centres the inked width of the label. Subtracting x_bearing makes up for the gap between the
    // pen position and the first ink; a label wider than its cell sticks out equally on both
    // sides.
    cairo_move_to(cr, left + (cellWidth - extents.width) / 2 - extents.x_bearing, top + cellHeight + kLabelSize + 2);
    cairo_show_text(cr, label.c_str());
  }
  cairo_destroy(cr);
  // The result is held until everything is released, so a failed write goes through the same
  // clean-up.
  const cairo_status_t written = cairo_surface_write_to_png(sheet, options.out.c_str());
  cairo_surface_destroy(sheet);
  for (cairo_surface_t* image : images) cairo_surface_destroy(image);
  // The label font's caches (cairo's and fontconfig's), so that a leak checker sees only
  // what is really lost.
  cairo_debug_reset_static_data();
  // Comes after the cairo reset, because cairo's font caches hold fontconfig objects until then.
  FcFini();
  if (written != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "contact_sheet: cannot write %s: %s\n", options.out.c_str(), cairo_status_to_string(written));
    return 1;
  }
  std::printf("contact sheet %s: %d images\n", options.out.c_str(), count);
  return 0;
}
