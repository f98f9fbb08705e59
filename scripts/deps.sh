#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, but only those that
# are missing, so a prepared machine starts at once.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-qpa-plugins qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
  libgl-dev libglib2.0-dev libsystemd-dev
  bubblewrap util-linux pkexec polkitd dbus-daemon dbus-bin dbus-system-bus-common python3-gi gir1.2-glib-2.0 openssl
  strace ansible-core ansible-lint openssh-server openssh-client sudo python3-pexpect
  xvfb xdotool imagemagick x11-utils sway grim wtype jq xwayland qt6-wayland fonts-dejavu-core fonts-noto-cjk python3
  dpkg-dev file desktop-file-utils librsvg2-bin libxml2-utils lintian appstream gettext
  valgrind clang clang-format libclang-rt-14-dev libxcb-damage0-dev
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
