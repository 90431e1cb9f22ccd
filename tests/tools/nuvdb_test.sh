#!/usr/bin/env bash
# End-to-end tests of the nuvdb tool against the example library.
# usage: nuvdb_test.sh NUVDB EXAMPLES_DIR [BUILD_DIR]
# With BUILD_DIR the build is installed under a scratch prefix first and the
# installed nuvdb (with the installed libnuv.so) is the one tested.
set -u
NUVDB=$1
EXAMPLES=$2
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
passed=0
failed=0

ok() { passed=$((passed + 1)); }
bad() { failed=$((failed + 1)); echo "FAIL: $*"; }

if [ $# -ge 3 ]; then
    if cmake --install "$3" --prefix "$TMP/prefix" >"$TMP/install.log" 2>&1 &&
        [ -x "$TMP/prefix/bin/nuvdb" ]; then
        ok
        NUVDB="$TMP/prefix/bin/nuvdb"
        libdir=$(dirname "$(find "$TMP/prefix" -name 'libnuv.so*' | head -1)")
        export LD_LIBRARY_PATH="$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
        [ -f "$TMP/prefix/include/nuv/nuv.h" ] && ok || bad "installed umbrella header"
    else
        bad "install: $(tail -3 "$TMP/install.log")"
    fi
fi

# expect_rc WANT DESCRIPTION CMD... : runs CMD, stdout to $TMP/out, stderr to $TMP/err.
expect_rc() {
    local want=$1 what=$2
    shift 2
    "$@" >"$TMP/out" 2>"$TMP/err"
    local rc=$?
    if [ "$rc" -eq "$want" ]; then ok; else bad "$what: exit $rc, wanted $want"; cat "$TMP/err"; fi
}
# has_line FILE LINE DESCRIPTION: FILE holds exactly the line LINE.
has_line() {
    if grep -qxF -- "$2" "$1"; then ok; else bad "$3: no line '$2'"; fi
}
lacks_line() {
    if grep -qxF -- "$2" "$1"; then bad "$3: unexpected line '$2'"; else ok; fi
}
json_ok() {
    if command -v python3 >/dev/null 2>&1; then
        if python3 -m json.tool "$1" >/dev/null 2>&1; then ok; else bad "$2: invalid JSON"; fi
    fi
}

DB=$TMP/lib.db

# --- help, version, usage errors
expect_rc 0 "--version" "$NUVDB" --version
if grep -q '^nuvdb [0-9]' "$TMP/out"; then ok; else bad "--version output"; fi
expect_rc 0 "--help" "$NUVDB" --help
has_line "$TMP/out" "Commands:" "--help"
for cmd in build list show dump info convert search value; do
    expect_rc 0 "help $cmd" "$NUVDB" help "$cmd"
    if grep -q "^usage: nuvdb $cmd" "$TMP/out"; then ok; else bad "help $cmd text"; fi
done
expect_rc 2 "no command" "$NUVDB"
expect_rc 2 "unknown command" "$NUVDB" frobnicate
expect_rc 2 "help of unknown command" "$NUVDB" help frobnicate
expect_rc 2 "build without -o" "$NUVDB" build "$EXAMPLES"
expect_rc 2 "bad form" "$NUVDB" build -o "$DB" --form 5 "$EXAMPLES"
expect_rc 2 "bad duplicates" "$NUVDB" build -o "$DB" --duplicates maybe "$EXAMPLES"
expect_rc 2 "unknown option" "$NUVDB" list "$DB" --bogus
if grep -qxF "nuvdb: unknown option --bogus" "$TMP/err"; then ok; else bad "usage message"; fi

# --- build
expect_rc 0 "build" "$NUVDB" build -o "$DB" --xref "$EXAMPLES/library.qsrxref" "$EXAMPLES"
if grep -qE '^7 files, 29 templates, [0-9]+ shared definitions, [0-9.]+ seconds$' "$TMP/out"; then
    ok
else
    bad "build summary: $(cat "$TMP/out")"
fi
[ -s "$DB" ] && ok || bad "database file written"
# A second build keeps the first file as the backup.
expect_rc 0 "rebuild" "$NUVDB" build -o "$DB" --xref "$EXAMPLES/library.qsrxref" "$EXAMPLES"
[ -s "$DB.bak" ] && ok || bad "backup kept on rebuild"
# Duplicates: the same file twice.
expect_rc 0 "duplicates replace" "$NUVDB" build -o "$TMP/d.db" "$EXAMPLES/passive/resistors.3.qo_nuv" "$EXAMPLES/passive/resistors.3.qo_nuv"
expect_rc 3 "duplicates error" "$NUVDB" build -o "$TMP/d.db" --duplicates error "$EXAMPLES/passive/resistors.3.qo_nuv" "$EXAMPLES/passive/resistors.3.qo_nuv"
expect_rc 3 "missing input" "$NUVDB" build -o "$TMP/m.db" "$TMP/nonexistent.3.qo_nuv"
if grep -q '^nuvdb: ' "$TMP/err"; then ok; else bad "error prefix"; fi
printf 'format_version 3\ntemplate x\n(1)\n= 1\n' >"$TMP/broken.3.qo_nuv"
expect_rc 3 "unreadable input" "$NUVDB" build -o "$TMP/m.db" "$TMP/broken.3.qo_nuv"
if grep -q '^nuvdb: Invalid token 31 while reading ' "$TMP/err"; then ok; else bad "parse message: $(cat "$TMP/err")"; fi
mkdir "$TMP/empty"
expect_rc 1 "directory without inputs" "$NUVDB" build -o "$TMP/m.db" "$TMP/empty"

# --- list
expect_rc 0 "list" "$NUVDB" list "$DB"
for t in cap clock comparator dac8 ind opamp res res_array vdc; do has_line "$TMP/out" "$t" "list"; done
expect_rc 0 "list glob" "$NUVDB" list "$DB" 'res*'
has_line "$TMP/out" "res_array" "list glob"
lacks_line "$TMP/out" "cap" "list glob"
expect_rc 0 "list regex" "$NUVDB" list "$DB" --regex 'c.*r'
has_line "$TMP/out" "comparator" "list regex"
lacks_line "$TMP/out" "cap" "list regex"
expect_rc 1 "list no match" "$NUVDB" list "$DB" 'zz*'
expect_rc 0 "list json" "$NUVDB" list "$DB" --json
json_ok "$TMP/out" "list --json"

# --- show
expect_rc 0 "show" "$NUVDB" show "$DB" opamp
has_line "$TMP/out" "template opamp" "show"
has_line "$TMP/out" 'string part_type="opamp"' "show"
has_line "$TMP/out" "stage2 n1 out" "show"
expect_rc 0 "show format 0" "$NUVDB" show "$DB" res --format 0
expect_rc 1 "show unknown" "$NUVDB" show "$DB" nosuch
expect_rc 2 "show bad format" "$NUVDB" show "$DB" res --format 9
expect_rc 2 "show missing template" "$NUVDB" show "$DB"

# --- info
expect_rc 0 "info" "$NUVDB" info "$DB"
has_line "$TMP/out" "form: 1" "info"
has_line "$TMP/out" "version: 5" "info"
has_line "$TMP/out" "templates: 29" "info"
expect_rc 0 "info json" "$NUVDB" info "$DB" --json
json_ok "$TMP/out" "info --json"

# --- convert round trip, dump identical in every form
expect_rc 0 "dump" "$NUVDB" dump "$DB"
cp "$TMP/out" "$TMP/dump1"
has_line "$TMP/dump1" "template opamp" "dump"
has_line "$TMP/dump1" "template vdc" "dump"
for f in 1 2 3 4; do
    expect_rc 0 "convert $f" "$NUVDB" convert "$DB" -o "$TMP/c$f.db" --form "$f"
    expect_rc 0 "info form $f" "$NUVDB" info "$TMP/c$f.db"
    has_line "$TMP/out" "form: $f" "detected form $f"
    expect_rc 0 "dump form $f" "$NUVDB" dump "$TMP/c$f.db"
    if cmp -s "$TMP/out" "$TMP/dump1"; then ok; else bad "dump of form $f differs"; fi
done
expect_rc 2 "convert without form" "$NUVDB" convert "$DB" -o "$TMP/x.db"

# --- failures
expect_rc 3 "missing database" "$NUVDB" list "$TMP/none.db"
printf 'this is not a database\n' >"$TMP/garbage.db"
expect_rc 3 "garbage database" "$NUVDB" info "$TMP/garbage.db"
head -c 300 "$TMP/c3.db" >"$TMP/cut.db"
expect_rc 3 "truncated database" "$NUVDB" dump "$TMP/cut.db"
head -c 300 "$TMP/c4.db" >"$TMP/cut4.db"
expect_rc 3 "truncated portable database" "$NUVDB" list "$TMP/cut4.db"

# --- search
expect_rc 0 "search part type" "$NUVDB" search "$DB" --part-type resistor
has_line "$TMP/out" "res" "search part type"
has_line "$TMP/out" "res_array" "search part type"
lacks_line "$TMP/out" "cap" "search part type"
expect_rc 0 "search lib and name" "$NUVDB" search "$DB" --lib passive --name 'c*'
has_line "$TMP/out" "cap" "search lib and name"
lacks_line "$TMP/out" "res" "search lib and name"
expect_rc 0 "search arg" "$NUVDB" search "$DB" --arg 'dc=5'
has_line "$TMP/out" "vdc" "search arg"
expect_rc 0 "search range" "$NUVDB" search "$DB" --range dc:1..10
has_line "$TMP/out" "vdc" "search range"
expect_rc 1 "search range outside" "$NUVDB" search "$DB" --range dc:6..10
expect_rc 0 "search local" "$NUVDB" search "$DB" --local 'mfr_info->libs=*' --accept-untestable --name opamp
has_line "$TMP/out" "opamp" "search local"
expect_rc 1 "search nothing" "$NUVDB" search "$DB" --part-type nothing
expect_rc 2 "search bad range" "$NUVDB" search "$DB" --range dc:1
expect_rc 0 "search json" "$NUVDB" search "$DB" --lib '*' --json
json_ok "$TMP/out" "search --json"

# --- value
expect_rc 0 "value structure" "$NUVDB" value "$DB" opamp model
printf '200000\n10000000\n0.0005\n' >"$TMP/want"
if cmp -s "$TMP/out" "$TMP/want"; then ok; else bad "value structure: $(cat "$TMP/out")"; fi
expect_rc 0 "value enum" "$NUVDB" value "$DB" vdc level
has_line "$TMP/out" "2" "value enum position"
expect_rc 0 "value string" "$NUVDB" value "$DB" res part_type
has_line "$TMP/out" '"resistor"' "value string"
expect_rc 0 "value json" "$NUVDB" value "$DB" opamp model --json
has_line "$TMP/out" "[200000, 10000000, 0.0005]" "value --json"
json_ok "$TMP/out" "value --json"
expect_rc 1 "value unknown argument" "$NUVDB" value "$DB" cap nope
expect_rc 1 "value unknown template" "$NUVDB" value "$DB" nosuch gain
expect_rc 3 "value unresolved" "$NUVDB" value "$DB" cap ic
expect_rc 2 "value missing argument" "$NUVDB" value "$DB" cap

# --- installed libraries along ZARN_HOME: find and value --home
HOME_DIR="$TMP/home"
mkdir -p "$HOME_DIR/lib"
: >"$HOME_DIR/lib/index.qo_harl_libraries"
: >"$HOME_DIR/lib/index.qo_vhdl_libraries"
expect_rc 0 "build installed library" "$NUVDB" build -o "$HOME_DIR/lib/corvane.qo_nuv_bi" --form 1 "$EXAMPLES"
expect_rc 0 "find" env ZARN_HOME="$HOME_DIR" "$NUVDB" find opamp
has_line "$TMP/out" "template opamp" "find writes the record" 
expect_rc 1 "find unknown" env ZARN_HOME="$HOME_DIR" "$NUVDB" find nosuch
expect_rc 2 "find library needs policy 2" env ZARN_HOME="$HOME_DIR" "$NUVDB" find opamp --library x --policy 0
expect_rc 3 "find without ZARN_HOME" env -u ZARN_HOME "$NUVDB" find opamp
expect_rc 0 "value --home" "$NUVDB" value --home "$HOME_DIR" opamp model
printf '200000\n10000000\n0.0005\n' >"$TMP/want"
if cmp -s "$TMP/out" "$TMP/want"; then ok; else bad "value --home: $(cat "$TMP/out")"; fi
expect_rc 1 "value --home unknown template" "$NUVDB" value --home "$HOME_DIR" nosuch gain

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
