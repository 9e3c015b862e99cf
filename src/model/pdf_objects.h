// The objects of a PDF file, and the routines that write a whole file from them.
#pragma once

#include <memory>
#include <string>

#include "platform/stream.h"

namespace kovra {

class TKvPDFObject {
 public:
  virtual ~TKvPDFObject() = default;
  virtual void WriteTo(TStream& stream) = 0;

  // Both belong to indirect objects. The position counts from the file's header.
  int ObjectNumber = 0;
  int64_t FilePosition = 0;
};

using PdfObjectList = std::vector<std::unique_ptr<TKvPDFObject>>;

class TKvPDFRefObject final : public TKvPDFObject {
 public:
  explicit TKvPDFRefObject(int number, int generation = 0)
      : number_(number), generation_(generation) {}
  void WriteTo(TStream& stream) override;

 private:
  int number_;
  int generation_;
};

class TKvPDFBooleanObject final : public TKvPDFObject {
 public:
  explicit TKvPDFBooleanObject(bool value) : value_(value) {}
  void WriteTo(TStream& stream) override;

 private:
  bool value_;
};

class TKvPDFNumericObject final : public TKvPDFObject {
 public:
  explicit TKvPDFNumericObject(double value) : value_(value) {}
  void WriteTo(TStream& stream) override;

 private:
  double value_;
};

class TKvPDFStringObject final : public TKvPDFObject {
 public:
  explicit TKvPDFStringObject(std::string_view text) : text_(text) {}
  void WriteTo(TStream& stream) override;

 private:
  std::string text_;
};

class TKvPDFNameObject final : public TKvPDFObject {
 public:
  explicit TKvPDFNameObject(std::string_view name) : name_(name) {}
  void WriteTo(TStream& stream) override;

 private:
  std::string name_;
};

class TKvPDFArrayObject final : public TKvPDFObject {
 public:
  template <class Object, class... Arguments>
  void Add(Arguments... arguments) {
    items_.push_back(std::make_unique<Object>(arguments...));
  }
  void WriteTo(TStream& stream) override;

 private:
  PdfObjectList items_;
};

class TKvPDFDictionaryObject final : public TKvPDFObject {
 public:
  // Makes the key's value. A key that is there already keeps its place.
  template <class Object, class... Arguments>
  Object& Set(std::string_view key, Arguments... arguments) {
    return static_cast<Object&>(Put(key, std::make_unique<Object>(arguments...)));
  }
  TKvPDFObject& Put(std::string_view key, std::unique_ptr<TKvPDFObject> value);
  void WriteTo(TStream& stream) override;

 private:
  std::vector<std::pair<std::string, std::unique_ptr<TKvPDFObject>>> items_;
};

class TKvPDFStreamObject final : public TKvPDFObject {
 public:
  // Sets the dictionary's length to that of the data first.
  void WriteTo(TStream& stream) override;

  Bytes Data;
  TKvPDFDictionaryObject Dictionary;
};

using PdfPageList = std::vector<TKvPDFDictionaryObject*>;

// Makes the next indirect object.
template <class Object>
Object& AddPDFObject(PdfObjectList& objects) {
  auto& object = *objects.emplace_back(std::make_unique<Object>());
  object.ObjectNumber = static_cast<int>(objects.size());
  return static_cast<Object&>(object);
}

// The catalog must be the first object.
TKvPDFDictionaryObject& AddPDFCatalog(PdfObjectList& objects);
TKvPDFDictionaryObject& AddPDFPageTree(PdfObjectList& objects, const PdfPageList& pages);
void AddPDFPage(PdfObjectList& objects, PdfPageList& pages, const TKvPDFObject* resources,
                std::unique_ptr<TKvPDFArrayObject> mediaBox, int contentsNumber);

// A file is these three in turn; `origin` is the stream position of its header.
void WritePDFHeader(TStream& stream);
void WritePDFObjects(TStream& stream, const PdfObjectList& objects, int64_t origin);
void WritePDFTrailer(TStream& stream, const PdfObjectList& objects, const TKvPDFObject& info,
                     int64_t origin);

}  // namespace kovra
