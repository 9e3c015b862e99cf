// The code words of ITU-T T.4, which T.6 shares.
#pragma once

#include <array>
#include <cstdint>

namespace kovra {

// A code word, held as a number in the low bits with its length beside it. The length is needed
// because leading zeros are part of the code: the value 1 is the pass code at 4 bits and the end
// of line at 12. The longest codes here have 13 bits, so 16 are enough.
struct FaxCode {
  uint16_t bits;
  uint8_t length;
};

// Eleven zeros and a one.
inline constexpr FaxCode kFaxEndOfLine = {1, 12};
inline constexpr FaxCode kFaxPass = {0b0001, 4};
inline constexpr FaxCode kFaxHorizontal = {0b001, 3};
// This code and the next have the same value, 15, and differ only in their leading zeros, six here
// and eight there.
inline constexpr FaxCode kFaxUncompressed2D = {0b0000001111, 10};
inline constexpr FaxCode kFaxUncompressed1D = {0b000000001111, 12};

// By the distance of a change from the one above it, from 3 to the left to 3 to the right.
inline constexpr int kFaxMaxOffset = 3;
// The index is the offset plus kFaxMaxOffset: -3 is entry 0, no offset is entry 3 with the single
// bit 1, and 1 is entry 4 with 011. At equal distances the codes for left and right differ only in
// the last bit, 0 for left and 1 for right.
inline constexpr std::array<FaxCode, 2 * kFaxMaxOffset + 1> kFaxVertical = {{{0b0000010, 7},
                                                                             {0b000010, 6},
                                                                             {0b010, 3},
                                                                             {0b1, 1},
                                                                             {0b011, 3},
                                                                             {0b000011, 6},
                                                                             {0b0000011, 7}}};

// A run is any number of make-up codes, for multiples of 64, and one terminating code for the rest.
inline constexpr int kFaxMakeUpStep = 64;
// Longer runs repeat this code: 2600 is 2560 and then the terminating code for 40. A run of
// exactly 2560 still needs the terminating code for 0.
inline constexpr int kFaxLongestMakeUp = 2560;

// Maps a run to its place in the table below, for runs from 0 to 2560. Runs below 64 are their own
// index; 64 gives 63 + 1 = 64, 128 gives 65, and 2560 gives 63 + 40 = 103, the last of 104
// entries. The division drops the remainder, so 100 finds the make-up code for 64, and the
// remaining 36 must be looked up separately. From 1792, entry 91, the codes for white and black
// are the same.
constexpr int FaxRunEntry(int run) {
  return run < kFaxMakeUpStep ? run : kFaxMakeUpStep - 1 + run / kFaxMakeUpStep;
}

// For white and for black: the terminating codes, then the make-up codes.
// clang-format off
inline constexpr FaxCode FaxRunCodeTable[2][FaxRunEntry(kFaxLongestMakeUp) + 1] = {
  {
    {0x35, 8}, {0x07, 6}, {0x07, 4}, {0x08, 4}, {0x0B, 4}, {0x0C, 4}, {0x0E, 4}, {0x0F, 4},
    {0x13, 5}, {0x14, 5}, {0x07, 5}, {0x08, 5}, {0x08, 6}, {0x03, 6}, {0x34, 6}, {0x35, 6},
    {0x2A, 6}, {0x2B, 6}, {0x27, 7}, {0x0C, 7}, {0x08, 7}, {0x17, 7}, {0x03, 7}, {0x04, 7},
    {0x28, 7}, {0x2B, 7}, {0x13, 7}, {0x24, 7}, {0x18, 7}, {0x02, 8}, {0x03, 8}, {0x1A, 8},
    {0x1B, 8}, {0x12, 8}, {0x13, 8}, {0x14, 8}, {0x15, 8}, {0x16, 8}, {0x17, 8}, {0x28, 8},
    {0x29, 8}, {0x2A, 8}, {0x2B, 8}, {0x2C, 8}, {0x2D, 8}, {0x04, 8}, {0x05, 8}, {0x0A, 8},
    {0x0B, 8}, {0x52, 8}, {0x53, 8}, {0x54, 8}, {0x55, 8}, {0x24, 8}, {0x25, 8}, {0x58, 8},
    {0x59, 8}, {0x5A, 8}, {0x5B, 8}, {0x4A, 8}, {0x4B, 8}, {0x32, 8}, {0x33, 8}, {0x34, 8},
    {0x1B, 5}, {0x12, 5}, {0x17, 6}, {0x37, 7}, {0x36, 8}, {0x37, 8}, {0x64, 8}, {0x65, 8},
    {0x68, 8}, {0x67, 8}, {0xCC, 9}, {0xCD, 9}, {0xD2, 9}, {0xD3, 9}, {0xD4, 9}, {0xD5, 9},
    {0xD6, 9}, {0xD7, 9}, {0xD8, 9}, {0xD9, 9}, {0xDA, 9}, {0xDB, 9}, {0x98, 9}, {0x99, 9},
    {0x9A, 9}, {0x18, 6}, {0x9B, 9}, {0x08,11}, {0x0C,11}, {0x0D,11}, {0x12,12}, {0x13,12},
    {0x14,12}, {0x15,12}, {0x16,12}, {0x17,12}, {0x1C,12}, {0x1D,12}, {0x1E,12}, {0x1F,12},
  },
  {
    {0x37,10}, {0x02, 3}, {0x03, 2}, {0x02, 2}, {0x03, 3}, {0x03, 4}, {0x02, 4}, {0x03, 5},
    {0x05, 6}, {0x04, 6}, {0x04, 7}, {0x05, 7}, {0x07, 7}, {0x04, 8}, {0x07, 8}, {0x18, 9},
    {0x17,10}, {0x18,10}, {0x08,10}, {0x67,11}, {0x68,11}, {0x6C,11}, {0x37,11}, {0x28,11},
    {0x17,11}, {0x18,11}, {0xCA,12}, {0xCB,12}, {0xCC,12}, {0xCD,12}, {0x68,12}, {0x69,12},
    {0x6A,12}, {0x6B,12}, {0xD2,12}, {0xD3,12}, {0xD4,12}, {0xD5,12}, {0xD6,12}, {0xD7,12},
    {0x6C,12}, {0x6D,12}, {0xDA,12}, {0xDB,12}, {0x54,12}, {0x55,12}, {0x56,12}, {0x57,12},
    {0x64,12}, {0x65,12}, {0x52,12}, {0x53,12}, {0x24,12}, {0x37,12}, {0x38,12}, {0x27,12},
    {0x28,12}, {0x58,12}, {0x59,12}, {0x2B,12}, {0x2C,12}, {0x5A,12}, {0x66,12}, {0x67,12},
    {0x0F,10}, {0xC8,12}, {0xC9,12}, {0x5B,12}, {0x33,12}, {0x34,12}, {0x35,12}, {0x6C,13},
    {0x6D,13}, {0x4A,13}, {0x4B,13}, {0x4C,13}, {0x4D,13}, {0x72,13}, {0x73,13}, {0x74,13},
    {0x75,13}, {0x76,13}, {0x77,13}, {0x52,13}, {0x53,13}, {0x54,13}, {0x55,13}, {0x5A,13},
    {0x5B,13}, {0x64,13}, {0x65,13}, {0x08,11}, {0x0C,11}, {0x0D,11}, {0x12,12}, {0x13,12},
    {0x14,12}, {0x15,12}, {0x16,12}, {0x17,12}, {0x1C,12}, {0x1D,12}, {0x1E,12}, {0x1F,12},
  },
};
// clang-format on

}  // namespace kovra
