// Kodak's cameras, whose way of storing samples mostly follows from the file's compression.
#include "codecs/lib/raw/camera_table.h"
#include "codecs/lib/raw/color_matrices.h"
#include "codecs/raster/tiff/tags.h"

namespace kovra::raw {
namespace {

using enum Loader;

constexpr Size kFourColumnsLess{-4, 0};

// Separates the two resolutions of the DC20 and the DC25, which share a model name. At a byte a
// sample, 512 by 242 is 123904 bytes and 256 by 242 is 61952, so the limit lies between them even
// with the data offsets added.
bool IsFullResolution(RawFile& file) { return file.Size() > 99999; }

// The DC120's row names the loader for plain rows, whatever the compression. This step has to
// follow it to pick the JPEG form.
void RefineDc120(RawFile&, Camera& camera) {
  if (camera.compression == kCompressionJpeg) camera.loader = kKodakDc120Jpeg;
}

// clang-format off
constexpr CameraRow kProfessionalCameras[] = {
    {.match = {"NC2000F"}, .size = kFourColumnsLess, .margin = {1, 0}, .curveLength = 176},
    {.match = {"EOSDCS3B"}, .size = kFourColumnsLess, .margin = {2, 0}},
    {.match = {"EOSDCS1"}, .size = kFourColumnsLess, .margin = {2, 0}},
    {.match = {"DCS315C"}, .black = 32},
    {.match = {"DCS330C"}, .black = 32},
    {.match = {"DCS420"}, .size = kFourColumnsLess, .margin = {2, 0}},
    {.match = {"DCS460"}, .size = kFourColumnsLess, .margin = {2, 0}},
    {.match = {"DCS460A"}, .size = kFourColumnsLess, .margin = {2, 0}, .colors = 1,
     .filters = kNoMosaic},
    {.match = {"DCS520C"}, .black = 720},
    {.match = {"DCS560C"}, .black = 750},
    {.match = {"DCS620C"}, .black = 720},
    {.match = {"DCS620X", "DCS62$"}, .black = 740, .complementary = true},
    {.match = {"DCS660C"}, .black = 855},
    {.match = {"DCS660M"}, .colors = 1, .filters = kNoMosaic, .black = 855},
    {.match = {"DCS720X", "DCS72$"}, .complementary = true},
    {.match = {"DCS760C"}},
    {.match = {"DCS760M"}, .colors = 1, .filters = kNoMosaic},
    {.match = {"ProBack"}},
    {.match = {.secondModel = Begins("PB645C")}},
    {.match = {.secondModel = Begins("PB645H")}},
    {.match = {.secondModel = Begins("PB645M")}},
    {.match = {AnyCase("DCS Pro 14n")}},
    {.match = {AnyCase("DCS Pro 14nx")}},
    {.match = {AnyCase("DCS Pro SLR/c")}},
    {.match = {AnyCase("DCS Pro SLR/n")}},
};

constexpr Multipliers kDc20Multipliers = {1, 1.179f, 1.209f, 1.036f};

// The order matters where a model appears twice. The row that also tests the file's size has to
// come before the one with the name alone, which would otherwise take the large files as well. A
// loader given here replaces the one that ChooseLoader derived from the compression.
constexpr CameraRow kCompactCameras[] = {
    {.match = {.model = "DC20", .test = IsFullResolution}, .size = {501, 242}, .rawSize = {512, 0},
     .dataOffset = 513, .colors = 4, .filters = 0x8D8D8D8D, .loader = kKodakPlain,
     .multipliers = kDc20Multipliers, .matrix = &kDc20Matrix},
    {.match = {"DC20"}, .size = {249, 242}, .rawSize = {256, 0},
     .dataOffset = 257, .colors = 4, .filters = 0x8D8D8D8D, .loader = kKodakPlain,
     .multipliers = kDc20Multipliers, .matrix = &kDc20Matrix},
    {.match = {.model = Contains("DC25"), .test = IsFullResolution}, .trueModel = "DC25",
     .size = {501, 242}, .rawSize = {512, 0}, .dataOffset = 15937, .colors = 4,
     .filters = 0xB4B4B4B4, .loader = kKodakPlain},
    {.match = {Contains("DC25")}, .trueModel = "DC25",
     .size = {249, 242}, .rawSize = {256, 0}, .dataOffset = 15681, .colors = 4,
     .filters = 0xB4B4B4B4, .loader = kKodakPlain},
    {.match = {"Digital Camera 40"}, .trueModel = "DC40", .size = {768, 512}, .dataOffset = 1152,
     .loader = kKodakRadc},
    {.match = {Contains("DC50")}, .trueModel = "DC50", .size = {768, 512}, .dataOffset = 19712,
     .loader = kKodakRadc},
    {.match = {Contains("DC120")}, .trueModel = "DC120", .size = {848, 976},
     .loader = kKodakDc120, .refine = RefineDc120},
};
// clang-format on

// False for a compression that no Kodak camera uses.
bool ChooseLoader(Camera& camera) {
  switch (camera.compression) {
    case kCompressionUnstated:
    case kCompressionNone: camera.loader = kKodakPlain; return true;
    case kCompressionJpeg: camera.loader = kLosslessJpeg; return true;
    // Sets no loader, since this compression does not settle it; the row of a compact camera has
    // to supply one.
    case kCompressionKodakCompact: return true;
    case kCompressionKodak: break;
    default: return false;
  }
  // The same compression covers two kinds of data. A colour filter array has one sample a pixel,
  // and anything else is read as luma with colour differences.
  if (camera.photometric == static_cast<uint32_t>(tiff::PhotometricCode::kColorFilterArray)) {
    camera.loader = kKodakCompressed;
  } else {
    camera.loader = kKodakYuv;
    // Rounded up to even numbers, 1533 to 1534, because the loader fills cells of 2 by 2 pixels.
    camera.size = {(camera.size.width + 1) & ~1, (camera.size.height + 1) & ~1};
    // Each pixel gets all three colours from the loader, so there is no pattern to fill in.
    camera.filters = kNoMosaic;
  }
  return true;
}

}  // namespace

void ApplyKodakTables(RawFile& file, Camera& camera) {
  // Comes before ChooseLoader so that the rounding to even numbers applies to the size as the row
  // leaves it. For luma data, ChooseLoader also overrides the row's filters.
  ApplyFirstMatch(kProfessionalCameras, file, camera);
  // The compact cameras come last because their rows replace the general choice of loader. With an
  // unknown compression they are not tried at all, and the loader stays as it was.
  if (ChooseLoader(camera)) ApplyFirstMatch(kCompactCameras, file, camera);
}

}  // namespace kovra::raw
