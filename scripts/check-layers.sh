#!/usr/bin/env bash
# Fails when a source includes a layer it must not know: each folder of the
# program may include only the folders below it, an adapter family's folder
# (adapter/elm323/, adapter/elm327/, ...) none of the other families' folders,
# a simulated chip's folder (sim/elm323/, sim/elm327/) not the other chip's,
# and only platform/ and app/ (besides tests and the benchmark) may include Qt;
# only the polling loop holds and moves the link's phase.
# Every include of ours names its folder ("link/SerialPort.h"), so that it can
# be checked.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [common]="common"
  [adapter]="adapter common"
  [link]="link common"
  [acquisition]="acquisition adapter common"
  [chart]="chart common"
  [export]="export common"
  [journal]="journal common"
  [analysis]="analysis common"
  [core]="core link acquisition adapter chart export journal analysis common"
  [sim]="sim"
  [platform]="platform link common sim"
  [app]="app platform core link acquisition adapter chart export journal analysis common sim"
)
declare -A qt=([platform]=1 [app]=1)

# The adapter family or simulated chip a path lies in, or nothing:
# adapter/elm327/X.h -> adapter/elm327, sim/elm323/X.h -> sim/elm323.
family_of() {
  local rest
  case "$1" in
    adapter/*/*) rest="${1#adapter/}" && echo "adapter/${rest%%/*}" ;;
    sim/elm*/*) rest="${1#sim/}" && echo "sim/${rest%%/*}" ;;
  esac
  return 0
}

status=0
for layer in "${!allowed[@]}"; do
  while IFS= read -r -d '' file; do
    family="$(family_of "$file")"
    while IFS= read -r included; do
      folder="${included%%/*}"
      if [[ "$included" != */* || "$included" == ../* || "$included" == ./* ]]; then
        echo "$file includes \"$included\": name the folder from the top (\"$layer/...\")"
        status=1
      elif [[ " ${allowed[$layer]} " != *" $folder "* ]]; then
        echo "$file includes \"$included\": $layer/ may not include $folder/"
        status=1
      else
        other="$(family_of "$included")"
        if [ -n "$family" ] && [ -n "$other" ] && [ "$other" != "$family" ]; then
          echo "$file includes \"$included\": $family/ may not include $other/"
          status=1
        fi
      fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
    if [ -z "${qt[$layer]:-}" ] && grep -q '^#include <Q' "$file"; then
      echo "$file includes Qt: only platform/ and app/ may"
      status=1
    fi
  done < <(find "$layer" -name '*.h' -print0 -o -name '*.cpp' -print0)
done

# The link's phase is the polling loop's: it alone holds one and moves it;
# the dialogues are handed it with each answer.
while IFS= read -r found; do
  echo "$found: only the polling loop (acquisition/PollingLoop) holds and moves the link's phase"
  status=1
done < <(grep -rnE '\bLinkPhase[[:space:]]+[A-Za-z]+_[[:space:]]*(=|;|\{)|\bSetPhase[[:space:]]*\(' \
  --include='*.h' --include='*.cpp' "${!allowed[@]}" |
  grep -vE '^acquisition/PollingLoop\.(h|cpp):' || true)
# Below the core, what happened is reported, never acted on: neither an
# adapter's dialogue nor the polling loop or the sampler shows anything or
# ends the session; the core acts on what they return (core/Obd2Vantrel.cpp).
below_core_acts() {
  grep -rnE 'SessionView|\bShow[A-Z][A-Za-z]*[[:space:]]*\(|\b[Dd]isconnect[A-Za-z_]*[[:space:]]*(\(|=|;)' \
    --include='*.h' --include='*.cpp' adapter acquisition
}
# The line's repeat knows bytes; what an OBD answer holds is the adapter's.
while IFS= read -r found; do
  echo "$found: link/ compares bytes; the adapter marks an answer's values (adapter/AnswerShape)"
  status=1
done < <(grep -rnE 'Service01' --include='*.h' --include='*.cpp' link || true)
while IFS= read -r found; do
  echo "$found: below the core, report what happened; the core acts on it"
  status=1
done < <(below_core_acts || true)
[ "$status" -eq 0 ] && echo "layers: every include goes downwards; the polling loop moves the phase; below the core nothing acts"
exit "$status"
