/*
 * Prepares the parameter block for an owner window, translates texts through an optional
 * dictionary, and unpacks the names that come back in the block.
 */
#include "host/lumo_open_save.h"

#include "host/path_functions.h"

namespace kovra {

TLumoOpenSave TLumoOpenSave::CreateForOwner(int32_t ownerWindow) {
  TLumoOpenSave save;
  save.Params->OwnerWindow = ownerWindow;
  return save;
}

WideString TLumoOpenSave::Translate(WideStringView text) const {
  return Dictionary ? Widen(Dictionary(Narrow(text))) : WideString(text);
}

void TLumoOpenSave::CollectFileNames() {
  WideStringView rest(Params->FileName.chars.data(), Params->FileName.chars.size());
  const WideString first(TakeItem(rest, u'\0'));
  WideStringView name = TakeItem(rest, u'\0');
  // A single name stands there with its whole path. Only when a second text follows is the first
  // one a folder.
  if (name.empty()) return FileNames.push_back(first);

  const WideString folder = TCvFile::IsURL(first) ? TCvFile::IncludeTrailingURLDelimiter(first)
                                                  : TCvFile::IncludeTrailingPathDelimiter(first);
  for (; !name.empty(); name = TakeItem(rest, u'\0'))
    FileNames.push_back(folder + WideString(name));
}

}  // namespace kovra
