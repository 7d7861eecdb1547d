#!/usr/bin/env bash
# Installs the build into a scratch prefix and runs the installed game
# headless from another directory, with no hint where its assets are.
# Usage: install_check.sh BUILD_DIR
set -euo pipefail
build="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/stuntyard share/applications/org.stuntyard.Stuntyard.desktop \
         share/metainfo/org.stuntyard.Stuntyard.metainfo.xml \
         share/icons/hicolor/scalable/apps/org.stuntyard.Stuntyard.svg \
         share/man/man6/stuntyard.6 share/stuntyard/assets/scenes/build.json; do
  [ -e "$prefix/$f" ] || { echo "install_check: $f is missing"; exit 1; }
done
grep -qF 'fB\-\-headless\fR' "$prefix/share/man/man6/stuntyard.6" || { echo "install_check: the manual page lacks the options"; exit 1; }
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/org.stuntyard.Stuntyard.metainfo.xml" >/dev/null
fi
mkdir -p "$scratch/elsewhere"
cd "$scratch/elsewhere"
out="$(env -u STUNTYARD_ASSETS "$prefix/bin/stuntyard" --headless --quiet --frames 30 --data-dir "$scratch/data" \
       --log "$scratch/run.log")"
echo "$out"
grep -q "headless run of 30 frames" <<<"$out"
grep -q "assets from $prefix/share/stuntyard/assets" "$scratch/run.log" ||
  { echo "install_check: the installed game did not use its installed assets"; cat "$scratch/run.log"; exit 1; }
