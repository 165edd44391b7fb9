#!/usr/bin/env bash
# Shoots every level's opening screen in a small window, for the level buttons' stand-in
# pictures:  make-level-screens.sh [VELMIRA]  writes resources/placeholders/levels/level_NN.png.
# Run it again after changing what a level's opening screen shows.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$root/build/release/platform/desktop/velmira}"
out="$root/resources/placeholders/levels"
seconds="${SECONDS_IN:-5}"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
shoot() {
  local n="$1" name
  name="$(printf 'level_%02d.png' "$n")"
  printf 'wait %s\nscreenshot %s\n' "$seconds" "$work/$name" >"$work/$n.vsc"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin" --headless --window 192x342 --level "$n" --seed 1 \
    --data-dir "$(mktemp -d -p "$work")" --script "$work/$n.vsc" >/dev/null 2>&1
  mv "$work/$name" "$out/$name"
}
export -f shoot
export bin out seconds work
seq 1 28 | xargs -P 4 -I{} bash -c 'shoot {}'
echo "$(ls "$out" | wc -l) level screens in $out"
