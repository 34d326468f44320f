#!/usr/bin/env bash
# The build switches the README offers configure: a build without tests (benchmarks on, as by
# default) and one without tests and benchmarks.
set -u
root=$1
failures=0
work=$(mktemp -d "${TMPDIR:-/tmp}/configure-switches.XXXXXX")
trap 'rm -rf "$work"' EXIT

for switches in "-DKELO_TESTS=OFF" "-DKELO_TESTS=OFF -DKELO_BENCH=OFF"; do
    dir="$work/$(echo "$switches" | tr ' =' '__')"
    # shellcheck disable=SC2086
    if ! out=$(cmake -S "$root" -B "$dir" -G Ninja -DKELO_SANITIZE=OFF $switches 2>&1); then
        echo "FAIL: cmake $switches does not configure:"
        echo "$out" | grep -v '^--'
        failures=$((failures + 1))
    fi
done
exit $((failures > 0))
