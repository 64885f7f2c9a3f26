#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang, ASan + UBSan, every finding fatal) and runs each one for
# FUZZ_SECONDS (default 600) on its corpus, then prints executions and coverage per harness.
# FUZZ_TARGETS picks harnesses (default: seam image rows text portability bodies). Then the page's
# envelope reader runs under Node for as long (web/fuzz/envelope.fuzz.mjs) unless FUZZ_TARGETS
# leaves out "envelope". Exits 1 when any harness found something; its input is then under
# build/fuzz/findings/<harness>/.
set -uo pipefail
cd "$(dirname "$0")/../.."

seconds=${FUZZ_SECONDS:-600}
targets=${FUZZ_TARGETS:-seam image rows text portability bodies envelope}
jobs=${JOBS:-4}
build=build/fuzz

mkdir -p "$build/logs"
harness_targets=()
native=()
for t in $targets; do
  [ "$t" = envelope ] && continue
  native+=("$t")
  harness_targets+=("fuzz_$t")
done
echo "fuzz: building ${harness_targets[*]} (log $build/logs/build.txt)"
if ! { CC=clang CXX=clang++ cmake -S core/fuzz -B "$build" -DCMAKE_BUILD_TYPE= \
         -DCMAKE_C_FLAGS="-g" -DCMAKE_CXX_FLAGS="-O1 -g" &&
       cmake --build "$build" -j "$jobs" --target "${harness_targets[@]}" kwintar_fuzz_seeds; } \
     >"$build/logs/build.txt" 2>&1; then
  tail -30 "$build/logs/build.txt"
  exit 1
fi
rm -rf "$build/seeds"
"$build/kwintar_fuzz_seeds" "$build/seeds" || exit 1
# The written tokens and every command name of the table (generated with the seeds).
cat core/fuzz/kwintar.dict "$build/seeds/commands.dict" >"$build/kwintar.dict"

# Every sanitizer report ends the run; leaks are reported (the harnesses keep only function-local
# statics, which are released at exit).
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:report_error_type=1

# Longest input per harness: deep nesting needs room in the JSON harnesses; images are as long
# as their seeds.
max_len() {
  case $1 in
    seam | bodies) echo 65536 ;;
    text | portability) echo 32768 ;;
    rows) echo 4096 ;;
    image) echo 262144 ;;
  esac
}

status=0
summary=()
for t in "${native[@]}"; do
  corpus="$build/corpus/$t"
  findings="$build/findings/$t"
  log="$build/logs/$t.txt"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  dirs=("$corpus")
  [ -d "core/fuzz/corpus/$t" ] && dirs+=("core/fuzz/corpus/$t")
  [ -d "$build/seeds/$t" ] && dirs+=("$build/seeds/$t")
  echo "fuzz: $t for ${seconds}s (log $log)"
  "$build/fuzz_$t" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-30}" -rss_limit_mb=2560 \
    -max_len="$(max_len "$t")" -dict="$build/kwintar.dict" -print_final_stats=1 \
    -artifact_prefix="$findings/" "${dirs[@]}" >"$log" 2>&1
  rc=$?
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
  cov=$(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE|INITED)' "$log" | tail -1 | grep -o 'cov: [0-9]*' | grep -o '[0-9]*')
  ft=$(grep -E '^#[0-9]+' "$log" | tail -1 | grep -o 'ft: [0-9]*' | grep -o '[0-9]*')
  corp=$(grep -E '^#[0-9]+' "$log" | tail -1 | grep -o 'corp: [0-9]*' | grep -o '[0-9]*')
  if [ "$rc" = 0 ]; then
    result="no finding"
  else
    status=1
    result="FINDING: $(grep -m1 -oE 'ERROR: [A-Za-z]+: [^(]*|runtime error: .*|kwintar-fuzz: .*|ALARM: .*|out-of-memory.*' "$log" | head -c 120) (inputs in $findings)"
  fi
  summary+=("$(printf '%-11s %10s execs  cov %6s  ft %7s  corpus %6s  %s' "$t" "${runs:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$result")")
done

# The page's envelope reader, under Node (a seeded mutation loop: see the script).
if [[ " $targets " == *" envelope "* ]]; then
  findings="$build/findings/envelope"
  log="$build/logs/envelope.txt"
  echo "fuzz: envelope for ${seconds}s (log $log)"
  (cd web && FUZZ_SECONDS="$seconds" node fuzz/envelope.fuzz.mjs "../$findings") >"$log" 2>&1
  rc=$?
  runs=$(grep -oE '^envelope: [0-9]+' "$log" | grep -oE '[0-9]+')
  if [ "$rc" = 0 ]; then
    result="no finding"
  else
    status=1
    result="FINDING: $(grep -m1 -oE 'kwintar-fuzz: .*|Error: .*' "$log" | head -c 120) (inputs in $findings)"
  fi
  summary+=("$(printf '%-11s %10s execs  %s' envelope "${runs:-?}" "$result")")
fi

echo "== fuzz summary (${seconds}s each) =="
printf '%s\n' "${summary[@]}"
exit $status
