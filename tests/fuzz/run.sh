#!/usr/bin/env bash
# Runs each libFuzzer target for a while: run.sh BINARY_DIR [SECONDS] [TARGET...]
# New interesting inputs go to a scratch corpus beside the binaries (BINARY_DIR/corpus/<target>);
# the committed seeds and regressions are only read. Crash inputs land in BINARY_DIR/artifacts/<target>/.
set -u
bin_dir=$(cd "${1:?usage: run.sh BINARY_DIR [SECONDS] [TARGET...]}" && pwd)
seconds=${2:-60}
shift $(( $# >= 2 ? 2 : 1 ))
src=$(cd "$(dirname "$0")" && pwd)

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$bin_dir"/fuzz_*; do [ -x "$exe" ] && targets+=("$(basename "$exe" | sed 's/^fuzz_//')"); done
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $bin_dir" >&2
  exit 1
fi

failed=()
for t in "${targets[@]}"; do
  exe="$bin_dir/fuzz_$t"
  scratch="$bin_dir/corpus/$t" artifacts="$bin_dir/artifacts/$t" log="$bin_dir/logs/$t.log"
  mkdir -p "$scratch" "$artifacts" "$bin_dir/logs"
  reads=("$src/corpus/$t")
  [ -d "$src/regressions/$t" ] && reads+=("$src/regressions/$t")
  dict=()
  [ -f "$src/dict/$t.dict" ] && dict=("-dict=$src/dict/$t.dict")
  printf 'fuzz %-18s %ss ... ' "$t" "$seconds"
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "${dict[@]}" "$scratch" "${reads[@]}" >"$log" 2>&1
  rc=$?
  if [ $rc -eq 0 ]; then
    echo "ok ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs, $(ls "$scratch" | wc -l) in scratch corpus)"
  else
    echo "FAILED (exit $rc)"
    grep -E 'ERROR|runtime error|SUMMARY|invariant|Test unit written' "$log" | head -n 8 | sed 's/^/    /'
    echo "    full log: $log"
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzers that found something: ${failed[*]} (keep a fixed crash input in tests/fuzz/regressions/<target>/)"
  exit 1
fi
