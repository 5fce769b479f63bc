# Shared by scripts/run and scripts/test: installs the Debian packages the
# build needs when any is missing (apt-get, through sudo when not root).
# scripts/test adds what only the tests need.
gridgoal_packages=(
  g++ cmake make pkg-config
  qt6-base-dev qt6-base-private-dev libgl-dev librsvg2-bin
  libsqlite3-dev
  libgtest-dev
  fp-utils
  fonts-liberation fonts-freefont-ttf fonts-roboto-unhinted
)

gridgoal_install_missing() {
  local missing=()
  local p
  for p in "${gridgoal_packages[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "error: these packages are missing and sudo is not available: ${missing[*]}" >&2
      return 1
    fi
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
