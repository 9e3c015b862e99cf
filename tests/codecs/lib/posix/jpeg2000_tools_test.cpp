/*
 * Compares the JPEG 2000 codec with other programs in both directions. Pictures saved through the
 * engine go through opj_decompress to a PNG that ImageMagick reads, and stored files are decoded
 * both here and by Pillow.
 */
#include "codecs/lib/jpeg2000/jpeg2000.h"
#include "io/image_io.h"
#include "support/codec.h"
#include "support/files.h"
#include "support/paths.h"
#include "support/posix/read_back.h"

namespace kovra {
namespace {

TEST(Jpeg2000Tools, ReadBothFormsWithTheirOptions) {
  const struct {
    const char* name;
    TKvPixelFormat format;
    bool alpha;
    int bits;
    // Used by the rows that give no size of their own.
    Size size = {61, 47};
  } kCases[] = {{"a.jp2", kv24RGB, true, 8},
                {"b.j2k", kv24RGB, false, 16},
                {"c.jp2", kv1g, false, 8},
                // In tiles.
                {"d.jp2", kv24RGB, true, 16, {1100, 1030}},
                {"e.j2k", kv1g, false, 8, {2100, 30}}};
  for (const auto& c : kCases) {
    TKvBitmap picture = TestPicture(c.size, c.format);
    if (c.alpha) AddTestAlpha(picture);
    TImageIO engine;
    engine.AttachBitmap(&picture);
    engine.Params.BitsPerSample = c.bits;
    engine.Params.J2000ProgressionOrder = J2000ProgressionKind::kResolutionFirst;
    // The extension is all that tells the engine whether to write the .jp2 form or the bare .j2k
    // codestream.
    const auto path = ScratchPath(c.name);
    engine.SaveToFile(WideName(path));

    RunTool("opj_decompress -i " + Quoted(path) + " -o " + Quoted(ScratchPath("theirs.png")));
    const TKvBitmap theirs = ReadWithImageMagick(ScratchPath("theirs.png"));
    // Colours must match exactly, also in the rows that store an 8-bit picture with 16 bits.
    EXPECT_TRUE(SameColors(theirs, picture)) << c.name;
    EXPECT_TRUE(SameAlpha(theirs, picture)) << c.name;
    // Progression 1 in the codestream is resolution first, so this shows that the option reached
    // the file.
    EXPECT_NE(RunTool("opj_dump -i " + Quoted(path)).find("prg=0x1"), std::string::npos);
  }
}

// Pillow takes coarser chroma for YCbCr where the colour space is not named, as we do; it refuses a
// single component that is coarser than the grid.
TEST(Jpeg2000Tools, ReadSubsampledChromaAsPillowDoes) {
  for (const std::string name : {"ycc.jp2", "ycc.j2k", "ycc-422.j2k"}) {
    const auto path = FixturePath("jpeg2000/" + name);
    // Up to 2 levels of difference are allowed, since the two decoders may round the colour
    // conversion differently.
    EXPECT_TRUE(
        SameColors(Decoded(DecodeJ2000, ReadFileBytes(path)).bitmap, ReadWithPillow(path), 2))
        << name;
  }
}

}  // namespace
}  // namespace kovra
