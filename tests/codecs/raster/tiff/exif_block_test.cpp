/*
 * Tests the EXIF and XMP blocks that other formats embed. A block is loaded into TIOParamsVals,
 * often saved to a buffer and loaded again, and the fields of the second record show what
 * survives. The hand-built blocks matter for offsets, which count from the block's own TIFF header
 * and not from the start of the buffer or stream. The thumbnail is upright in the record whatever
 * the orientation field says, so loading and saving have to agree on turning it.
 */
#include "proc/orientation.h"
#include "tiff_files.h"

namespace kovra::tiff {
namespace {

TEST(ExifBlock, GivesFieldsAndAnUprightThumbnail) {
  TIOParamsVals params;
  ASSERT_TRUE(LoadEXIFFromBuffer(ExifPayload(), params));
  EXPECT_TRUE(params.ExifPresent);
  EXPECT_EQ(params.ExifMake, "Maker");
  EXPECT_EQ(params.ExifImageDescription, "Described");
  EXPECT_EQ(params.TiffOrientation, 6);
  EXPECT_EQ(params.DpiX, 182);
  TKvBitmap upright = ReadNetpbm(FixturePath("tiff/thumbnail.ppm"));
  // The reference picture lies as the file stores it, so it is turned by the file's orientation 6
  // before the comparison.
  ApplyEXIFOrientation(upright, 6);
  EXPECT_TRUE(SameColors(*params.ExifThumbnail, upright));

  EXPECT_FALSE(LoadEXIFFromBuffer(AsBytes("Exif!\0II"), params));
}

TEST(ExifBlock, KeepsTheThumbnailUprightThroughRepeatedSaves) {
  TIOParamsVals first;
  LoadEXIFFromBuffer(ExifPayload(), first);
  TIOParamsVals second;
  // The first record has an upright thumbnail and still orientation 6. If saving ignored this, the
  // second load would turn the picture once more.
  ASSERT_TRUE(LoadEXIFFromBuffer(SaveEXIFToBuffer(first), second));
  EXPECT_LT(MeanDifference(*second.ExifThumbnail, *first.ExifThumbnail), 10);
}

TEST(ExifBlock, MovesAMakerNoteWithItsValues) {
  // Big-endian: a directory that points to the EXIF one, whose note has a short and a long value.
  ByteWriter block(ByteOrder::kBig);
  // Offsets count from "MM". The directory at 8 takes 2 + 12 + 4 bytes, so the EXIF one is at 26
  // and the note, after another 18, at 44. The note's two entries take 2 + 24 bytes and put the
  // long value at 70; its six bytes end at 76, which is 44 + 32.
  block.Text("Exif").U16(0).Text("MM").U16(kVersion).U32(8);
  block.U16(1).U16(kTagExifIfd).U16(4).U32(1).U32(26).U32(0);
  block.U16(1).U16(kTagMakerNote).U16(7).U32(32).U32(44).U32(0);
  block.U16(2).U16(1).U16(3).U32(1).U16(0x0102).U16(0).U16(2).U16(3).U32(3).U32(70);
  block.U16(0x0304).U16(0x0506).U16(0x0708);

  TIOParamsVals first;
  LoadEXIFFromBuffer(block.Data(), first);
  TIOParamsVals second;
  LoadEXIFFromBuffer(SaveEXIFToBuffer(first), second);
  const TKvTagsHandler& note = second.ExifMakerNote;
  ASSERT_EQ(note.Entries().size(), 2u);
  EXPECT_EQ(note.Entries()[0], (TagTableEntry{1, 3, 1, 0x0102}));
  // After loading, the entry's value is a position within the note's own data. The three shorts
  // come back with their bytes swapped, because the saved block is little-endian.
  EXPECT_EQ(Bytes(note.Data.begin() + note.Entries()[1].value, note.Data.end()),
            (Bytes{4, 3, 6, 5, 8, 7}));
}

TEST(ExifBlock, IsFoundAndReadInsideAStream) {
  ByteWriter file;
  // A decoy of ten bytes: it looks like a header, but its directory would be at 1048576, far past
  // the end. The search has to pass over it and stop at the real one.
  file.Text("II").U16(kVersion).U32(1 << 20).U16(0).Append(Fixture("tagged.exif"));
  TKvMemStream stream(file.Data());
  ASSERT_EQ(FindTIFFHeader(stream), 10);

  stream.SetPosition(10);
  TIOParamsVals params;
  LoadEXIFFromTIFFStream(stream, params);
  // Reading starts where the stream stands, and afterwards the stream is back there.
  EXPECT_EQ(stream.Position(), 10);
  EXPECT_EQ(params.ExifExposureTime, 0.004);
  EXPECT_TRUE(SameColors(*params.ExifThumbnail, ReadNetpbm(FixturePath("tiff/thumbnail.ppm"))));

  // An image of up to 400 pixels across serves as its own thumbnail. At 401 the thumbnail is
  // empty, and the one from the earlier load is gone too.
  for (const int width : {400, 401}) {
    TMemoryStream preview(MakeFile({width, 1}, Bytes(width, 9)));
    LoadEXIFFromTIFFStream(preview, params);
    EXPECT_EQ(params.ExifThumbnail->IsEmpty(), width > 400);
  }
}

// Another program's files of either byte order: the record reads what callers expect, and the block
// that it saves says what the file said.
TEST(ExifBlock, KeepsFractionsOverZeroAndUnicodeComments) {
  for (const char* name : {"II-a.tif", "MM-a.tif"}) {
    SCOPED_TRACE(name);
    const Bytes bytes = ReadFileBytes(FixturePath(std::string("unusual/") + name));
    TKvMemStream file(bytes);
    TIOParamsVals read;
    LoadEXIFFromTIFFStream(file, read);
    TIOParamsVals params;
    ASSERT_TRUE(LoadEXIFFromBuffer(SaveEXIFToBuffer(read), params));
    EXPECT_EQ(params.ExifDigitalZoomRatio, 5.0);
    // A fraction over zero reads as its numerator, here 5, and the numerator is remembered beside
    // it so that saving can write 5 / 0 again.
    EXPECT_EQ(params.ExifDigitalZoomRatio.GetOverZero(), 5u);
    EXPECT_EQ(params.ExifFNumber.GetOverZero(), 0u);
    EXPECT_EQ(params.ExifExposureBiasValue, -3.0);
    EXPECT_EQ(params.GpsLatitude.Values().size(), 3u);
    EXPECT_EQ(params.GpsLatitude.GetOverZero(2), 0u);
    EXPECT_EQ(params.ExifSubjectDistance, 4294967295.0);
    EXPECT_EQ(params.ExifFocalPlaneXResolution, 4e9);
    EXPECT_DOUBLE_EQ(params.ExifExposureTime, 1.0 / 3'000'000);
    // The length is given because the code has eight bytes, and the last is a zero that a plain
    // literal would lose.
    EXPECT_EQ(params.ExifUserCommentCode, std::string("UNICODE\0", 8));
    EXPECT_EQ(*params.ExifUserComment, AsText(BytesOf(std::span(std::u16string_view(u"Grüße Ā")))));

    // Setting a number forgets the numerator over zero; otherwise the next save would write 5 / 0
    // in place of 2.
    params.ExifDigitalZoomRatio = 2.0;
    TIOParamsVals set;
    ASSERT_TRUE(LoadEXIFFromBuffer(SaveEXIFToBuffer(params), set));
    EXPECT_EQ(set.ExifDigitalZoomRatio, 2.0);
    EXPECT_FALSE(set.ExifDigitalZoomRatio.GetOverZero());
  }
}

TEST(XmpBlock, NeedsTheIdentifierAndAPacket) {
  TIOParamsVals params;
  // With no XMP set, the saved buffer has no packet to find.
  EXPECT_FALSE(GetXMPPacket(SaveXMPToBuffer(params)));
  params.XmpInfo = "x";
  const Bytes payload = SaveXMPToBuffer(params);
  EXPECT_EQ(AsText(payload), std::string("http://ns.adobe.com/xap/1.0/") + '\0' + "x");
  EXPECT_EQ(GetXMPPacket(payload), "x");
  // A block of another kind is refused and leaves the earlier packet in place.
  EXPECT_FALSE(LoadXMPFromBuffer(ExifPayload(), params));
  EXPECT_EQ(params.XmpInfo, "x");
}

}  // namespace
}  // namespace kovra::tiff
