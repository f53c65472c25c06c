#!/usr/bin/env bash
# Installs the spreadsheet programs that generate and cross-check test fixtures
# (LibreOffice, Gnumeric, openpyxl, XlsxWriter, a reader of encrypted
# workbooks). Only the fixture generators need them; ./test.sh and ./run.sh
# do not.
set -euo pipefail
PACKAGES=(libreoffice-calc-nogui gnumeric python3-openpyxl python3-xlsxwriter python3-cryptography
  python3-msoffcrypto-tool)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq || true
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
