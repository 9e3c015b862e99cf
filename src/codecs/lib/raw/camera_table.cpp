/*
 * Fills in what a file does not state about its sensor, by looking up make, model and raw size in
 * one constant table. ApplyCameraTable hands the table to ApplyFirstMatch, which applies the first
 * fitting row alone, so the order of the rows matters: a narrow row must stand above a wider one
 * that would also fit. The small match builders hold conditions that several rows share. Refine
 * functions deal with what depends on the file, and run once the fixed values of their row are in
 * the camera. RefineSigma goes back to ApplyFirstMatch with two tables of its own.
 */
#include "codecs/lib/raw/camera_table.h"

#include "codecs/lib/raw/color_matrices.h"
#include "codecs/lib/raw/model_tests.h"

namespace kovra::raw {
namespace {

using enum Loader;

// A negative shift moves samples to the left, here from 10 bits to 14, the scale of the default
// maximum of 16384: 1023 becomes 16368. The maximum of a row counts after the shift, so 15856
// stands for a stored 991.
constexpr WordFormat kTenBits{ByteOrder::kBig, -4};
// Twelve bits need two places to reach the same scale: 4095 becomes 16380, and the 15860 of the
// last Minolta row stands for a stored 3965.
constexpr WordFormat kTwelveBits{ByteOrder::kBig, -2};
// These samples fill the word from the top, so they move down: 65535 becomes 16383. The kUnpacked
// rows that name no format keep all 16 bits, and therefore give 65535 as their maximum.
constexpr WordFormat kHighBits{ByteOrder::kBig, 2};
// As above, but with the low byte first: the bytes 34 12 make 0x1234, which becomes 0x048D after
// the shift. Read in the other order they would make 0x3412.
constexpr WordFormat kHighBitsReversed{ByteOrder::kLittle, 2};

// The fourth multiplier is left at 0, which counts as not given, so the camera keeps its own value
// there. Rows that also have a gainsOffset read the shot's red and blue into the balance, apart
// from these.
constexpr Multipliers kMinoltaMultipliers = {1.42f, 1, 1.25f};

// The height of 0 accepts any height, and the empty default model any model. A row that names a
// model must stand above the one for the same width alone: the PowerShot G1 shares its width of
// 2144 with a general row that would leave it with three colours and the wrong filters. A row with
// nothing but a width still has an effect, as it ends the search.
constexpr CameraMatch CanonOfWidth(int rawWidth, const char* model = "") {
  return {.model = model, .make = "Canon", .rawSize = {rawWidth, 0}};
}

// Compares the make without regard to case, and only the start of the model. "DiMAGE A" therefore
// also fits "DiMAGE A1", whose own row has to come first, and the empty start fits every model, so
// that row has to be the last of the Minolta ones.
constexpr CameraMatch Minolta(const char* modelStart) {
  return {.model = Begins(modelStart), .make = AnyCase("MINOLTA")};
}

// The height alone tells these backs apart, and the row then supplies the model name. The row that
// asks only for the make catches other heights, and has to follow these.
constexpr CameraMatch PhaseOneOfHeight(int rawHeight) {
  return {.make = "Phase One", .rawSize = {0, rawHeight}};
}

// Known widths get an exact size and margin. For another width the general row further down sets
// just the filters and the loader, and the size stays as the file gave it.
constexpr CameraMatch RolleiOfWidth(int rawWidth) {
  return {.make = "Rollei", .rawSize = {rawWidth, 0}};
}

// Its plain files understate their width, and pad their rows.
void RefineD100(RawFile&, Camera& camera) {
  // Both conditions are needed: the directory must name Nikon's compression while the loader
  // chosen before the table is the plain 12-bit one. The row gives no loader, so that earlier
  // choice is still in the camera here.
  if (camera.compression != kCompressionNikon || camera.loader != kNikon12) return;
  // The raw width builds on the width as stated, so it has to be set before that is corrected. A
  // stated 3000 gives a raw width of 3006 and a picture width of 3003; in the other order the raw
  // width would be 3009.
  camera.rawSize.width = camera.size.width + 6;
  camera.size.width += 3;
}

// Matches calls this after the names and sizes have fitted, so the file is read for Sinar alone. A
// Sinar file without this signature goes on to the rows below.
bool HasPhotoshopHeader(RawFile& file) { return file.Has(0, "8BPS"); }

// The header has the height before the width, hence the falling offsets. A side of 65535 is kept,
// while 65536 becomes 0 and so counts as unknown.
void ReadSinarSize(RawFile& file, Camera& camera) {
  camera.size = {SideOrZero(file.U32(18)), SideOrZero(file.U32(14))};
}

// The medium resolution has the width of the high one and the height of the low one.
constexpr CameraRow kSigmaHeights[] = {
    {.match = {.rawSize = {0, 763}}, .size = {0, 756}, .margin = {0, 2}},
    {.match = {.rawSize = {0, 1531}}, .size = {0, 1514}, .margin = {0, 7}},
};
// Heights and widths have separate tables because one call applies one row at most. A raw size of
// 2304 by 763 takes a row from each, and ends as 2271 by 756 with margins of 17 and 2. The zeros
// leave the other direction untouched.
constexpr CameraRow kSigmaWidths[] = {
    {.match = {.rawSize = {1152, 0}}, .size = {1136, 0}, .margin = {8, 0}},
    {.match = {.rawSize = {2304, 0}}, .size = {2271, 0}, .margin = {17, 0}},
};

// Nothing else balances these three-layer sensors, so the multipliers go into the matrix.
void RefineSigma(RawFile& file, Camera& camera) {
  // These two calls may come in either order, but both must precede the test of the proportions,
  // which needs the final size.
  ApplyFirstMatch(kSigmaHeights, file, camera);
  ApplyFirstMatch(kSigmaWidths, file, camera);
  // Catches the medium resolution, where rows are missing: twice 756 is 1512, less than 2271. The
  // high one has 3028 against 2271 and the low one 1512 against 1136, so neither is stretched.
  if (2 * camera.size.height < camera.size.width) camera.verticalMagnification = 2;
  // Has to happen before the multipliers enter the matrix. Red goes from 1.179 to about 2.44, and
  // blue from 0.713 to about 1.64.
  if (camera.model == "SD10") {
    camera.multipliers[kRed] *= 2.07f;
    camera.multipliers[kBlue] *= 2.3f;
  }
  // Row c of the matrix yields output colour c, so this scales the results and not the sensor's
  // layers. The matrix must be set, which the SIGMA row sees to before it calls here. It is the
  // camera's own copy, so the shared constant keeps its values for the next file.
  for (int c = 0; c < 3; ++c) {
    for (float& entry : (*camera.matrix)[c]) entry *= camera.multipliers[c];
  }
}

// Sizes are width by height, and margins left and top. A row without multipliers has never been
// measured, and leaves the colours neutral.
// clang-format off
constexpr CameraRow kCameras[] = {
    // ---- Canon
    {.match = {"PowerShot 600"}, .size = {854, 613}, .colors = 4, .filters = 0xE1E4E1E4,
     .loader = kPowerShot600, .multipliers = {1.137f, 1.257f}},
    {.match = {"PowerShot A5", "PowerShot A5 Zoom"}, .size = {960, 776}, .rawSize = {992, 0},
     .colors = 4, .filters = 0x1E4E1E4E, .loader = kPowerShotA5,
     .multipliers = {1.5842f, 1.2966f, 1.0419f}},
    {.match = {"PowerShot A50"}, .size = {1290, 968}, .rawSize = {1320, 0}, .colors = 4,
     .filters = 0x1B4E4B1E, .loader = kPowerShotA5, .multipliers = {1.750f, 1.381f, 1, 1.182f}},
    {.match = {"PowerShot Pro70"}, .size = {1552, 1024}, .colors = 4, .filters = 0x1E4B4E1B,
     .loader = kPowerShotA5, .multipliers = {1.389f, 1.343f, 1, 1.034f}},
    {.match = {"PowerShot Pro90 IS"}, .size = {1896, 0}, .colors = 4, .filters = 0xB4B4B4B4,
     .multipliers = {1.496f, 1.509f, 1, 1.009f}},
    {.match = CanonOfWidth(2144, "PowerShot G1"), .size = {2088, 1550}, .margin = {4, 8},
     .colors = 4, .filters = 0xB4B4B4B4, .multipliers = {1.446f, 1.405f, 1.016f}},
    {.match = CanonOfWidth(2144), .size = {2088, 1550}, .margin = {4, 8},
     .multipliers = {1.785f, 1, 1.266f}},
    {.match = CanonOfWidth(2224)},
    {.match = CanonOfWidth(2376)},
    {.match = CanonOfWidth(2672), .size = {2616, 1960}, .margin = {12, 6}},
    {.match = CanonOfWidth(3152, "EOS Kiss Digital"), .size = {3088, 2056}, .margin = {64, 12},
     .multipliers = {1.882f, 1, 1.094f}, .maximum = 16000},
    {.match = CanonOfWidth(3152), .size = {3088, 2056}, .margin = {64, 12},
     .multipliers = {2.242f, 1, 1.245f}, .maximum = 16000},
    {.match = CanonOfWidth(3160)},
    {.match = CanonOfWidth(3344)},
    {.match = {"EOS-1D"}, .size = {2496, 1662}, .dataOffset = 288912,
     .multipliers = {1.976f, 1, 1.282f}},
    {.match = {"EOS-1DS"}, .size = {4082, 2718}, .dataOffset = 289168},
    {.match = {"EOS-1D Mark II", "EOS 20D"}, .size = {3522, 2348}, .rawSize = {3596, 2360},
     .margin = {74, 12}, .filters = kRggb},
    {.match = {"EOS-1Ds Mark II"}, .size = {5010, 3336}, .rawSize = {5108, 3349},
     .margin = {98, 13}, .filters = kRggb, .multipliers = {1.609f, 1, 1.848f}, .maximum = 14848},
    {.match = {"EOS D2000C"}},

    // ---- Nikon
    {.match = {"D1"}, .filters = kBggr},
    {.match = {"D1H"}, .filters = kBggr},
    {.match = {"D1X"}, .size = {4024, 0}, .filters = kBggr, .multipliers = {1.91f, 1, 1.22f},
     .verticalMagnification = 2},
    {.match = {"D100"}, .filters = kGrbg, .multipliers = {2.374f, 1, 1.677f}, .maximum = 15632,
     .refine = RefineD100},
    {.match = {"D2H"}, .filters = kGbrg},
    {.match = {"D70"}, .filters = kBggr},
    {.match = {"E950"}, .size = {1616, 1203}, .colors = 4, .filters = 0x4B4B4B4B,
     .loader = kNikonE950, .matrix = &kE950Matrix},
    {.match = {.model = "E990", .test = RawNikonE990Test}, .size = {2064, 1540}, .colors = 4,
     .filters = 0xB4B4B4B4, .multipliers = {1.196f, 1.246f, 1.018f}, .matrix = &kE950Matrix},
    {.match = {"E990"}, .trueModel = "E995", .size = {2064, 1540}, .colors = 4,
     .filters = 0xE1E1E1E1, .multipliers = {1.253f, 1.178f, 1, 1.035f}},
    {.match = {.model = "E2100", .test = RawNikonE2100Test}, .size = {1616, 1206},
     .loader = kNikonE2100, .multipliers = {1.945f, 1, 1.04f}},
    {.match = {"E2100"}, .trueModel = "E2500", .size = {1616, 1204}, .colors = 4,
     .filters = 0x4B4B4B4B, .multipliers = {1.3f, 1.3f, 1, 1.148f}},
    {.match = {.model = "E4300", .test = RawMinoltaZ2Test}, .trueMake = "Minolta",
     .trueModel = "DiMAGE Z2", .size = {2288, 1710}, .filters = kBggr, .loader = kNikonE2100},
    {.match = {"E4300"}, .size = {2288, 1710}, .filters = kBggr},
    {.match = {"E4500"}, .size = {2288, 1708}, .colors = 4, .filters = 0xB4B4B4B4},
    {.match = {"E5000", "E5700"}, .colors = 4, .filters = 0xB4B4B4B4},
    {.match = {"E5400"}, .filters = kBggr},
    {.match = {"E8700", "E8800"}, .filters = kBggr},

    // ---- Fuji: the size is that of the square around the turned sensor.
    {.match = {"FinePixS2Pro"}, .size = {3583, 3584}, .filters = kGrbg, .loader = kFujiS2Pro,
     .multipliers = {1.424f, 1, 1.718f}, .black = 512},
    {.match = {"FinePix S5000"}, .size = {2500, 2499}, .filters = kGbrg, .loader = kFujiS5000},
    {.match = {"FinePix S7000"}, .size = {3588, 3587}, .filters = kGbrg, .loader = kFujiS7000},
    {.match = {"FinePix E550"}, .size = {3588, 3587}, .filters = kGbrg, .loader = kFujiS7000},
    {.match = {"FinePix F700", "FinePix S20Pro"}, .size = {2524, 2523}, .filters = kGbrg,
     .loader = kFujiF700},

    // ---- Konica and Minolta
    {.match = {"Digital Camera KD-400Z"}, .size = {2312, 1712}, .rawSize = {2336, 0},
     .dataOffset = 4034, .loader = kUnpacked, .words = kTenBits,
     .multipliers = kMinoltaMultipliers, .maximum = 15856, .gainsOffset = 2032},
    {.match = {"Digital Camera KD-510Z"}, .size = {2607, 1956}, .rawSize = {2624, 0},
     .dataOffset = 4032, .filters = kGrbg, .loader = kUnpacked, .words = kTenBits,
     .multipliers = kMinoltaMultipliers, .maximum = 15856, .gainsOffset = 2032},
    {.match = Minolta("DiMAGE A1"), .loader = kPacked12, .multipliers = kMinoltaMultipliers,
     .maximum = 15916},
    {.match = Minolta("DiMAGE A"), .loader = kPacked12, .multipliers = kMinoltaMultipliers,
     .maximum = 16380},
    {.match = Minolta("DiMAGE G4"), .size = {2304, 1716}, .dataOffset = 5056, .filters = kGrbg,
     .loader = kUnpacked, .words = kTenBits, .multipliers = kMinoltaMultipliers, .maximum = 15856,
     .gainsOffset = 2078},
    {.match = Minolta("DiMAGE G5"), .size = {2607, 1956}, .rawSize = {2624, 0},
     .dataOffset = 4016, .filters = kGrbg, .loader = kUnpacked, .words = kTenBits,
     .multipliers = kMinoltaMultipliers, .maximum = 15856, .gainsOffset = 1936},
    {.match = Minolta("DiMAGE G6"), .size = {2848, 2136}, .dataOffset = 4032, .filters = kGrbg,
     .loader = kUnpacked, .words = kTenBits, .multipliers = kMinoltaMultipliers, .maximum = 15856,
     .gainsOffset = 2030},
    {.match = Minolta(""), .loader = kUnpacked, .words = kTwelveBits,
     .multipliers = kMinoltaMultipliers, .maximum = 15860},

    // ---- Pentax. Here as everywhere, the raw width of kPacked12 is in bytes.
    {.match = {"*ist D"}, .size = {3040, 2024}, .dataOffset = 0x10000, .loader = kUnpacked,
     .words = kTwelveBits},
    {.match = {"Optio S"}, .size = {2068, 1544}, .rawSize = {3136, 0}, .loader = kPacked12},
    {.match = {"Optio S4"}, .size = {2324, 1737}, .rawSize = {3520, 0}, .loader = kPacked12},

    // ---- Studio backs
    {.match = PhaseOneOfHeight(2060), .trueModel = "LightPhase", .size = {3080, 2048},
     .margin = {22, 5}, .loader = kPhaseOne, .multipliers = {1.331f, 1, 1.154f}, .maximum = 65535},
    {.match = PhaseOneOfHeight(2682), .trueModel = "H10", .size = {4012, 2672}, .margin = {26, 5},
     .loader = kPhaseOne, .maximum = 65535},
    {.match = PhaseOneOfHeight(4128), .trueModel = "H20", .size = {4098, 4098}, .margin = {26, 20},
     .filters = kGbrg, .loader = kPhaseOne, .multipliers = {1.963f, 1, 1.43f}, .maximum = 65535},
    {.match = PhaseOneOfHeight(5488), .trueModel = "H25", .size = {4098, 5458}, .margin = {26, 20},
     .filters = kGbrg, .loader = kPhaseOne, .multipliers = {2.8f, 1, 1.2f}, .maximum = 65535},
    {.match = {.make = "Phase One"}, .filters = kGbrg, .loader = kPhaseOne, .maximum = 65535},
    {.match = {"Ixpress"}, .size = {4080, 4084}, .dataOffset = 49384, .filters = kGbrg,
     .loader = kIxpress, .maximum = 65535},
    {.match = {.make = "Sinar", .test = HasPhotoshopHeader}, .dataOffset = 68, .filters = kGrbg,
     .loader = kUnpacked, .maximum = 65535, .refine = ReadSinarSize},
    {.match = {.make = "Leaf"}, .loader = kUnpacked, .maximum = 65535},

    // ---- Leica, Panasonic and Olympus
    {.match = {"DIGILUX 2", "DMC-LC1"}, .size = {2568, 1928}, .dataOffset = 1024,
     .loader = kUnpacked, .words = kHighBitsReversed},
    {.match = {"E-1"}, .filters = kGrbg, .loader = kUnpacked, .words = kHighBitsReversed},
    {.match = {"E-10"}, .loader = kUnpacked, .words = kHighBits},
    {.match = {Begins("E-20")}, .loader = kUnpacked, .words = kHighBits},
    {.match = {"C5050Z"}, .filters = kBggr, .loader = kOlympusFields},
    {.match = {"C5060WZ"}, .loader = kOlympusFields},
    {.match = {"C8080WZ"}, .filters = kBggr, .loader = kOlympusFields},

    // ---- Contax, Sony, Rollei and Sigma
    {.match = {"N DIGITAL"}, .size = {3072, 2047}, .dataOffset = 0x1A00, .filters = kGrbg,
     .loader = kPacked12},
    {.match = {"DSC-F828"}, .size = {3288, 2460}, .rawSize = {3360, 0}, .margin = {5, 0},
     .dataOffset = 862144, .colors = 4, .filters = 0xB4B4B4B4, .loader = kSony,
     .multipliers = {1.512f, 1.02f, 1.405f}, .matrix = &kF828Matrix},
    {.match = RolleiOfWidth(1316), .size = {1300, 1030}, .margin = {6, 1}, .filters = kBggr,
     .loader = kRollei},
    {.match = RolleiOfWidth(2568), .size = {2560, 1960}, .margin = {8, 2}, .filters = kBggr,
     .loader = kRollei},
    {.match = {.make = "Rollei"}, .filters = kBggr, .loader = kRollei},
    {.match = {.make = "SIGMA"}, .dataOffset = 260, .filters = kNoMosaic, .loader = kFoveon,
     .multipliers = {1.179f, 1, 0.713f}, .matrix = &kSigmaMatrix, .maximum = 5600,
     .refine = RefineSigma},

    // ---- Creative, Casio, Nucore and Kodak
    {.match = {"PC-CAM 600"}, .size = {1024, 768}, .dataOffset = 1024, .filters = kGbrg,
     .loader = kEightBit},
    {.match = {"QV-2000UX"}, .size = {1632, 1208}, .dataOffset = 3264, .loader = kEightBit},
    {.match = {"QV-3*00EX"}, .size = {2070, 1546}, .rawSize = {2080, 0}, .loader = kEightBit},
    {.match = {"QV-4000"}, .size = {2260, 1700}, .loader = kUnpacked, .words = kHighBits},
    {.match = {"QV-5700"}, .size = {2576, 1924}, .loader = kQv5700},
    {.match = {"EX-P600"}, .size = {2844, 2142}, .rawSize = {4288, 0}, .loader = kPacked12},
    {.match = {.make = "Nucore"}, .filters = kGrbg, .loader = kNucore},
    {.match = {.make = AnyCase("KODAK")}, .filters = kGrbg, .refine = ApplyKodakTables},
};
// clang-format on

}  // namespace

// Make, model and raw size must be known by now, since the rows are chosen by them. A true name
// from a row is written after the choice, so it cannot lead to a second row: an E990 that fails
// its test becomes an E995 and the search is over. Kodak cameras pass through the last row to
// tables of their own.
void ApplyCameraTable(RawFile& file, Camera& camera) { ApplyFirstMatch(kCameras, file, camera); }

}  // namespace kovra::raw
