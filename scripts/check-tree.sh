#!/usr/bin/env bash
# Checks what a reviewer would otherwise catch by eye: no leftover of a merge, a patch or an editor
# (a stale copy is found by searches before the live file), no include that points up the layers,
# and every tracked C++ file in the formatter's style.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
stale=$(git ls-files | grep -E '\.(orig|rej|bak|swp)$|~$' || true)
if [ -n "$stale" ]; then
  echo "Stale copies are tracked:"
  echo "$stale"
  status=1
fi
# Each folder of src/ includes only its own headers and those of the folders before it here.
layers=(platform foundation typeset axes algebra evaluation implicit engine graph ui app)
for ((i = 0; i < ${#layers[@]}; i++)); do
  allowed="${layers[*]:0:i+1}"
  while IFS=: read -r file folder; do
    case " $allowed " in
      *" $folder "*) ;;
      *)
        echo "$file includes a header of $folder/, a folder above ${layers[i]}/"
        status=1
        ;;
    esac
  done < <(git grep -o -E '^#include "[a-z]+/' -- "src/${layers[i]}" | sed -E 's|:#include "([a-z]+)/|:\1|')
done

./scripts/setup.sh clang-format-14
format=$(command -v clang-format-14 || command -v clang-format)
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 "$format" --dry-run --Werror; then
  echo "Files differ from .clang-format: run 'cmake --build build --target format'"
  status=1
fi
exit $status
