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
# wine (the commands) and wine64 (64-bit Wine itself) run the Windows tests;
# poppler-utils compares the label PDFs; the Linux build of the driver
# (scripts/setup.sh) gives the reference.
$run_tests && packages+=(wine wine64 poppler-utils)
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
  # dpkg-source leaves a copy of the upstream tarball beside the source.
  rm -f "$cache"/qt6-base_*.orig.tar.*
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

# ---- Morvel for Windows ----------------------------------------------------
build=build-win
morvel_started=$(stamp)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$checkout/scripts/windows/mingw.cmake" -DMORVEL_QT_PREFIX="$qt_prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DMORVEL_BUILD_BENCH=ON -DCMAKE_CROSSCOMPILING_EMULATOR="$checkout/scripts/windows/wine-run.sh" >/dev/null
nice -n 19 cmake --build "$build"
nice -n 19 cmake --build "$build" --target morvel_exports
took "Morvel, its tests and the benchmark built for Windows" "$morvel_started"

# ---- the installer and the portable archive --------------------------------
package_started=$(stamp)
version=$(sed -n 's/^project(Morvel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
stage=$build/stage
dist=$build/dist
rm -rf "$stage" "$dist"
mkdir -p "$stage/platforms" "$stage/tls" "$stage/styles" "$stage/fonts" "$stage/licences" "$dist"
cp "$build/src/app/morvel.exe" "$stage/"
for module in Core Gui Widgets Network PrintSupport; do
  cp "$qt_prefix/bin/Qt6$module.dll" "$stage/"
done
# The desktop's windows, the windows without a display (morvel.exe
# -platform offscreen), HTTPS through Windows' own TLS, and the look of
# Windows' own controls.
cp "$qt_prefix/plugins/platforms/qwindows.dll" "$qt_prefix/plugins/platforms/qoffscreen.dll" "$stage/platforms/"
cp "$qt_prefix/plugins/tls/qschannelbackend.dll" "$stage/tls/"
cp "$qt_prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
cp "$gcc_dir/libstdc++-6.dll" "$gcc_dir/libgcc_s_seh-1.dll" /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$stage/"
find "$stage" -name '*.dll' -o -name '*.exe' | xargs x86_64-w64-mingw32-strip --strip-unneeded
# Every DLL that a shipped file asks for is shipped or is Windows' own.
for file in $(find "$stage" -name '*.dll' -o -name '*.exe'); do
  for dll in $(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
    # Windows' API sets (api-ms-win-*) are Windows' own.
    case "$dll" in api-ms-win-*) continue ;; esac
    if ! ls "$stage" | grep -qix "$dll" && [ ! -e "/usr/x86_64-w64-mingw32/lib/lib${dll%.*}.a" ] \
      && [ ! -e "/usr/x86_64-w64-mingw32/lib/lib$(echo "${dll%.*}" | tr A-Z a-z).a" ]; then
      echo "windows.sh: $file needs $dll, which is neither shipped nor part of Windows" >&2
      exit 1
    fi
  done
done
# The labels' faces and the country file, with their licences; Morvel's,
# Qt's and the compiler's run-time licences.
dejavu=/usr/share/fonts/truetype/dejavu
cp "$dejavu"/DejaVuSans.ttf "$dejavu"/DejaVuSans-Bold.ttf "$dejavu"/DejaVuSans-Oblique.ttf \
  "$dejavu"/DejaVuSans-BoldOblique.ttf "$dejavu"/DejaVuSansMono.ttf "$dejavu"/DejaVuSansMono-Bold.ttf "$stage/fonts/"
cp /usr/share/doc/fonts-dejavu-core/copyright "$stage/licences/DejaVu fonts.txt"
cp /usr/share/hamradio-files/cty.csv "$stage/"
cp /usr/share/doc/hamradio-files/copyright "$stage/licences/cty.csv (country files).txt"
cp LICENSE "$stage/licences/Morvel (GPL-3.0-or-later).txt"
download=$cache/qt6-base-$qt_package_version
tar -xJOf "$download"/qt6-base_*.debian.tar.xz debian/copyright >"$stage/licences/Qt (copyright).txt"
tar -xJOf "$download"/qt6-base_*.orig.tar.xz --wildcards '*/LICENSES/LGPL-3.0-only.txt' \
  >"$stage/licences/Qt (LGPL-3.0-only).txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/GCC run-time libraries.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licences/mingw-w64 (winpthreads).txt"
# Windows' line ends in the text files a Windows user opens.
for text in "$stage"/licences/*.txt; do sed -i 's/\r*$/\r/' "$text"; done

# The MSI: the staged files as components (wixl-heat), the Start-menu entry,
# "Open with" and the upgrade rule (scripts/windows/morvel.wxs).
(cd "$build" && find stage -type f | sort \
  | wixl-heat --prefix stage/ --var var.Stage --directory-ref INSTALLDIR --component-group ProgramFiles --win64) \
  >"$build/files.wxs"
# wixl takes the files' names relative to the folder of the .wxs files.
cp scripts/windows/morvel.wxs "$build/"
wixl --arch x64 -D Win64=yes -D Version="$version" -D Stage=stage -D Icon=../data/icons/morvel.ico \
  -o "$dist/Morvel-$version.msi" "$build/morvel.wxs" "$build/files.wxs"
# The same files to unpack and run anywhere.
rm -rf "$build/Morvel-$version"
cp -r "$stage" "$build/Morvel-$version"
(cd "$build" && zip -qrX9 "dist/Morvel-$version-portable.zip" "Morvel-$version")
rm -rf "$build/Morvel-$version"
took "installer and portable archive made" "$package_started"
ls -l "$dist"

$run_tests || exit 0

# ---- the tests under Wine --------------------------------------------------
tests_started=$(stamp)
export MORVEL_QT_BIN=$qt_prefix/bin
export WINEPREFIX=${MORVEL_WINEPREFIX:-$cache/wine}
if [ ! -d "$WINEPREFIX" ]; then
  WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= wineboot --init >/dev/null 2>&1
  wineserver -w
fi
took "Wine prepared" "$tests_started"
ctest --test-dir "$build" --output-on-failure -j2
took "core units, the platform layer's file and ledger tests and the command line under Wine" "$tests_started"

# The same download through the windows of both builds: the ADIF the same
# bytes, the label PDF the same words at the same places. The Linux build
# draws with the offscreen platform; under Wine that platform finds no fonts,
# so Windows' own draws (it needs no display), with the FreeType engine that
# morvel.exe chooses.
driver_started=$(stamp)
download=${MORVEL_EXPORTS_DOWNLOAD:-$checkout/../shared/fixtures/real/qrz_iu4pra_sample_log.adi}
scripts/setup.sh --program >/dev/null
cmake --build build --target morvel_exports >/dev/null
out=$build/exports
rm -rf "$out" "$build/tools/fonts"
mkdir -p "$out/linux" "$out/windows"
cp -r "$stage/fonts" "$build/tools/fonts"
QT_QPA_PLATFORM=offscreen build/tools/morvel_exports "$download" "$out/linux"
scripts/windows/wine-run.sh "$build/tools/morvel_exports.exe" "$download" "$out/windows"
cmp "$out/linux/selected.adi" "$out/windows/selected.adi"
echo "ADIF the same: $(wc -c <"$out/linux/selected.adi") bytes"
scripts/windows/same-words.py "$out/linux/labels.pdf" "$out/windows/labels.pdf" 0.1
took "ADIF and label PDF of both builds compared" "$driver_started"
took "tests under Wine" "$tests_started"
