#!/usr/bin/env bash
# Installs the Debian package (made by scripts/check-package.sh from build/, or
# the folder given) with apt as a user does, checks that Debian's triggers
# made the desktop know the kept runs' file type and the menu entry, makes a
# whole run with the installed /usr/bin/obd2vantrel on a virtual display
# (scripts/check-installed-run.sh), then removes the package and checks the
# databases forgot it. It changes the machine for a minute (root or sudo), so
# CI does not run it; a machine that already has the package is refused.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if dpkg-query -W -f='${Status}' obd2vantrel 2>/dev/null | grep -q "install ok installed"; then
  echo "paquet installé : obd2vantrel est déjà installé ici ; rien n'est fait"
  exit 1
fi
scripts/check-package.sh "$build" >/dev/null
deb=$(realpath "$build"/obd2vantrel_*_"$(dpkg --print-architecture)".deb)
remove() { DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -qq obd2vantrel >/dev/null; }
trap remove EXIT
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$deb" >/dev/null

status=0
fail() {
  echo "paquet installé : $*"
  status=1
}
grep -qs '^50:application/x-obd2vantrel-run:\*\.obdrun$' /usr/share/mime/globs2 ||
  fail "le type de fichier des enregistrements n'est pas reconnu"
grep -qs '^application/x-obd2vantrel-run=obd2vantrel.desktop;' /usr/share/applications/mimeinfo.cache ||
  fail "le menu n'associe pas les enregistrements au programme"
OBD_INSTALLED_BIN=/usr/bin scripts/check-installed-run.sh "$build" || status=1

trap - EXIT
remove
[ ! -e /usr/bin/obd2vantrel ] || fail "/usr/bin/obd2vantrel reste après apt remove"
! grep -qs obdrun /usr/share/mime/globs2 || fail "le type de fichier reste après apt remove"
! grep -qs obd2vantrel /usr/share/applications/mimeinfo.cache || fail "le menu reste après apt remove"
[ "$status" -eq 0 ] && echo "paquet installé : installé par apt, une capture faite, retiré"
exit "$status"
