#!/usr/bin/env bash
# The fuzz harnesses of tests/fuzz, built with clang under ASan and UBSan
# into BUILD_DIR (./zivo fuzz sets it: build-fuzz).
#   fuzz.sh replay          every seed and reproducer once, through its harness (quick)
#   fuzz.sh run [SECONDS]   every harness (or those named in FUZZ_ONLY) for SECONDS
#                           (default 600), FUZZ_JOBS at once (default 6), one core
#                           each; new inputs stay in BUILD_DIR/fuzz-corpus, crashes
#                           land in BUILD_DIR/fuzz-findings
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD_DIR="${BUILD_DIR:?}"
BIN="$BUILD_DIR/fuzz"
mode="${1:-run}"
seconds="${2:-600}"
jobs="${FUZZ_JOBS:-6}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen
# OCR in the picture and PDF harnesses uses one thread, as each worker does.
export OMP_THREAD_LIMIT=1

harnesses=()
if [ -n "${FUZZ_ONLY:-}" ]; then
    read -r -a harnesses <<<"$FUZZ_ONLY"
else
    for d in "$HERE"/corpus/*/; do harnesses+=("$(basename "$d")"); done
fi

case "$mode" in
    replay)
        failed=0
        for h in "${harnesses[@]}"; do
            files=("$HERE/corpus/$h"/*)
            [ -d "$HERE/reproducers/$h" ] && files+=("$HERE/reproducers/$h"/*)
            # Given files, not folders, libFuzzer runs each once and writes nothing.
            if ! "$BIN/$h" -rss_limit_mb=4096 -timeout=60 "${files[@]}" >"$BUILD_DIR/replay-$h.log" 2>&1; then
                echo "fuzz replay: $h FAILED (see $BUILD_DIR/replay-$h.log)"
                failed=1
            else
                echo "fuzz replay: $h ${#files[@]} inputs clean"
            fi
        done
        exit "$failed"
        ;;
    run)
        mkdir -p "$BUILD_DIR/fuzz-logs" "$BUILD_DIR/fuzz-findings"
        running=0
        for h in "${harnesses[@]}"; do
            mkdir -p "$BUILD_DIR/fuzz-corpus/$h" "$BUILD_DIR/fuzz-findings/$h"
            seeds=("$HERE/corpus/$h")
            [ -d "$HERE/reproducers/$h" ] && seeds+=("$HERE/reproducers/$h")
            # The first folder takes what the fuzzer finds; the seeds in the source tree stay as they are.
            # Inputs stay below 64 KB: the large reproducers are seeds to cut from, not sizes to grow to.
            "$BIN/$h" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 -timeout=60 -print_final_stats=1 \
                -artifact_prefix="$BUILD_DIR/fuzz-findings/$h/" "$BUILD_DIR/fuzz-corpus/$h" "${seeds[@]}" \
                >"$BUILD_DIR/fuzz-logs/$h.log" 2>&1 &
            running=$((running + 1))
            if [ "$running" -ge "$jobs" ]; then
                wait -n || true
                running=$((running - 1))
            fi
        done
        wait || true
        failed=0
        for h in "${harnesses[@]}"; do
            log="$BUILD_DIR/fuzz-logs/$h.log"
            last="$(grep -E '^#[0-9]+' "$log" | tail -1 || true)"
            if grep -qE 'ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error:|==ERROR' "$log"; then
                echo "$h: FINDING, see $log and $BUILD_DIR/fuzz-findings/$h/"
                failed=1
            else
                echo "$h: ${last:-no runs}"
            fi
        done
        exit "$failed"
        ;;
    *)
        echo "usage: fuzz.sh replay | fuzz.sh run [SECONDS]"
        exit 2
        ;;
esac
