#!/usr/bin/env bash
# The main job: set up and build, then build the example model library into
# a template database with nuvdb and look around in it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=${BUILD_DIR:-build}
NUVDB="$BUILD/tools/nuvdb"
OUT="$BUILD/examples"
DB="$OUT/examples.db"
mkdir -p "$OUT"

echo "== Building the example library (examples/) into $DB"
"$NUVDB" build -o "$DB" --xref examples/library.qsrxref examples
echo
echo "== Templates in it (nuvdb list)"
"$NUVDB" list "$DB"
echo
echo "== One template: the op-amp (nuvdb show)"
"$NUVDB" show "$DB" opamp
echo "== Resistors, by part type (nuvdb search --part-type resistor)"
"$NUVDB" search "$DB" --part-type resistor
echo
echo "== The database file (nuvdb info)"
"$NUVDB" info "$DB"
echo
echo "== The op-amp's model argument as the simulator gets it (nuvdb value)"
"$NUVDB" value "$DB" opamp model
echo
echo "== The installed-library tree (examples/home): the same library as lib/corvane.qo_nuv_bi"
mkdir -p "$OUT/home/lib"
"$NUVDB" build -o "$OUT/home/lib/corvane.qo_nuv_bi" --form 1 --xref examples/library.qsrxref examples >/dev/null
HOMES="$(cd examples/home && pwd):$(cd "$OUT/home" && pwd)"
echo "== Finding the op-amp along ZARN_HOME (nuvdb find --policy 0)"
ZARN_HOME="$HOMES" "$NUVDB" find opamp --policy 0 | head -5
echo "== Its model argument through the simulator's entry (nuvdb value --home)"
"$NUVDB" value --home "$HOMES" opamp model
