// Process-wide settings. Calls only read them: change one while no image is being worked on.
#pragma once

#include <string>

namespace kovra {

// The resolution of new holders, and of images whose file states none.
inline int DefaultDpiX = 300;
inline int DefaultDpiY = 300;

// Images of more bytes go to a temporary file; -1 stands for half the available memory.
inline int DefaultFileThreshold = -1;

// Put in front of temporary names as it is; empty for the system's temporary folder.
inline std::string TempDirectory;

// -1 chooses automatically.
inline int QuantizerMethod = -1;
inline int NeuQuantQuality = -1;

inline bool EnableColorProfiles = false;

// Offsets inside TIFF, DICOM and camera-raw data count from where the data begins in its stream.
inline bool BufferedReadRelative = false;

// The file that WriteDebugLog appends to; empty for no log.
inline std::string DebugLogFileName;

}  // namespace kovra
