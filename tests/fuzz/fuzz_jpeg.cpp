// The JPEG decoder (libjpeg behind our error handling, size checks and warning handling) and the
// decoder of pictures from outside the bundle. libjpeg is not instrumented, so raw bytes give the
// fuzzer nothing to steer by inside it and almost all of them stop at the first marker. Most
// inputs therefore describe a picture that libjpeg encodes and the damage done to the file
// (cuts, changed bytes, changed sizes in the frame header): every such run reaches our code with
// a real file, whole or broken. The first byte's low bit chooses raw bytes instead.
#include <fuzzer/FuzzedDataProvider.h>
#include <jpeglib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "qvframework/gfx/ExternalImageDecoder.h"
#include "qvframework/gfx/JpegDecoder.h"

namespace {

std::vector<uint8_t> encodePicture(FuzzedDataProvider& in) {
  const int width = in.ConsumeIntegralInRange<int>(1, 80);
  const int height = in.ConsumeIntegralInRange<int>(1, 80);
  const bool grey = in.ConsumeBool();
  const int quality = in.ConsumeIntegralInRange<int>(1, 100);
  const bool progressive = in.ConsumeBool();
  const uint8_t seed = in.ConsumeIntegral<uint8_t>();

  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = grey ? 1 : 3;
  info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<std::size_t>(width) * static_cast<std::size_t>(info.input_components));
  while (info.next_scanline < info.image_height) {
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(seed + i * 7 + info.next_scanline * 13);
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> file(buffer, buffer + size);
  std::free(buffer);
  return file;
}

void damage(FuzzedDataProvider& in, std::vector<uint8_t>& file) {
  const int edits = in.ConsumeIntegralInRange<int>(0, 4);
  for (int e = 0; e < edits && !file.empty(); ++e) {
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
      case 0:  // cut
        file.resize(in.ConsumeIntegralInRange<std::size_t>(0, file.size()));
        break;
      case 1:  // one byte changed
        file[in.ConsumeIntegralInRange<std::size_t>(0, file.size() - 1)] = in.ConsumeIntegral<uint8_t>();
        break;
      default:  // the frame header claims other sizes
        for (std::size_t i = 0; i + 8 < file.size(); ++i) {
          if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC2)) {
            for (std::size_t k = 5; k <= 8; ++k) file[i + k] = in.ConsumeIntegral<uint8_t>();
            break;
          }
        }
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  std::vector<uint8_t> file;
  if (size > 0 && (data[0] & 1)) {
    file.assign(data + 1, data + size);
  } else {
    file = encodePicture(in);
    damage(in, file);
  }
  auto image = decodeJpeg(file.data(), file.size());
  if (image) {
    volatile uint8_t last = image->pixels[static_cast<std::size_t>(image->width) * image->height * 4 - 1];
    (void)last;
  }
  // Pictures from outside the bundle take exactly the JPEG files the decoder takes.
  if (file.size() >= 2 && file[0] == 0xFF && file[1] == 0xD8) {
    auto external = decodeExternalImage(file.data(), file.size());
    if (static_cast<bool>(external) != static_cast<bool>(image)) __builtin_trap();
  }
  return 0;
}
