// The names of the control characters and function codes that bar codes can hold.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovra {

// Lists the codes 0x01 to 0x1F and four function codes, each with a short and a long name. Rows
// are not sorted by code, 0x17 for one follows 0x04, so a lookup has to scan the table rather than
// index or bisect it.
struct recSpecChar {
  // Unsigned, since the function codes lie above 0x7F. In a signed char 0xBC is -68 and would not
  // compare equal.
  uint8_t Code;
  // The padding is part of the text: a search for `EM` has to add two spaces first.
  std::string_view Mnemonic;  // Padded to four characters.
  std::string_view Name;
};

inline constexpr recSpecChar kSpecialCharacters[] = {
    {0x01, "SOH ", "Start of Heading"},
    {0x02, "STX ", "Start of Text"},
    {0x03, "ETX ", "End of Text"},
    {0x04, "EOT ", "End of Transmission"},
    {0x17, "ETB ", "End Transmission Block"},
    {0x19, "EM  ", "End of Medium"},
    {0x05, "ENQ ", "Enquiry"},
    {0x06, "ACK ", "Acknowledgement"},
    {0x07, "BEL ", "Bell"},
    {0x08, "BS  ", "Back Space"},
    {0x09, "HT  ", "Horizontal Tab"},
    {0x0B, "VT  ", "Vertical Tab"},
    {0x0D, "CR  ", "Carriage Return"},
    {0x0A, "LF  ", "Line Feed"},
    {0x0C, "FF  ", "Form Feed"},
    {0x0E, "SO  ", "Shift Out"},
    {0x0F, "SI  ", "Shift In"},
    {0x10, "DLE ", "Data Link Escape"},
    {0x11, "DC1 ", "XON - Device Control 1"},
    {0x12, "DC2 ", "Device Control 2"},
    {0x13, "DC3 ", "XOFF - Device Control 3"},
    {0x14, "DC4 ", "Device Control 4"},
    {0x1C, "FS  ", "File Separator"},
    {0x1D, "GS  ", "Group Separator"},
    {0x1E, "RS  ", "Record Separator"},
    {0x1F, "US  ", "Unit Separator"},
    {0x15, "NAK ", "Negative Acknowledgement"},
    {0x16, "SYN ", "Synchronous Idle"},
    {0x18, "CAN ", "Cancel"},
    {0x1A, "SUB ", "Substitute"},
    {0x1B, "ESC ", "Escape"},
    {0xBC, "FNC1", "Function Code 1"},
    {0xBD, "FNC2", "Function Code 2"},
    {0xBE, "FNC3", "Function Code 3"},
    {0xBF, "FNC4", "Function Code 4"},
};

}  // namespace kovra
