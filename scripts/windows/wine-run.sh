#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program of the build under 64-bit Wine: CTest's emulator for the
# Windows build, and the Windows tests of scripts/windows.sh.
#   wine-run.sh PROGRAM.exe [ARGUMENTS...]
# The Qt and mingw run-time DLLs are found through WINEPATH; the Wine prefix
# is the cache's (MORVEL_WINEPREFIX). Wine hands a Windows program no QT_*
# variable: WINEQT_X reaches it as QT_X. A Qt Test program's output to a pipe
# comes out empty under Wine, so it writes to a file (-o FILE,txt) that is
# printed afterwards.
set -uo pipefail
cache=${XDG_CACHE_HOME:-$HOME/.cache}/morvel
export WINEPREFIX=${MORVEL_WINEPREFIX:-$cache/wine}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko to install: nothing here needs .NET or a browser.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
[ -d "$WINEPREFIX" ] || { mkdir -p "$WINEPREFIX" && wineboot --init >/dev/null 2>&1; wineserver -w; }
qt_bin=${MORVEL_QT_BIN:?MORVEL_QT_BIN names the bin folder of Qt for Windows}
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
runtime="$(winepath -w "$qt_bin" 2>/dev/null);$(winepath -w "$gcc_dir" 2>/dev/null)"
runtime+=";$(winepath -w /usr/x86_64-w64-mingw32/lib 2>/dev/null)"
export WINEPATH="$runtime${WINEPATH:+;$WINEPATH}"

program=$1
shift
case "$(basename "$program")" in
  tst_*)
    log=$(mktemp --suffix=.txt)
    wine "$program" "$@" -o "$(winepath -w "$log")",txt </dev/null >/dev/null 2>&1
    status=$?
    cat "$log"
    rm -f "$log"
    exit $status
    ;;
  *)
    exec wine "$program" "$@"
    ;;
esac
