#!/usr/bin/env bash
# Long fuzz runs outside CI: every libFuzzer target for FUZZ_RUNS executions
# or FUZZ_SECONDS seconds, whichever comes first, FUZZ_JOBS targets at a time
# at the lowest priority (the machine is shared). With FUZZ_DEADLINE (epoch
# seconds) each target's time is cut so that the whole queue ends by then;
# targets that finish their runs early leave their time to the ones after.
# FUZZ_FORK=N runs each target as N worker processes (libFuzzer's -fork),
# whose executions libFuzzer adds up; the figures line gives that sum.
# Targets that select the platform's fonts run on a small private font set
# (cuts of the test fonts, see font_set below), so an input costs the cut of a
# small font rather than reading a whole installed one.
# Prints one figures line per target; a finding fails the run and leaves the
# reproducer in build/fuzz/long/<target>-crash-*.
#   usage: scripts/fuzz-long.sh [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${FUZZ_RUNS:-10000000}
seconds=${FUZZ_SECONDS:-3600}
jobs=${FUZZ_JOBS:-2}
deadline=${FUZZ_DEADLINE:-0}
fork=${FUZZ_FORK:-1}
out=build/fuzz/long
if [ "${FUZZ_NO_BUILD:-0}" != 1 ]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j 4 >/dev/null
fi
mkdir -p "$out"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for binary in build/fuzz/fuzz/*_fuzz; do targets+=("$(basename "$binary")"); done
fi

# Targets whose inputs select installed faces, and the faces they name.
font_targets=" font_processor_fuzz font_params_fuzz "
font_root=${PDFBYTES_TEST_FONT_ROOT:-${HOME:-/tmp}/.cache/pdfbytes-test-fonts}/usr/share/fonts/truetype
font_files="liberation/LiberationSans-Regular liberation/LiberationSans-BoldItalic
  liberation/LiberationMono-Regular dejavu/DejaVuSans-Oblique"
font_codes='U+0000-017F,U+0590-05FF,U+0600-06FF,U+2000-206F,U+20AC,U+2122,U+F000-F0FF,U+FE70-FEFF'

# The faces cut to a few hundred glyphs with every table and name kept, and a
# fontconfig configuration that holds exactly them; prints its path.
font_set() {
  local dir=$out/fonts file
  if [ ! -f "$dir/fonts.conf" ]; then
    mkdir -p "$dir/files"
    for file in $font_files; do
      /usr/bin/python3 -m fontTools.subset "$font_root/$file.ttf" --unicodes="$font_codes" \
        --layout-features='*' --name-IDs='*' --name-languages='*' --glyph-names \
        --notdef-outline --legacy-kern --hinting \
        --output-file="$dir/files/$(basename "$file").ttf" 2>/dev/null ||
        { echo "fuzz-long: cannot cut $font_root/$file.ttf (fontTools, test fonts)" >&2; exit 1; }
    done
    printf '<?xml version="1.0"?>\n<fontconfig>\n  <dir>%s</dir>\n  <cachedir>%s</cachedir>\n</fontconfig>\n' \
      "$PWD/$dir/files" "$PWD/$dir/cache" >"$dir/fonts.conf"
  fi
  echo "$PWD/$dir/fonts.conf"
}

seed_dir() {
  local name=$1
  if [ -d "fuzz/corpus/$name" ]; then echo "fuzz/corpus/$name"; fi
}

budget_for() {
  local left=$1 now rounds share
  [ "$deadline" -gt 0 ] || { echo "$seconds"; return; }
  now=$(date +%s)
  rounds=$(((left + jobs - 1) / jobs))
  share=$(((deadline - now) / rounds))
  [ "$share" -lt 60 ] && share=60
  [ "$share" -gt "$seconds" ] && share=$seconds
  echo "$share"
}

# One line of figures from libFuzzer's final statistics and last status line;
# with workers, from the parent's last status line, which sums the workers'
# executions (it has no final statistics of its own).
figures() {
  local name=$1 log=$2 status=$3 started=$4 ended=$5
  local executed rate corpus
  if [ "$fork" -gt 1 ]; then
    local last
    last=$(grep -E '^#[0-9]+: cov:' "$log" | tail -1)
    executed=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
    corpus=$(grep -o 'corp: [0-9]*' <<<"$last" | cut -d' ' -f2)
    [ -n "$executed" ] && rate=$((executed / (ended - started > 0 ? ended - started : 1)))
  else
    executed=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | awk '{print $2}' | tail -1)
    rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | awk '{print $2}' | tail -1)
    corpus=$(grep -o 'corp: [0-9]*/[0-9]*[a-zA-Z]*' "$log" | tail -1 | cut -d' ' -f2)
  fi
  local findings=0
  [ "$status" -eq 0 ] || findings=1
  printf '%s executions=%s exec/s=%s seconds=%s corpus=%s findings=%s\n' \
    "$name" "${executed:-?}" "${rate:-?}" "$((ended - started))" "${corpus:-?}" "$findings"
}

run_one() {
  local name=$1 budget=$2 seeds work log started status
  seeds=$(seed_dir "$name")
  work=$out/corpus/$name
  log=$out/$name.log
  mkdir -p "$work"
  started=$(date +%s)
  status=0
  local environment=() workers=()
  [[ "$font_targets" == *" $name "* ]] && environment=(FONTCONFIG_FILE="$fonts_conf")
  [ "$fork" -gt 1 ] && workers=(-fork="$fork")
  env ${environment[@]+"${environment[@]}"} nice -n 19 "build/fuzz/fuzz/$name" ${workers[@]+"${workers[@]}"} -runs="$runs" -max_total_time="$budget" -timeout=10 \
    -rss_limit_mb=4096 -malloc_limit_mb=256 -print_final_stats=1 -artifact_prefix="$out/$name-" \
    "$work" ${seeds:+"$seeds"} >"$log" 2>&1 || status=$?
  figures "$name" "$log" "$status" "$started" "$(date +%s)" | tee -a "$out/figures.txt"
  return "$status"
}

fonts_conf=$(font_set)
failed=0
left=${#targets[@]}
for name in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || failed=1; done
  run_one "$name" "$(budget_for "$left")" &
  left=$((left - 1))
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || failed=1; done
exit $failed
