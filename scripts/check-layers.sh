#!/usr/bin/env bash
# Fails on an include that runs back up a layer. The layers, lowest first; a folder may
# include its own headers and those of the folders below it, never those above. Where a lower
# layer needs a higher piece, it declares an interface that the higher one fills.
set -euo pipefail
cd "$(dirname "$0")/../src"
layers=(platform widgets shell thumbdrive panes fileops tools)
# The installer is a program of its own on the platform and the widgets.
installer_may_not=(shell thumbdrive panes fileops tools)

found=0
check() {
  local folder=$1
  shift
  local forbidden
  forbidden=$(IFS='|'; echo "$*")
  if grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]+\"($forbidden)/" "$folder" \
      --include='*.cpp' --include='*.h'; then
    found=1
  fi
}
for ((i = 0; i < ${#layers[@]} - 1; i++)); do
  check "${layers[i]}" "${layers[@]:i+1}"
done
check installer "${installer_may_not[@]}"
if [ "$found" -ne 0 ]; then
  echo "check-layers: the includes above run back up a layer (order: ${layers[*]})" >&2
  exit 1
fi

# A core/ folder holds pure logic (Qt Core only): its files include only other core/ files and
# the generated build values.
core_files=$(find . -path '*/core/*' \( -name '*.cpp' -o -name '*.h' \) | sort)
if [ -n "$core_files" ] &&
    grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' $core_files |
    grep -vE '#[[:space:]]*include[[:space:]]+"([^"]*/core/[^"/]+|config/BuildConfig\.h)"'; then
  echo "check-layers: the includes above leave the core/ folders" >&2
  exit 1
fi
