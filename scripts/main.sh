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
