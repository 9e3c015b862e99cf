/*
 * Checks the text and run-length encoders against exact output, including line breaks, end marks
 * and the counts they return. The inputs sit on the borders where the encoding changes: partial
 * groups, full lines and the longest run. The PackBits decoder is tested separately, on
 * hand-written codes read in pieces.
 */
#include "model/encoders.h"

#include <gtest/gtest.h>

namespace kovra {
namespace {

// A line breaks only after a whole group of four characters, so a length of 5 lets 8 through
// before the break. Non-empty output ends with a line break; empty input gives nothing.
TEST(Encoders, Base64PadsAndBreaksLinesAfterWholeGroups) {
  const struct {
    std::string_view in;
    int lineLength;
    std::string_view out;
  } cases[] = {
      {"", 76, ""},
      {"foob", 76, "Zm9vYg==\r\n"},
      {"fooba", 4, "Zm9v\r\nYmE=\r\n"},
      {"foobar\xFB\xFF\xFE", 5, "Zm9vYmFy\r\n+//+\r\n"},
  };
  for (const auto& [in, lineLength, out] : cases) {
    TKvMemStream source(AsBytes(in));
    TMemoryStream text;
    Base64EncodeStreamToText(source, text, lineLength);
    EXPECT_EQ(AsText(text.Memory()), out);
  }
}

// The returned count leaves out line breaks and the closing "~>". Nine bytes give 5 + 5 + 2 = 12
// digits. Six zero bytes give one "z" for the whole group, but "!!!" for the remaining two.
TEST(Encoders, Ascii85ShortensOnlyWholeZeroGroups) {
  const struct {
    std::string in, out;
    size_t written;
  } cases[] = {
      {"Man sure.", "9jqo^F*2M7/c~>\r\n", 12},
      {std::string(6, '\0'), "z!!!~>\r\n", 4},
      {std::string(76 * 4, '\0'), std::string(75, 'z') + "\r\nz~>\r\n", 76},
  };
  for (const auto& [in, out, written] : cases) {
    std::string text;
    EXPECT_EQ(ASCII85Encode(AsBytes(in), text), written);
    EXPECT_EQ(text, out);
  }
}

TEST(Encoders, PackBitsLimitsRunsAndHasRoomForItsWorstCase) {
  const auto packed = [](std::string_view in) {
    Bytes out;
    PackBitsEncode(AsBytes(in), out);
    return out;
  };
  EXPECT_EQ(packed("ABCC"), (Bytes{2, 'A', 'B', 'C', 0, 'C', 128}));
  // A run of n is coded as 257 - n and stops at 128, so 130 equal bytes become runs of 128 (code
  // 129) and 2 (code 255). The final 128 ends the data.
  EXPECT_EQ(packed(std::string(130, 'X')), (Bytes{129, 'X', 255, 'X', 128}));

  std::string worst, alternating;
  for (int i = 0; i < 250; ++i) worst += "ABBB";
  for (int i = 0; i < 65; ++i) alternating += "AB";
  // 1000 input bytes grow to 250 × 5 + 1: five bytes for each "ABBB" and one end code.
  EXPECT_EQ(packed(worst).size(), 1251u);
  EXPECT_EQ(packed(alternating)[0], 127);
}

TEST(Encoders, PackBitsRunsGoOnFromOnePieceIntoTheNext) {
  // Three Xs, a code that does nothing, the literal "abcd", and a run that the data cuts short.
  const Bytes runs = {254, 'X', 128, 3, 'a', 'b', 'c', 'd', 250};
  PackBitsReader reader(runs);
  Bytes all;
  for (const size_t length : {2, 3, 4}) {
    // Pieces start as ones, so the zeros at the end must come from Read. The cuts fall inside the
    // run of Xs and inside the literal: XX, then Xab, then cd and two zeros.
    Bytes piece(length, 1);
    reader.Read(piece);
    all.insert(all.end(), piece.begin(), piece.end());
  }
  EXPECT_EQ(all, (Bytes{'X', 'X', 'X', 'a', 'b', 'c', 'd', 0, 0}));
}

}  // namespace
}  // namespace kovra
