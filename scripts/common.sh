# Shared by the scripts in this folder: the package list and the build steps.
# Sourced, not run.

QUILLON_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUILLON_PACKAGES=(build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libsimdjson-dev rapidjson-dev libfmt-dev libcli11-dev
  libcurl4-openssl-dev libcpp-httplib-dev libboost-dev libsqlite3-dev libpq-dev postgresql libzip-dev zipcmp zipmerge ziptool libssl-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core fonts-dejavu-extra imagemagick sox python3)
QUILLON_FUZZ_PACKAGES=(clang-16 libclang-rt-16-dev)

# Installs with apt-get whatever of the given packages is missing.
quillon_install() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Configures and builds into build/<kind> (kind: debug-like default or release).
quillon_build() {
  local dir="$1"; shift
  cmake -S "$QUILLON_ROOT" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$(nproc)"
}

# The one Release tree that scripts/build, play, serve, screenshots and bench share (scripts/test
# keeps its own checked build in build/test). Builds only the given targets; the build's own output
# goes to build/release/build.log unless QUILLON_VERBOSE=1, and a failure prints its end.
QUILLON_RELEASE="$QUILLON_ROOT/build/release"
QUILLON_PROGRAMS=(quillon_client quillon_server_app quillon_pack_app quillon_check)
quillon_release_build() {
  local log="$QUILLON_RELEASE/build.log"
  mkdir -p "$QUILLON_RELEASE"
  if [ "${QUILLON_VERBOSE:-0}" = "1" ]; then
    cmake -S "$QUILLON_ROOT" -B "$QUILLON_RELEASE" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DQUILLON_BUILD_TESTS=OFF -DQUILLON_BUILD_SDL=ON -DQUILLON_BUILD_BENCH=ON
    cmake --build "$QUILLON_RELEASE" -j "$(nproc)" --target "$@"
    return
  fi
  echo "Building ${*} into build/release (output in build/release/build.log)"
  if ! { cmake -S "$QUILLON_ROOT" -B "$QUILLON_RELEASE" -G Ninja -DCMAKE_BUILD_TYPE=Release \
           -DQUILLON_BUILD_TESTS=OFF -DQUILLON_BUILD_SDL=ON -DQUILLON_BUILD_BENCH=ON &&
         cmake --build "$QUILLON_RELEASE" -j "$(nproc)" --target "$@"; } >"$log" 2>&1; then
    echo "The build failed; the end of build/release/build.log:" >&2
    tail -n 40 "$log" >&2
    return 1
  fi
}

# Without a display, SDL runs on its dummy drivers (offscreen pictures, silent sound).
quillon_has_display() { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }
if ! quillon_has_display; then
  export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}"
  export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
fi
export LANG="${LANG:-C.UTF-8}"
