#!/usr/bin/env bash
# Installs the build (build/, or the folder given) into a temporary prefix and
# makes one whole run with the installed program as a person does, on a
# virtual display: the simulated ELM327 behind "ttyUSB0" in the port list,
# "Connecter", "Démarrer", "Stopper", an interval dragged over the chart,
# "Exporter". Checks that the run was kept and the export written. With
# OBD_INSTALLED_BIN set, the programs installed in that folder make the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "programme installé : $*"
  if [ -s "$work/program.out" ]; then sed 's/^/  programme : /' "$work/program.out"; fi
  exit 1
}
trap 'fail "échec de la commande de la ligne $LINENO"' ERR

# OBD_INSTALLED_BIN (a folder, /usr/bin for the Debian package): the programs
# already installed there are run, nothing is built or installed.
if [ -n "${OBD_INSTALLED_BIN:-}" ]; then
  bin=$OBD_INSTALLED_BIN
else
  [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target obd2vantrel obd-sim >/dev/null
  cmake --install "$build" --prefix "$work/prefix" >/dev/null
  bin=$work/prefix/bin
fi

# A home of the run's own: nothing of the user's is read or written.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$work/devices"
chmod 700 "$XDG_RUNTIME_DIR"

"$bin/obd-sim" --family elm327 >"$work/sim.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
ln -s "$(head -n1 "$work/sim.out")" "$work/devices/ttyUSB0"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

OBD2VANTREL_DEVICE_DIR=$work/devices "$bin/obd2vantrel" >"$work/program.out" 2>&1 &
pids+=($!)
# The main window by its caption, once shown; looked up again a moment later,
# as the first window found may be one Qt made while starting and let go.
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^OBD2Vantrel Beta' | head -n1) ||
  fail "la fenêtre ne s'ouvre pas"
sleep 1
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^OBD2Vantrel Beta' | head -n1) ||
  fail "la fenêtre ne reste pas ouverte"

# Coordinates in the window (its layout is fixed).
click() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  sleep 0.5
}
runs=$XDG_DATA_HOME/OBD2Vantrel/runs
samples() { cat "$runs"/*.obdrun 2>/dev/null | grep -c '^[0-9]' || true; }
wait_for() {  # seconds, condition
  local limit=$1
  shift
  for _ in $(seq "$((limit * 10))"); do "$@" && return 0; sleep 0.1; done
  return 1
}

click 168 127 # the port list's arrow
xdotool type --delay 50 ttyUSB0
xdotool key Return
sleep 0.5
click 253 148 # Connecter
sleep 8       # the speed search finds the simulated chip at 38400 baud in about 3 s
click 53 436  # Démarrer
wait_for 60 bash -c "[ \$(cat '$runs'/*.obdrun 2>/dev/null | grep -c '^[0-9]') -ge 200 ]" ||
  fail "aucun enregistrement de 200 échantillons dans $runs ($(samples) échantillons)"
click 53 468  # Stopper
click 780 340 # Sélectionner intervalle
xdotool mousemove --window "$window" 170 416 mousedown 1
for x in $(seq 180 20 700); do xdotool mousemove --window "$window" "$x" 416; done
xdotool mouseup 1
sleep 0.5
export_file=$work/pull.txt
click 100 172 # Fichier d'exportation
xdotool key ctrl+a
xdotool type --delay 20 "$export_file"
click 780 420 # Exporter
wait_for 10 test -s "$export_file" || fail "rien n'a été exporté dans $export_file"

lines=$(grep -c $'^[0-9]\\+\\([.,][0-9]\\+\\)\\?;[0-9]\\+\r$' "$export_file" || true)
total=$(wc -l <"$export_file")
[ "$lines" -gt 100 ] && [ "$lines" -eq "$total" ] ||
  fail "export de $total lignes, dont $lines au format temps;régime"
echo "programme installé : $(samples) échantillons enregistrés, $lines lignes exportées"
