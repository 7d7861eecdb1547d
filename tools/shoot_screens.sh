#!/usr/bin/env bash
# Screenshots of screens at every window size the game supports, one contact
# sheet per screen, for looking at layouts by eye.
#
#   tools/shoot_screens.sh BUILD_DIR OUT_DIR [FRAME] [SCENE...]
#
# Each scene runs windowed under SDL's offscreen driver with a fresh store, at
# 60 frames a second, and is shot at FRAME (default 300: entrances are over).
# Without scenes, every scene of the build list is shot. Writes
# OUT_DIR/SCENE_WxH.png and OUT_DIR/sheet_SCENE.png.
set -euo pipefail
build=${1:?build dir}
out=${2:?out dir}
frame=${3:-300}
shift $(( $# < 3 ? $# : 3 ))
here=$(cd "$(dirname "$0")/.." && pwd)
sizes=(800x480 1280x720 1920x1080 2560x1080 3840x2160 720x1280)
mkdir -p "$out"
scenes=("$@")
if [ ${#scenes[@]} -eq 0 ]; then
  mapfile -t scenes < <(grep -v '^ *//' "$here/assets/scenes/build.json" | grep -o '"[^"]*"' | tr -d '"' | grep -vx scenes)
fi
stores=$(mktemp -d)
trap 'rm -rf "$stores"' EXIT
# Copies, so a rebuild while the shots run does not pull the binary away.
cp "$build/stuntyard" "$build/tools/contact_sheet" "$stores/"
game=$stores/stuntyard
sheet=$stores/contact_sheet
for s in "${scenes[@]}"; do
  shots=()
  # The sizes of one scene run side by side, each on a store of its own.
  for z in "${sizes[@]}"; do
    f=$out/${s}_$z.png
    mkdir -p "$stores/$z"
    (rm -rf "${stores:?}/$z"/*
     SDL_VIDEODRIVER=offscreen "$game" --scene "$s" --size "$z" --frame-time 0.0166667 --frames $((frame + 2)) \
       --data-dir "$stores/$z" --quiet --screenshot-at "$frame:$f" >/dev/null 2>&1 || echo "$s $z: exit $?" >&2) &
    shots+=("$f")
  done
  wait
  "$sheet" "$out/sheet_$s.png" 480 300 3 "${shots[@]}"
done
