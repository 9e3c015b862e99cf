/*
 * Checks how image parameters follow their owner, how they are reset, and how they are copied. A
 * small engine stands in as both owner and view, so a resolution set on the parameters can be read
 * back from the view. Some values live in more than one field, such as the DPI and the EXIF
 * resolution, and the setters and Assign bring these into step. Optional fields also record
 * whether they are present, apart from their value.
 */
#include "model/params.h"

#include <gmock/gmock.h>

#include "model/view.h"
#include "support/images.h"

namespace kovra {
namespace {

using namespace std::string_view_literals;

// An engine that is its own view.
struct Engine final : ParamsOwner, TKvView {
  TKvView* AttachedView() const override { return view; }
  TBitmap* GetBitmap() override { return &bitmap; }
  TKvBitmap* GetAlphaChannel() override { return nullptr; }
  bool HasAlphaChannel() override { return false; }
  void RemoveAlphaChannel(bool) override {}
  void LockUpdate() override {}
  int UnlockUpdate() override { return 0; }
  int UnlockUpdateEx() override { return 0; }

  // Lets the parameters reach a view through AttachedView; here that is the engine itself.
  TKvView* view = this;
  TBitmap bitmap{Size{7, 5}, pf24bit};
};

// Without an owner the resolution stays 0; with one, the size comes from its 7 by 5 bitmap and the
// DPI from its view. The EXIF fields are not filled from either.
TEST(Params, TakesSizeAndResolutionOnlyFromAnOwner) {
  EXPECT_EQ(TIOParamsVals().DpiX, 0);

  Engine engine;
  const TIOParamsVals params(&engine);
  EXPECT_EQ((Size{params.Width, params.Height}), (Size{7, 5}));
  EXPECT_EQ(params.DpiY, 300);
  EXPECT_EQ(engine.DpiY(), 300);
  EXPECT_EQ(params.ExifYResolution, 0);
  EXPECT_EQ(params.TiffOrientation, 1);
  EXPECT_EQ(params.ExifOrientation, 0);
}

// An EXIF resolution of 72.5 is kept as it is, while the DPI and the view get 72. A DPI of 0 is
// stored in the parameters but not passed on, so the view stays at 300.
TEST(Params, ResolutionReachesExifAndTheView) {
  Engine engine;
  TIOParamsVals params(&engine);
  params.SetExifXResolution(72.5);
  params.SetDpiY(0);
  EXPECT_EQ(params.DpiX, 72);
  EXPECT_EQ(params.ExifXResolution, 72.5);
  EXPECT_EQ(engine.DpiX(), 72);
  EXPECT_EQ(params.DpiY, 0);
  EXPECT_EQ(engine.DpiY(), 300);
}

TEST(Params, ResetExifDeletesOnlyTheFirstExifMarker) {
  TIOParamsVals params;
  for (const auto payload : {"xmp"sv, "Exif\0\0a"sv, "Exif\0\0b"sv}) {
    params.JpegMarkers.AddMarker(kMarkerApp1, AsBytes(payload));
  }
  params.ResetEXIF();
  ASSERT_EQ(params.JpegMarkers.Count(), 2);
  // After the first EXIF block is gone, "xmp" is at index 0 and the second block has moved up to
  // 1.
  EXPECT_EQ(AsText(params.JpegMarkers.GetMarkerData(1)), "Exif\0\0b"sv);
}

TEST(Params, ResetInfoDropsMetadataAndKeepsOptions) {
  TIOParamsVals params;
  params.JpegQuality = 33;
  params.SetImageIndex(3);
  params.ColorMap = {kWhite};
  params.ExifMake = params.GpsStatus = params.XmpInfo = "stale";
  params.ExifContrast = 2;
  params.SetExifISOSpeedRating(0, 100);
  // Called for their effect: each getter creates its object, which gives the reset something to
  // drop or keep.
  params.GetInputICC();
  params.GetDefaultICC();
  params.GetExifThumbnail();

  params.ResetInfo();
  EXPECT_EQ(*params.ExifMake + *params.GpsStatus + params.XmpInfo, "");
  EXPECT_EQ(params.ExifContrast, -1);
  // Presence is checked as well as the value, as a field may read as its default and still count
  // as present.
  for (const bool present : {params.ExifMake.Present(), params.GpsStatus.Present(),
                             params.ExifContrast.Present(), params.ExifISOSpeedRatings.Present()}) {
    EXPECT_FALSE(present);
  }
  EXPECT_FALSE(params.InputICC || params.ExifThumbnail);
  EXPECT_TRUE(params.DefaultICC);
  EXPECT_EQ(params.JpegQuality, 33);
  EXPECT_EQ(params.GifImageIndex, 3);
  EXPECT_EQ(params.ColorMapCount(), 1);

  // Goes further than ResetInfo: options return to their defaults, and the colour map and the
  // default profile, which survived above, are dropped.
  params.SetDefaultParams();
  EXPECT_EQ(params.JpegQuality, 80);
  EXPECT_EQ(params.ColorMapCount(), 0);
  EXPECT_FALSE(params.DefaultICC);
}

// The source is destroyed before the checks, so a copy that shared its objects would fail here.
// The target starts with an input profile, which the copy removes because the source has none, and
// a thumbnail, which it keeps.
TEST(Params, AssignCopiesDeeplyAndBringsTwinFieldsIntoStep) {
  Engine engine;
  TIOParamsVals copy(&engine);
  copy.GetInputICC();
  copy.ExifThumbnail = TestPicture({4, 3});
  {
    TIOParamsVals source;
    source.SetExifXResolution(150.5);
    source.SetExifISOSpeedRating(0, 0);
    source.TiffImageIndex = 1;
    source.CurImageIndex = 2;
    source.TiffOrientation = 6;
    source.NativePixelFormat = true;
    source.GetDefaultICC().LoadFromBuffer(AsBytes("profile"));
    source.GetImagingAnnot().Objects.emplace_back().Image = TestPicture({5, 2});
    copy.Assign(source);
  }
  EXPECT_EQ(engine.DpiX(), 150);
  EXPECT_EQ(copy.ExifXResolution, 150.5);
  EXPECT_TRUE(copy.ExifXResolution.Present());
  // A rating of 0 still counts as one stored value; it is not taken for an empty list.
  EXPECT_TRUE(std::ranges::equal(copy.ExifISOSpeedRatings.Values(), std::array{0}));
  // CurImageIndex, 2, wins over the source's own TIFF index, 1.
  EXPECT_EQ(copy.TiffImageIndex, 2);
  EXPECT_EQ(copy.ExifOrientation, 6);
  EXPECT_FALSE(copy.ExifOrientation.Present());  // Only the TIFF field was set.
  EXPECT_FALSE(copy.NativePixelFormat);
  EXPECT_FALSE(copy.InputICC);
  EXPECT_EQ(AsText(copy.DefaultICC.value().Data()), "profile");
  EXPECT_TRUE(SameColors(copy.ExifThumbnail.value(), TestPicture({4, 3})));
  // The annotations must point back to their new owner, not to the source, which no longer exists.
  EXPECT_EQ(copy.ImagingAnnot.value().Parent, &copy);
  EXPECT_TRUE(SameColors(copy.ImagingAnnot->Objects.at(0).Image.value(), TestPicture({5, 2})));
}

// Only the settings for compression are taken over; the page name belongs to the image and stays
// empty.
TEST(Params, AssignCompressionInfoLeavesWhatDescribesTheImage) {
  TIOParamsVals source;
  source.TiffCompression = TiffCompressionKind::kLzw;
  source.PngCompression = 9;
  source.TiffPageName = "page";
  TIOParamsVals copy;
  copy.AssignCompressionInfo(source);
  EXPECT_EQ(copy.TiffCompression, TiffCompressionKind::kLzw);
  EXPECT_EQ(copy.PngCompression, 9);
  EXPECT_EQ(copy.TiffPageName, "");
}

}  // namespace
}  // namespace kovra
