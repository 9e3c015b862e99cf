// The types of the settings that the IO engine and the processor keep for the host's dialogs.
#pragma once

#include <cstdint>

namespace kovra {

enum class TMsgLanguage : uint8_t { msSystem, msEnglish };
using enum TMsgLanguage;

enum class TKvDialogsMeasureUnit : uint8_t { kvduInches, kvduCm };
using enum TKvDialogsMeasureUnit;

// A set of bits whose meaning belongs to the format-options dialog.
using TIOPreviewsParams = uint8_t;

}  // namespace kovra
