/*
 * Carries EXIF and GPS fields between TIFF directories and the image's parameters, driven by
 * tables. A row joins a tag to a pointer to a member, and std::visit lets the member's type choose
 * the ReadValue() or WriteValue() overload, while the form settles what the type leaves open.
 * ReadExifTags() follows two offsets in the main directory to the EXIF and GPS directories;
 * WriteExifTags() finishes those two first and then stores their offsets. The user comment and the
 * maker note have their own code beside the tables. The same tables answer whether any field is
 * present and which is the largest to drop.
 */
#include "codecs/raster/tiff/exif_tags.h"

#include <functional>
#include <variant>

#include "codecs/raster/tiff/maker_note.h"

namespace kovra::tiff {
namespace {

using namespace std::string_view_literals;
using Fields = ParamsFields;

// A variant of pointers to members of Fields, one alternative for each value type. A field of a
// new type needs an alternative here and overloads of ReadValue(), WriteValue() and ValueSize()
// that accept it.
template <class... Value>
using MemberOfAny = std::variant<Value Fields::*...>;

// The type of the member decides the type of the tag (texts ASCII, numbers SHORT or RATIONAL, wide
// texts BYTE), unless one of these says otherwise.
enum Form : uint8_t {
  kPlain,
  kSigned,       // SRATIONAL.
  kLong,         // LONG, the one of SHORT or LONG that libtiff takes.
  kUndefined,    // UNDEFINED: a text without a terminator, or a number as one byte.
  kDottedBytes,  // Bytes, held as a text such as "2.2.0.0".
  kDecimalByte,  // One byte, held as its decimal text.
};

// One row of a table. The type of the pointer selects the alternative of the variant, so a row
// names only the tag, the member and, where needed, the form.
struct Field {
  uint16_t tag;
  MemberOfAny<ExifValue<std::string>, ExifValue<WideString>, ExifValue<int>, ExifValue<double>,
              ExifValues<int, 2>, ExifValues<double, 2>, ExifValues<double, 3>,
              ExifValues<double, 6>>
      member;
  Form form = kPlain;
};

// A row is all that a field of a known type needs to be read, written, looked for and dropped. The
// order of rows does not reach the file, since Finish() sorts by tag. Description, orientation and
// resolution have no row, so HasExifFields() asks for them by name.
constexpr Field kMainFields[] = {
    {271, &Fields::ExifMake},
    {272, &Fields::ExifModel},
    {305, &Fields::ExifSoftware},
    {306, &Fields::ExifDateTime},
    {315, &Fields::ExifArtist},
    {318, &Fields::ExifWhitePoint},
    {319, &Fields::ExifPrimaryChromaticities},
    {529, &Fields::ExifYCbCrCoefficients},
    {531, &Fields::ExifYCbCrPositioning},
    {532, &Fields::ExifReferenceBlackWhite},
    {33432, &Fields::ExifCopyright},
    {40091, &Fields::ExifXPTitle},
    {40092, &Fields::ExifXPComment},
    {40093, &Fields::ExifXPAuthor},
    {40094, &Fields::ExifXPKeywords},
    {40095, &Fields::ExifXPSubject},
};

// A value that can be negative needs kSigned: -0.5 is written as -500000/1000000 with it, but as 0
// in a plain RATIONAL.
constexpr Field kExifFields[] = {
    {33434, &Fields::ExifExposureTime},
    {33437, &Fields::ExifFNumber},
    {34850, &Fields::ExifExposureProgram},
    {34855, &Fields::ExifISOSpeedRatings},
    {36864, &Fields::ExifVersion, kUndefined},
    {36867, &Fields::ExifDateTimeOriginal},
    {36868, &Fields::ExifDateTimeDigitized},
    {37122, &Fields::ExifCompressedBitsPerPixel},
    {37377, &Fields::ExifShutterSpeedValue, kSigned},
    {37378, &Fields::ExifApertureValue},
    {37379, &Fields::ExifBrightnessValue, kSigned},
    {37380, &Fields::ExifExposureBiasValue, kSigned},
    {37381, &Fields::ExifMaxApertureValue},
    {37382, &Fields::ExifSubjectDistance},
    {37383, &Fields::ExifMeteringMode},
    {37384, &Fields::ExifLightSource},
    {37385, &Fields::ExifFlash},
    {37386, &Fields::ExifFocalLength},
    {37520, &Fields::ExifSubsecTime},
    {37521, &Fields::ExifSubsecTimeOriginal},
    {37522, &Fields::ExifSubsecTimeDigitized},
    {40960, &Fields::ExifFlashPixVersion, kUndefined},
    {40961, &Fields::ExifColorSpace},
    {40962, &Fields::ExifPixelXDimension, kLong},
    {40963, &Fields::ExifPixelYDimension, kLong},
    {40964, &Fields::ExifRelatedSoundFile},
    {41486, &Fields::ExifFocalPlaneXResolution},
    {41487, &Fields::ExifFocalPlaneYResolution},
    {41488, &Fields::ExifFocalPlaneResolutionUnit},
    {41493, &Fields::ExifExposureIndex},
    {41495, &Fields::ExifSensingMethod},
    {41728, &Fields::ExifFileSource, kUndefined},
    {41729, &Fields::ExifSceneType, kUndefined},
    {41986, &Fields::ExifExposureMode},
    {41987, &Fields::ExifWhiteBalance},
    {41988, &Fields::ExifDigitalZoomRatio},
    {41989, &Fields::ExifFocalLengthIn35mmFilm},
    {41990, &Fields::ExifSceneCaptureType},
    {41991, &Fields::ExifGainControl},
    {41992, &Fields::ExifContrast},
    {41993, &Fields::ExifSaturation},
    {41994, &Fields::ExifSharpness},
    {41996, &Fields::ExifSubjectDistanceRange},
    {42016, &Fields::ExifImageUniqueID},
};

// These tags are numbered from 0 and have their meaning only inside the GPS directory, so the
// table must not be used on another one.
constexpr Field kGpsFields[] = {
    {0, &Fields::GpsVersionID, kDottedBytes},
    {1, &Fields::GpsLatitudeRef},
    {2, &Fields::GpsLatitude},
    {3, &Fields::GpsLongitudeRef},
    {4, &Fields::GpsLongitude},
    {5, &Fields::GpsAltitudeRef, kDecimalByte},
    {6, &Fields::GpsAltitude},
    {7, &Fields::GpsTimeStamp},
    {8, &Fields::GpsSatellites},
    {9, &Fields::GpsStatus},
    {10, &Fields::GpsMeasureMode},
    {11, &Fields::GpsDOP},
    {12, &Fields::GpsSpeedRef},
    {13, &Fields::GpsSpeed},
    {14, &Fields::GpsTrackRef},
    {15, &Fields::GpsTrack},
    {16, &Fields::GpsImgDirectionRef},
    {17, &Fields::GpsImgDirection},
    {18, &Fields::GpsMapDatum},
    {19, &Fields::GpsDestLatitudeRef},
    {20, &Fields::GpsDestLatitude},
    {21, &Fields::GpsDestLongitudeRef},
    {22, &Fields::GpsDestLongitude},
    {23, &Fields::GpsDestBearingRef},
    {24, &Fields::GpsDestBearing},
    {25, &Fields::GpsDestDistanceRef},
    {26, &Fields::GpsDestDistance},
    {29, &Fields::GpsDateStamp},
};

constexpr size_t kCommentCodeSize = 8;
// Eight bytes with the zero, so it can be compared with a whole code.
constexpr std::string_view kUnicodeCommentCode = "UNICODE\0"sv;

std::string ToDotted(ConstByteSpan bytes) {
  std::string text;
  for (const uint8_t byte : bytes.first(std::min<size_t>(bytes.size(), kValueFieldSize))) {
    text += (text.empty() ? "" : ".") + std::to_string(byte);
  }
  return text;
}

Bytes FromDotted(std::string_view text, size_t maxCount) {
  Bytes bytes;
  // The <= lets an empty part count as well: "2..1" gives 2, 0, 1, and an empty text gives a
  // single 0. A part that is no number also becomes 0, and one above 255 keeps its low eight bits,
  // so 300 gives 44.
  for (size_t start = 0; start <= text.size() && bytes.size() < maxCount;) {
    const size_t end = std::min(text.find('.', start), text.size());
    bytes.push_back(static_cast<uint8_t>(StrToIntDef(text.substr(start, end - start), 0)));
    start = end + 1;
  }
  return bytes;
}

// Each reads a value that the directory has.

void ReadValue(const Directory& from, const Field& field, ExifValue<std::string>& text) {
  const bool plain = field.form == kPlain || field.form == kUndefined;
  text = plain ? from.Text(field.tag) : ToDotted(from.Data(field.tag));
}

// These are little-endian in files of either order.
void ReadValue(const Directory& from, const Field& field, ExifValue<WideString>& text) {
  const ConstByteSpan data = from.Data(field.tag);
  // An odd last byte is left out: 5 bytes give 2 units, and the copy below takes just 4 bytes.
  WideString value(data.size() / sizeof(char16_t), u'\0');
  CopyBytes(BytesOf(std::span(value)), data.first(value.size() * sizeof(char16_t)));
  // The writer adds the terminator again.
  while (value.ends_with(u'\0')) value.pop_back();
  text = value;
}

int IntegerOf(const Directory& from, const Field& field, uint32_t index = 0) {
  return static_cast<int>(from.IntegerAt(field.tag, index));
}

double RealOf(const Directory& from, const Field& field, uint32_t index = 0) {
  // For a kSigned field, even a value marked RATIONAL is read as signed, so the numerator
  // 0xFFFFFFFF means -1.
  return from.Real(field.tag, index, field.form == kSigned);
}

void ReadValue(const Directory& from, const Field& field, ExifValue<int>& value) {
  value = IntegerOf(from, field);
}

void ReadValue(const Directory& from, const Field& field, ExifValue<double>& value) {
  value = RealOf(from, field);
  // Real() has made a plain number of a fraction over zero. Keeping the numerator beside it lets
  // the writer put the same pair back.
  if (const OverZero numerator = from.NumeratorOverZero(field.tag)) value.SetOverZero(*numerator);
}

template <class Number, size_t N>
void ReadValue(const Directory& from, const Field& field, ExifValues<Number, N>& values) {
  std::array<Number, N> read{};
  // Find() cannot return null here, because ReadFields() passes over tags without data. Items
  // beyond N are ignored, and fewer than N give a shorter list.
  const size_t count = std::min<size_t>(from.Find(field.tag)->count, N);
  for (uint32_t i = 0; i < count; ++i) {
    if constexpr (std::is_integral_v<Number>) {
      read[i] = IntegerOf(from, field, i);
    } else {
      read[i] = RealOf(from, field, i);
    }
  }
  values = std::span<const Number>(read).first(count);
  if constexpr (std::is_floating_point_v<Number>) {
    // The marks belong to items of the list, so they are set after it has been filled.
    for (uint32_t i = 0; i < count; ++i) {
      if (const OverZero numerator = from.NumeratorOverZero(field.tag, i)) {
        values.SetOverZero(i, *numerator);
      }
    }
  }
}

void ReadFields(const Directory& from, std::span<const Field> fields, Fields& params) {
  for (const Field& field : fields) {
    // Covers a missing tag as well as a value outside the file. The member then keeps what it had.
    if (from.Data(field.tag).empty()) continue;
    std::visit([&](auto member) { ReadValue(from, field, params.*member); }, field.member);
  }
}

// Each writes a value that the image has.

void WriteValue(DirectoryWriter& to, const Field& field, const std::string& text) {
  switch (field.form) {
    // Passes the characters without a terminator, so the count equals the length of the text.
    case kUndefined: return to.Add(field.tag, FieldType::kUndefined, AsBytes(text));
    case kDottedBytes:
      // An empty text that is present still writes one zero byte, since FromDotted() returns at
      // least one part.
      return to.Add(field.tag, FieldType::kByte, FromDotted(text, kValueFieldSize));
    case kDecimalByte: return to.Add(field.tag, FieldType::kByte, FromDotted(text, 1));
    default: return to.Text(field.tag, text);
  }
}

void WriteValue(DirectoryWriter& to, const Field& field, const WideString& text) {
  to.WideText(field.tag, text);
}

void WriteValue(DirectoryWriter& to, const Field& field, int value) {
  switch (field.form) {
    // Cut at 0 first, as the cast would turn -1 into 4294967295.
    case kLong: return to.Long(field.tag, static_cast<uint32_t>(std::max(value, 0)));
    case kUndefined:
      return to.Add(field.tag, FieldType::kUndefined, Bytes{static_cast<uint8_t>(value)});
    default: return to.Short(field.tag, value);
  }
}

FieldType FractionType(const Field& field) {
  return field.form == kSigned ? FieldType::kSignedRational : FieldType::kRational;
}

void WriteValue(DirectoryWriter& to, const Field& field, const ExifValue<double>& value) {
  // Chosen over the template below because it is no template; unwrapping the value there would
  // lose the numerator over zero.
  to.Rationals(field.tag, std::array{RationalValue{*value, value.GetOverZero()}},
               FractionType(field));
}

void WriteValue(DirectoryWriter& to, const Field& field, std::span<const int> values) {
  to.Shorts(field.tag, values);
}

template <class T>
void WriteValue(DirectoryWriter& to, const Field& field, const ExifValue<T>& value) {
  // Unwraps a text or an integer, and the type inside picks the overload that does the writing.
  WriteValue(to, field, *value);
}

template <size_t N>
void WriteValue(DirectoryWriter& to, const Field& field, const ExifValues<int, N>& values) {
  WriteValue(to, field, values.Values());
}

template <size_t N>
void WriteValue(DirectoryWriter& to, const Field& field, const ExifValues<double, N>& values) {
  std::vector<RationalValue> rationals;
  for (size_t i = 0; i < values.Values().size(); ++i) {
    // Each item takes its own mark along, so one fraction over zero does not affect its
    // neighbours.
    rationals.push_back({values[i], values.GetOverZero(i)});
  }
  to.Rationals(field.tag, rationals, FractionType(field));
}

bool AnyPresent(std::span<const Field> fields, const Fields& params) {
  return std::ranges::any_of(fields, [&](const Field& field) {
    return std::visit([&](auto member) { return (params.*member).Present(); }, field.member);
  });
}

void WriteFields(DirectoryWriter& to, std::span<const Field> fields, const Fields& params) {
  for (const Field& field : fields) {
    std::visit(
        [&](auto member) {
          // An absent member must be skipped here, because the overloads take the value for
          // granted and would write a tag for it.
          if ((params.*member).Present()) WriteValue(to, field, params.*member);
        },
        field.member);
  }
}

// Its 16-bit units are held in the order of the files that we write, and a zero byte among them is
// no terminator.
std::string UnicodeComment(ConstByteSpan data, ByteOrder order) {
  std::string text(AsText(data));
  if (order != ByteOrder::kLittle) {
    // The big-endian bytes 00 41 become 41 00. The bound leaves an odd last byte where it is.
    for (size_t i = 0; i + 1 < text.size(); i += 2) std::swap(text[i], text[i + 1]);
  }
  return text;
}

void ReadUserComment(const Directory& exif, Fields& params) {
  const ConstByteSpan data = exif.Data(kTagUserComment);
  if (data.empty()) return;
  // The zeros that fill up the code are no terminator, even when no text follows.
  const std::string value =
      data.size() <= kCommentCodeSize ? std::string(AsText(data)) : exif.Text(kTagUserComment);
  // The first eight bytes are the code and the rest is the text. A value of eight bytes or fewer
  // goes into the code as a whole and leaves the text empty.
  params.ExifUserCommentCode = value.substr(0, kCommentCodeSize);
  params.ExifUserComment =
      params.ExifUserCommentCode == kUnicodeCommentCode
          ? UnicodeComment(data.subspan(params.ExifUserCommentCode.size()), exif.Order())
          : value.substr(params.ExifUserCommentCode.size());
}

// Its code says how to read the rest, which has no terminator.
void WriteUserComment(DirectoryWriter& exif, const Fields& params) {
  // The text decides: a code without one is not written.
  if (!params.ExifUserComment.Present()) return;
  std::string code = params.ExifUserCommentCode;
  // Pads with zeros or cuts to exactly eight bytes, because the reader expects the text right
  // behind them.
  code.resize(kCommentCodeSize);
  exif.Add(kTagUserComment, FieldType::kUndefined, AsBytes(code + *params.ExifUserComment));
}

// The bytes of the value, which come with an entry of the same size for every field.
template <class T>
size_t ValueSize(const ExifValue<T>& value) {
  // Ten characters count 11 bytes with the terminator, or 22 as a wide text. An integer counts 4
  // and a real 8.
  if constexpr (std::is_same_v<T, std::string>) return value->size() + 1;
  if constexpr (std::is_same_v<T, WideString>) return (value->size() + 1) * sizeof(char16_t);
  return sizeof(uint32_t) * (std::is_integral_v<T> ? 1 : 2);
}

template <class T, size_t N>
size_t ValueSize(const ExifValues<T, N>& values) {
  // Three reals count 24 bytes and two integers 4.
  return values.Values().size() * (std::is_integral_v<T> ? sizeof(uint16_t) : 2 * sizeof(uint32_t));
}

bool HasExifDirectory(const Fields& params) {
  // The user comment and the maker note stand in no table, so without these two tests an image
  // that has nothing else would lose its EXIF directory.
  return AnyPresent(kExifFields, params) || params.ExifUserComment.Present() ||
         !params.ExifMakerNote.Entries().empty();
}

}  // namespace

void ReadExifTags(const Directory& main, TIOParamsVals& params) {
  ReadFields(main, kMainFields, params);
  // An absent tag reads as 0, which cannot be the offset of a directory, as the header stands
  // there.
  if (const uint32_t offset = main.Integer(kTagExifIfd); offset != 0) {
    const Directory exif = main.At(offset);
    // Set as soon as the offset is there, even if the directory turns out to have no entries. GPS
    // fields alone do not set it.
    params.ExifPresent = true;
    ReadFields(exif, kExifFields, params);
    ReadUserComment(exif, params);
    ReadMakerNote(exif, params.ExifMakerNote);
  }
  if (const uint32_t offset = main.Integer(kTagGpsIfd); offset != 0) {
    ReadFields(main.At(offset), kGpsFields, params);
  }
}

void WriteExifTags(DirectoryWriter& main, const TIOParamsVals& params) {
  WriteFields(main, kMainFields, params);
  if (HasExifDirectory(params)) {
    // Shares the stream with `main`, whose entries stay in memory until its own Finish(). The
    // nested directory can therefore be written whole in between, and its offset is known when the
    // link is added.
    DirectoryWriter exif(main.Stream());
    WriteFields(exif, kExifFields, params);
    WriteUserComment(exif, params);
    WriteMakerNote(exif, params.ExifMakerNote);
    main.Long(kTagExifIfd, exif.Finish());
  }
  // Tested beforehand, so that an image without GPS fields gets neither an empty directory nor a
  // link to one.
  if (AnyPresent(kGpsFields, params)) {
    DirectoryWriter gps(main.Stream());
    WriteFields(gps, kGpsFields, params);
    main.Long(kTagGpsIfd, gps.Finish());
  }
}

bool HasExifFields(const TIOParamsVals& params) {
  // The description can stand in either member, since the TIFF reader leaves it in
  // TiffImageDescription.
  const bool described =
      params.ExifImageDescription.Present() || !params.TiffImageDescription.empty();
  return described || params.ExifOrientation.Present() || params.ExifXResolution.Present() ||
         params.ExifYResolution.Present() || params.ExifResolutionUnit.Present() ||
         AnyPresent(kMainFields, params) || HasExifDirectory(params) ||
         AnyPresent(kGpsFields, params);
}

bool DropLargestExifField(TIOParamsVals& params) {
  size_t largest = 0;
  std::function<void()> drop;
  const auto consider = [&](size_t size, std::function<void()> dropIt) {
    // Of equal sizes the first one seen stays chosen. A size of 0 is never chosen, as dropping it
    // would gain nothing.
    if (size > largest) {
      largest = size;
      drop = std::move(dropIt);
    }
  };
  using Table = std::span<const Field>;
  for (const Table fields : {Table(kMainFields), Table(kExifFields), Table(kGpsFields)}) {
    for (const Field& field : fields) {
      std::visit(
          [&](auto member) {
            auto& value = params.*member;
            if (!value.Present()) return;
            // The closure refers to the member inside `params` and replaces it with a default
            // value, which is absent. It runs before this function returns, so the reference
            // holds.
            consider(ValueSize(value), [&value] { value = std::decay_t<decltype(value)>(); });
          },
          field.member);
    }
  }
  // Both members count as one description with the length of the longer. They are cleared
  // together, as HasExifFields() would still find the one left behind.
  const size_t described =
      std::max(params.ExifImageDescription.Present() ? params.ExifImageDescription->size() : 0,
               params.TiffImageDescription.size());
  if (described > 0) {
    consider(described + 1, [&] {
      params.ExifImageDescription = ExifValue<std::string>();
      params.TiffImageDescription.clear();
    });
  }
  if (params.ExifUserComment.Present()) {
    // The code counts with the text, because WriteUserComment() writes neither once the text is
    // gone.
    consider(kCommentCodeSize + params.ExifUserComment->size(),
             [&] { params.ExifUserComment = ExifValue<std::string>(); });
  }
  if (!params.ExifMakerNote.Entries().empty()) {
    // The maker note is given up as a whole, not entry by entry.
    consider(params.ExifMakerNote.Data.size(), [&] { params.ExifMakerNote = TKvTagsHandler(); });
  }
  // Runs only after all candidates have been compared, so one call removes one field at most. With
  // no candidate the result is false, which ends the loop in SaveEXIFToBuffer().
  if (drop) drop();
  return drop != nullptr;
}

}  // namespace kovra::tiff
