# Shared by scripts/test-windows and scripts/package-windows: what the
# Windows build needs that Debian ships only as source (SQLite for mingw,
# Qt for Windows), made from Debian's own source packages, and wine set up
# for our programs. Source scripts/deps.sh first.

gridgoal_cache="${XDG_CACHE_HOME:-$HOME/.cache}/gridgoal"

gridgoal_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# apt-get source needs deb-src lines. When none is configured, add one for
# each Debian archive the machine already installs from (same address,
# suite and component), and nothing else.
gridgoal_enable_deb_src() {
  if apt-get indextargets 'Created-By: Sources' 2>/dev/null | grep -q '^URI:'; then
    return 0
  fi
  local lines
  lines=$(apt-get indextargets --format '$(ORIGIN)|$(REPO_URI)|$(RELEASE)|$(COMPONENT)' \
            'Created-By: Packages' | awk -F'|' '$1 == "Debian" { print "deb-src " $2 " " $3 " " $4 }' |
          sort -u)
  if [ -z "$lines" ]; then
    echo "error: no Debian archive is configured for apt; cannot fetch Debian's sources" >&2
    return 1
  fi
  echo "Adding deb-src lines for the configured Debian archives"
  printf '# Added by Gridgoal'"'"'s Windows build scripts, for apt-get source.\n%s\n' "$lines" |
    gridgoal_sudo tee /etc/apt/sources.list.d/gridgoal-deb-src.list >/dev/null
  gridgoal_sudo apt-get update -qq
}

# Unpacks Debian's source package $1 into the folder $2 (replaced), with
# Debian's patch series applied.
gridgoal_debian_source() {
  local package=$1 dest=$2 tmp
  gridgoal_enable_deb_src
  tmp=$(mktemp -d "${dest}.download.XXXXXX")
  (cd "$tmp" && apt-get source --download-only -qq "$package" >/dev/null 2>&1) || {
    rm -rf "$tmp"
    echo "error: apt-get source $package failed" >&2
    return 1
  }
  rm -rf "$dest"
  dpkg-source --no-check -x "$tmp"/"$package"_*.dsc "$dest" >/dev/null
  rm -rf "$tmp"
}

# Prints the folder holding SQLite's amalgamation (sqlite3.c, sqlite3.h),
# made once from Debian's sqlite3 source and kept in the cache.
gridgoal_sqlite_amalgamation() {
  local version dir work
  gridgoal_enable_deb_src >&2
  version=$(apt-cache showsrc sqlite3 | awk '/^Version:/ { print $2 }' | sort -V | tail -n 1)
  dir="$gridgoal_cache/sqlite-$version-amalgamation"
  if [ ! -s "$dir/sqlite3.c" ] || [ ! -s "$dir/sqlite3.h" ]; then
    mkdir -p "$gridgoal_cache"
    work=$(mktemp -d "$gridgoal_cache/sqlite-build.XXXXXX")
    gridgoal_debian_source sqlite3 "$work/src" >&2
    (cd "$work" && mkdir build && cd build && ../src/configure >/dev/null &&
       make sqlite3.c >/dev/null) >&2
    rm -rf "$dir" && mkdir -p "$dir"
    cp "$work/build/sqlite3.c" "$work/build/sqlite3.h" "$dir/"
    cp "$work/src/LICENSE.md" "$dir/"
    rm -rf "$work"
  fi
  echo "$dir"
}

# Wine for our programs: a prefix of its own inside the build folder $1, no
# debug output, no offer to install .NET or a browser engine, and one wine
# server kept running while the tests start hundreds of programs. The
# server and wine's own background programs (services.exe, ...) are started
# here, before any test: started by a test, they would hold its output open
# and keep CTest waiting for them. wineboot makes or updates the prefix and
# starts them in the persistent server.
gridgoal_wine_start() {
  export WINEPREFIX="$1/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  wineserver -k 2>/dev/null || true
  wineserver -w
  wineserver -p
  wineboot -i >/dev/null 2>&1 || true
}

gridgoal_wine_stop() {
  wineserver -k 2>/dev/null || true
}

# Prints the prefix of Qt for Windows (Core, Gui, Widgets and the windows
# platform plugin, shared, with Qt's bundled libraries), built once from
# Debian's qt6-base source with mingw-w64 against the host's Qt tools of the
# same version, and kept in the cache: the first build takes about twenty
# minutes on two cores, later runs reuse it.
gridgoal_qt_windows() {
  local version prefix work
  version=$(dpkg-query -W -f='${source:Upstream-Version}' qt6-base-dev | sed 's/+.*//')
  prefix="$gridgoal_cache/qt-$version-mingw"
  if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    return 0
  fi
  mkdir -p "$gridgoal_cache"
  work="$gridgoal_cache/qt-$version-mingw-build"
  rm -rf "$work" "$prefix"
  mkdir -p "$work"
  echo "Building Qt $version for Windows (once; about twenty minutes on two cores)" >&2
  gridgoal_debian_source qt6-base "$work/src" >&2
  # Debian's source leaves out the tablet header that the windows platform
  # plugin includes, so tablet events are off. Dynamic OpenGL has to be
  # switched off through INPUT_opengl. The DirectWrite 3 font database
  # needs Direct2D's, so both are off (the plain DirectWrite one serves,
  # and the game draws with Qt's own raster engine).
  cmake -S "$work/src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR= \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
    -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
    -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_zstd=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_testlib=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_tabletevent=OFF -DFEATURE_directwrite3=OFF \
    -DFEATURE_direct2d=OFF \
    >"$work/configure.log" 2>&1 || { tail -30 "$work/configure.log" >&2; return 1; }
  cmake --build "$work/build" --parallel "$(nproc)" >"$work/build.log" 2>&1 ||
    { tail -30 "$work/build.log" >&2; return 1; }
  cmake --install "$work/build" >"$work/install.log" 2>&1 || { tail -30 "$work/install.log" >&2; return 1; }
  touch "$prefix/.complete"
  rm -rf "$work"
  echo "$prefix"
}
