#!/usr/bin/env bash
# The folders of src/ include each other one way: bus <- platform <- settings <- ui <- countdown, notify <- control
# <- app.
# A file may include headers of its own folder and of folders to its left, never of one to its right
# (countdown and notify stand side by side and never include each other). updater stands apart: it may
# include bus, which includes nothing of the program, and nothing else.
set -uo pipefail
src=${1:?path of src/}
declare -A rank=([bus]=0 [platform]=1 [settings]=2 [ui]=3 [countdown]=4 [notify]=4 [control]=5 [app]=6)
status=0
for folder in "${!rank[@]}"; do
  while IFS=: read -r file included; do
    target=${included%%/*}
    [[ $target == "$folder" || -z ${rank[$target]+set} ]] && continue
    if ((rank[$target] >= rank[$folder])); then
      echo "$file includes $included: $folder may not include $target"
      status=1
    fi
  done < <(grep -ohE '^#include "[a-z]+/[^"]+"' -r "$src/$folder" --include='*.h' --include='*.cpp' -H |
    sed -E 's/:#include "/:/; s/"$//')
done
# The updater library is a program of its own loaded at run time: it shares no header with the program but
# those of the buses.
while IFS=: read -r file included; do
  echo "$file includes $included: the updater library and the program include nothing of each other"
  status=1
done < <(grep -rHE '^#include "updater/' "$src" --include='*.h' --include='*.cpp' | grep -v "^$src/updater/" |
  sed -E 's/:#include "/:/; s/"$//'
  grep -rHE '^#include "[a-z]+/' "$src/updater" --include='*.h' --include='*.cpp' |
  grep -vE ':#include "(updater|bus)/' | sed -E 's/:#include "/:/; s/"$//')
((status == 0)) && echo "includes run one way"
exit $status
