#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Until the installer is
# built, this script records the program's uninstall entry (install folder and version)
# in the registry store, which the program reads at start.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
bash scripts/setup.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target Quorin_File_Manager qzn-reg

key='SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Quorin File Manager'
version="$(cat build/program-version.txt)"
build/bin/qzn-reg add HKLM "$key" InstallLocation REG_SZ "$here/build/bin"
if ! installed="$(build/bin/qzn-reg query HKLM "$key" DisplayVersion 2>/dev/null)" || [ -z "$installed" ]; then
  build/bin/qzn-reg add HKLM "$key" DisplayVersion REG_SZ "$version"
fi

exec build/bin/Quorin_File_Manager "$@"
