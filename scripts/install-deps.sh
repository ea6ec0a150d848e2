#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Idempotent: does nothing when all of them are present. --list prints the names only.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-pdf-dev libqt6pdf6 libqt6pdfwidgets6
  qt6-serialport-dev libqt6svg6 qt6-qpa-plugins libqt6opengl6-dev qt6-translations-l10n
  firebird3.0-server-core firebird3.0-server firebird3.0-utils firebird-dev libfbclient2
  libcurl4-openssl-dev libxlsxwriter-dev libzint-dev fonts-liberation2
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth poppler-utils zbar-tools fonts-dejavu-core unzip
  clang libclang-rt-dev
  libjs-leaflet qt6-webengine-dev qt6-webchannel-dev
)

# --list: the package names, one per line, and nothing else.
if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${PACKAGES[@]}"
  exit 0
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then SUDO="sudo"; else
    echo "Faltan paquetes (${missing[*]}) y no hay permisos de administrador para instalarlos." >&2
    exit 1
  fi
fi

echo "Instalando: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get update -q; then
  echo "No se pudo actualizar la lista de paquetes de Debian." >&2
  exit 1
fi
if ! $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"; then
  echo "No se pudieron instalar los paquetes: ${missing[*]}" >&2
  exit 1
fi
