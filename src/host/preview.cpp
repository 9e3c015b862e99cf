/*
 * Loads an image file into a temporary holder and makes from it a picture of fixed size with three
 * descriptive texts. LoadPreview handles the file and its failures, and PictureIn does the scaling
 * and centring.
 */
#include "host/preview.h"

#include "io/file_formats.h"
#include "io/image_holder.h"
#include "model/shapes.h"
#include "platform/file.h"
#include "proc/resample.h"

namespace kovra {
namespace {

std::string Product(int x, int y) { return std::to_string(x) + " x " + std::to_string(y); }

// Changes the image it is given, converting it and merging its alpha over white, but keeps its
// size, so the caller can still read the dimensions afterwards.
TKvBitmap PictureIn(Size box, TColor margin, TKvBitmap& image) {
  if (image.GetPixelFormat() != kv1g || image.HasAlphaChannel()) image.SetPixelFormat(kv24RGB);
  image.RemoveAlphaChannel(/*merge=*/true, clWhite);

  Size size = image.GetSize();
  if (size.width > box.width || size.height > box.height) size = FitToBox(size, box);
  TKvBitmap scaled(size, kv24RGB);
  TKvProgressRecord progress;
  ResampleFiltered(image, scaled, rfLanczos3, progress);

  TKvBitmap picture(box, kv24RGB);
  picture.Fill(ColorToRGB(margin));
  // Centres the image: 40 x 30 in a box of 100 x 100 starts at (30, 35).
  scaled.CopyRectTo(picture, 0, 0, (box.width - size.width) / 2, (box.height - size.height) / 2,
                    size.width, size.height);
  return picture;
}

}  // namespace

// The try block spans the whole body, so a standard exception while scaling also ends in an empty
// result.
std::optional<Preview> LoadPreview(const WideString& fileName, Size box, TColor margin) try {
  // The engine would also fetch an address that somebody is still typing.
  if (!FileExists(fileName)) return std::nullopt;

  TImageHolder holder;
  holder.SetBackground(clWhite);
  TImageIO& io = holder.GetIO();
  io.LoadFromFile(fileName);
  TKvBitmap& image = *holder.GetKvBitmap();
  // A load can also end without an exception and leave no usable image.
  if (io.Aborting || image.IsEmpty()) return std::nullopt;

  const TIOParamsVals& params = io.Params;
  return Preview{.picture = PictureIn(box, margin, image),
                 .format = GetFormatDescription(params),
                 .size = Product(image.GetWidth(), image.GetHeight()) + " pixels",
                 .resolution = Product(params.DpiX, params.DpiY) + " dpi"};
} catch (const std::exception&) {
  return std::nullopt;
}

}  // namespace kovra
