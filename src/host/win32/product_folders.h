// The folders in which the host keeps its documents, and the shortcuts to its samples in them.
#pragma once

#include "platform/text.h"

namespace kovra {

struct TPaths {
  WideString GraphicsDir;
  WideString LabelsDir;
  WideString FormsDir;
  WideString DatabaseDir;
  WideString TempDir;
  WideString Destination;
};

struct TLumoSettings {
  TLumoSettings() = delete;

  // The user's settings, or else the machine's. It may create the user's key, folders and
  // shortcuts.
  static TPaths GetPaths(int edition);
};

// Where the product with this machine key is installed; empty when it is not.
WideString InstallationFolder(const WideString& key);

struct DocumentsFolder {
  WideString Folder;
  bool FromSetting = false;  // It is the common folder that the machine key names.
};

// Creates the folder when it is missing.
DocumentsFolder GetDocumentsFolder(const WideString& key);

// Replaces a leading "%MyDocumentsDir%", and makes the folders behind it, each with its shortcut.
WideString ExpandMyDocumentsDir(const WideString& path, const WideString& key);

// Links to a folder of installed samples, or for "Samples" to all. Failures are ignored.
void CreateSampleShortcut(const WideString& linkFile, const WideString& name, int edition);

}  // namespace kovra
