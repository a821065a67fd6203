#!/usr/bin/env bash
# Checks that includes point down the layers only: bench -> src (app -> ui main -> the other
# windows -> media) -> platform media -> platform ui -> platform system, with components on
# the platform. Media, the mux module and the command-line join's library (src/media) load no
# window system, so they include nothing of platform/ui; src/ and components/ include no Qt,
# FFmpeg, SDL2 or libebur128. Tests may include anything.
# Prints each offending include as FILE:LINE and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# Layer (a folder, the longest that holds the file wins) and the folders it may include from.
layers=(
  "bench                 src/ components/ platform/"
  "src/app               src/ platform/"
  "src/ui/main           src/ui/ src/media/ src/res/ platform/"
  "src/ui                src/ui/controls/ src/ui/dialogs/ src/ui/options/ src/ui/preview/ src/ui/settings/ src/media/ src/res/ platform/"
  "src/res               src/res/ platform/ui/ platform/com/ platform/system/"
  "src/media             src/media/ platform/media/ platform/com/ platform/system/"
  "components            components/ platform/media/ platform/com/ platform/system/"
  "platform/media        platform/media/ platform/com/ platform/system/"
  "platform/ui           platform/ui/ platform/com/ platform/system/"
  "platform/com          platform/com/ platform/system/"
  "platform/system       platform/system/"
)
# Outside libraries only the platform may name.
platform_only='^(Q[A-Za-z]*|Qt[A-Za-z]*/.*|libav[a-z]*/.*|libsw[a-z]*/.*|SDL2?/.*|SDL[A-Za-z_]*\.h|ebur128\.h)$'

# Sets `layer` and `allowed` for a file: the longest layer folder that holds it.
find_layer() {
  local file=$1 entry name folders
  layer=""
  allowed=""
  for entry in "${layers[@]}"; do
    read -r name folders <<<"$entry"
    if [[ $file == "$name"/* && ${#name} -gt ${#layer} ]]; then
      layer=$name
      allowed=$folders
    fi
  done
}

offences=0
current=""
while IFS=: read -r file line text; do
  if [[ $file != "$current" ]]; then
    current=$file
    find_layer "$file"
  fi
  [[ -n $layer ]] || continue
  if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
    included=${BASH_REMATCH[1]}
    # An include without a folder is a file of the build's own making (moc output).
    [[ $included == */* ]] || continue
    ok=0
    for prefix in $allowed; do
      if [[ $included == "$prefix"* ]]; then
        ok=1
        break
      fi
    done
    if ((!ok)); then
      echo "$file:$line: includes \"$included\"; $layer may include only from: $allowed"
      offences=$((offences + 1))
    fi
  elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
    included=${BASH_REMATCH[1]}
    if [[ ($layer == src/* || $layer == components) && $included =~ $platform_only ]]; then
      echo "$file:$line: includes <$included>; only platform/ (and tests, benchmarks) include Qt, FFmpeg or SDL2"
      offences=$((offences + 1))
    fi
  fi
done < <(grep -rnE --include='*.h' --include='*.cpp' --include='*.h.in' '^[[:space:]]*#[[:space:]]*include' \
           bench src components platform | sort -t: -k1,1 -k2,2n)

if ((offences)); then
  echo "check-layers: $offences include(s) against the direction of the layers" >&2
  exit 1
fi
echo "check-layers: every include points down the layers"
