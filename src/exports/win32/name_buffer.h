// The host's buffer for a file name: 261 bytes in the system code page.
#pragma once

#include "platform/text.h"

namespace kovra {

WideString ReadNameBuffer(const char* buffer);

// A name that is too long, or that the code page cannot express, goes in its short form. When that
// fails too it raises and leaves the buffer alone: any other text could name another file.
void WriteNameBuffer(char* buffer, const WideString& fileName);

}  // namespace kovra
