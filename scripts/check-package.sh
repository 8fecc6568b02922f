#!/usr/bin/env bash
# Builds the Debian package from the normal build (build/, or the folder given)
# with `cpack -G DEB` and checks it: its name, its files (the program, the
# simulator under both its names, the menu entry, the icon, the kept runs' file
# type, the help, the AppStream metainfo), the menu entry and the metainfo
# validated, its Depends (found from the libraries the programs link, and the
# icon's image plugin), and no maintainer script (Debian's triggers refresh the
# file type and menu databases). Prints its contents and its Depends.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target obd2vantrel obd-sim >/dev/null
rm -f "$build"/obd2vantrel_*.deb
log=$(mktemp)
(cd "$build" && cpack -G DEB >"$log" 2>&1) || { cat "$log"; rm -f "$log"; exit 1; }
rm -f "$log"

status=0
fail() {
  echo "paquet : $*"
  status=1
}
arch=$(dpkg --print-architecture)
debs=("$build"/obd2vantrel_*_"$arch".deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "paquet : aucun obd2vantrel_*_$arch.deb"; exit 1; }
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "obd2vantrel_${version}_${arch}.deb" ] || fail "nom $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package)" = obd2vantrel ] || fail "nom du paquet"

contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$deb" "$contents/files"
dpkg-deb -e "$deb" "$contents/control"
for f in usr/bin/obd2vantrel usr/bin/obd-sim usr/share/applications/obd2vantrel.desktop \
         usr/share/icons/hicolor/scalable/apps/obd2vantrel.svg \
         usr/share/mime/packages/obd2vantrel.xml usr/share/obd2vantrel/aide.html; do
  [ -s "$contents/files/$f" ] || fail "$f manque"
done
for f in usr/bin/obd2vantrel usr/bin/obd-sim; do
  [ -x "$contents/files/$f" ] || fail "$f n'est pas exécutable"
done
[ "$(readlink "$contents/files/usr/bin/elm323-sim")" = obd-sim ] || fail "usr/bin/elm323-sim n'est pas un lien vers obd-sim"
metainfo=("$contents"/files/usr/share/metainfo/*.metainfo.xml)
[ -s "${metainfo[0]}" ] || fail "usr/share/metainfo/*.metainfo.xml manque"
# Built without a prefix's leftovers: nothing outside /usr, no database file.
others=$(cd "$contents/files" && find . -mindepth 1 ! -path './usr' ! -path './usr/*')
[ -z "$others" ] || fail "fichiers hors de /usr : $others"
for f in usr/share/mime/globs2 usr/share/applications/mimeinfo.cache; do
  [ ! -e "$contents/files/$f" ] || fail "$f fait partie du paquet"
done

desktop-file-validate "$contents/files/usr/share/applications/obd2vantrel.desktop" ||
  fail "le fichier desktop ne passe pas desktop-file-validate"
appstreamcli validate --no-net "${metainfo[0]}" >/dev/null ||
  { appstreamcli validate --no-net "${metainfo[0]}" || true; fail "la métadonnée AppStream ne passe pas"; }
grep -q '<launchable type="desktop-id">obd2vantrel.desktop</launchable>' "${metainfo[0]}" ||
  fail "la métadonnée AppStream ne nomme pas obd2vantrel.desktop"

for script in preinst postinst prerm postrm; do
  [ ! -e "$contents/control/$script" ] || fail "script $script présent"
done
depends=$(dpkg-deb -f "$deb" Depends)
names=$(sed 's/ ([^)]*)//g; s/, /\n/g' <<<"$depends")
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 \
               libqt6serialport6 libqt6charts6 libqt6svg6; do
  grep -Fqx "$library" <<<"$names" || fail "Depends ne nomme pas $library"
done
if ldd "$contents/files/usr/bin/obd2vantrel" | grep -q "not found"; then
  fail "bibliothèque introuvable pour obd2vantrel"
fi

echo "paquet : $deb"
dpkg-deb -c "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print "  " $0 }'
echo "Depends: $depends"
[ "$status" -eq 0 ] && echo "paquet : tout est en place"
exit "$status"
