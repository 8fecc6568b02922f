#!/usr/bin/env bash
# Installs what is missing, builds, and starts OBD2Vantrel.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Only what it runs: the program and the simulator, not the test suite.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target obd2vantrel obd-sim
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "OBD2Vantrel est construit (build/obd2vantrel), mais cette machine n'a pas d'affichage"
  echo "graphique (DISPLAY n'est pas défini) : lancez-le depuis une session graphique."
  exit 1
fi
exec build/obd2vantrel
