# Shared by the scripts in this folder: the package list and the build steps.
# Sourced, not run.

QUILLON_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUILLON_PACKAGES=(build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libsimdjson-dev rapidjson-dev libfmt-dev libcli11-dev
  libcurl4-openssl-dev libcpp-httplib-dev libboost-dev libsqlite3-dev libzip-dev zipcmp zipmerge ziptool libssl-dev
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

# Without a display, SDL runs on its dummy drivers (offscreen pictures, silent sound).
quillon_has_display() { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }
if ! quillon_has_display; then
  export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}"
  export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
fi
export LANG="${LANG:-C.UTF-8}"
