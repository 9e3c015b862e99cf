/*
 * Checks the list of JPEG markers and the splitting of a colour profile over several of them.
 * Markers are added in a scrambled order, sorted, and compared with the expected file order. For
 * profiles, segments are written into a small JPEG stream and ReadJpegICC joins them again by the
 * sequence number in each chunk, not by their place in the file. Payloads exclude the two length
 * bytes, so code that writes a segment adds 2.
 */
#include "model/metadata/marker_list.h"

#include <gtest/gtest.h>

#include "model/byte_writer.h"
#include "model/params.h"
#include "support/files.h"
#include "support/paths.h"

namespace kovra {
namespace {

using namespace std::string_view_literals;

// Takes a view so that payloads with zero bytes inside, such as "Exif\0\0", keep their full
// length.
JpegMarker Marker(uint8_t code, std::string_view text) {
  return {code, Bytes(text.begin(), text.end())};
}

// The signature with its zero byte and the two numbers take 14 bytes ahead of the data.
JpegMarker IccChunk(int sequence, int count, std::string_view data) {
  return {kMarkerApp2,
          ByteWriter().Text("ICC_PROFILE").U8(0).U8(sequence).U8(count).Text(data).Release()};
}

TEST(MarkerList, SortsIntoFileOrderAndKeepsEqualsInTheirs) {
  const std::vector<JpegMarker> sorted = {
      Marker(kMarkerApp0, "JFIF"),   Marker(kMarkerApp1, "Exif\0\0"sv),
      Marker(kMarkerApp1, "Exif?"),  IccChunk(1, 3, "a"),
      IccChunk(2, 3, "b"),           IccChunk(3, 3, "c"),
      Marker(kMarkerApp13, "begun"), Marker(kMarkerApp13, "continued"),
      Marker(kMarkerComment, "one"), Marker(kMarkerComment, "two")};
  TKvMarkerList list;
  // Markers that compare equal are added in their expected order (6 before 7, 8 before 9), so only
  // a stable sort passes. The ICC chunks arrive as 3, 1, 2 and are ordered by number. "Exif?"
  // lacks the two zeros, so it goes behind the real EXIF block although it was added first.
  for (const int i : {8, 6, 5, 2, 3, 7, 1, 9, 4, 0})
    list.AddMarker(sorted[i].code, sorted[i].payload);
  // The second pass sorts a list already in order and must change nothing.
  for (int pass = 0; pass < 2; ++pass) {
    list.SortMarkers();
    EXPECT_EQ(std::vector(list.begin(), list.end()), sorted);
  }
}

// A reader takes the first XMP packet, and the EXIF block moves in front of them.
TEST(MarkerList, KeepsApp1SegmentsInFileOrderBehindTheExifBlock) {
  TKvMarkerList list;
  for (const std::string_view payload : {"first"sv, "second"sv, "Exif\0\0"sv}) {
    list.AddMarker(kMarkerApp1, AsBytes(payload));
  }
  list.SortMarkers();
  const std::vector<JpegMarker> sorted = {Marker(kMarkerApp1, "Exif\0\0"sv),
                                          Marker(kMarkerApp1, "first"),
                                          Marker(kMarkerApp1, "second")};
  EXPECT_EQ(std::vector(list.begin(), list.end()), sorted);
}

// Each chunk as full as a segment allows, numbered from one.
TEST(MarkerList, SplitsAProfileIntoChunks) {
  // A segment's length field allows 65535 including its own two bytes; less the 14-byte chunk
  // header, 65519 remain. The last chunk is one byte short of full.
  Bytes profile(3 * 65519 - 1);
  // The pattern repeats every 256 bytes, which does not divide 65519, so swapped chunks would not
  // compare equal.
  for (size_t i = 0; i < profile.size(); ++i) profile[i] = static_cast<uint8_t>(i * 7);
  TKvMarkerList list;
  EXPECT_FALSE(HasIccChunks(list));
  ASSERT_TRUE(AddIccChunks(list, profile));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_TRUE(HasIccChunks(list));
  EXPECT_EQ(list.GetMarkerLength(0), 65533);
  // The chunk count is a single byte, so 255 full chunks are the most; one byte more is refused
  // and the list stays as it was.
  EXPECT_FALSE(AddIccChunks(list, Bytes(255 * 65519 + 1)));
  EXPECT_EQ(list.Count(), 3);

  ByteWriter file(ByteOrder::kBig);
  file.U16(0xFFD8);
  for (const int i : {2, 0, 1}) {
    file.U16(0xFF00 | list.GetMarkerType(i)).U16(list.GetMarkerLength(i) + 2);
    file.Append(list.GetMarkerData(i));
  }
  TKvMemStream stream(file.Data());
  TIOParamsVals params;
  ReadJpegICC(stream, params);
  EXPECT_TRUE(std::ranges::equal(params.GetInputICC().Data(), profile));
}

// A refused change leaves the list alone: after the failed SetMarker, entry 0 is still the
// comment, and no APP1 marker can be found.
TEST(MarkerList, RefusesWhatNoSegmentHolds) {
  TKvMarkerList list;
  EXPECT_TRUE(list.AddMarker(kMarkerComment, Bytes(65533)));
  EXPECT_FALSE(list.AddMarker(kMarkerComment, Bytes(65534)));
  EXPECT_FALSE(list.SetMarker(0, kMarkerApp1, Bytes(65540)));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.IndexOf(kMarkerApp1), -1);
  EXPECT_THROW(list.DeleteMarker(1), std::out_of_range);
}

TEST(JpegIcc, JoinsTheSegmentsThatAnotherEncoderWrote) {
  TMemoryStream stream(ReadFileBytes(FixturePath("metadata/tagged.jpg")));
  TIOParamsVals params;
  ReadJpegICC(stream, params);
  // Reading the profile must leave the stream at its start, ready for the decoder.
  EXPECT_EQ(stream.Position(), 0);
  EXPECT_TRUE(AsText(params.InputICC.value().Data()) ==
              AsText(ReadFileBytes(FixturePath("metadata/cmyk.icc"))));
}

TEST(JpegIcc, CopesWithDisorderAndGaps) {
  const JpegMarker frame = Marker(0xC0, "frame");
  const struct {
    std::vector<JpegMarker> segments;
    std::string_view profile;
  } cases[] = {
      {{IccChunk(2, 2, "b"), Marker(kMarkerApp1, "\xFF\xC0"), IccChunk(1, 2, "a")}, "ab"},
      {{IccChunk(1, 2, "x"), IccChunk(1, 2, "a"), IccChunk(2, 2, "b"), IccChunk(3, 2, "c")}, "ab"},
      {{IccChunk(0, 2, "x"), IccChunk(1, 2, "a"), frame, IccChunk(2, 2, "b")}, "a"},
      {{Marker(kMarkerApp2, "ICC_PROFILE"), frame}, "none"},
  };
  // Segments are skipped by length, so FF C0 inside a payload is not taken for a frame. Of two
  // chunks with the same number the later one wins, and numbers 0 and 3 of 2 are ignored. The scan
  // stops at the frame, so "b" behind it is lost and "a" alone remains.
  for (const auto& [segments, profile] : cases) {
    ByteWriter file(ByteOrder::kBig);
    file.U16(0xFFD8);
    for (const auto& [code, payload] : segments) {
      file.U16(0xFFFF).U8(code).U16(std::ssize(payload) + 2).Append(payload);  // With a fill byte.
    }
    TKvMemStream stream(file.Data());
    TIOParamsVals params;
    ReadJpegICC(stream, params);
    EXPECT_EQ(params.InputICC ? AsText(params.InputICC->Data()) : "none", profile);
  }
}

}  // namespace
}  // namespace kovra
