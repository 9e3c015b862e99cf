/*
 * Checks inflating and deflating through buffers and streams, and that trouble shows as the
 * expected exception or message. InflateError returns the text of a failed inflation, or nothing
 * on success. Compressed data lies between other bytes of one memory stream, which shows where
 * each side stops.
 */
#include "codecs/lib/zlib_streams.h"

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/paths.h"

namespace kovra {
namespace {

std::string InflateError(ConstByteSpan block) {
  try {
    InflateBuffer(block);
  } catch (const EZDecompressionError& error) {
    return error.what();
  }
  return {};
}

TEST(ZlibStreams, InflatesLibtiffsStripAndNamesItsDamage) {
  Bytes strip = ReadFileBytes(FixturePath("strips/zip"));
  EXPECT_TRUE(InflateBuffer(strip) == ReadFileBytes(FixturePath("strips/noise")));
  EXPECT_EQ(InflateError(ConstByteSpan(strip).first(500)), "buffer error");
  // A zlib stream ends in a checksum, so one flipped bit there is an error although the codes
  // still inflate.
  strip.back() ^= 1;
  EXPECT_EQ(InflateError(strip), "data error");
}

TEST(ZlibStreams, DataComesBackFromTheMiddleOfAStream) {
  const Bytes data = ReadFileBytes(FixturePath("strips/noise"));
  TMemoryStream file;
  file.WriteText("head");
  {
    TZCompressionStream out(file, ZCompressionLevel::kNone);
    out.WriteBuffer(data);
    // Moving the file must not matter: the compressed data still lands between "head" and "tail".
    file.SetPosition(0);
    EXPECT_EQ(out.Position(), std::ssize(data));
    EXPECT_THROW(out.Seek(0, soBeginning), EZCompressionError);
  }
  file.WriteText("tail");

  file.SetPosition(4);
  TZDecompressionStream in(file);
  EXPECT_EQ(in.Seek(70'000, soBeginning), 70'000);
  EXPECT_THROW(in.Seek(5, soBeginning), EZDecompressionError);
  EXPECT_THROW(in.Seek(70'000, soCurrent), EReadError);
  in.SetPosition(0);
  // The spare byte makes Read meet the end of the data, and would show a byte too many.
  Bytes back(data.size() + 1);
  back.resize(in.Read(back));
  EXPECT_TRUE(back == data);
  EXPECT_EQ(file.Remaining(), 4);
}

TEST(ZlibStreams, FinishTellsOfAFullDisk) {
  FullDiskStream full(7);
  TZCompressionStream out(full, ZCompressionLevel::kDefault);
  EXPECT_THROW(out.Finish(), EWriteError);
}

}  // namespace
}  // namespace kovra
