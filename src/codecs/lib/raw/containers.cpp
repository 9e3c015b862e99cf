/*
 * Recognises a raw file by its signature and fills a Camera with make, model, sensor size and data
 * offset, as far as the header tells. ParseContainer picks one parser; several of them hand an
 * embedded TIFF structure to ParseRawTIFF and then set fields of their own over its results. The
 * make doubles as the verdict: a parser that gives up returns without setting it, and
 * ParseTiffFile may clear it again. All reads share file.order, so it has to suit each number at
 * the moment it is read. Files without a known signature are named by their exact length.
 */
#include "codecs/lib/raw/containers.h"

#include <utility>

#include "codecs/lib/raw/ciff.h"
#include "platform/text.h"

namespace kovra::raw {
namespace {

using namespace std::string_view_literals;

constexpr int kSignatureReach = 32;

struct HeaderlessFile {
  int64_t size;
  const char* make;
  const char* model;
};

constexpr HeaderlessFile kHeaderlessFiles[] = {
    {62464, "Kodak", "DC20"},        {124928, "Kodak", "DC20"},
    {2465792, "NIKON", "E950"},      {2940928, "NIKON", "E2100"},
    {4771840, "NIKON", "E990"},      {5865472, "NIKON", "E4500"},
    {5869568, "NIKON", "E4300"},     {787456, "Creative", "PC-CAM 600"},
    {1976352, "Casio", "QV-2000UX"}, {3217760, "Casio", "QV-3*00EX"},
    {6218368, "Casio", "QV-5700"},   {7684000, "Casio", "QV-4000"},
    {9313536, "Casio", "EX-P600"},   {4841984, "Pentax", "Optio S"},
    {6114240, "Pentax", "Optio S4"}, {12582980, "Sinar", ""},
};

void Name(Camera& camera, const char* make, const char* model) {
  camera.make = make;
  camera.model = model;
}

void NameByFileSize(RawFile& file, Camera& camera) {
  for (const HeaderlessFile& known : kHeaderlessFiles) {
    if (known.size == file.Size()) Name(camera, known.make, known.model);
  }
}

Size SizeAt(RawFile& file, int64_t widthAt, int64_t heightAt) {
  return {SideOrZero(file.U32(widthAt)), SideOrZero(file.U32(heightAt))};
}

void ParsePhaseOneHeader(RawFile& file, int64_t start, Camera& camera) {
  camera.make = "Phase One";
  camera.dataOffset = start;
  // The stored offset counts from 12 bytes past the signature: with the signature at 8 and a
  // stored 100, the directory is at 120 and the width at 256.
  const int64_t directory = start + 12 + file.U32(start + 8);
  camera.rawSize = SizeAt(file, directory + 136, directory + 152);
}

// Blocks of a name and a length: the sensor's size, then the white balance, then a TIFF structure.
void ParseMinoltaHeader(RawFile& file, Camera& camera) {
  ParseRawTIFF(file, 48, camera);
  camera.dataOffset = int64_t{8} + file.U32(4);
  camera.rawSize = {file.U16(26), file.U16(24)};

  // A block is a four-byte name, a four-byte length and its data, and the first starts at 8. A
  // first length of 24 puts the second length at 44; if that is 100, the gains are at 160, four
  // bytes into the third block's data.
  const int64_t secondLengthAt = int64_t{20} + file.U32(12);
  const int64_t gains = secondLengthAt + 16 + file.U32(secondLengthAt);
  camera.balance.red = file.Ratio(gains, 0, 1);
  camera.balance.blue = file.Ratio(gains, 3, 2);
}

// In a true JPEG file another marker follows the EXIF segment.
void ParseExifSegment(RawFile& file, Camera& camera) {
  // The length at 4 counts its own two bytes, so adding it to 4 gives the first byte after the
  // segment.
  if (file.U8(4 + file.U16(4)) != 0xFF) ParseRawTIFF(file, 12, camera);
}

// Both kinds borrow the header of a Windows bitmap.
void ParseNucoreHeader(RawFile& file, Camera& camera) {
  constexpr uint32_t kResolution = 2834;
  constexpr int kBmqGap = 4096;
  constexpr int kMisstatedWidth = 2597;

  file.order = ByteOrder::kLittle;
  const bool isBmq = file.Has(0, "BM");
  // Ordinary bitmaps start with BM too, so the resolution must match as well. Returning before
  // Name leaves the make empty.
  if (isBmq && (file.U32(38) != kResolution || file.U32(42) != kResolution)) return;

  Name(camera, "Nucore", isBmq ? "BMQ" : "RAW");
  camera.dataOffset = file.U32(10);
  camera.rawSize = SizeAt(file, 18, 22);
  if (isBmq && camera.rawSize.width == kMisstatedWidth) {
    ++camera.rawSize.width;
  } else if (isBmq) {
    camera.dataOffset += kBmqGap;
  }
}

// The description is the EXIF block of the embedded JPEG preview.
void ParseFujiHeader(RawFile& file, Camera& camera) {
  ParseRawTIFF(file, int64_t{12} + file.U32(84), camera);
  // Set after ParseRawTIFF, since the embedded block may have a byte order of its own.
  file.order = ByteOrder::kBig;
  camera.dataOffset = file.U32(100);
}

// A record is padded to its full length, or ends with its line.
std::string_view RolleiRecordAt(RawFile& file, int64_t at) {
  constexpr int kRecordLength = 128;
  const std::string_view record = AsText(file.Range(at, kRecordLength));
  const size_t lineEnd = record.find('\n');
  // If only blanks follow the line end, they are padding and the full 128 bytes are the record.
  // Otherwise the next record starts right after the line end.
  if (lineEnd == record.npos || Trim(record.substr(lineEnd)).empty()) return record;
  return record.substr(0, lineEnd + 1);
}

void ParseRolleiHeader(RawFile& file, Camera& camera) {
  constexpr int kLongestHeader = 1 << 16;
  Size thumbnail;
  for (int64_t at = 0; at < std::min<int64_t>(file.Size(), kLongestHeader);) {
    const std::string_view record = RolleiRecordAt(file, at);
    if (record.empty()) return;
    if (record.starts_with("EOHD")) {
      // Added once the header ends, when HDR, TX and TY have all had their chance to appear: HDR
      // 1024 and a 320 x 240 thumbnail at two bytes a pixel give 154624.
      camera.dataOffset += 2 * thumbnail.Area();
      return Name(camera, "Rollei", "d530flex");
    }
    at += std::ssize(record);

    const size_t equals = record.find('=');
    const std::string_view key = record.substr(0, equals);
    const int value = std::max(0, StrToIntDef(Trim(UpToZero(record.substr(equals + 1))), 0));
    if (key == "HDR") camera.dataOffset = value;
    if (key == "X  ") camera.rawSize.width = SideOrZero(value);
    if (key == "Y  ") camera.rawSize.height = SideOrZero(value);
    if (key == "TX ") thumbnail.width = SideOrZero(value);
    if (key == "TY ") thumbnail.height = SideOrZero(value);
  }
}

// Names and values in turn, each ended by a zero.
void ReadFoveonProperties(std::span<const uint16_t> characters, Camera& camera) {
  std::string name;
  std::string text;
  bool isValue = false;
  for (const uint16_t character : characters) {
    if (character != 0) {
      // Characters past the limit are dropped, but the zeros still count, so names and values stay
      // in step.
      if (text.size() < kNameLength) text += static_cast<char>(character);
      continue;
    }
    if (isValue && name == "CAMMANUF") camera.make = text;
    if (isValue && name == "CAMMODEL") camera.model = text;
    name = std::exchange(text, {});
    isValue = !isValue;
  }
}

// The properties are the section that the directory lists after the calibration data.
void ParseRawFoveon(RawFile& file, Camera& camera) {
  constexpr int64_t kMostCharacters = 1 << 16;
  constexpr int64_t kLongestDirectory = 1 << 16;

  file.order = ByteOrder::kLittle;
  const int64_t directory = file.U32(file.Size() - 4);
  int64_t entry = directory;
  for (; !file.Has(entry, "CAMF"); entry += 4) {
    if (entry >= std::min(file.Size(), directory + kLongestDirectory)) return;
  }
  const int64_t section = file.U32(entry + 4);
  // The word after the CAMF tag is the offset of the next section. Its characters follow 24 bytes
  // and a table of eight bytes an entry: a section at 1000 with 10 entries has its text at 1104.
  const int64_t text = section + 24 + int64_t{8} * file.U32(section + 8);
  ReadFoveonProperties(file.Words(text, std::min((directory - text) / 2, kMostCharacters)), camera);
  camera.rawSize = SizeAt(file, 248, 252);
}

// A Nikon file without a directory of sensor data is an ordinary TIFF picture.
void ParseTiffFile(RawFile& file, Camera& camera) {
  ParseRawTIFF(file, 0, camera);
  if (camera.make.starts_with("NIKON") && camera.rawSize.width == 0) camera.make.clear();
}

}  // namespace

void ParseContainer(RawFile& file, Camera& camera) {
  file.order = file.OrderAt(0);
  // Has to come before the TIFF test, because this signature itself begins with MM and would be
  // taken for a TIFF file.
  const size_t phaseOne = AsText(file.Range(0, kSignatureReach)).find("MMMMRawT");
  if (phaseOne != std::string_view::npos) {
    return ParsePhaseOneHeader(file, static_cast<int64_t>(phaseOne), camera);
  }
  if (file.Has(0, "II") || file.Has(0, "MM")) {
    return IsCiff(file) ? ParseRawCIFF(file, camera) : ParseTiffFile(file, camera);
  }
  if (file.Has(0, "\0MRM"sv)) return ParseMinoltaHeader(file, camera);
  if (file.Has(0, "\xFF\xD8\xFF\xE1") && file.Has(6, "Exif")) return ParseExifSegment(file, camera);
  if (file.Has(0, "BM") || file.Has(0, "BR")) return ParseNucoreHeader(file, camera);
  if (file.Has(25, "ARECOYK")) return Name(camera, "CONTAX", "N DIGITAL");
  if (file.Has(0, "FUJIFILM")) return ParseFujiHeader(file, camera);
  if (file.Has(0, "DSC-Image")) return ParseRolleiHeader(file, camera);
  if (file.Has(0, "FOVb")) return ParseRawFoveon(file, camera);
  NameByFileSize(file, camera);
}

}  // namespace kovra::raw
