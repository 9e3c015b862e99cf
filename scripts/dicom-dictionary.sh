#!/bin/bash
# Writes the table of DICOM value representations from DCMTK's copy of the standard's dictionary.
source "$(dirname "$0")/common.sh"

{
  echo "// The value representations of DICOM PS3.6 by tag, written by scripts/dicom-dictionary.sh."
  # A range of groups or elements stands as its first one. Lower-case codes depend on the context,
  # except for those of offsets and of item tags.
  sed -nE 's/^\(([0-9A-F]{4})(-[0-9A-F]{4})?,([0-9A-F]{4})(-[0-9A-F]{4})?\)\t(..)\t.*/\1\3 \5/p' \
    /usr/share/libdcmtk*/dicom.dic |
    sed -E 's/ up$/ UL/; s/ na$/ !!/; s/ [a-z]{2}$/ xs/' | LC_ALL=C sort -u -k1,1 |
    awk '{ printf "%s{0x%s, \"%s\"},", NR % 5 == 1 ? (NR > 1 ? "\n" : "") : " ", $1, $2 } END { print "" }'
} >"$root/src/codecs/lib/dicom/dictionary.inc"
