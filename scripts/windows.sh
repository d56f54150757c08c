#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Morvel for Windows on a Debian machine, with Debian's packages alone:
# the mingw-w64 cross compiler, Qt base cross-built once from Debian's own
# source package qt6-base, then morvel.exe, the tests and the benchmark into
# build-win/, and the installer (MSI, made with wixl) and a portable .zip
# into build-win/dist/.
#   scripts/windows.sh          build and package
#   scripts/windows.sh --test   the same, then the tests under wine64
# Qt is built into ${XDG_CACHE_HOME:-~/.cache}/morvel/, keyed by Qt's
# version and the configure line, and reused by later runs.
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$PWD

run_tests=false
[ "${1:-}" = --test ] && run_tests=true

stamp() { date +%s; }
took() { echo "== $1: $(( $(stamp) - $2 )) s"; }

# g++-mingw-w64-x86-64-posix: the cross compiler whose threads are POSIX
# threads (the win32 variant has no std::thread); qt6-base-dev(-tools): the
# host's moc, rcc and uic, which the cross-built Qt uses; dpkg-dev: apt-get
# source unpacks with its dpkg-source; wixl: the MSI; zip: the portable
# archive; fonts-dejavu-core and hamradio-files: the fonts and the country
# file that the installer ships.
packages=(cmake ninja-build g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools dpkg-dev xz-utils
  wixl zip fonts-dejavu-core hamradio-files)
# wine64 runs the Windows tests; poppler-utils compares the label PDFs;
# the Linux build of the driver (scripts/setup.sh) gives the reference.
$run_tests && packages+=(wine64 poppler-utils)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

cache=${XDG_CACHE_HOME:-$HOME/.cache}/morvel
mkdir -p "$cache"

# ---- Qt base for Windows ---------------------------------------------------
# The source of the Qt the host tools come from, so that moc and the
# libraries agree.
qt_package_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
qt_version=${qt_package_version%%+*}
# Debian's +dfsg tarball lacks src/3rdparty/wintab (tablet events). Fonts
# go through GDI: Qt 6.4.2 compiles DirectWrite's font engine only with
# Direct2D, which Morvel does not use, yet its print engine and font
# databases ask for DirectWrite alone, and such a Qt does not link. SQL,
# D-Bus, OpenGL and ICU Morvel does not use; zstd would need a library of
# the host. Qt's own copies of zlib, PCRE2, libpng, libjpeg, FreeType and
# HarfBuzz come with the tarball; Schannel is Windows' own TLS.
qt_configure=(-release -shared -xplatform win32-g++ -qt-host-path /usr -nomake tests -nomake examples
  -no-feature-sql -no-dbus -no-opengl -no-direct2d -no-feature-directwrite -no-icu -no-feature-zstd -no-feature-tabletevent
  -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-doubleconversion
  -schannel -no-openssl)
qt_key=$( (echo "$qt_package_version ${qt_configure[*]}"; cat scripts/windows/mingw.cmake) | sha256sum | cut -c1-12)
qt_prefix=$cache/qt-$qt_version-$qt_key

if [ ! -e "$qt_prefix/.complete" ]; then
  qt_started=$(stamp)
  # apt-get source through a configuration of its own: the deb-src lines
  # name the Debian mirrors and suites that the system's own sources use,
  # lists and downloads stay in the cache, and /etc/apt is left as it is.
  apt_dir=$cache/apt
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
  apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' 'Origin: Debian' \
    | sort -u | sed 's/^/deb-src /' >"$apt_dir/sources.list"
  if [ ! -s "$apt_dir/sources.list" ]; then
    echo "windows.sh: the system's apt sources name no Debian mirror to take qt6-base's source from" >&2
    exit 1
  fi
  apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
    -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=)
  # The download helper cannot enter root's home as the _apt user.
  [ "$(id -u)" -eq 0 ] && apt_options+=(-o APT::Sandbox::User=root)
  # Downloaded once; unpacked afresh (Debian's patches applied) for a build.
  download=$cache/qt6-base-$qt_package_version
  if [ ! -e "$download/.complete" ]; then
    apt-get "${apt_options[@]}" update
    rm -rf "$download"
    mkdir -p "$download"
    (cd "$download" && apt-get "${apt_options[@]}" source --download-only "qt6-base=$qt_package_version")
    touch "$download/.complete"
  fi
  qt_source=$cache/qt-source
  rm -rf "$qt_source"
  dpkg-source --no-check -x "$download"/qt6-base_*.dsc "$qt_source" >/dev/null
  took "Qt's source fetched and unpacked" "$qt_started"

  qt_build=$cache/qt-build
  # A copy that stays where Qt's build recorded it, whatever checkout runs.
  toolchain=$cache/mingw-$qt_key.cmake
  cp scripts/windows/mingw.cmake "$toolchain"
  rm -rf "$qt_build" "$qt_prefix"
  mkdir -p "$qt_build"
  (cd "$qt_build" && "$qt_source/configure" -prefix "$qt_prefix" "${qt_configure[@]}" -- -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
  # Niced: the build takes half an hour of both cores.
  nice -n 19 cmake --build "$qt_build" --parallel 2
  cmake --install "$qt_build" >/dev/null
  touch "$qt_prefix/.complete"
  rm -rf "$qt_build" "$qt_source"
  took "Qt $qt_version built for Windows" "$qt_started"
fi
