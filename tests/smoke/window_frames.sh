#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The five windows on a real desktop: the real program on a virtual X display
# with the openbox window manager, at 1600 x 1000 and at 1280 x 800, with a
# fresh settings folder. The windows open as on a QSL evening: read, dxcc,
# cards, adr on a listed QSO, lbl in the QSL window. Their frames (title bar
# and borders as the window manager draws them), read from the X server,
# must keep every title bar on the screen, and each window must cover none of
# those open before it where the screen has a free place for it. A second run
# with the settings of the first opens each window where the first left it.
# The program goes idle with the five windows open and ends cleanly.
# Usage: window_frames.sh MORVEL_BINARY
set -euo pipefail
morvel=$(realpath "$1")
for tool in Xvfb xdotool openbox xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=
wm_pid=
app_pid=
stop_all() {
  [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  # Each is waited for, so that the next display starts on a quiet machine.
  wait 2>/dev/null || true
  app_pid= wm_pid= xvfb_pid=
}
trap 'stop_all; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  if [ -n "${MORVEL_SMOKE_SHOT:-}" ] && command -v import >/dev/null; then
    import -window root "$MORVEL_SMOKE_SHOT" 2>/dev/null && echo "screen: $MORVEL_SMOKE_SHOT"
  fi
  exit 1
}

# A download whose DXCC window opens as wide as with a real logbook: twenty
# entities worked on thirteen bands.
awk 'BEGIN {
  print "QRZLogbook download for n0call"; print "<eoh>"
  split("160m 80m 60m 40m 30m 20m 17m 15m 12m 10m 6m 2m 70cm", band, " ")
  split("DL1AA G3AB F5AB I2AB EA3AB OH2AB SM5AB OK1AB SP9AB HA5AB YU1AB LZ1AB OE1AB HB9AB ON4AB PA3AB OZ1AB LA9AB ES1AB YL2AB", call, " ")
  split("230 223 227 248 281 224 284 503 269 239 296 212 206 287 209 263 221 266 52 145", dxcc, " ")
  for (i = 0; i < 60; i++) {
    c = i % 20 + 1; b = i % 13 + 1; date = sprintf("2020%02d%02d", int(i / 28) + 1, i % 28 + 1)
    printf "<app_qrzlog_logid:7>%d<call:%d>%s<qso_date:8>%s<time_on:4>1200<band:%d>%s<mode:2>CW<dxcc:%d>%s<eor>\n",
      1000000 + i, length(call[c]), call[c], date, length(band[b]), band[b], length(dxcc[c]), dxcc[c]
  }
}' >"$work/log.adi"

# CPU time (user + system) of the program, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$app_pid/stat"; }
expect_idle() {
  sleep 0.5
  local before after
  before=$(cpu_ticks); sleep 1; after=$(cpu_ticks)
  [ $((after - before)) -le 10 ] || fail "busy without input while $1: $((after - before)) ticks in 1 s"
}
wait_window() { xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n1; }
# The window of that title, once it is shown; nothing after 20 s without it.
window_named() { timeout 20 bash -c "$(declare -f wait_window); wait_window '$1'" || true; }
click_at() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.3; }

# A window's frame as the X server holds it, "x y width height": the window
# at its place on the screen, grown by the frame extents that the window
# manager put on it (left, right, top, bottom).
frame_now() {
  local extents
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$extents" ] || return 1
  xwininfo -id "$1" | awk -v extents="$extents" '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
    END { split(extents, e, ","); print x - e[1], y - e[3], w + e[1] + e[2], h + e[3] + e[4] }'
}
# The frame once the window manager has framed the window and it holds still.
settled_frame() {
  local before= now
  for _ in $(seq 50); do
    now=$(frame_now "$1") || now=
    [ -n "$now" ] && [ "$now" = "$before" ] && { echo "$now"; return; }
    before=$now
    sleep 0.2
  done
  return 1
}

# Checks a newly opened window's frame against the screen's free area and the
# frames of the windows open before it, "x y width height" each, ";" between.
check_frame() { # NAME FRAME EARLIER_FRAMES
  awk -v name="$1" -v frame="$2" -v area="$workarea" -v earlier="$3" '
    function covers(ax, ay, aw, ah, i) {
      return ax < ox[i] + ow[i] && ox[i] < ax + aw && ay < oy[i] + oh[i] && oy[i] < ay + ah
    }
    BEGIN {
      split(frame, f, " "); split(area, a, " ")
      x = f[1]; y = f[2]; w = f[3]; h = f[4]
      if (y < a[2] || x < a[1] || (w <= a[3] && x + w > a[1] + a[3]) || (h <= a[4] && y + h > a[2] + a[4])) {
        printf "%s: frame %d,%d %dx%d is not within the free area %s\n", name, x, y, w, h, area; exit 1
      }
      n = earlier == "" ? 0 : split(earlier, line, ";")
      for (i = 1; i <= n; i++) {
        split(line[i], o, " ")
        ox[i] = o[1]; oy[i] = o[2]; ow[i] = o[3]; oh[i] = o[4]
      }
      # A free place, where there is one, can be slid left and up until it
      # meets the screen edge or another window: it is at one of these.
      xs[0] = a[1]; ys[0] = a[2]
      for (i = 1; i <= n; i++) { xs[i] = ox[i] + ow[i]; ys[i] = oy[i] + oh[i] }
      free = 0
      for (i = 0; i <= n; i++) for (j = 0; j <= n; j++) {
        if (xs[i] + w > a[1] + a[3] || ys[j] + h > a[2] + a[4]) continue
        clear = 1
        for (k = 1; k <= n; k++) if (covers(xs[i], ys[j], w, h, k)) clear = 0
        if (clear) { free = 1; fx = xs[i]; fy = ys[j] }
      }
      covered = 0
      for (k = 1; k <= n; k++) if (covers(x, y, w, h, k)) {
        cw = (x + w < ox[k] + ow[k] ? x + w : ox[k] + ow[k]) - (x > ox[k] ? x : ox[k])
        ch = (y + h < oy[k] + oh[k] ? y + h : oy[k] + oh[k]) - (y > oy[k] ? y : oy[k])
        covered += cw * ch
      }
      if (free && covered) {
        printf "%s: frame %d,%d %dx%d covers %d px of the windows open before it, though %d,%d is free\n",
          name, x, y, w, h, covered, fx, fy; exit 1
      }
      printf "  %-8s frame %4d,%-4d %4dx%-4d %s\n", name, x, y, w, h,
        n == 0 ? "" : covered ? "covers " covered " px (no free place)" : "covers nothing"
    }' || fail "the frames at $size"
}

# Opens the five windows as a ham would; writes their frames to FILE, "NAME
# x y width height" a line, in the order they opened.
open_five() { # FILE
  local out=$1 main qsl
  cd "$work"
  "$morvel" "$work/log.adi" >>"$work/morvel.log" 2>&1 &
  app_pid=$!
  : >"$out"
  main=$(window_named 'Morvel 2020-10-17')
  [ -n "$main" ] || fail "no main window"
  click_at "$main" 542 16              # read
  note_frame main "$main" "$out"
  click_at "$main" 602 44              # dxcc
  note_frame dxcc "$(window_named '^DXCC and bands$')" "$out"
  click_at "$main" 602 70              # cards
  note_frame cards "$(window_named '^Cards received$')" "$out"
  click_at "$main" 100 184             # the first line of the main list
  click_at "$main" 568 165             # adr
  qsl=$(window_named '^address label \+ eQSL$')
  [ -n "$qsl" ] || fail "no QSL window"
  note_frame qsl "$qsl" "$out"
  click_at "$qsl" 26 239               # lbl
  note_frame labels "$(window_named '^Label sheets$')" "$out"
}
note_frame() { # NAME WINDOW FILE
  local frame
  [ -n "$2" ] || fail "no $1 window"
  frame=$(settled_frame "$2") || fail "the frame of the $1 window did not settle"
  check_frame "$1" "$frame" "$(cut -d' ' -f2- "$3" | paste -sd';')"
  echo "$1 $frame" >>"$3"
}

end_program() {
  kill -TERM "$app_pid"
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app_pid" 2>/dev/null && fail "the program did not end when asked"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" -eq 0 ] || fail "exit status $status"
}

# A virtual screen of SIZE with openbox on it, and a fresh settings folder;
# openbox's own settings from RC_FILE where one is given.
start_desktop() { # SIZE [RC_FILE]
  size=$1
  rm -rf "$work/config" "$work"/QSL*
  # The places, and openbox's own settings, go to a folder of the test.
  export XDG_CONFIG_HOME=$work/config
  rm -f "$work/display"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  exec 3>&-
  export DISPLAY=:$(head -n1 "$work/display")
  export QT_QPA_PLATFORM=xcb
  openbox ${2:+--config-file "$2"} >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  # The window manager is there once it names its free area.
  workarea=
  for _ in $(seq 50); do
    workarea=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',' | cut -d' ' -f1-4)
    [ -n "$workarea" ] && break
    sleep 0.1
  done
  [ -n "$workarea" ] || fail "openbox did not start at $size"
}

for size in 1600x1000 1280x800; do
  start_desktop "$size"
  echo "$size, free area $workarea, a fresh settings folder:"
  open_five "$work/first.$size"
  expect_idle "the five windows are open at $size"
  end_program

  echo "$size, again with the places kept:"
  open_five "$work/again.$size"
  end_program
  cmp -s "$work/first.$size" "$work/again.$size" || fail "at $size the windows did not come back where they were:
$(diff "$work/first.$size" "$work/again.$size")"
  stop_all
done

# A window's own frame is known only once it is shown; until then that of
# the main window stands in. With dialogs drawn without a title bar, the
# label dialog's frame differs from the main window's, and is moved to where
# the rule put it: every frame's corner is where it was with title bars.
sed 's|<applications>|<applications><application type="dialog"><decor>no</decor></application>|' \
  /etc/xdg/openbox/rc.xml >"$work/dialogs-bare.xml"
grep -q '<decor>no</decor>' "$work/dialogs-bare.xml" || fail "no openbox settings to start from"
start_desktop 1600x1000 "$work/dialogs-bare.xml"
echo "1600x1000, dialogs without a title bar:"
open_five "$work/bare"
end_program
stop_all
corners() { cut -d' ' -f1-3 "$1"; }
[ "$(corners "$work/bare")" = "$(corners "$work/first.1600x1000")" ] || fail "the frames' corners moved:
$(diff <(corners "$work/first.1600x1000") <(corners "$work/bare"))"
echo "PASS"
