/*
 * Checks which format detection answers for short signatures padded with filler, first in memory
 * streams and then in scratch files. Stream detection judges content from the current position and
 * has to put the position back. File detection weighs that content against the extension, with a
 * flag that demands agreement.
 */
#include "io/detection.h"

#include <gtest/gtest.h>

#include "io/toy_format.h"
#include "support/files.h"
#include "support/paths.h"

namespace kovra {
namespace {

using namespace std::literals;

Bytes Padded(std::string_view start, size_t size) {
  Bytes bytes(size, '~');
  CopyBytes(bytes, AsBytes(start));
  return bytes;
}

TEST(Detection, KnowsSignaturesOnlyInStreamsThatAreLongEnough) {
  // Pairs such as GIF at 14 and 13 bytes pin the shortest accepted length. The sv literals keep
  // the closing zero, which a plain literal would lose on its way into a string_view; "JFIFx"
  // shows that this zero counts.
  const struct {
    std::string_view start;
    size_t size;
    TKvImageFormat type;
  } cases[] = {{"GIF", 14, iifGIF},
               {"GIF", 13, iifUnknown},
               {"BM", 15, iifBMP},
               {"BM", 14, iifUnknown},
               {"\x0A\x05", 129, iifPCX},
               {"\x0A\x05", 128, iifUnknown},
               {"\x0A\x06", 129, iifUnknown},
               {"JFIF\0"sv, 13, iifJPEG},
               {"JFIFx", 13, iifUnknown},
               {"TIFF\0"sv, 13, iifTIFF},
               {"TIFF\0"sv, 12, iifUnknown},
               {"PCX2\0"sv, 13, iifPCX},
               {"PCX\0"sv, 5, iifPCX},
               {"RIFF1234AVI ", 12, iifAVI},
               {"RIFF1234WAVE", 12, iifUnknown},
               {"", 0, iifUnknown}};
  for (const auto& c : cases) {
    TMemoryStream stream(Padded(c.start, c.size));
    EXPECT_EQ(DetectStreamFormat(stream), c.type) << c.start << " of " << c.size;
    EXPECT_EQ(stream.Position(), 0);
  }
}

TEST(Detection, LooksFromThePositionAndRestoresItAfterAnyTest) {
  const ToyFormat toy;
  TMemoryStream stream(Padded("BMTOY!", 40));
  // From 2 on the stream reads "TOY!"; from 0 it would pass for a BMP.
  stream.SetPosition(2);
  EXPECT_EQ(DetectStreamFormat(stream), kToyType);
  EXPECT_EQ(stream.Position(), 2);

  constexpr TKvImageFormat kFaulty{1001};
  // A test that moves the stream and throws must count as no match, with the position still
  // restored.
  RegisterFileFormat({.FileType = kFaulty, .TestProc = [](TStream& tested, TKvImageFormat) -> bool {
                        tested.Seek(0, soEnd);
                        throw 1;
                      }});
  stream.SetPosition(3);
  EXPECT_EQ(DetectStreamFormat(stream), iifUnknown);
  EXPECT_EQ(stream.Position(), 3);
  UnregisterFileFormat(kFaulty);
}

TEST(Detection, WeighsAFilesContentAgainstItsExtension) {
  const ToyFormat toy;
  // Unverified, recognised content beats the extension; verified, a mismatch gives iifUnknown. The
  // extension prevails in both modes for a.cr2, despite its TIFF signature, and for the registered
  // a.toy.
  const struct {
    const char* name;
    std::string_view start;
    TKvImageFormat unverified, verified;
  } cases[] = {{"a.dib", "BM", iifBMP, iifBMP},
               {"a.tif", "BM", iifBMP, iifUnknown},
               {"a.xyz", "BM", iifBMP, iifUnknown},
               {"a.bmp", "??", iifUnknown, iifUnknown},
               {"a.cr2", "TIFF\0"sv, iifCameraRAW, iifCameraRAW},
               {"a.toy", "BM", kToyType, kToyType}};
  for (const auto& c : cases) {
    const auto path = ScratchPath(c.name);
    WriteFileBytes(path, Padded(c.start, 40));
    EXPECT_EQ(DetectFileFormat(WideName(path), false), c.unverified) << c.name;
    EXPECT_EQ(DetectFileFormat(WideName(path), true), c.verified) << c.name;
  }
  EXPECT_EQ(DetectFileFormat(WideName(ScratchPath("missing.bmp")), false), iifUnknown);
}

}  // namespace
}  // namespace kovra
