#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Morvel for Windows as a Windows user meets it, under Wine on a virtual
# display with a window manager: the installer run in a fresh Wine prefix,
# Morvel started from its Start-menu entry, a download chosen in the open
# dialog and read, the QSL, DXCC and cards windows opened; a screenshot of
# the screen after each step goes to OUTPUT_FOLDER. Run scripts/windows.sh
# first. Usage: scripts/windows/look.sh OUTPUT_FOLDER [DOWNLOAD.adi]
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(realpath -m "${1:?usage: look.sh OUTPUT_FOLDER [DOWNLOAD.adi]}")
# By default the made-up QSOs of docs/, which a picture may show.
download=$(realpath "${2:-docs/label-sample.adi}")
msi=$(ls build-win/dist/Morvel-*.msi)
mkdir -p "$out"
missing=()
for package in xvfb openbox xdotool imagemagick wine wine64; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

work=$(mktemp -d)
display=:$((50 + RANDOM % 50))
export DISPLAY=$display WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  wineserver -k 2>/dev/null || true
  kill "$openbox" "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
sleep 1
openbox >/dev/null 2>&1 &
openbox=$!
shot() {
  sleep "${2:-2}"
  import -window root "$out/$1.png"
  echo "screenshot: $out/$1.png"
}
window() { # waits for a window whose title matches $1
  for _ in $(seq 1 60); do
    xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 && return 0
    sleep 1
  done
  echo "look.sh: no window \"$1\"" >&2
  return 1
}

wineboot --init >/dev/null 2>&1
wineserver -w
wine msiexec /i "$(winepath -w "$msi")" /qn
echo "installed: $(ls "$WINEPREFIX/drive_c/Program Files/Morvel" | tr '\n' ' ')"
entry=$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Morvel.lnk' | head -1)
echo "Start-menu entry: ${entry#"$WINEPREFIX/"}"
test -n "$entry"
wine start "$(winepath -w "$entry")"
main=$(window '^Morvel')
shot 1-started
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
# The buttons of the main window, by their places in it.
click "$main" 44 16          # filename
window 'Select file' >/dev/null
shot 2-open-dialog 1
# The dialog's name field holds a pattern: replaced by the download's name.
xdotool key End shift+Home Delete
xdotool type --delay 20 "$(winepath -w "$download")"
xdotool key Return
sleep 2
click "$main" 542 16         # read
shot 3-read 3
click "$main" 568 165        # adr: the QSL window
shot 4-qsl-window
click "$main" 602 70         # cards
shot 5-cards-window
# Last: the DXCC window opens over the main window's buttons.
click "$main" 602 44         # dxcc
shot 6-dxcc-window 3

# Uninstalling takes what was installed and leaves the user's files alone.
wineserver -k
user=$(find "$WINEPREFIX/drive_c/users" -maxdepth 1 -mindepth 1 -type d ! -name Public | head -1)
mkdir -p "$user/AppData/Local/Morvel"
echo "a ledger of the user's" >"$user/AppData/Local/Morvel/QSLsent.adi"
wine msiexec /x "$(winepath -w "$msi")" /qn
test ! -e "$WINEPREFIX/drive_c/Program Files/Morvel"
test -z "$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Morvel.lnk')"
test -s "$user/AppData/Local/Morvel/QSLsent.adi"
echo "uninstalled: the program's folder and the Start-menu entry gone, the user's files kept"
