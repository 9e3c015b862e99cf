/*
 * Checks colour conversion through real profiles, using ColorConvertHook and the profiles held in
 * a TIOParamsVals. Results are compared with reference pixels within a small tolerance, since
 * rounding may differ between converters. Profiles keep state between calls, namely a transform
 * and an applied flag, so the order of loading, converting and freeing matters.
 */
#include <gtest/gtest.h>

#include "model/params.h"
#include "model/settings.h"
#include "support/files.h"
#include "support/paths.h"

namespace kovra {
namespace {

Bytes Fixture(const std::string& name) { return ReadFileBytes(FixturePath("metadata/" + name)); }

// The size of the first buffer sets the range. A shorter second one makes at() throw, while extra
// bytes in a longer one go unnoticed.
int LargestDifference(const Bytes& a, const Bytes& b) {
  int largest = 0;
  for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b.at(i)));
  return largest;
}

// Profile use is a global switch. It is on only while a fixture lives, so tests outside this class
// get the plain formulas.
class ColorManagement : public testing::Test {
 protected:
  ColorManagement() { EnableColorProfiles = true; }
  ~ColorManagement() override { EnableColorProfiles = false; }

  // Derives the pixel count from the input size, so the input should hold whole pixels. The hook
  // receives the fixture's own parameters, and what it stores there is still present at the next
  // call.
  Bytes Converted(const Bytes& in, TKvColorLayout from, TKvColorLayout to = iclBGR) {
    const size_t count = in.size() / BytesPerPixel(from);
    Bytes out(count * BytesPerPixel(to));
    ColorConvertHook(in, from, out, to, static_cast<int>(count), &params_);
    return out;
  }

  TIOParamsVals params_;
};

TEST_F(ColorManagement, AgreesWithAnIndependentConverter) {
  const std::pair<std::string, TKvColorLayout> cases[] = {
      {"wide", iclRGB}, {"cmyk", iclCMYK}, {"gray", iclGray8}};
  for (const auto& [name, layout] : cases) {
    params_.GetInputICC().LoadFromBuffer(Fixture(name + ".icc"));
    Bytes in = Fixture(name + ".raw");
    if (layout == iclCMYK) {
      // The raw file counts ink the other way round from the layout, so it is complemented first.
      for (uint8_t& ink : in) ink = 255 - ink;
    }
    EXPECT_LE(LargestDifference(Converted(in, layout), Fixture(name + ".bgr")), 3) << name;
  }
}

TEST_F(ColorManagement, EveryLayoutKeepsItsColour) {
  const struct {
    std::string profile;
    TKvColorLayout layout;
    Bytes in, out;
  } cases[] = {
      {"srgb.icc", iclBGR, {20, 100, 200}, {20, 100, 200}},
      {"srgb.icc", iclRGB48, {0, 200, 0, 100, 0, 20}, {20, 100, 200}},
      {"srgb.icc", iclRGB48Swapped, {200, 0, 100, 0, 20, 0}, {20, 100, 200}},
      {"cmyk.icc", iclCMYK6, {0, 0, 0, 0, 99, 99}, {255, 255, 255}},
      {"lab.icc", iclCIELab, {128, 0, 0}, {119, 119, 119}},
  };
  // In the 48-bit rows the sample's main byte comes second, or first when swapped; the two 99s in
  // the CMYK6 row must not affect the white result.
  for (const auto& [profile, layout, in, out] : cases) {
    params_.GetInputICC().LoadFromBuffer(Fixture(profile));
    EXPECT_LE(LargestDifference(Converted(in, layout), out), 2) << static_cast<int>(layout);
    // Shows that the colours went through the profile and did not come from a plain formula.
    EXPECT_TRUE(params_.InputICC->HasTransform());
  }
}

TEST_F(ColorManagement, AProfileIsAppliedOnceAndOnlyTowardsBgr) {
  const Bytes green = {60, 180, 90};
  // The input profile is unusable, so the default one has to stand in for it.
  params_.GetInputICC().LoadFromBuffer(AsBytes("not a profile"));
  TKvICC& standIn = params_.GetDefaultICC();
  standIn.LoadFromBuffer(Fixture("wide.icc"));

  // Towards gray no profile takes part: pure red gives 53, the same as the plain formula.
  EXPECT_EQ(Converted({0, 0, 255}, iclBGR, iclGray8), Bytes{53});
  EXPECT_NE(Converted(green, iclBGR), green);
  EXPECT_NE(Converted(green, iclBGR), green);
  // While the transform exists, repeated calls go on converting. Once it is freed, the applied
  // flag remains and the next call leaves the pixels unchanged.
  standIn.FreeTransform();
  EXPECT_TRUE(standIn.Applied);
  EXPECT_EQ(Converted(green, iclBGR), green);

  TIOParamsVals copy;
  copy.Assign(params_);
  // The test never sets an output profile itself; after the conversions and the copy a valid one
  // must be there.
  EXPECT_TRUE(copy.OutputICC.value().IsValid());
}

}  // namespace
}  // namespace kovra
