#!/bin/bash
# Makes the Wine prefix that wine.sh copies for each run, again whenever this recipe changes.
source "$(dirname "$0")/common.sh"

prefix=$cache/wine
sum=$({ cat "$0" && dpkg-query -W wine64; } | cksum)
[[ -f $prefix/recipe.sum && $(<"$prefix/recipe.sum") == "$sum" ]] && exit

echo "Making the Wine prefix"
find_wine
unset DISPLAY
export WINEPREFIX=$prefix.new
windows=$WINEPREFIX/drive_c/windows
rm -rf "$WINEPREFIX"
"${win64[@]}" wineboot -i

# Where the kernel refuses 32-bit programs, Wine has left its 32-bit half empty and unregistered.
if [[ ! -e $windows/syswow64/regsvr32.exe ]]; then
  mkdir -p "$windows/syswow64"
  ln -sf /usr/lib/i386-linux-gnu/wine/i386-windows/* "$windows/syswow64"
  "${win32[@]}" "$windows/syswow64/regsvr32.exe" /s \
    avifil32.dll shell32.dll ole32.dll oleaut32.dll comdlg32.dll
fi
wineserver -w

# Windows comes with this profile, and Wine does not.
colour=$windows/system32/spool/drivers/color
mkdir -p "$colour"
cp /usr/share/color/icc/sRGB.icc "$colour/sRGB Color Space Profile.icm"

# Wine links Documents and its like to the real home folder, where tests must not write.
find "$WINEPREFIX/drive_c/users" -type l -delete -exec mkdir {} \;

echo "$sum" >"$WINEPREFIX/recipe.sum"
rm -rf "$prefix"
mv "$WINEPREFIX" "$prefix"
