#!/usr/bin/env bash
# scripts/run --port with a port the system does not have says so at once, fails, and leaves nothing
# running: no build, no launcher, no program waiting at its port dialog.
# Usage: run_missing_port_test.sh SOURCE_DIR
set -u
source=$1
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
work=$(mktemp -d "${TMPDIR:-/tmp}/run-missing-port.XXXXXX")
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
session=""
# shellcheck disable=SC2317 # run by the trap
cleanup() {
    # Whatever the script left in its session is ended by its process id.
    if [ -n "$session" ]; then
        for pid in $(ps -s "$session" -o pid= 2>/dev/null); do kill "$pid" 2>/dev/null; done
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# In a session of its own (its leader's id is the session's), with no display and a build folder of
# the test's own, so whatever it starts can be found once it has ended.
setsid bash -c 'echo $$ >"$0/session"; exec timeout 60 env -i PATH=/usr/bin:/bin HOME="$0/home" \
    XDG_RUNTIME_DIR="$0/runtime" KELO_RUN_BUILD_DIR="$0/build" bash "$1/scripts/run" --port ttyNOPE' \
    "$work" "$source" >"$work/out" 2>&1 &
runner=$!
wait "$runner"
status=$?
session=$(cat "$work/session" 2>/dev/null)
said=$(cat "$work/out")

[ "$status" = 124 ] && fail "scripts/run was still running after 60 s"
[ "$status" != 0 ] || fail "scripts/run succeeded with a port that does not exist"
echo "$said" | grep -q "ttyNOPE does not exist" || fail "scripts/run did not say the port does not exist: $said"
[ -e "$work/build" ] && fail "scripts/run built the programs for a port that does not exist"
left=$(ps -s "$session" -o pid=,args= 2>/dev/null)
[ -z "$left" ] || fail "scripts/run left processes running: $left"
[ "$failures" = 0 ] && echo "scripts/run --port ttyNOPE says the port does not exist and leaves nothing running"
exit $((failures > 0))
