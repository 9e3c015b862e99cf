/*
 * Builds the object list of a PDF document and writes it out as text. Containers write themselves
 * by calling WriteTo on what they hold, while indirect objects refer to each other by number. An
 * object's number is its place in the list counted from 1, and the cross-reference table relies on
 * that order. WritePDFObjects notes each object's position as it goes, so the trailer, which
 * prints those positions, has to come after it.
 */
#include "model/pdf_objects.h"

#include "model/arithmetic.h"
#include "model/number_text.h"
#include "platform/exceptions.h"

namespace kovra {

using std::to_string;

void TKvPDFRefObject::WriteTo(TStream& stream) {
  stream.WriteText(to_string(number_) + " " + to_string(generation_) + " R");
}

void TKvPDFBooleanObject::WriteTo(TStream& stream) { stream.WriteText(value_ ? "true" : "false"); }

void TKvPDFNumericObject::WriteTo(TStream& stream) { stream.WriteText(FloatToStrDot(value_)); }

void TKvPDFStringObject::WriteTo(TStream& stream) {
  // The two strings run in parallel: a character at place n of the first is written as a backslash
  // and the character at place n of the second. So a(b becomes (a\(b) once the outer brackets are
  // on.
  constexpr std::string_view kSpecial = "\b\t\n\f\r()\\";
  constexpr std::string_view kEscaped = "btnfr()\\";
  std::string text = "(";
  for (const char c : text_) {
    const size_t special = kSpecial.find(c);
    text +=
        special == std::string_view::npos ? std::string{c} : std::string{'\\', kEscaped[special]};
  }
  stream.WriteText(text + ")");
}

void TKvPDFNameObject::WriteTo(TStream& stream) {
  std::string text = "/";
  for (const char c : name_) {
    text += c >= '!' && c <= '~' ? std::string{c} : "#" + HexByte(static_cast<uint8_t>(c));
  }
  stream.WriteText(text);
}

void TKvPDFArrayObject::WriteTo(TStream& stream) {
  stream.WriteText("[");
  for (const auto& item : items_) {
    item->WriteTo(stream);
    stream.WriteText(" ");
  }
  stream.WriteText("]");
}

// Replacing a value destroys the old one, so references to it end. The other values stay put when
// the list grows, since it holds pointers; AddPDFPageTree relies on this for `kids`.
TKvPDFObject& TKvPDFDictionaryObject::Put(std::string_view key,
                                          std::unique_ptr<TKvPDFObject> value) {
  for (auto& [name, held] : items_) {
    if (name == key) return *(held = std::move(value));
  }
  return *items_.emplace_back(key, std::move(value)).second;
}

void TKvPDFDictionaryObject::WriteTo(TStream& stream) {
  stream.WriteText("<< ");
  for (const auto& [key, value] : items_) {
    stream.WriteText("/" + key + " ");
    value->WriteTo(stream);
    stream.WriteText("\n");
  }
  stream.WriteText(">>");
}

void TKvPDFStreamObject::WriteTo(TStream& stream) {
  // The length counts the data alone, without the line breaks around it.
  Dictionary.Set<TKvPDFNumericObject>("Length", static_cast<double>(Data.size()));
  Dictionary.WriteTo(stream);
  stream.WriteText("\nstream\n");
  stream.WriteBuffer(Data);
  stream.WriteText("\nendstream");
}

TKvPDFDictionaryObject& AddPDFCatalog(PdfObjectList& objects) {
  auto& catalog = AddPDFObject<TKvPDFDictionaryObject>(objects);
  catalog.Set<TKvPDFNameObject>("Type", "Catalog");
  return catalog;
}

// Call this once the pages have been added: Kids, Count and the Parent of each page come from the
// list as it stands. An empty list gives an empty Kids and a Count of 0.
TKvPDFDictionaryObject& AddPDFPageTree(PdfObjectList& objects, const PdfPageList& pages) {
  auto& tree = AddPDFObject<TKvPDFDictionaryObject>(objects);
  tree.Set<TKvPDFNameObject>("Type", "Pages");
  auto& kids = tree.Set<TKvPDFArrayObject>("Kids");
  for (TKvPDFDictionaryObject* page : pages) {
    kids.Add<TKvPDFRefObject>(page->ObjectNumber);
    page->Set<TKvPDFRefObject>("Parent", tree.ObjectNumber);
  }
  tree.Set<TKvPDFNumericObject>("Count", static_cast<double>(pages.size()));
  // The cast is unchecked and holds only while the first object is the catalog dictionary.
  auto& catalog = static_cast<TKvPDFDictionaryObject&>(*objects.front());
  catalog.Set<TKvPDFRefObject>("Pages", tree.ObjectNumber);
  return tree;
}

// `pages` merely points at the new page, which `objects` owns. Contents is stored as a number, so
// that object need not exist yet.
void AddPDFPage(PdfObjectList& objects, PdfPageList& pages, const TKvPDFObject* resources,
                std::unique_ptr<TKvPDFArrayObject> mediaBox, int contentsNumber) {
  auto& page = AddPDFObject<TKvPDFDictionaryObject>(objects);
  page.Set<TKvPDFNameObject>("Type", "Page");
  if (resources != nullptr) page.Set<TKvPDFRefObject>("Resources", resources->ObjectNumber);
  page.Put("MediaBox", std::move(mediaBox));
  page.Set<TKvPDFRefObject>("Contents", contentsNumber);
  pages.push_back(&page);
}

// The second line is a comment whose four bytes above 127 mark the file as binary for programs
// that transfer it.
void WritePDFHeader(TStream& stream) { stream.WriteText("%PDF-1.4\n%\xC8\xD2\xF0\xFE\n"); }

void WritePDFObjects(TStream& stream, const PdfObjectList& objects, int64_t origin) {
  for (const auto& object : objects) {
    // Taken before the object's first byte is written. With the header at stream position 100, an
    // object that starts at 115 records 15.
    object->FilePosition = stream.Position() - origin;
    stream.WriteText(to_string(object->ObjectNumber) + " 0 obj\n");
    object->WriteTo(stream);
    stream.WriteText("\nendobj\n");
  }
}

void WritePDFTrailer(TStream& stream, const PdfObjectList& objects, const TKvPDFObject& info,
                     int64_t origin) {
  constexpr size_t kOffsetDigits = 10;
  // The first offset that needs 11 digits. A table entry must be exactly 20 bytes: 10 digits, 5
  // digits, a letter, three spaces and the line feed.
  constexpr int64_t kFirstWiderOffset = 10'000'000'000;
  // One more than the objects, for the free entry 0 that heads the table: three objects give 4.
  const std::string entries = to_string(objects.size() + 1);
  std::string text = "xref\n0 " + entries + "\n0000000000 65535 f \n";
  for (const auto& object : objects) {
    Require(object->FilePosition < kFirstWiderOffset, "The document is too large for PDF");
    text += PadLeft(to_string(object->FilePosition), kOffsetDigits, '0') + " 00000 n \n";
  }
  // The position is read before this text is written, so it is still that of the word xref, which
  // startxref has to give. Writing the table in an earlier call would shift it.
  stream.WriteText(text + "trailer\n<< /Size " + entries + "\n/Root 1 0 R\n/Info " +
                   to_string(info.ObjectNumber) + " 0 R\n>>\nstartxref\n" +
                   to_string(stream.Position() - origin) + "\n%%EOF\n");
}

}  // namespace kovra
