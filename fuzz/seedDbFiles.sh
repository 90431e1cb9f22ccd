#!/bin/bash
# Saves the example library in each database form with nuvdb, prefixes each
# file with its form byte (the input layout of fuzz_dbfile), and runs the
# given fuzz program over the results with the remaining arguments.
#
#   seedDbFiles.sh NUVDB EXAMPLES SEED_DIR FUZZ_PROGRAM [ARGS...]
set -euo pipefail
nuvdb=$1 examples=$2 seeds=$3 program=$4
shift 4
rm -rf "$seeds"
mkdir -p "$seeds/work"
for form in 1 2 3 4; do
    "$nuvdb" build -o "$seeds/work/lib$form.db" --form "$form" "$examples" >/dev/null
    { printf "\\x0$form"; cat "$seeds/work/lib$form.db"; } >"$seeds/form$form"
done
rm -rf "$seeds/work"
exec "$program" "$@" "$seeds"
