#!/usr/bin/env bash
# Installs the build (build/, or the folder given) into a temporary prefix and
# checks that the program, the simulator (under both its names), the menu entry,
# the icon, the kept runs' file type and the help are there, that the install
# made the desktop's file type and menu databases know them, and that a staged
# install (DESTDIR) leaves those databases alone.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
prefix=$(mktemp -d)
stage=$(mktemp -d)
trap 'rm -rf "$prefix" "$stage"' EXIT
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target obd2vantrel obd-sim >/dev/null
cmake --install "$build" --prefix "$prefix" >/dev/null 2>&1
DESTDIR="$stage" cmake --install "$build" --prefix /usr/local >/dev/null 2>&1

status=0
for f in bin/obd2vantrel bin/obd-sim bin/elm323-sim share/applications/obd2vantrel.desktop \
         share/icons/hicolor/scalable/apps/obd2vantrel.svg share/mime/packages/obd2vantrel.xml \
         share/obd2vantrel/aide.html share/metainfo/io.github.obd2vantrel.obd2vantrel.metainfo.xml; do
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
  grep -qs '^50:application/x-obd2vantrel-run:\*\.obdrun$' "$prefix/share/mime/globs2" ||
    { echo "installation : le type de fichier des enregistrements n'est pas reconnu"; status=1; }
fi
if command -v update-desktop-database >/dev/null; then
  grep -qs '^application/x-obd2vantrel-run=obd2vantrel.desktop;' \
    "$prefix/share/applications/mimeinfo.cache" ||
    { echo "installation : le menu n'associe pas les enregistrements au programme"; status=1; }
fi
for f in share/mime/globs2 share/applications/mimeinfo.cache; do
  [ ! -e "$stage/usr/local/$f" ] || { echo "installation (DESTDIR) : $f écrit"; status=1; }
done
[ -s "$stage/usr/local/bin/obd2vantrel" ] || { echo "installation (DESTDIR) : bin/obd2vantrel manque"; status=1; }
[ "$status" -eq 0 ] && echo "installation : tout est en place"
exit "$status"
