// The editions of the host application, and the registry keys of each.
#pragma once

#include <array>

#include "platform/text.h"

namespace kovra {

inline constexpr int kEditionCount = 11;

struct Edition {
  WideString EditionCompanyKey;
  WideString EditionProductKey;
  WideString EditionVariantKey1;
  WideString EditionVariantKey2;
  WideString EditionKeyKind5;  // Of the companion print product.
  std::array<WideString, 6> CompanionKeys;
  WideString ProductName;
  WideString ProductTitle;
  std::array<WideString, 9> FurtherTexts;  // Names of companion products, and two web addresses.

  // A partner names its edition in this file beside the host's executable.
  WideString EditionSettingsFile;
  bool EditionOverrideAllowed = false;
  bool EditionOverridesLoaded = false;
};

// These select the key of another tier for every edition.
inline bool UseVariantKey1 = false;
inline bool UseVariantKey2 = false;

// The row as it is now. An edition outside the table has an empty one, and so no key.
Edition EditionRow(int edition);

// Reads the edition's settings file, if it may have one, once in the life of the process.
void LoadEditionOverrides(int edition);

inline constexpr int kProductKeyKind = 0;
inline constexpr int kPrintKeyKind = 5;

// With the overrides.
WideString GetEditionKey(int edition, int kind);

}  // namespace kovra
