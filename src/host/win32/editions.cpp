#include "host/win32/editions.h"

#include <mutex>

#include "host/win32/process.h"
#include "platform/file.h"

namespace kovra {
namespace {

struct Product {
  WideString company;
  WideString name;
  int majorVersion;
  int minorVersion;

  WideString CompanyKey() const { return u"SOFTWARE\\" + company + u"\\"; }

  WideString Key(const WideString& suffix = {}) const {
    const std::string version = std::to_string(majorVersion) + "." + std::to_string(minorVersion);
    return CompanyKey() + name + suffix + u"\\" + Widen(version);
  }
};

struct BuiltInEdition {
  const char16_t* product;
  const char16_t* settingsFile = u"";
};

constexpr BuiltInEdition kBuiltInEditions[kEditionCount] = {
    {u"Label Designer"},
    {u"Label Edition 1"},
    {u"Label Edition 2"},
    {u"Label Edition 3"},
    {u"Label Edition 4"},
    {u"Label Edition 5"},
    {u"Label Edition 6"},
    {u"Label Edition 7"},
    {u"Label Edition 8", u"setup.ini"},
    {u"Label Edition 9", u"setup.ini"},
    {u"Label Edition 10"},
};

constexpr const char16_t* kCompanionWords[] = {u" Forms",  u" Data",  u" Automation",
                                               u" Engine", u" Queue", u" Memory"};

constexpr const wchar_t* kFurtherTextKeys[] = {L"FormsName",  L"DataName",  L"AutomationName",
                                               L"EngineName", L"QueueName", L"MemoryName",
                                               L"PrintName",  L"WebSite",   L"SupportSite"};

// The columns that a settings file can change.
void NameAfter(const Product& product, Edition& row) {
  row.EditionCompanyKey = product.CompanyKey();
  row.EditionProductKey = row.EditionVariantKey1 = product.Key();
  for (size_t i = 0; i < row.CompanionKeys.size(); ++i) {
    row.CompanionKeys[i] = product.Key(kCompanionWords[i]);
  }
  row.ProductName = row.ProductTitle = product.name;
}

Edition BuildRow(const BuiltInEdition& edition) {
  const Product product{u"Kovra", edition.product, 1, 0};
  Edition row;
  NameAfter(product, row);
  row.EditionVariantKey1 = product.Key(u" Express");
  row.EditionVariantKey2 = product.Key(u" Suite");
  row.EditionKeyKind5 = product.Key(u" Print");
  row.EditionSettingsFile = edition.settingsFile;
  row.EditionOverrideAllowed = !row.EditionSettingsFile.empty();
  return row;
}

void ReadOverrides(const WideString& file, Edition& row) {
  const auto text = [&](const wchar_t* key) {
    wchar_t value[2048];
    return FromNative({value, GetPrivateProfileStringW(L"Application", key, L"", value,
                                                       std::size(value), ToNative(file))});
  };
  NameAfter({.company = text(L"CompanyName"),
             .name = text(L"ProductName"),
             .majorVersion = StrToIntDef(Narrow(text(L"VersionMajor")), 1),
             .minorVersion = StrToIntDef(Narrow(text(L"VersionMinor")), 0)},
            row);
  for (size_t i = 0; i < row.FurtherTexts.size(); ++i)
    row.FurtherTexts[i] = text(kFurtherTextKeys[i]);
}

struct EditionTable {
  EditionTable() {
    for (int i = 0; i < kEditionCount; ++i) rows[i] = BuildRow(kBuiltInEditions[i]);
  }

  std::mutex mutex;
  std::array<Edition, kEditionCount> rows;
};

EditionTable& Table() {
  static EditionTable table;
  return table;
}

bool IsInTable(int edition) { return edition >= 0 && edition < kEditionCount; }

}  // namespace

Edition EditionRow(int edition) {
  if (!IsInTable(edition)) return {};
  const std::lock_guard lock(Table().mutex);
  return Table().rows[edition];
}

void LoadEditionOverrides(int edition) {
  if (!IsInTable(edition)) return;
  const std::lock_guard lock(Table().mutex);
  Edition& row = Table().rows[edition];
  if (!row.EditionOverrideAllowed || row.EditionOverridesLoaded) return;

  const WideString file = FolderOfModule(nullptr) + row.EditionSettingsFile;
  if (FileExists(file)) ReadOverrides(file, row);
  row.EditionOverridesLoaded = true;
}

WideString GetEditionKey(int edition, int kind) {
  LoadEditionOverrides(edition);
  const Edition row = EditionRow(edition);
  if (kind == kPrintKeyKind) return row.EditionKeyKind5;
  if (UseVariantKey1) return row.EditionVariantKey1;
  return UseVariantKey2 ? row.EditionVariantKey2 : row.EditionProductKey;
}

}  // namespace kovra
