#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs into a temporary prefix and checks what a desktop needs to offer
# Morvel: program, menu entry, icons, AppStream data and the ADIF file type.
# The validators, the MIME database and the Debian package are checked where
# their tools are installed.
# Usage: check_install.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
build=$1 id=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
has() { grep -qF -- "$2" "$1" || fail "$1 lacks: $2"; }

cmake --install "$build" --prefix "$prefix" >/dev/null

[ -x "$prefix/bin/morvel" ] || fail "no program in bin"
shown=$(QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work "$prefix/bin/morvel" --version) || fail "--version failed"
[ "$shown" = "Morvel $version" ] || fail "--version says '$shown'"

desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
mime=$prefix/share/mime/packages/$id.xml
has "$desktop" "Exec=morvel --user-folder %f"
has "$desktop" "Icon=$id"
has "$desktop" "MimeType=application/x-adif;"
grep -q '^Categories=.*HamRadio;' "$desktop" || fail "no HamRadio category"
has "$metainfo" "<id>$id</id>"
has "$metainfo" "<launchable type=\"desktop-id\">$id.desktop</launchable>"
has "$metainfo" "<release version=\"$version\""
has "$metainfo" "<project_license>GPL-3.0-or-later</project_license>"
doc=$prefix/share/doc/morvel
has "$doc/copyright" "License: GPL-3.0+"
gzip -t "$doc/changelog.gz" 2>/dev/null || fail "no compressed changelog"
zgrep -q "^morvel ($version)" "$doc/changelog.gz" 2>/dev/null || fail "the changelog lacks version $version"
zgrep -q "^\.TH MORVEL 1 " "$prefix/share/man/man1/morvel.1.gz" 2>/dev/null || fail "no manual page"
has "$mime" '<glob pattern="*.adi"/>'
has "$mime" '<glob pattern="*.adif"/>'

icons=$prefix/share/icons/hicolor
has "$icons/scalable/apps/$id.svg" "<svg"
for size in 16 22 24 32 48 64 128 256; do
  png=$icons/${size}x${size}/apps/$id.png
  # Width and height stand big-endian at bytes 16 to 23 of a PNG.
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png" 2>/dev/null || echo x)
  [ "$(( (w3 << 8) + w4 ))x$(( (h3 << 8) + h4 ))" = "${size}x${size}" ] || fail "$png is not ${size}x${size}"
done

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
else
  echo "desktop-file-validate not installed: entry not validated"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
else
  echo "appstreamcli not installed: metainfo not validated"
fi
if command -v update-mime-database >/dev/null; then
  # It warns that the prefix is not searched; that is expected here.
  update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database"
  for glob in '*.adi' '*.adif'; do
    grep -qF ":application/x-adif:$glob" "$prefix/share/mime/globs2" || fail "MIME database lacks $glob"
  done
fi
if command -v dpkg-shlibdeps >/dev/null && command -v cpack >/dev/null; then
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null 2>&1 || fail "cpack -G DEB"
  deb=$(ls "$work"/package/*.deb)
  depends=$(dpkg-deb -f "$deb" Depends)
  contents=$(dpkg-deb -c "$deb")
  grep -q 'libqt6widgets6' <<<"$depends" || fail "package depends on: $depends"
  grep -q 'hamradio-files' <<<"$depends" || fail "package does not depend on the country file: $depends"
  # The callbooks and the keyring that keeps their password.
  for library in libqt6network6 libqt6keychain1; do
    grep -q "$library" <<<"$depends" || fail "package depends on: $depends (no $library)"
  done
  grep -q "\./usr/share/applications/$id.desktop$" <<<"$contents" || fail "package lacks the desktop entry"
  grep -q "\./usr/bin/morvel$" <<<"$contents" || fail "package lacks the program"
  for file in doc/morvel/copyright doc/morvel/changelog.gz man/man1/morvel.1.gz; do
    grep -q "\./usr/share/$file$" <<<"$contents" || fail "package lacks $file"
  done
  maintainer=$(dpkg-deb -f "$deb" Maintainer)
  grep -qi "example\.\(org\|com\|net\)" <<<"$maintainer" && fail "maintainer $maintainer"
  if command -v lintian >/dev/null; then
    # Errors fail; warnings are shown for the log.
    findings=$(lintian --no-cfg "$deb" 2>/dev/null) || true
    [ -z "$findings" ] || echo "$findings"
    grep -q "^E: " <<<"$findings" && fail "lintian reports errors"
  else
    echo "lintian not installed: package not checked by it"
  fi
else
  echo "dpkg-shlibdeps not installed: no Debian package made"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "installed and checked"
