// The extensions through which a host can have an image written.
#pragma once

namespace kovra {

// One for each writer.
inline constexpr const char* kWritableExtensions[] = {"bmp",  "png", "jpg", "tif", "gif", "pcx",
                                                      "dcx",  "ico", "tga", "ppm", "jp2", "j2k",
                                                      "wbmp", "psd", "ps",  "pdf"};

}  // namespace kovra
