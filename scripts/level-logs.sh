#!/usr/bin/env bash
# Plays every level with the same fixed input and seed and keeps each automation log, so two
# builds can be compared byte for byte:  level-logs.sh VELMIRA OUTDIR  then  diff -r A B
# BEHAVIOUR_ONLY=1 leaves out the lines about resources replaced by placeholders, which say what
# is on disk rather than what the game did. The game plays in English whatever the shell's locale;
# LEVEL_LOCALE=es_ES.UTF-8 (any locale) plays it in that language.
set -euo pipefail
bin="$1"; out="$2"; levels="${LEVELS:-$(seq 1 28)}"
mkdir -p "$out"
script="$out/input.vsc"
{
  echo "wait 1.5"
  for y in 1200 1000 800 600 400 200; do
    for x in 100 280 460 640; do echo "tap $x $y"; echo "wait 0.35"; done
  done
  echo "drag 150 300 600 1000 0.6"; echo "wait 0.5"
  echo "drag 600 1100 200 250 0.6"; echo "wait 2"
  echo "key back"; echo "wait 1"
  for x in 200 384 560; do echo "tap $x 683"; echo "wait 0.4"; done
  echo "wait 3"
} > "$script"
for n in $levels; do
  data="$(mktemp -d)"
  log="$out/level-$(printf %02d "$n").jsonl"
  LC_ALL="${LEVEL_LOCALE:-C}" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin" --headless --level "$n" --seed 7 \
    --data-dir "$data" --script "$script" --log "$log.raw" >/dev/null 2>&1 || echo "level $n: exit $?" >>"$out/exits.txt"
  # Only the first-run date keys and the scratch folder's name differ between runs.
  grep -v '"key":"First\(Hour\|Date\)"' "$log.raw" | sed "s|$data|DATA|g" >"$log"
  if [ -n "${BEHAVIOUR_ONLY:-}" ]; then
    grep -v '"type":"log","text":"[^"]*\(placeholder\|not found; using\)' "$log" >"$log.b" || true
    mv "$log.b" "$log"
  fi
  rm -rf "$data" "$log.raw"
done
