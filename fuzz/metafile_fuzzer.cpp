// The headers and the chain of records, and what the system would spend on playing each record.
// The system is absent here, so each record is weighed as it would be in two drawing states.
#include "codecs/raster/metafile.h"
#include "codecs/raster/metafile_cost.h"
#include "model/byte_reader.h"
#include "model/progress.h"
#include "support/reader.h"

namespace kovra {
namespace {

constexpr Size kSheet{1000, 1000};

// A state as the system keeps it, fixed for the whole drawing.
class FixedState final : public PlaybackState {
 public:
  FixedState(Affine toSheet, double pen, double font) : toSheet_(toSheet), pen_(pen), font_(font) {}

  Affine ToSheet() const override { return toSheet_; }
  double PenWidth() const override { return pen_; }
  double FontHeight() const override { return font_; }
  Point CurrentPosition() const override { return {}; }

 private:
  Affine toSheet_;
  double pen_;
  double font_;
};

// Hands each record to the gate as the system's player does: the enhanced header record too, the
// Windows header not.
void Walk(const TMetafile& metafile, const PlaybackState& state) {
  constexpr int64_t kWindowsHeader = 18;
  RecordCharges charges(metafile.Enhanced(), kSheet);
  ByteReader reader(metafile.Records());
  if (!metafile.Enhanced()) reader.Skip(kWindowsHeader);
  while (reader.Remaining() > 0) {
    const int64_t start = reader.Position();
    if (metafile.Enhanced()) reader.Skip(4);
    const int64_t length = metafile.Enhanced() ? reader.U32() : int64_t{2} * reader.U32();
    reader.SeekTo(start);
    if (!charges.Admit(reader.Take(length), state)) break;
  }
  charges.Rethrow();
}

}  // namespace
}  // namespace kovra

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovra;
  TKvMemStream stream({data, size});
  DetectWMF(stream);
  WorkBudget budget = FuzzedCallBudget();
  const BudgetScope call(budget);
  AbortOnBadData(LocalProgress(), [&] {
    const TMetafile metafile(stream);
    Walk(metafile, FixedState({}, 1, 0));
    // Scaled, turned a little and moved, with a wide pen and a tall font.
    Walk(metafile,
         FixedState({.xx = 4, .yx = 1, .xy = -1, .yy = 4, .dx = 300, .dy = -200}, 40, 200));
  });
  return 0;
}
