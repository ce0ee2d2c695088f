#!/usr/bin/env bash
# Installs the Debian packages the build, the demo and the tests need; only what is missing.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
  qt6-base-dev qt6-serialport-dev
  libxml2-dev libxml2-utils libxmlsec1-dev xmlsec1 libssl-dev openssl libcurl4-openssl-dev
  libzip-dev zlib1g-dev libqrencode-dev libcpp-httplib-dev libasound2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils zbar-tools clang libclang-rt-14-dev clang-format ccache mold python3
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# The server package must not start a system service here: the tests start their own on loopback.
# The blocking policy-rc.d is ours only when there was none; it goes away on every exit, an
# interruption included (the trap is set before the file is written).
if [ ! -e /usr/sbin/policy-rc.d ]; then
  remove_policy() { $SUDO rm -f /usr/sbin/policy-rc.d; }
  trap remove_policy EXIT
  trap 'remove_policy; trap - INT; kill -INT $$' INT
  trap 'remove_policy; trap - TERM; kill -TERM $$' TERM
  trap 'remove_policy; trap - HUP; kill -HUP $$' HUP
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee /usr/sbin/policy-rc.d >/dev/null
  $SUDO chmod +x /usr/sbin/policy-rc.d
fi
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
