#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang, libFuzzer, AddressSanitizer and UBSan into build-fuzz/ (or
# $FUZZ_BUILD_DIR), and runs each for a fixed time. CI builds them (--build-only) but does not fuzz. Installs
# what is missing, with the Debian packages clang and libclang-rt-14-dev.
#   bash scripts/fuzz.sh [seconds per target, default 60]
#   bash scripts/fuzz.sh --build-only
# The growing corpus and any crash input go to fuzz-out/<target>/ in the build folder; the seeds are in
# fuzz/corpus/<target>/. The script fails when a target finds a crash.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-60}
targets=(fuzz_initext fuzz_readinteger fuzz_commatext fuzz_wavfile fuzz_jpeg fuzz_wmf fuzz_emf)

"$root/scripts/install-deps.sh" clang libclang-rt-14-dev
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DODLICZAK_FUZZ=ON -DODLICZAK_BUILD_TESTS=OFF -DODLICZAK_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}"
[[ $seconds != --build-only ]] || exit 0

declare -A max_len=([fuzz_initext]=65536 [fuzz_readinteger]=64 [fuzz_commatext]=4096 [fuzz_wavfile]=16384
  [fuzz_jpeg]=65536 [fuzz_wmf]=16384 [fuzz_emf]=16384)
status=0
for target in "${targets[@]}"; do
  out=$build/fuzz-out/$target
  mkdir -p "$out/corpus" "$out/crashes"
  echo "== $target: ${seconds}s"
  if ! ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
      "$build/fuzz/$target" -max_total_time="$seconds" -max_len="${max_len[$target]}" -timeout=10 \
      -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$out/crashes/" \
      "$out/corpus" "$root/fuzz/corpus/$target" 2>"$out/log.txt"; then
    echo "$target FAILED: see $out/log.txt and $out/crashes/"
    tail -n 40 "$out/log.txt"
    status=1
  else
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|^#[0-9]+ *DONE' "$out/log.txt" || true
  fi
done
exit $status
