// Every build links codec libraries that work, and that match the headers it was compiled with.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>
#include <zlib.h>

#include "support/paths.h"

namespace kovra {
namespace {

using Bytes = std::vector<uint8_t>;

// Sizes the row buffer in FirstJpegPixel, 61 * 3 = 183 bytes, so it must not be less than the
// JPEG's width.
constexpr int kWidth = 61;

Bytes Contents(const char* fixture) {
  std::ifstream file(FixturePath(fixture), std::ios::binary);
  // A file that did not open gives an empty vector, so the decoder is what fails.
  return {std::istreambuf_iterator<char>(file), {}};
}

// The picture's top left corner is red.
auto IsRed() { return testing::ElementsAre(testing::Gt(250), testing::Lt(5), testing::Lt(5)); }

Bytes FirstJpegPixel(const Bytes& file) {
  jpeg_error_mgr errors{};
  jpeg_decompress_struct jpeg{};
  jpeg.err = jpeg_std_error(&errors);
  // libjpeg requires that this handler does not return, and its default one exits the process.
  // Throwing leaves through the library's own C frames, so those must be built to allow unwinding.
  errors.error_exit = [](j_common_ptr) { throw std::runtime_error("bad JPEG"); };
  jpeg_create_decompress(&jpeg);
  // Frees the decoder's memory on the normal return and also when error_exit throws from a later
  // call.
  const std::unique_ptr<jpeg_decompress_struct, decltype(&jpeg_destroy_decompress)> owner(
      &jpeg, jpeg_destroy_decompress);

  jpeg_mem_src(&jpeg, file.data(), file.size());
  jpeg_read_header(&jpeg, TRUE);
  jpeg_start_decompress(&jpeg);
  std::array<uint8_t, kWidth * 3> row{};
  JSAMPROW rows = row.data();
  // One scanline is enough for the corner pixel. Decompression is left unfinished, which
  // jpeg_destroy_decompress accepts.
  jpeg_read_scanlines(&jpeg, &rows, 1);
  return {row[0], row[1], row[2]};
}

TEST(Libraries, JpegDecodes) {
  EXPECT_THAT(FirstJpegPixel(Contents("libraries/picture.jpg")), IsRed());
}

TEST(Libraries, AnExceptionUnwindsThroughJpegOnAnotherThread) {
  // A hundred zero bytes have no JPEG start marker, so jpeg_read_header calls error_exit on the
  // worker thread. The future holds the exception until get() rethrows it here.
  auto pixel = std::async(std::launch::async, FirstJpegPixel, Bytes(100));
  pixel.wait();
  EXPECT_THROW(pixel.get(), std::runtime_error);
}

TEST(Libraries, PngDecodes) {
  const Bytes file = Contents("libraries/picture.png");
  png_image image{.version = PNG_IMAGE_VERSION};
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size()));
  image.format = PNG_FORMAT_RGB;
  // The format must be set first, as PNG_IMAGE_SIZE depends on it: RGB takes three bytes a pixel.
  Bytes pixels(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
  EXPECT_THAT((Bytes{pixels[0], pixels[1], pixels[2]}), IsRed());
}

TEST(Libraries, OpenJpegDecodes) {
  opj_stream_t* stream = opj_stream_create_default_file_stream(
      FixturePath("libraries/picture.jp2").string().c_str(), OPJ_TRUE);
  opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_JP2);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  opj_image_t* image = nullptr;
  ASSERT_TRUE(opj_setup_decoder(codec, &parameters) && opj_read_header(stream, codec, &image) &&
              opj_decode(codec, stream, image));
  const opj_image_comp_t* planes = image->comps;
  // Each component has its own plane of samples, so the first pixel is element 0 of three arrays.
  EXPECT_THAT((std::array{planes[0].data[0], planes[1].data[0], planes[2].data[0]}), IsRed());
  opj_image_destroy(image);
  opj_destroy_codec(codec);
  opj_stream_destroy(stream);
}

TEST(Libraries, ZlibInflates) {
  const Bytes packed = {0x78, 0x9C, 0x4B, 0x04, 0x00, 0x00, 0x62, 0x00, 0x62};
  uint8_t letter = 0;
  // Goes in as the room in the output, here one byte, and comes back as the length written.
  uLongf size = 1;
  EXPECT_EQ(uncompress(&letter, &size, packed.data(), packed.size()), Z_OK);
  EXPECT_EQ(letter, 'a');
}

}  // namespace
}  // namespace kovra
