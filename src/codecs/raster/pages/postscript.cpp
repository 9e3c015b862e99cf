/*
 * Writes a PostScript document straight into a stream, page by page, with the picture data as
 * ASCII85 text inside the program. The state carries two positions between the calls: that of the
 * page count in the header, which each new page rewrites, and the end, where the next page or the
 * trailer goes. The stream must therefore allow going back. PSBeginDocument comes first, then
 * PSAddPage for each picture, then PSEndDocument; EncodePS does this for one.
 */
#include "codecs/raster/pages/postscript.h"

#include "codecs/raster/pages/page_image.h"
#include "model/encoders.h"
#include "model/number_text.h"
#include "model/streams.h"
#include "platform/date_time.h"

namespace kovra {
namespace {

using std::to_string;

// The filters read from the program itself, so the data has to follow the operator that asks for
// it.
constexpr std::string_view kRunLengthSource =
    "currentfile /ASCII85Decode filter /RunLengthDecode filter";

void WriteLines(TStream& stream, std::initializer_list<std::string_view> lines) {
  for (const std::string_view line : lines) WriteLineCRLF(stream, line);
}

// A line break or a form feed would end the comment, and what follows it would run as code.
std::string CommentText(std::string text) {
  for (char& c : text) {
    // Without the cast, a signed char would make bytes from 0x80 on negative, and accented letters
    // would turn into spaces.
    if (static_cast<uint8_t>(c) < ' ' || c == '\x7F') c = ' ';
  }
  return text;
}

std::string CreationDate() {
  constexpr const char* kDaysFromSaturday[] = {"Sat", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri"};
  constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const DateTimeParts now = LocalTime();
  // The cast drops the time of day and leaves whole days, with day 0 a Saturday: day 8 gives 8 % 7
  // = 1, "Sun". A date that cannot be encoded counts as day 0.
  const auto days = static_cast<unsigned>(EncodeDateTime(now).value_or(0));
  return std::string(kDaysFromSaturday[days % 7]) + " " + kMonths[now.month - 1] + " " +
         TwoDigits(now.day) + " " + TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" +
         TwoDigits(now.second) + " " + to_string(now.year);
}

// The line keeps its length, so that it can be rewritten in place.
void WritePageCount(TStream& stream, int count) {
  constexpr size_t kFieldWidth = 6;
  std::string field = to_string(count);
  // A seventh digit would lengthen the line, and rewriting it would run over the start of the next
  // one.
  Require(field.size() <= kFieldWidth, "Too many pages");
  field.resize(kFieldWidth, ' ');
  WriteLineCRLF(stream, "%%Pages: " + field);
}

// Each kind that does not suit the picture falls back to one that does: colour pictures get run
// lengths unless JPEG is chosen, and 1-bit ones get Group 4.
PageFilter FilterFor(const PageImage& image, PsCompressionKind kind) {
  if (!image.IsBilevel()) {
    return kind == PsCompressionKind::kJpeg ? PageFilter::kJpeg : PageFilter::kRunLength;
  }
  if (kind == PsCompressionKind::kPackBits) return PageFilter::kRunLength;
  return kind == PsCompressionKind::kGroup3TwoDimensional ? PageFilter::kGroup3
                                                          : PageFilter::kGroup4;
}

struct PageData {
  std::string decoder;  // The operands that say how the text is read.
  std::string text;
  size_t count = 0;  // Of the characters that stand for data.
};

// Each colour of each row is a block of its own, which one of three procedures reads.
PageData EncodePlanes(const PageImage& image) {
  // PostScript strings hold no more than this, and each procedure reads a whole line of one colour
  // into a string.
  constexpr int kLongestString = 65535;
  const int width = image.GetSize().width;
  Require(width <= kLongestString, "Image too wide");

  PageData data;
  std::string procedures;
  // The order is that in which colorimage calls its procedures, and the blocks below must follow
  // it. Each procedure leaves the filled string on the stack, and pop drops the flag that
  // readstring puts on top.
  for (const std::string name : {"rstr", "gstr", "bstr"}) {
    data.decoder += "/" + name + " " + to_string(width) + " string def\r\n";
    procedures += "{" + std::string(kRunLengthSource) + " " + name + " readstring pop}\r\n";
  }
  // Tells colorimage that the three colours come from separate sources.
  data.decoder += procedures + "true 3";

  Bytes plane(width);
  Bytes runs;
  image.ForEachRow([&](ByteSpan row) {
    for (size_t channel = 0; channel < 3; ++channel) {
      for (size_t x = 0; x < plane.size(); ++x) plane[x] = row[3 * x + channel];
      // Each call of a procedure opens its filters anew, so a block must hold the runs of one line
      // of one colour and no more.
      runs.clear();
      PackBitsEncode(plane, runs);
      data.count += ASCII85Encode(runs, data.text);
    }
  });
  return data;
}

// A 1-bit picture goes to the image operator, which wants only the source. JPEG goes to
// colorimage, which also wants "false", as one source carries all colours, and their number.
std::string DecoderFor(const PageImage& image, PageFilter filter) {
  if (filter == PageFilter::kRunLength) return std::string(kRunLengthSource);
  if (filter == PageFilter::kJpeg) {
    return "currentfile /ASCII85Decode filter << >> /DCTDecode filter\r\nfalse " +
           to_string(image.Components(filter));
  }
  return "currentfile /ASCII85Decode filter << /K " +
         to_string(filter == PageFilter::kGroup4 ? -1 : 1) + " /BlackIs1 true /Columns " +
         to_string(image.GetSize().width) + " /Rows " + to_string(image.GetSize().height) +
         " /EndOfLine false /Uncompressed true /EncodedByteAlign false /EndOfBlock false >>"
         " /CCITTFaxDecode filter";
}

PageData EncodeData(const PageImage& image, PageFilter filter) {
  if (filter == PageFilter::kRunLength && !image.IsBilevel()) return EncodePlanes(image);
  PageData data{.decoder = DecoderFor(image, filter)};
  data.count = ASCII85Encode(image.Encode(filter), data.text);
  return data;
}

}  // namespace

TPSWriterState PSBeginDocument(TStream& stream, const TIOParamsVals& params) {
  WriteLines(
      stream,
      {"%!PS-Adobe-3.0", "%%Creator: Kovra", "%%Title: " + CommentText(params.PsTitle),
       "%%CreationDate: " + CreationDate(), "%%DocumentData: Clean7Bit", "%%LanguageLevel: 2"});
  TPSWriterState state{.PagesCountPos = stream.Position()};
  WritePageCount(stream, 0);
  WriteLines(stream, {"%%BoundingBox: 0 0 " + to_string(int64_t{params.PsPaperWidth} - 1) + " " +
                          to_string(int64_t{params.PsPaperHeight} - 1),
                      "%%EndComments", "%%BeginProlog", "10 dict begin", "%%EndProlog"});
  state.EndPos = stream.Position();
  return state;
}

void PSAddPage(TPSWriterState& state, TStream& stream, const TKvBitmap& bitmap,
               TIOParamsVals& params, TKvProgressRecord& progress) {
  AbortOnBadData(progress, [&] {
    const PageImage image(bitmap, params, progress);
    const Size fitted = image.FittedTo({params.PsPaperWidth, params.PsPaperHeight});
    // Done before the stream is touched, so a picture that cannot be encoded changes neither the
    // page count nor the pages already written.
    const PageData data = EncodeData(image, FilterFor(image, params.PsCompression));

    stream.SetPosition(state.PagesCountPos);
    WritePageCount(stream, ++state.PageCount);
    stream.SetPosition(state.EndPos);

    const std::string page = to_string(state.PageCount);
    const std::string width = to_string(bitmap.GetWidth());
    const std::string height = to_string(bitmap.GetHeight());
    // PostScript counts upwards from the bottom, so the origin moves to the top edge and the
    // negative height lets the rows run down. With a fitted height of 400 on paper 842 high, the
    // picture reaches from 842 down to 442. BitsPerSample is what the constructor of PageImage
    // noted.
    WriteLines(stream, {"%%Page: " + page + " " + page,
                        "0 " + to_string(params.PsPaperHeight) + " translate",
                        to_string(fitted.width) + " -" + to_string(fitted.height) + " scale",
                        width + " " + height + " " + to_string(params.BitsPerSample),
                        "[ " + width + " 0 0 " + height + " 0 0 ]", data.decoder,
                        "%%BeginData:      " + to_string(data.count) + " ASCII Bytes",
                        image.IsBilevel() ? "image" : "colorimage"});
    stream.WriteText(data.text);
    WriteLines(stream, {"%%EndData", "showpage"});
    state.EndPos = stream.Position();
  });
}

void PSEndDocument(const TPSWriterState& state, TStream& stream) {
  stream.SetPosition(state.EndPos);
  // The "end" closes the dictionary that the prolog opened, which also holds the strings of the
  // colour pages.
  WriteLines(stream, {"%%Trailer", "end", "%%EOF"});
}

void EncodePS(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
              TKvProgressRecord& progress) {
  AbortOnBadData(progress, [&] {
    TPSWriterState state = PSBeginDocument(stream, params);
    PSAddPage(state, stream, bitmap, params, progress);
    if (!progress.Aborted()) PSEndDocument(state, stream);
  });
}

}  // namespace kovra
