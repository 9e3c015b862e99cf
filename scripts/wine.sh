#!/bin/bash
# Runs a Windows program under Wine, in a fresh prefix and on a hidden screen of its own, so that
# no two runs share a registry, a file or the keyboard focus.
# usage: wine.sh win32|win64 PROGRAM.exe [ARGUMENT...]
#   KOVRA_WINEPREFIX  a prefix to use and keep instead; made if it does not exist
#   KOVRA_DISPLAY     an X display to use instead
source "$(dirname "$0")/common.sh"

find_wine
case ${1-} in
  win32) loader=("${win32[@]}") ;;
  win64) loader=("${win64[@]}") ;;
  *) die "usage: wine.sh win32|win64 PROGRAM.exe [ARGUMENT...]" ;;
esac
if [[ $1 == win32 ]] && emulated; then
  excluded=$(awk '/^[^#]/ { printf "%s:", $1 }' "$root/tests/not-emulated.txt")
  export GTEST_FILTER=${GTEST_FILTER:--$excluded}
  # The mount manager answers the shell's questions about drives with a signal, and the emulator
  # resumes a signalled thread with the thread-local data of the newest one.
  WINEDLLOVERRIDES+=';mountmgr.sys='
fi
shift
[[ -d $cache/wine ]] || die "there is no Wine prefix: run scripts/setup.sh"

export WINEPREFIX=${KOVRA_WINEPREFIX-} DISPLAY=${KOVRA_DISPLAY-}
run='' screen=''

clean_up() {
  set +e
  [[ -z $run ]] || wineserver -k
  [[ -z $run$screen ]] || wineserver -w
  [[ -z $screen ]] || kill "$screen" 2>/dev/null
  [[ -z $run ]] || rm -rf "$run"
}
trap clean_up EXIT

if [[ -z $WINEPREFIX ]]; then
  run=$(mktemp -d)
  export WINEPREFIX=$run/prefix TMPDIR=$run
fi
if [[ ! -d $WINEPREFIX ]]; then
  # Links make the copy quick; the registry is written in place, so it needs files of its own.
  cp -as "$cache/wine" "$WINEPREFIX"
  cp --remove-destination "$cache"/wine/*.reg "$WINEPREFIX"
  # The copied link would lead back to the drive that all runs start from.
  ln -sfn ../drive_c "$WINEPREFIX/dosdevices/c:"
  # The hidden screen has no window manager, and Wine would wait two seconds for one at each dialog.
  printf '\n%s\n' '[Software\\Wine\\X11 Driver]' '"Managed"="N"' >>"$WINEPREFIX/user.reg"
fi

if [[ -z $DISPLAY ]]; then
  exec 3< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset 2>/dev/null)
  screen=$!
  read -r number <&3 || die "cannot start Xvfb"
  DISPLAY=:$number
fi

"${loader[@]}" "$@"
