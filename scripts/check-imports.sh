#!/bin/bash
# Fails if a DLL imports anything but the system DLLs that every Windows has. WinInet and colour
# management are not listed: they are loaded on first use.
# usage: check-imports.sh OBJDUMP FILE.dll
source "$(dirname "$0")/common.sh"

system='advapi32|avifil32|comctl32|comdlg32|gdi32|kernel32|msvcrt|msvfw32|ole32|oleaut32'
system+='|shell32|shlwapi|user32'

imports=$("$1" -p "$2" | sed -n 's/^\s*DLL Name: //p')
[[ $imports ]] || die "found no imports in $2"
if grep -viE "^($system)\.dll$" <<<"$imports"; then
  die "$2 imports the above, which are not among the system DLLs"
fi
