#!/usr/bin/env bash
# cmake --install gives a tree that works: the program, the launcher and their libraries together,
# found through the programs' RUNPATH and not from the build; the program on the PATH; a valid
# desktop entry that opens parameter files in it and a MIME type for *.zpf. The installed program is
# then started as a file manager starts it, through the entry's Exec line with a parameter file,
# under an X display of its own, and must show that file in its title.
# Usage: install_tree_test.sh BUILD_DIR PARAMETER_FILE
set -u
build=$1
parameters=$2
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
work=$(mktemp -d "${TMPDIR:-/tmp}/install-tree.XXXXXX")
xvfb=""
program_pid=""
# shellcheck disable=SC2317 # run by the trap
cleanup() {
    [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

prefix=$work/prefix
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    echo "FAIL: cmake --install $build does not install:"
    cat "$work/install.log"
    exit 1
fi

# ---- The programs and their libraries
program=$prefix/bin/KeloServo
[ -x "$program" ] || fail "no runnable $program"
folder=$(dirname "$(readlink -f "$program")")
for file in KeloServo Client libVimbra.so libQuillet.so; do
    [ -e "$folder/$file" ] || fail "$file is not in the program's folder $folder"
done
for binary in "$folder/KeloServo" "$folder/Client"; do
    runpath=$(readelf -d "$binary" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]$/\1/p')
    # shellcheck disable=SC2016
    [ "$runpath" = '$ORIGIN' ] || fail "$(basename "$binary") has RUNPATH '$runpath', not \$ORIGIN"
    ldd "$binary" | grep -q "libQuillet.so => $folder/libQuillet.so" ||
        fail "$(basename "$binary") does not load libQuillet.so from its folder: $(ldd "$binary" | grep Quillet)"
done

# ---- The desktop entry
entry=$prefix/share/applications/keloservo.desktop
if [ ! -f "$entry" ]; then
    fail "no desktop entry $entry"
else
    # The first group is [Desktop Entry]; every line a comment, blank, a group or Key=Value; no key
    # twice in a group.
    problems=$(awk '
        /^[ \t]*(#|$)/ { next }
        /^\[.*\]$/ { group = $0; if (!seen_group++ && group != "[Desktop Entry]") print "first group is " group; delete keys; next }
        !seen_group { print "line before any group: " $0; next }
        !/^[A-Za-z0-9-]+(\[[^]]+\])?[ ]*=/ { print "not a key: " $0; next }
        { key = $0; sub(/[ ]*=.*/, "", key); if (keys[key]++) print "key twice: " key }
    ' "$entry")
    [ -z "$problems" ] || fail "desktop entry: $problems"
    value() { sed -n "s/^$1[ ]*=[ ]*//p" "$entry"; }
    [ "$(value Type)" = Application ] || fail "desktop entry Type is '$(value Type)'"
    [ -n "$(value Name)" ] || fail "desktop entry has no Name"
    [ "$(value Exec)" = "KeloServo %f" ] || fail "desktop entry Exec is '$(value Exec)'"
    case ";$(value MimeType)" in
    *";application/x-keloservo-parameters;"*) ;;
    *) fail "desktop entry MimeType '$(value MimeType)' does not name the parameter file type (each ends with ;)" ;;
    esac
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
    fi
fi

# ---- The MIME type, and the database the install brought up to date
grep -q '<glob pattern="\*\.zpf"/>' "$prefix/share/mime/packages/keloservo.xml" 2>/dev/null ||
    fail "no MIME type with the glob *.zpf in share/mime/packages"
if command -v update-mime-database >/dev/null; then
    cut -d: -f2- "$prefix/share/mime/globs2" 2>/dev/null | grep -qx 'application/x-keloservo-parameters:\*\.zpf' ||
        fail "the installed MIME database does not map *.zpf to the parameter file type"
fi

# ---- Started as a file manager starts it
mkdir -p "$work/home" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
file=$work/home/given.zpf
cp "$parameters" "$file"
exec {display_fd}>"$work/display"
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
display=:$(head -n1 "$work/display")
read -ra words <<<"$(sed -n 's/^Exec=//p' "$entry")"
for i in "${!words[@]}"; do
    [ "${words[$i]}" = "%f" ] && words[i]=$file
done
# The leak report at exit would put its own status in place of the program's.
env -i PATH="$prefix/bin:/usr/bin:/bin" DISPLAY="$display" HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/runtime" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
    "${words[@]}" >"$work/program.log" 2>&1 &
program_pid=$!
if ! DISPLAY=$display timeout 90 xdotool search --sync --name ' - given\.zpf$' >/dev/null 2>&1; then
    fail "the installed program did not show the file it was given (${words[*]}):"
    cat "$work/program.log"
else
    kill -TERM "$program_pid"
    wait "$program_pid"
    status=$?
    program_pid=""
    [ "$status" -eq 0 ] || fail "the program ended with status $status after SIGTERM: $(cat "$work/program.log")"
fi
exit $((failures > 0))
