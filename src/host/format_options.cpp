/*
 * Describes each page of format options as a list of small records that read and write the
 * parameters through closures. OptionsOf picks the list for a page, and the constructor reads the
 * starting values into `values_`, which from then on hold what was chosen. ApplyTo writes those
 * values in list order, so a later option can overrule an earlier one without touching its stored
 * value. States does the same on a scratch set of parameters and reads every option back, which
 * shows the effect of the overruling and tells which options apply.
 */
#include "host/format_options.h"

#include <algorithm>
#include <cmath>

namespace kovra {
namespace {

using Params = TIOParamsVals;
using Options = std::vector<FormatOption>;
using enum FormatOption::Kind;

// ---- Kinds of options

// The field has the values 0 and 1.
template <class Value, class Fields>
FormatOption Check(const char* label, Value Fields::*field) {
  // The range stays at its defaults, 0 to 1, which is just what a check box needs.
  return {.kind = kCheck,
          .label = label,
          .get = [field](const Params& params) { return static_cast<int>(params.*field); },
          .set = [field](Params& params, int value) { params.*field = static_cast<Value>(value); }};
}

// The limits are not enforced by `set`. Choose clamps the value before it gets there.
template <class Fields>
FormatOption Number(const char* label, int Fields::*field, int lowest, int highest) {
  return {.kind = kNumber,
          .label = label,
          .lowest = lowest,
          .highest = highest,
          .get = [field](const Params& params) { return params.*field; },
          .set = [field](Params& params, int value) { params.*field = value; }};
}

// The order of the entries is the order of the indexes, and the first entry doubles as the
// fallback, so put the value there that suits unknown input.
template <class Value>
using Named = std::vector<std::pair<const char*, Value>>;

// `read` gives the value that the parameters hold; one that is not listed counts as the first.
template <class Value, class Read, class Write>
FormatOption Choice(std::string label, const Named<Value>& values, Read read, Write write) {
  FormatOption option{.kind = kChoice, .label = std::move(label)};
  for (const auto& value : values) option.choices.emplace_back(value.first);
  option.highest = static_cast<int>(values.size()) - 1;
  // Searches from the back and stops at index 0 without comparing it, which is how an unlisted
  // value ends up as the first. The list is captured by value because the closure outlives this
  // call.
  option.get = [values, read](const Params& params) {
    int index = static_cast<int>(values.size()) - 1;
    while (index > 0 && values[index].second != read(params)) --index;
    return index;
  };
  // The index must lie within the list. The limits set above and the clamp in Choose see to that.
  option.set = [values, write](Params& params, int index) { write(params, values[index].second); };
  return option;
}

template <class Value, class Fields>
FormatOption Choice(std::string label, Value Fields::*field, const Named<Value>& values) {
  return Choice(
      std::move(label), values, [field](const Params& params) { return params.*field; },
      [field](Params& params, Value value) { params.*field = value; });
}

// The condition runs on parameters to which the whole page has been applied, so it may depend on
// options that stand later in the list.
FormatOption When(decltype(FormatOption::applies) applies, FormatOption option) {
  option.applies = std::move(applies);
  return option;
}

// ---- Colour depth, in bits per pixel

constexpr int kTrueColor = 24;

// Rounds up to a depth that the Depth list knows: 2 to 4 bits count as 4, and 5 to 8 bits as 8.
// More than one sample per pixel is true colour, whatever the bits.
int DepthOf(const Params& params) {
  if (params.SamplesPerPixel != 1) return kTrueColor;
  return params.BitsPerSample == 1 ? 1 : params.BitsPerSample <= 4 ? 4 : 8;
}

// Depth 24 becomes 3 samples of 8 bits. Depth 4 becomes 1 sample of 4 bits.
void SetDepth(Params& params, int depth) {
  params.BitsPerSample = std::min(depth, 8);
  params.SamplesPerPixel = depth == kTrueColor ? 3 : 1;
}

// The inserts leave true colour first, then 256 colours, 16 colours if wanted, and black and
// white. True colour is therefore the fallback of Choice.
FormatOption Depth(bool with16Colors) {
  Named<int> depths = {{"256 colors", 8}, {"Black and white", 1}};
  if (with16Colors) depths.insert(depths.begin() + 1, {"16 colors", 4});
  depths.insert(depths.begin(), {"True color", kTrueColor});
  // Without an entry for 16 colours, a depth of 4 would fall back to true colour. It is shown as
  // 256 colours instead, the next depth that can hold such an image.
  const auto read = [with16Colors](const Params& params) {
    return DepthOf(params) == 4 && !with16Colors ? 8 : DepthOf(params);
  };
  return Choice("&Colors", depths, read, SetDepth);
}

// ---- The pages

Options JpegOptions() {
  using enum JpegColorSpaceKind;
  return {Number("&Quality (1-100)", &Params::JpegQuality, 1, 100),
          Choice("&Colors", &Params::JpegColorSpace,
                 {{"Color (YCbCr)", kYCbCr},
                  {"Gray levels", kGray},
                  {"RGB", kRgb},
                  {"CMYK", kCmyk},
                  {"YCbCrK", kYCbCrK}}),
          Number("&Smoothing (0-100)", &Params::JpegSmoothing, 0, 100),
          Check("&Progressive", &Params::JpegProgressive),
          Check("Optimize the &Huffman tables", &Params::JpegOptimalHuffman)};
}

// Relies on the enumeration keeping the fax kinds next to each other, from kHuffman to kGroup4.
bool IsTiffFax(const Params& params) {
  using enum TiffCompressionKind;
  return params.TiffCompression >= kHuffman && params.TiffCompression <= kGroup4;
}

bool IsTiffJpeg(const Params& params) {
  return params.TiffCompression == TiffCompressionKind::kJpeg;
}

FormatOption TiffCompression() {
  using enum TiffCompressionKind;
  const Named<TiffCompressionKind> kinds = {{"None", kNone},
                                            {"LZW", kLzw},
                                            {"ZIP", kZip},
                                            {"PackBits", kPackBits},
                                            {"JPEG", kJpeg},
                                            {"CCITT Huffman", kHuffman},
                                            {"Group 3 fax", kGroup3},
                                            {"Group 3 fax, 2D", kGroup3TwoDimensional},
                                            {"Group 4 fax", kGroup4}};
  // Two kinds have no entry of their own and show as their modern relatives. Applying the page
  // then writes that relative: kOldJpeg goes in and kJpeg comes out.
  const auto read = [](const Params& params) {
    const TiffCompressionKind kind = params.TiffCompression;
    return kind == kOldJpeg ? kJpeg : kind == kDeflate ? kZip : kind;
  };
  // Fax coding knows only black and white, so it forces 1 bit. JPEG is given true colour. The
  // other kinds leave the depth as the colour option set it.
  return Choice("Co&mpression", kinds, read, [](Params& params, TiffCompressionKind kind) {
    params.TiffCompression = kind;
    if (IsTiffFax(params)) SetDepth(params, 1);
    if (IsTiffJpeg(params)) SetDepth(params, kTrueColor);
  });
}

// Depth has to stand before the compression. In the other order, a chosen depth of 24 would undo
// the single bit that Group 4 had just set.
Options TiffOptions() {
  using enum TiffPhotometricKind;
  const auto anyDepth = [](const Params& params, const TKvBitmap&) {
    return !IsTiffFax(params) && !IsTiffJpeg(params);
  };
  const auto plainColor = [](const Params& params, const TKvBitmap&) {
    return DepthOf(params) == kTrueColor && !IsTiffJpeg(params);
  };
  const auto jpeg = [](const Params& params, const TKvBitmap&) { return IsTiffJpeg(params); };
  return {When(anyDepth, Depth(/*with16Colors=*/true)), TiffCompression(),
          When(plainColor, Choice("Color &space", &Params::TiffPhotometric,
                                  {{"RGB", kRgb}, {"CMYK", kSeparated}, {"CIELab", kCieLab}})),
          When(jpeg, Number("JPEG &quality (1-100)", &Params::TiffJpegQuality, 1, 100))};
}

// GIF has a depth for each palette size, so this reads the bits directly: DepthOf would show 7
// bits, or 128 colours, as 256. True colour also shows as 256 colours, the most a GIF palette
// holds.
Options GifOptions() {
  const Named<int> depths = {{"256 colors", 8}, {"128 colors", 7},     {"64 colors", 6},
                             {"32 colors", 5},  {"16 colors", 4},      {"8 colors", 3},
                             {"4 colors", 2},   {"Black and white", 1}};
  const auto read = [](const Params& params) {
    return params.SamplesPerPixel == 1 ? params.BitsPerSample : 8;
  };
  return {Choice("&Colors", depths, read, SetDepth), Check("&Interlaced", &Params::GifInterlaced)};
}

Options BmpOptions() {
  using enum BmpVersionKind;
  // Run-length coding in BMP exists for 4 and 8 bits, and the header of OS/2 1.x has no field to
  // announce it.
  const auto codable = [](const Params& params, const TKvBitmap&) {
    return (DepthOf(params) == 4 || DepthOf(params) == 8) && params.BmpVersion != kOs2V1;
  };
  return {Depth(/*with16Colors=*/true),
          Choice("&Version", &Params::BmpVersion,
                 {{"Windows", kWindows3}, {"OS/2 1.x", kOs2V1}, {"OS/2 2.x", kOs2V2}}),
          When(codable, Check("Co&mpressed", &Params::BmpCompression))};
}

Options PcxOptions() {
  return {Depth(/*with16Colors=*/true), Check("Co&mpressed", &Params::PcxCompressed)};
}

Options PngOptions() {
  using enum PngFilterKind;
  return {
      Depth(/*with16Colors=*/false), Number("Co&mpression (0-9)", &Params::PngCompression, 0, 9),
      Choice("&Filter", &Params::PngFilter, {{"None", kNone}, {"Sub", kSub}, {"Paeth", kPaeth}}),
      Check("&Interlaced", &Params::PngInterlaced)};
}

// Gray levels need 8 bits here. Compression also accepts true colour, but then the image decides
// too, through its alpha channel.
Options TgaOptions() {
  const auto indexed = [](const Params& params, const TKvBitmap&) { return DepthOf(params) == 8; };
  // Pixels of 1 bit, and those with an alpha value, are written as they are.
  const auto codable = [](const Params& params, const TKvBitmap& image) {
    // An alpha channel that is full everywhere counts as no alpha.
    const bool opaque = !image.HasAlphaChannel() || image.AlphaChannel()->Full;
    return DepthOf(params) == 8 || (DepthOf(params) == kTrueColor && opaque);
  };
  // Hardly any other program reads 16 colours in this format.
  return {Depth(/*with16Colors=*/false),
          When(indexed, Check("&Gray levels", &Params::TgaGrayscale)),
          When(codable, Check("Co&mpressed", &Params::TgaCompressed))};
}

Options J2000Options() {
  using enum J2000ColorSpaceKind;
  using enum J2000ProgressionKind;
  // For a 1-bit image the choice between colour and gray is disabled.
  const auto shaded = [](const Params&, const TKvBitmap& image) {
    return image.GetPixelFormat() != kv1g;
  };
  // The parameter is a fraction and the dialog shows whole percents. Rounding matters: in doubles
  // 0.29 * 100 falls just short of 29, and cutting it off would show 28.
  const FormatOption size{
      .kind = kNumber,
      .label = "&Size in % (100: lossless)",
      .lowest = 1,
      .highest = 100,
      .get = [](const Params& params) { return std::lround(params.J2000Rate * 100); },
      .set = [](Params& params, int percent) { params.J2000Rate = percent / 100.0; }};
  return {When(shaded, Choice("&Colors", &Params::J2000ColorSpace,
                              {{"Color", kRgb}, {"Gray levels", kGray}})),
          size,
          Choice("&Progression", &Params::J2000ProgressionOrder,
                 {{"By quality", kLayerFirst}, {"By resolution", kResolutionFirst}})};
}

Options OptionsOf(TKvOptionsPages page) {
  switch (page) {
    case kJpegOptionsPage: return JpegOptions();
    case kTiffOptionsPage: return TiffOptions();
    case kGifOptionsPage: return GifOptions();
    case kBmpOptionsPage: return BmpOptions();
    case kPcxOptionsPage: return PcxOptions();
    case kPngOptionsPage: return PngOptions();
    case kTgaOptionsPage: return TgaOptions();
    case kJ2000OptionsPage: return J2000Options();
    default: return {};
  }
}

}  // namespace

// Keeps a pointer to the image, which must outlive the page. Going through Choose brings stray
// parameters into range at once: a JPEG quality of 0 starts as 1.
OptionsPage::OptionsPage(TKvOptionsPages page, const Params& params, const TKvBitmap& image)
    : options_(OptionsOf(page)), values_(options_.size()), image_(&image) {
  for (size_t i = 0; i < options_.size(); ++i) Choose(i, options_[i].get(params));
}

// `option` is an index into Options() and is not checked.
void OptionsPage::Choose(size_t option, int value) {
  values_[option] = std::clamp(value, options_[option].lowest, options_[option].highest);
}

// Writes disabled options as well. Fields that no option of this page covers keep their values.
void OptionsPage::ApplyTo(Params& params) const {
  for (size_t i = 0; i < options_.size(); ++i) options_[i].set(params, values_[i]);
}

// With true colour chosen and then Group 4, the scratch parameters end at 1 bit, so the colours
// show as black and white and disabled, while `values_` still holds true colour.
std::vector<OptionsPage::State> OptionsPage::States() const {
  Params params;
  ApplyTo(params);
  std::vector<State> states;
  for (const FormatOption& option : options_) {
    const bool enabled = !option.applies || option.applies(params, *image_);
    // A check box that does not apply shows as clear, whatever was chosen. Other kinds show the
    // value that results.
    states.push_back({enabled || option.kind != kCheck ? option.get(params) : 0, enabled});
  }
  return states;
}

}  // namespace kovra
