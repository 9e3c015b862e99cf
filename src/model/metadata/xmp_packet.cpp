/*
 * Splits an XMP packet into one that fits a size limit and an extension, and joins the two again,
 * by cutting and copying the source text. OutlineOf scans the tags and records where the RDF
 * element, its descriptions and their properties lie; PropertiesOf turns that into a flat list.
 * Splitting cuts properties out of the packet and copies them into a new serialization, whose
 * digest then goes into the packet. Joining inserts the extension's descriptions before the end of
 * the packet's RDF element. Offsets and string views refer to the scanned text, which must outlive
 * them unchanged.
 */
#include "model/metadata/xmp_packet.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "model/md5.h"

namespace kovra {
namespace {

// The largest size_t, so a failed search also passes a test such as `close >= stop`, which
// AttributesOf relies on.
constexpr size_t kNone = std::string_view::npos;
constexpr std::string_view kSpaces = " \t\r\n";
constexpr std::string_view kExtensionName = "HasExtendedXMP";

// The markup that is no element: comments, processing instructions, character data, declarations.
constexpr std::pair<std::string_view, std::string_view> kOtherMarkup[] = {
    {"<!--", "-->"}, {"<?", "?>"}, {"<![CDATA[", "]]>"}, {"<!", ">"}};

// A start, end or empty-element tag, from its '<' to past its '>'.
struct Tag {
  size_t begin = 0;
  size_t end = 0;
  std::string_view name;
  bool closing = false;
  bool empty = false;
};

struct Attribute {
  std::string_view name;
  std::string_view value;
  size_t begin = 0;  // At the space before it.
  size_t end = 0;
};

struct Element {
  Tag start;
  size_t end = 0;  // Past its end tag.
};

struct Description {
  Element element;
  std::vector<Element> properties;
};

// Where the properties of an XMP serialization lie.
struct Outline {
  std::vector<Tag> enclosing;  // The start tags around the RDF element's content, its own last.
  size_t rdfEnd = 0;           // Where its end tag begins.
  std::vector<Description> descriptions;
};

// A top-level property, an attribute of its description or an element in it.
struct Property {
  size_t begin = 0;
  size_t end = 0;
  size_t description = 0;
  bool attribute = false;
  std::string_view name;
  std::string_view value;  // Of an attribute, or the content of an element.

  // Just what a removal saves, since an attribute's range takes in the space before it.
  size_t Size() const { return end - begin; }
};

struct Range {
  size_t begin = 0;
  size_t end = 0;
};

std::string_view LocalName(std::string_view name) {
  const size_t colon = name.find(':');
  return colon == kNone ? name : name.substr(colon + 1);
}

std::string_view Prefix(std::string_view name) {
  const size_t colon = name.find(':');
  return colon == kNone ? std::string_view() : name.substr(0, colon);
}

bool IsDeclaration(std::string_view name) { return name == "xmlns" || name.starts_with("xmlns:"); }

// Past the '>' of the tag whose name ends at `at`, beyond quoted values; kNone when there is none.
size_t TagEnd(std::string_view text, size_t at) {
  // Holds the quote that is open, so the other kind has no effect inside it: an apostrophe within
  // double quotes opens nothing.
  for (char quote = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return at + 1;
    }
  }
  return kNone;
}

// The next element tag at or after `from`. Nothing when a tag or other markup is left unclosed, or
// when a '<' has no name after it, which ends the caller's scan.
std::optional<Tag> NextTag(std::string_view text, size_t from) {
  for (size_t at = text.find('<', from); at != kNone; at = text.find('<', at)) {
    const std::string_view rest = text.substr(at);
    // The first match wins, so the bare declaration has to come last in the table: its opening is
    // a prefix of two others, and would end a comment at the first '>' inside it.
    const auto* other = std::ranges::find_if(
        kOtherMarkup, [&](const auto& markup) { return rest.starts_with(markup.first); });
    if (other != std::end(kOtherMarkup)) {
      const size_t close = text.find(other->second, at + other->first.size());
      if (close == kNone) return std::nullopt;
      at = close + other->second.size();
      continue;
    }
    Tag tag{.begin = at, .closing = rest.starts_with("</")};
    const size_t nameBegin = at + (tag.closing ? 2 : 1);
    const size_t nameEnd = std::min(text.find_first_of(" \t\r\n/>", nameBegin), text.size());
    tag.name = text.substr(nameBegin, nameEnd - nameBegin);
    tag.end = TagEnd(text, nameEnd);
    if (tag.end == kNone || tag.name.empty()) return std::nullopt;
    // The end lies past the '>', so two back is the character before it: in "<a/>" the end is 4
    // and the slash is at 2.
    tag.empty = !tag.closing && text[tag.end - 2] == '/';
    return tag;
  }
  return std::nullopt;
}

// Takes a start tag of this same text. Values stay as written, with entities undecoded. The list
// stops at the first piece that is not a name, an equals sign and a quoted value, and keeps what
// came before it.
std::vector<Attribute> AttributesOf(std::string_view text, const Tag& tag) {
  std::vector<Attribute> attributes;
  const size_t stop = tag.end - (tag.empty ? 2 : 1);
  for (size_t at = tag.begin + 1 + tag.name.size();;) {
    const size_t nameBegin = text.find_first_not_of(kSpaces, at);
    const size_t equals = text.find('=', nameBegin);
    // Capping a failed search at `stop` keeps the + 1 from wrapping npos round to the start of the
    // text.
    const size_t quote = text.find_first_not_of(kSpaces, std::min(equals, stop) + 1);
    if (nameBegin >= stop || equals >= stop || quote >= stop ||
        (text[quote] != '"' && text[quote] != '\'')) {
      return attributes;
    }
    const size_t close = text.find(text[quote], quote + 1);
    if (close >= stop) return attributes;
    std::string_view name = text.substr(nameBegin, equals - nameBegin);
    name = name.substr(0, name.find_last_not_of(kSpaces) + 1);
    // The range starts where the one before ended, so a copied or removed attribute brings its
    // separating space along.
    attributes.push_back({name, text.substr(quote + 1, close - quote - 1), at, close + 1});
    at = close + 1;
  }
}

// Nothing when the text has no RDF element with an end.
std::optional<Outline> OutlineOf(std::string_view text) {
  Outline outline;
  // The elements that the scan is inside. The size of this stack tells RDF children, properties
  // and deeper content apart; end tags are matched by depth, not by name.
  std::vector<Tag> open;
  size_t content = kNone;  // How many elements are open inside the RDF element.
  bool inDescription = false;
  for (std::optional<Tag> tag = NextTag(text, 0); tag; tag = NextTag(text, tag->end)) {
    if (tag->closing) {
      if (open.empty()) return std::nullopt;
      open.pop_back();
      if (content == kNone) continue;
      // With one element around the RDF element, content is 2. After the pop, a depth of 1 means
      // that the RDF element has ended, 2 that a child of it has, and 3 that a property has.
      if (open.size() + 1 == content) {
        outline.rdfEnd = tag->begin;
        return outline;
      }
      if (inDescription && open.size() == content) {
        outline.descriptions.back().element.end = tag->end;
        inDescription = false;
      } else if (inDescription && open.size() == content + 1) {
        outline.descriptions.back().properties.back().end = tag->end;
      }
      continue;
    }
    if (content == kNone && LocalName(tag->name) == "RDF") {
      if (tag->empty) return std::nullopt;
      outline.enclosing = open;
      outline.enclosing.push_back(*tag);
      content = open.size() + 1;
    } else if (content != kNone && open.size() == content) {
      inDescription = LocalName(tag->name) == "Description";
      // The end of the start tag is provisional until the end tag is met, and final for an empty
      // element.
      if (inDescription) outline.descriptions.push_back({{*tag, tag->end}, {}});
      inDescription = inDescription && !tag->empty;
    } else if (inDescription && open.size() == content + 1) {
      outline.descriptions.back().properties.push_back({*tag, tag->end});
    }
    if (!tag->empty) open.push_back(*tag);
  }
  return std::nullopt;
}

// Attributes lie in the start tag, ahead of the elements, so the list comes out in the order of
// the text.
std::vector<Property> PropertiesOf(std::string_view text, const Outline& outline) {
  const std::string_view rdfPrefix = Prefix(outline.enclosing.back().name);
  std::vector<Property> properties;
  for (size_t i = 0; i < outline.descriptions.size(); ++i) {
    const Description& description = outline.descriptions[i];
    for (const Attribute& attribute : AttributesOf(text, description.element.start)) {
      const std::string_view prefix = Prefix(attribute.name);
      // Declarations, RDF's own attributes such as rdf:about, and xml:lang are no properties and
      // must not be moved.
      if (IsDeclaration(attribute.name) || prefix == rdfPrefix || prefix == "xml") continue;
      properties.push_back(
          {attribute.begin, attribute.end, i, true, attribute.name, attribute.value});
    }
    for (const Element& element : description.properties) {
      // The last '<' before the element's end opens its end tag. An empty element has none, and
      // gets an empty value.
      const size_t contentEnd =
          element.start.empty ? element.start.end : text.rfind('<', element.end - 1);
      properties.push_back({element.start.begin, element.end, i, false, element.start.name,
                            text.substr(element.start.end, contentEnd - element.start.end)});
    }
  }
  return properties;
}

bool NamesTheExtension(const Property& property) {
  return LocalName(property.name) == kExtensionName;
}

// The namespaces that the enclosing tags declare, each as its attribute's text, inner ones in the
// place of outer ones of the same prefix.
std::vector<std::pair<std::string_view, std::string_view>> Declarations(std::string_view text,
                                                                        const Outline& outline) {
  std::vector<std::pair<std::string_view, std::string_view>> declared;
  for (const Tag& tag : outline.enclosing) {
    for (const Attribute& attribute : AttributesOf(text, tag)) {
      if (!IsDeclaration(attribute.name)) continue;
      const std::string_view source = text.substr(attribute.begin, attribute.end - attribute.begin);
      const auto same =
          std::ranges::find(declared, attribute.name, &decltype(declared)::value_type::first);
      if (same != declared.end()) {
        same->second = source;
      } else {
        declared.emplace_back(attribute.name, source);
      }
    }
  }
  return declared;
}

// The text without the ranges, and with the insertion at `at`, which lies in none of them.
std::string Edited(std::string_view text, std::vector<Range> removed, size_t at,
                   std::string_view insertion) {
  // The insertion joins the sort as an empty range. For "abcdef" without 1 to 3 and with "X" at 4,
  // the loop appends "a", "d" and "X", and the rest makes "adXef". A second empty range at `at`
  // would insert twice.
  removed.push_back({at, at});
  std::ranges::sort(removed, {}, &Range::begin);
  std::string edited;
  size_t from = 0;
  for (const Range& range : removed) {
    if (range.begin > from) edited.append(text.substr(from, range.begin - from));
    if (range.begin == at && range.end == at) edited.append(insertion);
    from = std::max(from, range.end);
  }
  return edited.append(text.substr(from));
}

// A description of its own.
std::string ExtensionName(std::string_view rdfPrefix, std::string_view about,
                          std::string_view digest) {
  // Takes the packet's own prefix for RDF but declares xmpNote itself, so it needs no other
  // namespace from its surroundings. `about` brings its leading space.
  const std::string description =
      (rdfPrefix.empty() ? "" : std::string(rdfPrefix) + ":") + "Description";
  return "<" + description + std::string(about) +
         " xmlns:xmpNote='http://ns.adobe.com/xmp/note/'><xmpNote:HasExtendedXMP>" +
         std::string(digest) + "</xmpNote:HasExtendedXMP></" + description + ">";
}

// The attribute that names the subject of the first description, with the space before it.
std::string AboutOf(std::string_view text, const Outline& outline) {
  // XMP expects one subject for all descriptions of a packet, so the added one repeats that of the
  // first.
  const std::string_view rdfPrefix = Prefix(outline.enclosing.back().name);
  if (!outline.descriptions.empty()) {
    for (const Attribute& attribute :
         AttributesOf(text, outline.descriptions.front().element.start)) {
      if (Prefix(attribute.name) == rdfPrefix && LocalName(attribute.name) == "about") {
        return std::string(text.substr(attribute.begin, attribute.end - attribute.begin));
      }
    }
  }
  return " " + (rdfPrefix.empty() ? "" : std::string(rdfPrefix) + ":") + "about=''";
}

// The moved properties, in the order of the text, under descriptions like their own.
std::string ExtensionOf(std::string_view text, const Outline& outline,
                        const std::vector<Property>& moved) {
  const std::string_view rdf = outline.enclosing.back().name;
  std::string extension = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><" + std::string(rdf);
  // Moved text may use prefixes declared on the tags around it, which do not come along.
  for (const auto& [name, source] : Declarations(text, outline)) extension += source;
  extension += ">";
  for (size_t i = 0; i < outline.descriptions.size(); ++i) {
    const auto own = [&](const Property& property) { return property.description == i; };
    if (std::ranges::none_of(moved, own)) continue;
    const Tag& start = outline.descriptions[i].element.start;
    extension += "<" + std::string(start.name);
    const std::string_view rdfPrefix = Prefix(rdf);
    for (const Attribute& attribute : AttributesOf(text, start)) {
      if (IsDeclaration(attribute.name) || Prefix(attribute.name) == rdfPrefix) {
        extension += text.substr(attribute.begin, attribute.end - attribute.begin);
      }
    }
    // Moved attributes go straight into the start tag, which is still open, while elements wait
    // here until it is closed.
    std::string elements;
    for (const Property& property : moved) {
      if (!own(property)) continue;
      (property.attribute ? extension : elements) += text.substr(property.begin, property.Size());
    }
    extension += elements.empty() ? "/>" : ">" + elements + "</" + std::string(start.name) + ">";
  }
  return extension + "</" + std::string(rdf) + "></x:xmpmeta>";
}

// A packet that only names the extension, which is all of the text.
SplitXmp Whole(std::string_view packet) {
  // The digest covers the packet's bytes as given, so the extension has to be stored unchanged to
  // match it.
  SplitXmp split{.extension = std::string(packet), .digest = Md5Text(AsBytes(packet))};
  split.packet =
      "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>"
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'>"
      "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>" +
      ExtensionName("rdf", " rdf:about=''", split.digest) +
      "</rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
  return split;
}

// Nothing when the packet stays too long even without its movable properties; SplitXmpPacket then
// falls back on Whole.
std::optional<SplitXmp> MoveProperties(std::string_view packet, const Outline& outline,
                                       size_t mostBytes) {
  std::vector<Range> removed;
  std::vector<Property> movable;
  for (const Property& property : PropertiesOf(packet, outline)) {
    if (NamesTheExtension(property)) {
      // A name already in the packet would point to an extension other than the one made here.
      removed.push_back({property.begin, property.end});
    } else {
      movable.push_back(property);
    }
  }
  // The padding between the serialization and the end of the packet, and any after that.
  if (const size_t trailer = packet.rfind("<?xpacket end"); trailer != kNone && trailer > 0) {
    // The test of `last` keeps the range behind the RDF end tag, where the insertion goes, and
    // that of `trailer` keeps the - 1 from wrapping.
    const size_t last = packet.find_last_not_of(kSpaces, trailer - 1);
    if (last != kNone && last >= outline.rdfEnd) removed.push_back({last + 1, trailer});
  }
  const size_t last = packet.find_last_not_of(kSpaces);
  if (last != kNone && last >= outline.rdfEnd) removed.push_back({last + 1, packet.size()});
  size_t size = packet.size();
  // The sum is right because the ranges do not overlap.
  for (const Range& range : removed) size -= range.end - range.begin;
  // A packet that fits leaves the extension and the digest empty.
  if (size <= mostBytes) return SplitXmp{.packet = Edited(packet, removed, 0, "")};

  const std::string_view rdfPrefix = Prefix(outline.enclosing.back().name);
  const std::string about = AboutOf(packet, outline);
  // The digest is not known until the extension is built, but its length is, so zeros take its
  // place in the count.
  size += ExtensionName(rdfPrefix, about, std::string(32, '0')).size();
  // Largest first, and equal sizes in text order. With 70000 bytes against a limit of 65000 and
  // properties of 4000, 3000 and 500, the size falls to 66000 and then 63000, so two move.
  std::ranges::stable_sort(movable, std::greater<>(), &Property::Size);
  size_t moving = 0;
  for (; size > mostBytes && moving < movable.size(); ++moving) size -= movable[moving].Size();
  if (size > mostBytes) return std::nullopt;

  std::vector<Property> moved(movable.begin(), movable.begin() + static_cast<ptrdiff_t>(moving));
  // Back from the order of size to that of the text, which ExtensionOf keeps.
  std::ranges::sort(moved, {}, &Property::begin);
  SplitXmp split{.extension = ExtensionOf(packet, outline, moved)};
  // Has to follow the finished extension and precede the edit below, which writes the digest into
  // the packet.
  split.digest = Md5Text(AsBytes(split.extension));
  for (const Property& property : moved) removed.push_back({property.begin, property.end});
  split.packet =
      Edited(packet, removed, outline.rdfEnd, ExtensionName(rdfPrefix, about, split.digest));
  return split;
}

}  // namespace

SplitXmp SplitXmpPacket(std::string_view packet, size_t mostBytes) {
  if (const std::optional<Outline> outline = OutlineOf(packet)) {
    if (std::optional<SplitXmp> split = MoveProperties(packet, *outline, mostBytes)) return *split;
  }
  return Whole(packet);
}

// Gives the first name that is not blank, without the spaces around it, from an attribute or an
// element. The digits are not checked.
std::optional<std::string> ExtensionDigest(std::string_view packet) {
  const std::optional<Outline> outline = OutlineOf(packet);
  if (!outline) return std::nullopt;
  for (const Property& property : PropertiesOf(packet, *outline)) {
    if (!NamesTheExtension(property)) continue;
    const size_t begin = property.value.find_first_not_of(kSpaces);
    if (begin == kNone) continue;
    return std::string(
        property.value.substr(begin, property.value.find_last_not_of(kSpaces) + 1 - begin));
  }
  return std::nullopt;
}

std::string WithExtension(std::string_view packet, std::string_view extension) {
  const std::optional<Outline> main = OutlineOf(packet);
  const std::optional<Outline> added = OutlineOf(extension);
  if (!main || !added) return std::string(packet);

  // Out of its enclosing tags, a description loses the namespaces that they declare, so each one
  // gets them in its own start tag.
  const auto declared = Declarations(extension, *added);
  std::string descriptions;
  for (const Description& description : added->descriptions) {
    const Tag& start = description.element.start;
    const std::vector<Attribute> own = AttributesOf(extension, start);
    const size_t afterName = start.begin + 1 + start.name.size();
    descriptions += extension.substr(start.begin, afterName - start.begin);
    for (const auto& [name, source] : declared) {
      // The description's own declaration wins, as it did inside the extension; a second one of
      // the same name would make the tag malformed.
      if (std::ranges::find(own, name, &Attribute::name) == own.end()) descriptions += source;
    }
    descriptions += extension.substr(afterName, description.element.end - afterName);
  }
  std::vector<Range> removed;
  for (const Property& property : PropertiesOf(packet, *main)) {
    if (NamesTheExtension(property)) removed.push_back({property.begin, property.end});
  }
  return Edited(packet, removed, main->rdfEnd, descriptions);
}

}  // namespace kovra
