// What is known of a file and of the camera that wrote it, before any sensor data is read.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/bytes.h"
#include "platform/geometry.h"

namespace kovra::raw {

// Red, green, blue and a second green, or four complementary colours.
inline constexpr int kMaxColors = 4;
inline constexpr int kRed = 0;
inline constexpr int kGreen = 1;
inline constexpr int kBlue = 2;
inline constexpr int kSecondGreen = 3;

// A filter pattern gives two bits to each position of 8 rows by 2 columns. The names list the
// colours of the top left four positions.
inline constexpr int kPatternRows = 8;
inline constexpr uint32_t kNoMosaic = 0;
inline constexpr uint32_t kRggb = 0x94949494;
inline constexpr uint32_t kGrbg = 0x61616161;
inline constexpr uint32_t kGbrg = 0x49494949;
inline constexpr uint32_t kBggr = 0x16161616;

constexpr int RawColorAt(uint32_t filters, int row, int column) {
  return static_cast<int>(filters >> (4 * (row & 7) + 2 * (column & 1)) & 3);
}

using Multipliers = std::array<float, kMaxColors>;

// Its rows give red, green and blue from the colours of the sensor.
using ColorMatrix = std::array<std::array<float, kMaxColors>, 3>;

// The ways in which cameras store their samples.
enum class Loader : uint8_t {
  kNone,
  kCanonCompressed,
  kEightBit,
  kFoveon,
  kFujiF700,
  kFujiS2Pro,
  kFujiS5000,
  kFujiS7000,
  kIxpress,
  kKodakCompressed,
  kKodakDc120,
  kKodakDc120Jpeg,
  kKodakPlain,
  kKodakRadc,
  kKodakYuv,
  kLosslessJpeg,
  kNikon12,
  kNikonCompressed,
  kNikonE2100,
  kNikonE950,
  kNucore,
  kOlympusFields,
  kPacked12,
  kPhaseOne,
  kPowerShot600,
  kPowerShotA5,
  kQv5700,
  kRollei,
  kSony,
  kUnpacked,
};

// Compression codes of the directory that holds the sensor data.
inline constexpr uint32_t kCompressionUnstated = 0;
inline constexpr uint32_t kCompressionNone = 1;
inline constexpr uint32_t kCompressionJpeg = 7;
inline constexpr uint32_t kCompressionKodakCompact = 32867;
inline constexpr uint32_t kCompressionNikon = 34713;
inline constexpr uint32_t kCompressionKodak = 65000;

// How kUnpacked finds a sample in a 16-bit word.
struct WordFormat {
  ByteOrder order = ByteOrder::kBig;
  int shift = 0;  // To the right, or to the left when negative.
};

// The white balance that the camera recorded.
struct CameraBalance {
  float red = 0;  // Relative to green; 0 when unknown.
  float blue = 0;
  bool automatic = false;  // The camera left the balance to the reader.
  std::array<std::array<uint16_t, 8>, 8> whiteSample{};  // The sensor under white light.
};

struct Camera {
  // ---- From the container

  std::string make;
  std::string model;
  std::string secondModel;
  Size rawSize;  // As stored, with the masked border.
  int64_t dataOffset = 0;
  int64_t curveOffset = 0;
  int64_t curveLength = 0;
  uint32_t compression = kCompressionUnstated;
  uint32_t photometric = 0;
  uint32_t codeTable = 0;
  CameraBalance balance;

  // ---- From the camera table

  Loader loader = Loader::kNone;
  WordFormat words;
  Size size;
  Point margin;
  int verticalMagnification = 1;
  int colors = 3;
  uint32_t filters = kRggb;
  bool complementary = false;  // Three colours: magenta, yellow and cyan.
  int black = 0;
  int maximum = 16384;
  Multipliers multipliers = {1, 1, 1, 1};
  std::optional<ColorMatrix> matrix;
};

// No sensor is this large, so a size from a file that is beyond it counts as unknown.
constexpr int SideOrZero(int64_t side) { return side <= 0xFFFF ? static_cast<int>(side) : 0; }

// The longest make or model.
inline constexpr int kNameLength = 63;

}  // namespace kovra::raw
