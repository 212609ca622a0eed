#include "qvframework/gfx/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

constexpr JDIMENSION kMaxSide = 16384;
// Progressive images keep every coefficient in memory; a lying header must not take it all.
constexpr long kMaxDecoderMemory = 512L * 1024 * 1024;

struct ErrorManager {
  jpeg_error_mgr base;
  jmp_buf jump;
};

[[noreturn]] void onFatalError(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  std::longjmp(manager->jump, 1);
}

// Warnings are counted by libjpeg (num_warnings); none is printed.
void onMessage(j_common_ptr info, int level) {
  if (level < 0) ++info->err->num_warnings;
}

// Everything that lives across setjmp is kept outside the function that calls it.
struct Decode {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  std::unique_ptr<JpegImage> image;
};

bool run(Decode& d, const uint8_t* bytes, std::size_t length) {
  if (setjmp(d.errors.jump)) return false;
  jpeg_mem_src(&d.info, bytes, static_cast<unsigned long>(length));
  if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK) return false;
  if (d.info.image_width == 0 || d.info.image_height == 0 || d.info.image_width > kMaxSide ||
      d.info.image_height > kMaxSide) {
    return false;
  }
  // Every 8 × 8 block costs a few bits at least: a header announcing far more pixels than the
  // data could hold is a lie, and must not make us allocate the picture it claims.
  const uint64_t pixels = static_cast<uint64_t>(d.info.image_width) * d.info.image_height;
  if (pixels > static_cast<uint64_t>(length) * 1024 + (1u << 20)) return false;
  d.info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&d.info);
  if (d.info.output_components != 4) return false;
  d.image.reset(new JpegImage());
  d.image->width = static_cast<int32_t>(d.info.output_width);
  d.image->height = static_cast<int32_t>(d.info.output_height);
  const std::size_t stride = static_cast<std::size_t>(d.info.output_width) * 4;
  d.image->pixels.reset(new (std::nothrow) uint8_t[stride * d.info.output_height]);
  if (!d.image->pixels) return false;
  while (d.info.output_scanline < d.info.output_height) {
    JSAMPROW row = d.image->pixels.get() + stride * d.info.output_scanline;
    if (jpeg_read_scanlines(&d.info, &row, 1) != 1) return false;
  }
  jpeg_finish_decompress(&d.info);
  // libjpeg warns and fills in grey when the data end early or are damaged: such a picture
  // is broken, not an image to show as if whole.
  return d.errors.base.num_warnings == 0;
}

}  // namespace

std::unique_ptr<JpegImage> decodeJpeg(const uint8_t* bytes, std::size_t length) {
  if (!bytes || length < 4) return nullptr;
  auto d = std::make_unique<Decode>();
  d->info.err = jpeg_std_error(&d->errors.base);
  d->errors.base.error_exit = onFatalError;
  d->errors.base.emit_message = onMessage;
  d->errors.base.output_message = [](j_common_ptr) {};
  jpeg_create_decompress(&d->info);
  d->info.mem->max_memory_to_use = kMaxDecoderMemory;
  const bool ok = run(*d, bytes, length);
  jpeg_destroy_decompress(&d->info);
  if (!ok) return nullptr;
  return std::move(d->image);
}
