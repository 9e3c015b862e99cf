// How a row of the camera table is found and applied.
#include "codecs/lib/raw/camera_table.h"
#include "platform/text.h"

namespace kovra::raw {
namespace {

// An empty pattern fits whatever its kind, so Begins("") accepts each name, an empty one included.
bool Fits(const NamePattern& pattern, std::string_view name) {
  if (pattern.text.empty()) return true;
  switch (pattern.kind) {
    case NamePattern::Kind::kAnyCase: return SameText(name, pattern.text);
    case NamePattern::Kind::kPrefix: return name.starts_with(pattern.text);
    case NamePattern::Kind::kPart: return name.find(pattern.text) != name.npos;
    default: return name == pattern.text;
  }
}

bool Fits(int wantedSide, int side) { return wantedSide == 0 || wantedSide == side; }

bool Matches(const CameraMatch& match, RawFile& file, const Camera& camera) {
  // The twin replaces the test of the model only. An empty twin must not count, or a camera
  // without a model name would fit rows made for other models.
  const bool isTwin = !match.twin.empty() && camera.model == match.twin;
  return (isTwin || Fits(match.model, camera.model)) && Fits(match.make, camera.make) &&
         Fits(match.secondModel, camera.secondModel) &&
         Fits(match.rawSize.width, camera.rawSize.width) &&
         Fits(match.rawSize.height, camera.rawSize.height) &&
         (match.test == nullptr || match.test(file));
}

// A zero or empty value means "not given", so a row cannot set a field back to zero this way. That
// is why filters is optional: kNoMosaic is itself 0.
template <class Field, class Value>
void SetIfGiven(Field& field, const Value& value) {
  if (value != Value{}) field = value;
}

// Each side is handled alone: 1600 replaces the file's value, 0 keeps it, and -2 turns 1602 into
// 1600.
void SetSize(Size& size, Size given) {
  size.width = given.width > 0 ? given.width : size.width + given.width;
  size.height = given.height > 0 ? given.height : size.height + given.height;
}

void Apply(const CameraRow& row, RawFile& file, Camera& camera) {
  SetIfGiven(camera.make, row.trueMake);
  SetIfGiven(camera.model, row.trueModel);
  SetSize(camera.size, row.size);
  SetSize(camera.rawSize, row.rawSize);
  SetIfGiven(camera.margin.x, row.margin.x);
  SetIfGiven(camera.margin.y, row.margin.y);
  SetIfGiven(camera.dataOffset, row.dataOffset);
  SetIfGiven(camera.colors, row.colors);
  camera.filters = row.filters.value_or(camera.filters);
  SetIfGiven(camera.loader, row.loader);
  // Has no mark for "not given", so a row that is silent resets it to big-endian words without a
  // shift.
  camera.words = row.words;
  for (int c = 0; c < kMaxColors; ++c) SetIfGiven(camera.multipliers[c], row.multipliers[c]);
  if (row.matrix != nullptr) camera.matrix = *row.matrix;
  SetIfGiven(camera.black, row.black);
  SetIfGiven(camera.maximum, row.maximum);
  SetIfGiven(camera.verticalMagnification, row.verticalMagnification);
  SetIfGiven(camera.curveLength, row.curveLength);
  SetIfGiven(camera.complementary, row.complementary);

  if (row.gainsOffset != 0) {
    // The order stays big-endian afterwards, also for the refine function below.
    file.order = ByteOrder::kBig;
    camera.balance.red = file.Ratio(row.gainsOffset, 0, 2);
    camera.balance.blue = file.Ratio(row.gainsOffset, 1, 3);
  }
  // Comes last, so that it sees the row's values and can overrule them.
  if (row.refine != nullptr) row.refine(file, camera);
}

}  // namespace

// When no row fits, the camera stays as it was.
void ApplyFirstMatch(std::span<const CameraRow> rows, RawFile& file, Camera& camera) {
  for (const CameraRow& row : rows) {
    if (Matches(row.match, file, camera)) return Apply(row, file, camera);
  }
}

}  // namespace kovra::raw
