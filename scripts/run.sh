#!/usr/bin/env bash
# Installs what is missing, builds the program and its package, installs the package with
# the installer's unattended mode (replacing an installation it made before) and starts the
# installed program.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
bash scripts/setup.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target package

# The installer's last line on stdout is the folder it installed into.
folder="$("build/package/Quorin File Manager/QZN_Installer" --unattended | tail -n 1)"
exec "$folder/Quorin_File_Manager" "$@"
