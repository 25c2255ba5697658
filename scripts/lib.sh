# Shared set-up for scripts/play and scripts/test. Source it; do not run it.
# Installs the Debian packages the build needs (apt-get, as root), skipping those already present.

VELORA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Everything the build, the tests and the benchmarks need.
VELORA_PACKAGES=(
  g++ cmake ninja-build ccache pkg-config
  libglm-dev nlohmann-json3-dev libfmt-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libstb-dev
  libpugixml-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev
  libgl-dev libglew-dev libgl1-mesa-dri fonts-noto-cjk xvfb xauth
  libassimp-dev
  libbullet-dev
  default-jdk-headless
  libcurl4-openssl-dev ca-certificates openssl
  libcpp-httplib-dev
  libprotobuf-dev protobuf-compiler
  zlib1g-dev
)

velora_missing_packages() {
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      echo "$p"
    fi
  done
}

velora_ensure_packages() {
  local missing
  missing=$(velora_missing_packages "$@")
  [ -z "$missing" ] && return 0
  echo "velora: installing missing packages:" $missing >&2
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo="sudo"
    else
      echo "velora: these packages are missing and installing them needs root:" $missing >&2
      return 1
    fi
  fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq || return 1
  # shellcheck disable=SC2086
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing || return 1
}

velora_configure() {
  cmake --preset default -S "$VELORA_ROOT" >/dev/null || cmake --preset default -S "$VELORA_ROOT"
}

velora_build() {
  velora_configure && cmake --build "$VELORA_ROOT/build" "$@"
}
