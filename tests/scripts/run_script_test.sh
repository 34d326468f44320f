#!/usr/bin/env bash
# scripts/run's part on the display (the launcher put into automatic mode, KeloServo started by it
# and connected to the simulated drive, its offer to read the drive answered, a screenshot) reaches
# the connected program within a bound: under a desktop's window manager (openbox), whose frames
# move a window's contents away from the window's own origin, as on a bare X display.
# Usage: run_script_test.sh SOURCE_DIR BIN_DIR
set -u
source=$1
bin=$2
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
work=$(mktemp -d "${TMPDIR:-/tmp}/run-script.XXXXXX")
started=()
# shellcheck disable=SC2317 # run by the trap
cleanup() {
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

for manager in openbox none; do
    echo "---- window manager: $manager"
    dir=$work/$manager
    mkdir -p "$dir/home" "$dir/config" "$dir/runtime"
    chmod 700 "$dir/runtime"
    exec {display_fd}>"$dir/display"
    Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
    started+=($!)
    exec {display_fd}>&-
    for _ in $(seq 100); do
        [ -s "$dir/display" ] && break
        sleep 0.1
    done
    display=:$(head -n1 "$dir/display")
    # What the programs see: the private folders, the X display, no test platform of Qt's.
    environment=(env -i PATH="/usr/bin:/bin" DISPLAY="$display" HOME="$dir/home"
        XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir/runtime"
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}")
    if [ "$manager" = openbox ]; then
        "${environment[@]}" openbox --sm-disable >"$dir/openbox.log" 2>&1 &
        started+=($!)
        # It runs once it names itself on the root window.
        for _ in $(seq 100); do
            DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
            sleep 0.1
        done
        DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" ||
            { fail "openbox did not start: $(cat "$dir/openbox.log")"; continue; }
    fi
    "${environment[@]}" "$bin/kelo-drive-sim" --series 4 --name ttySIM0 >"$dir/sim.log" 2>&1 &
    started+=($!)
    for _ in $(seq 100); do
        [ -e "$dir/runtime/ports/ttySIM0" ] && break
        sleep 0.1
    done
    # The script's own bounds end a run that goes wrong; this one ends a run that hangs.
    shot=$dir/keloservo.png
    "${environment[@]}" KELO_RUN_INSIDE=1 bin="$bin" port=ttySIM0 direct=0 shot="$shot" \
        timeout 120 bash "$source/scripts/run" >"$dir/run.log" 2>&1
    status=$?
    if [ "$status" != 0 ]; then
        [ "$status" = 124 ] && status="$status (still waiting after 120 s)"
        fail "under $manager scripts/run ended with status $status:"
        cat "$dir/run.log"
    fi
    [ -s "$shot" ] || fail "under $manager scripts/run saved no screenshot"
    [ -n "${KELO_SCREENSHOT_DIR:-}" ] && [ -s "$shot" ] && cp "$shot" "$KELO_SCREENSHOT_DIR/run-script-$manager.png"
done
[ "$failures" = 0 ] && echo "scripts/run reaches the connected program with and without a window manager"
exit $((failures > 0))
