#!/usr/bin/env bash
# The main job: set up, build, and run the demo program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
"${BUILD_DIR:-build}/tools/nuvdemo"
