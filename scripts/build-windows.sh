#!/usr/bin/env bash
# Cross-builds Zorban for 64-bit Windows on Debian 12, from Debian's own
# source packages, and makes the installer and the portable zip in
# build-windows/.
#
# The libraries (Qt and what the program links) are built once into a cache
# outside the clone, each keyed by its Debian version: ZORBAN_WINDOWS_CACHE,
# else /var/cache/zorban-windows for root, else
# ${XDG_CACHE_HOME:-~/.cache}/zorban-windows. A later run builds only the
# project. Every step prints one line with its time; a failed step names
# itself and its log, which stays in the cache's logs/.
#
#   scripts/build-windows.sh            # everything
#   scripts/build-windows.sh --deps     # the cache only
#   scripts/build-windows.sh --step NAME   # that library step alone, again
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/windows-common.sh"

deps_only=0
case "${1:-}" in
  --deps) deps_only=1 ;;
  --step) deps_only=1 only_step="$2" ;;
esac

install_host_tools
mkdir -p "$cache/src" "$cache/logs" "$cache/stamps" "$prefix/bin" "$prefix/lib" "$prefix/include"
export ZORBAN_WINDOWS_PREFIX="$prefix"
# pkg-config finds the cross-built libraries only.
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=""
jobs="${ZORBAN_JOBS:-8}"
# The host's Qt of the same version runs moc, rcc and uic.
qt_host=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
# The cache's libraries record the toolchain they were built with: a copy of
# their own, so they outlive this clone.
cache_toolchain="$cache/mingw-w64-x86_64.cmake"
cmp -s "$toolchain" "$cache_toolchain" || cp "$toolchain" "$cache_toolchain"
host=x86_64-w64-mingw32
cross_env=(CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-gcc-ar-posix
  RANLIB=$host-gcc-ranlib-posix RC=$host-windres WINDRES=$host-windres)

# cmake for a library of the cache, with the same toolchain as the project.
cross_cmake() {
  nice cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE="$cache_toolchain" -DZORBAN_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release "$@"
}
build_install() {
  nice cmake --build "$1" -j"$jobs" && cmake --install "$1"
}

# --- the libraries -----------------------------------------------------------

build_sqlite() {
  # The amalgamation is made by the host's own build of the source, then
  # compiled for Windows into the static library the Qt driver links.
  local src b="$cache/build/sqlite"
  src="$(fetch_source sqlite3)"
  rm -rf "$b" && mkdir -p "$b" && cd "$b"
  "$src/configure" --disable-tcl --disable-readline >/dev/null
  nice make -j"$jobs" sqlite3.c
  nice $host-gcc-posix -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_ENABLE_COLUMN_METADATA \
    -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_THREADSAFE=1
  rm -f "$prefix/lib/libsqlite3.a" && $host-gcc-ar-posix rcs "$prefix/lib/libsqlite3.a" sqlite3.o
  cp sqlite3.h sqlite3ext.h "$prefix/include/"
}

build_giflib() {
  # giflib's Makefile builds for the host only: its few C files by hand.
  local src b="$cache/build/giflib" f
  src="$(fetch_source giflib)"
  rm -rf "$b" && mkdir -p "$b" && cd "$b"
  for f in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
    nice $host-gcc-posix -O2 -c "$src/$f.c" -o "$f.o"
  done
  rm -f "$prefix/lib/libgif.a" && $host-gcc-ar-posix rcs "$prefix/lib/libgif.a" ./*.o
  cp "$src/gif_lib.h" "$prefix/include/"
}

build_libwebp() {
  local src
  src="$(fetch_source libwebp)"
  # DLLs: the static libraries would need their order on the plugin's line.
  cross_cmake -S "$src" -B "$cache/build/libwebp" -DBUILD_SHARED_LIBS=ON \
    -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF \
    -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF \
    -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF \
    -DWEBP_BUILD_EXTRAS=OFF
  build_install "$cache/build/libwebp"
}

build_libsodium() {
  local src b="$cache/build/libsodium"
  src="$(fetch_source libsodium)"
  # Debian's source carries no generated configure.
  [ -x "$src/configure" ] || (cd "$src" && autoreconf -fi)
  rm -rf "$b" && mkdir -p "$b" && cd "$b"
  env "${cross_env[@]}" "$src/configure" --host=$host --prefix="$prefix" --disable-static \
    --enable-shared
  nice make -j"$jobs" && make install
}

build_libstemmer() {
  # The host's build generates the C stemmers; they are then compiled into
  # the DLL the search opens.
  local src b="$cache/build/libstemmer" objects=()
  src="$(fetch_source snowball)"
  rm -rf "$b" && cp -a "$src" "$b" && cd "$b"
  nice make -j"$jobs" libstemmer.a
  mkdir -p win
  for f in $(ls src_c/*.c runtime/*.c) libstemmer/libstemmer.c; do
    nice $host-gcc-posix -O2 -Iinclude -c "$f" -o "win/$(basename "${f%.c}").o"
    objects+=("win/$(basename "${f%.c}").o")
  done
  $host-gcc-posix -shared -o "$prefix/bin/libstemmer-0.dll" "${objects[@]}" \
    -Wl,--out-implib,"$prefix/lib/libstemmer.dll.a"
  cp include/libstemmer.h "$prefix/include/"
}

build_openssl() {
  # For libpq's TLS: a classroom server off this PC is reached with
  # sslmode=verify-full. Only the libraries; their DLLs go to bin/.
  local src b="$cache/build/openssl"
  src="$(fetch_source openssl)"
  rm -rf "$b" && mkdir -p "$b" && cd "$b"
  nice perl "$src/Configure" mingw64 shared no-tests \
    --cross-compile-prefix=$host- CC=gcc-posix CXX=g++-posix \
    --prefix="$prefix" --libdir=lib
  nice make -j"$jobs" build_libs
  make install_dev install_runtime_libs
}

build_libpq() {
  # The client library only, with TLS through the OpenSSL above, without
  # Kerberos or LDAP.
  local src b="$cache/build/libpq" d
  src="$(fetch_source postgresql-15)"
  rm -rf "$b" && mkdir -p "$b" && cd "$b"
  env "${cross_env[@]}" CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" \
    "$src/configure" --host=$host --prefix="$prefix" --without-readline \
    --without-zlib --without-icu --with-ssl=openssl --without-gssapi --without-ldap
  for d in src/include src/port src/common src/interfaces/libpq; do
    nice make -j"$jobs" -C "$d"
  done
  make -C src/include install
  make -C src/interfaces/libpq install
}

build_googletest() {
  local src
  src="$(fetch_source googletest)"
  cross_cmake -S "$src" -B "$cache/build/googletest" -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON
  build_install "$cache/build/googletest"
}

# A module of Qt's own, configured as qt-configure-module does.
qt_module() {
  local src
  src="$(fetch_source "$1")"
  shift
  rm -rf "$cache/build/$(basename "$src")"
  nice cmake -G Ninja -S "$src" -B "$cache/build/$(basename "$src")" \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$cache_toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF \
    -DQT_BUILD_TESTS=OFF "$@"
  build_install "$cache/build/$(basename "$src")"
}

build_qtsqldrivers() {
  # The SQLite driver with the SQLite above, and the PostgreSQL driver.
  local src b="$cache/build/qtsqldrivers"
  src="$(fetch_source qt6-base)"
  apply_patches "$src" "${qt_patches[@]}" "${driver_patches[@]}"
  rm -rf "$b"
  nice cmake -G Ninja -S "$src/src/plugins/sqldrivers" -B "$b" \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$cache_toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=ON -DFEATURE_sql_psql=ON \
    -DFEATURE_sql_odbc=OFF -DFEATURE_sql_mysql=OFF -DFEATURE_sql_ibase=OFF \
    -DSQLite3_INCLUDE_DIR="$prefix/include" -DSQLite3_LIBRARY="$prefix/lib/libsqlite3.a" \
    -DPostgreSQL_INCLUDE_DIR="$prefix/include" -DPostgreSQL_LIBRARY="$prefix/lib/libpq.a"
  build_install "$b"
  # Both drivers are needed; a driver left out by a feature check is a fault.
  ls "$prefix/plugins/sqldrivers/qsqlite.dll" "$prefix/plugins/sqldrivers/qsqlpsql.dll"
}

# Our fixes to Debian's Qt for Windows, for Qt base and for its SQL drivers
# (built from the same source); each step's key holds the hash of its own,
# so a changed fix rebuilds what it is in.
qt_patches=("$root"/packaging/windows/patches/qtbase-*.patch)
driver_patches=("$root"/packaging/windows/patches/qtsqldrivers-*.patch)
qt_patch_key="$(cat "${qt_patches[@]}" | sha256sum | cut -c1-8)"
driver_patch_key="$(cat "${driver_patches[@]}" | sha256sum | cut -c1-8)"

# Applies each patch to the unpacked source once; one already there is left.
apply_patches() {
  local src="$1" p
  shift
  for p in "$@"; do
    if ! patch -d "$src" -p1 -R -s -f --dry-run <"$p" >/dev/null 2>&1; then
      patch -d "$src" -p1 -N -s <"$p"
    fi
  done
}

build_qtbase() {
  local src b="$cache/build/qtbase"
  src="$(fetch_source qt6-base)"
  apply_patches "$src" "${qt_patches[@]}"
  rm -rf "$b"
  # Debian's source lacks the wintab header: no tablet events. OpenGL stays:
  # without it the Windows platform plugin of 6.4 does not build. The SQL
  # drivers are built on their own once SQLite and libpq are in the cache.
  cross_cmake -S "$src" -B "$b" "${qt_host[@]}" \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_SHARED_LIBS=ON \
    -DFEATURE_tabletevent=OFF -DFEATURE_dbus=OFF -DFEATURE_openssl=OFF \
    -DFEATURE_sql_sqlite=OFF -DFEATURE_sql_odbc=OFF -DFEATURE_sql_psql=OFF \
    -DFEATURE_sql_mysql=OFF -DFEATURE_sql_ibase=OFF -DFEATURE_sql_oci=OFF \
    -DFEATURE_sql_db2=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_libpng=OFF -DFEATURE_system_libjpeg=OFF \
    -DFEATURE_system_doubleconversion=OFF
  build_install "$b"
}

build_qttranslations() {
  # Qt's Russian texts are Debian's own .qm files, as the Linux build uses.
  mkdir -p "$prefix/translations"
  cp /usr/share/qt6/translations/qtbase_ru.qm "$prefix/translations/"
}

run_steps() {
  local qt
  qt="$(source_version qt6-base)"
  step qtbase "$qt+$qt_patch_key" build_qtbase
  step sqlite "$(source_version sqlite3)" build_sqlite
  step giflib "$(source_version giflib)" build_giflib
  step libwebp "$(source_version libwebp)+shared" build_libwebp
  step libsodium "$(source_version libsodium)" build_libsodium
  step libstemmer "$(source_version snowball)" build_libstemmer
  step openssl "$(source_version openssl)" build_openssl
  step libpq "$(source_version postgresql-15)+$(source_version openssl)" build_libpq
  step googletest "$(source_version googletest)" build_googletest
  # Qt's own modules are keyed by their Qt too.
  step qtsqldrivers "$qt+$driver_patch_key+$(source_version sqlite3)+$(source_version postgresql-15)" \
    build_qtsqldrivers
  step qttranslations "$(dpkg-query -W -f='${Version}' qt6-translations-l10n)" \
    build_qttranslations
  step qtcharts "$(source_version qt6-charts)+$qt" qt_module qt6-charts
  step qtimageformats "$(source_version qt6-imageformats)+$qt+$(source_version libwebp)" \
    qt_module qt6-imageformats -DCMAKE_DISABLE_FIND_PACKAGE_WebP=ON \
    -DFEATURE_system_webp=ON -DFEATURE_webp=ON \
    -DFEATURE_tiff=OFF -DFEATURE_jasper=OFF -DFEATURE_mng=OFF
}

run_steps
[ "$deps_only" -eq 1 ] && exit 0

# --- the project -------------------------------------------------------------

out="${ZORBAN_WINDOWS_BUILD:-$root/build-windows}"
version="$(sed -n 's/^project(zorban VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"

build_project() {
  nice cmake -G Ninja -S "$root" -B "$out" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DZORBAN_WINDOWS_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" "${qt_host[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DZORBAN_BENCH=OFF -DZORBAN_FUZZ=OFF
  nice cmake --build "$out" -j"$jobs"
}

# The DLLs a program or plugin needs that are not Windows' own, found in the
# cache and the compiler's folders, and theirs in turn.
runtime_dirs=("$prefix/bin" "/usr/lib/gcc/$host/12-posix" "/usr/$host/lib")
dll_closure() {
  local queue=("$@") seen=() file dll dir found
  while [ ${#queue[@]} -gt 0 ]; do
    file="${queue[0]}"
    queue=("${queue[@]:1}")
    for dll in $($host-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
      for dir in "${runtime_dirs[@]}"; do
        # Windows matches the names in any letter case (Qt's driver imports
        # "LIBPQ.dll").
        found="$(find "$dir" -maxdepth 1 -type f -iname "$dll" -print -quit)"
        if [ -n "$found" ]; then
          if [[ " ${seen[*]} " != *" $found "* ]]; then
            seen+=("$found")
            queue+=("$found")
          fi
          break
        fi
      done
    done
  done
  printf '%s\n' "${seen[@]}"
}

# The installation's tree: bin\ with the program, its DLLs, Qt's plugins and
# translations; share\zorban\ with the sample content tree.
stage_project() {
  local stage="$out/stage" bin plugins=() programs=() p
  bin="$stage/bin"
  rm -rf "$stage" && mkdir -p "$bin" "$stage/share/zorban"
  for p in zorban.exe zorban-sound.exe libzorban-progresswindows.dll zorban-content.exe; do
    [ -f "$out/bin/$p" ] && cp "$out/bin/$p" "$bin/" && programs+=("$bin/$p")
  done
  # The plugins Qt loads: the window system, the native style, the picture
  # readers of the content (GIF, JPEG, PNG built in, WebP), both SQL drivers.
  for p in platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qgif.dll \
    imageformats/qjpeg.dll imageformats/qico.dll imageformats/qwebp.dll \
    sqldrivers/qsqlite.dll sqldrivers/qsqlpsql.dll; do
    mkdir -p "$bin/plugins/$(dirname "$p")"
    cp "$prefix/plugins/$p" "$bin/plugins/$p"
    plugins+=("$bin/plugins/$p")
  done
  # Opened on demand by the program, so no import names them.
  cp "$prefix/bin/libsodium-23.dll" "$prefix/bin/libstemmer-0.dll" "$bin/"
  dll_closure "${programs[@]}" "${plugins[@]}" "$bin/libsodium-23.dll" | while read -r p; do
    cp "$p" "$bin/"
  done
  # Qt's Russian texts: the .qm files of Debian's own package.
  mkdir -p "$bin/translations"
  cp "$prefix/translations/qtbase_ru.qm" "$bin/translations/"
  printf '[Paths]\nPrefix=.\nPlugins=plugins\nTranslations=translations\n' >"$bin/qt.conf"
  cp -r "$root/content/." "$stage/share/zorban/"
  (cd "$stage" && find bin -type f | sort) >"$out/shipped-files.txt"
}

package_project() {
  rm -f "$out/zorban-$version-setup.exe" "$out/zorban-$version-portable.zip"
  makensis -V2 -DVERSION="$version" -DSTAGE="$out/stage" \
    -DOUTFILE="$out/zorban-$version-setup.exe" "$root/packaging/windows/zorban.nsi"
  # The portable zip: the same tree, the content beside the program, so it
  # works where it is unpacked.
  rm -rf "$out/portable" && mkdir -p "$out/portable"
  cp -r "$out/stage/bin" "$out/portable/Zorban"
  cp -r "$out/stage/share/zorban/." "$out/portable/Zorban/"
  (cd "$out/portable" && zip -qr9 "$out/zorban-$version-portable.zip" Zorban)
}

# The project is built at every run; its steps print their time the same way.
project_step() {
  local name="$1"
  shift
  timed_run "$name" "$version" "$out/logs/$name.log" "$@"
}

project_step project build_project
project_step stage stage_project
project_step installer package_project
ls -l "$out/zorban-$version-setup.exe" "$out/zorban-$version-portable.zip" | awk '{print $5, $9}'
