#!/usr/bin/env bash
# Installs the build (build/, or the folder given) into a temporary prefix and
# checks that the program, the simulator (under both its names), the menu entry,
# the icon and the kept runs' file type are there.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target obd2vantrel obd-sim >/dev/null
cmake --install "$build" --prefix "$prefix" >/dev/null

status=0
for f in bin/obd2vantrel bin/obd-sim bin/elm323-sim share/applications/obd2vantrel.desktop \
         share/icons/hicolor/scalable/apps/obd2vantrel.svg share/mime/packages/obd2vantrel.xml; do
  if [ ! -s "$prefix/$f" ]; then
    echo "installation : $f manque"
    status=1
  fi
done
for f in bin/obd2vantrel bin/obd-sim bin/elm323-sim; do
  [ -x "$prefix/$f" ] || { echo "installation : $f n'est pas exécutable"; status=1; }
done
desktop="$prefix/share/applications/obd2vantrel.desktop"
for key in Name Comment Categories Icon=obd2vantrel "Exec=obd2vantrel %f" \
           "MimeType=application/x-obd2vantrel-run;"; do
  grep -q "^$key" "$desktop" || { echo "installation : $key manque dans le fichier desktop"; status=1; }
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || status=1
fi
if command -v update-mime-database >/dev/null; then
  update-mime-database "$prefix/share/mime" 2>/dev/null || status=1
  grep -q '^50:application/x-obd2vantrel-run:\*\.obdrun$' "$prefix/share/mime/globs2" ||
    { echo "installation : le type de fichier des enregistrements n'est pas reconnu"; status=1; }
fi
[ "$status" -eq 0 ] && echo "installation : tout est en place"
exit "$status"
