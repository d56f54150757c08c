#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a virtual X display: read a file, open the QSL window,
# then open a real modal dialog in the main window. The program must go idle
# (its CPU time stops growing), answer the dialog and further clicks, and end
# cleanly when asked.
# Usage: qslwindow_dialog.sh MORVEL_BINARY
set -euo pipefail
morvel=$(realpath "$1")
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A free display number, chosen by the server itself.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")
export QT_QPA_PLATFORM=xcb
# Remembered dialog folders go to a folder of the test, not the user's.
export XDG_CONFIG_HOME=$work/config

fail() {
  echo "FAIL: $*"
  # A picture of the screen helps to see what went wrong.
  if [ -n "${MORVEL_SMOKE_SHOT:-}" ] && command -v import >/dev/null; then
    import -window root "$MORVEL_SMOKE_SHOT" 2>/dev/null && echo "screen: $MORVEL_SMOKE_SHOT"
  fi
  exit 1
}

# CPU time (user + system) of the program, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$app_pid/stat"; }
# The program must not use more than a tenth of a core while nobody touches
# it: a program that spins takes all of one.
expect_idle() {
  sleep 0.5
  local before after
  before=$(cpu_ticks); sleep 1; after=$(cpu_ticks)
  [ $((after - before)) -le 10 ] || fail "busy without input while $1: $((after - before)) ticks in 1 s"
}
wait_window() { xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n1; }
no_window() {
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "window '$1' did not close"
}
click_at() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.3; }

cat >"$work/log.adi" <<'ADIF'
QRZLogbook download for n0call
<eoh>
<app_qrzlog_logid:7>1000001<call:3>Q1A<qso_date:8>20200101<time_on:4>1200<band:3>20m<mode:2>CW<eor>
<app_qrzlog_logid:7>1000002<call:3>Q2B<qso_date:8>20200102<time_on:4>1300<band:3>40m<mode:3>SSB<eor>
ADIF
printf 'N0CALL QSL\r\nRIG: x\r\nTnx fer the kind QSO, 73\r\n\r\nN0CALL\r\npw\r\nTown\r\n' >"$work/QSLdefaults.txt"

cd "$work"
# The file named on the command line is chosen as with filename.
"$morvel" "$work/log.adi" >"$work/morvel.log" 2>&1 &
app_pid=$!
main=$(timeout 20 bash -c "$(declare -f wait_window); wait_window 'Morvel 2020-10-17'") || fail "no main window"
[ -n "$main" ] || fail "no main window"
expect_idle "the main window is shown"

click_at "$main" 542 16              # read
click_at "$main" 100 184             # the first line of the main list
click_at "$main" 568 165             # adr
qsl=$(timeout 20 bash -c "$(declare -f wait_window); wait_window '^address label \\+ eQSL$'") || fail "no QSL window"
# On the first start the QSL window opens beside the main window, not over its list.
main_right=$(xdotool getwindowgeometry --shell "$main" | awk -F= '/^X=/{x=$2} /^WIDTH=/{w=$2} END{print x + w}')
qsl_left=$(xdotool getwindowgeometry --shell "$qsl" | awk -F= '/^X=/{print $2}')
[ "$qsl_left" -ge "$main_right" ] || fail "the QSL window at x=$qsl_left covers the main window, which ends at x=$main_right"
expect_idle "the QSL window is shown"

# filename, with the QSL window open: a real file dialog, cancelled.
click_at "$main" 44 16
timeout 20 bash -c "$(declare -f wait_window); wait_window 'Select file to read'" >/dev/null || fail "no open dialog"
expect_idle "the open dialog is shown"
xdotool key Escape
no_window 'Select file to read'
expect_idle "the open dialog was cancelled"

# clr asks while the list is not written: a real modal question.
click_at "$main" 612 165
timeout 20 bash -c "$(declare -f wait_window); wait_window 'CHANGE NOT SAVED TO FILE'" >/dev/null || fail "no question"
expect_idle "the question is open"
xdotool key Escape
no_window 'CHANGE NOT SAVED TO FILE'
expect_idle "the question was answered"

# The program still answers: the question comes again.
click_at "$main" 612 165
timeout 20 bash -c "$(declare -f wait_window); wait_window 'CHANGE NOT SAVED TO FILE'" >/dev/null || fail "the program no longer answers"
xdotool key Return
no_window 'CHANGE NOT SAVED TO FILE'

# Asked to end, it ends at once and writes its settings back.
rm -f "$work/QSLdefaults.txt"
kill -TERM "$app_pid"
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end when asked"
status=0; wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "exit status $status"
[ -s "$work/QSLdefaults.txt" ] || fail "the settings were not written at the end"
echo "PASS"
