#!/usr/bin/env bash
# The build switches the README offers configure: a build without tests (benchmarks on, as by
# default), one without tests and benchmarks, and each sanitizer build.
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

# KELO_SANITIZE picks one sanitizer build; a value it does not know is refused, never taken for ON.
for case in "address:-fsanitize=address" "thread:-fsanitize=thread" "bogus:"; do
    value=${case%%:*}
    flag=${case#*:}
    dir="$work/sanitize_$value"
    out=$(cmake -S "$root" -B "$dir" -G Ninja -DKELO_TESTS=OFF -DKELO_BENCH=OFF -DKELO_SANITIZE="$value" 2>&1)
    status=$?
    if [ -z "$flag" ]; then
        if [ "$status" -eq 0 ]; then
            echo "FAIL: KELO_SANITIZE=$value configures"
            failures=$((failures + 1))
        fi
    elif [ "$status" -ne 0 ] || ! grep -q -e "$flag" "$dir/compile_commands.json"; then
        echo "FAIL: KELO_SANITIZE=$value does not compile with $flag:"
        echo "$out" | grep -v '^--'
        failures=$((failures + 1))
    fi
done
exit $((failures > 0))
