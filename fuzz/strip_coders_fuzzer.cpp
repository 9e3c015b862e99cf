#include <cstdlib>

#include "codecs/raster/fax/fax.h"
#include "codecs/raster/lzw.h"
#include "model/progress.h"

namespace kovra {
namespace {

// Whatever rows the bytes decode to, coding those again must give them back.
void FuzzFax(ConstByteSpan data, int width, FaxCoding coding) {
  std::vector<Bytes> rows(32, Bytes((width + 7) / 8));
  FaxDecoder decoder(data, width, coding);
  TMemoryStream stream;
  FaxEncoder encoder(stream, width, coding);
  for (Bytes& row : rows) {
    decoder.DecodeRow(row);
    encoder.EncodeRow(row);
  }
  encoder.Finish();

  FaxDecoder again(stream.Memory(), width, coding);
  Bytes back = rows[0];
  for (const Bytes& row : rows) {
    again.DecodeRow(back);
    if (back != row) std::abort();
  }
}

void FuzzLzw(ConstByteSpan data, size_t step, LzwDialect dialect) {
  AbortOnBadData(LocalProgress(), [&] {
    LzwDecoder decoder(data, dialect);
    while (decoder.Next(step).size() == step) continue;
  });
}

}  // namespace
}  // namespace kovra

// The first byte chooses the coding and the second the width.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovra;
  if (size < 2) return 0;
  const ConstByteSpan coded(data + 2, size - 2);
  const int width = data[1] + 1;
  FuzzFax(coded, width, static_cast<FaxCoding>(data[0] % 4));
  FuzzLzw(coded, width, {.rootBits = 2 + data[0] / 2 % 8, .tiffStyle = data[0] % 2 == 0});
  return 0;
}
