#!/usr/bin/env bash
# Writes again the files that the tests and the fuzzers read and that the program's own code
# makes, from the build in build/ (KT_BUILD_DIR overrides), into the repository:
#   examples  the example documents (examples/) and the document fuzzer's seeds
#             (tests/data/app/corpus/), by write_examples
#   settings  the settings-file fuzzer's seeds (tests/data/graph/settings/), by write_settings_seeds
#   typed     the table of typed functions and their values (tests/data/engine/typed-values.tsv):
#             the texts by write_typed_table, the values by typed-values.py (mpmath, 40 digits)
#   scripts/write-samples.sh [examples|settings|typed ...]     (all three when none is named)
# Seeds added by hand (a file the fuzzer found) stay as they are. Review with `git diff` before
# committing: a change here is a change of what the program writes.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
dir="${KT_BUILD_DIR:-build}"
what=("$@")
if [ ${#what[@]} -eq 0 ]; then
  what=(examples settings typed)
fi
./scripts/build.sh >/dev/null
export QT_QPA_PLATFORM=offscreen
for item in "${what[@]}"; do
  case "$item" in
    examples) "$dir/tests/app/write_examples" "$root" ;;
    settings) "$dir/tests/graph/write_settings_seeds" "$root" ;;
    typed)
      "$dir/tests/engine/write_typed_table" "$root"
      python3 tests/data/engine/typed-values.py
      ;;
    *)
      echo "write-samples: no such set: $item (examples, settings, typed)" >&2
      exit 2
      ;;
  esac
done
git status --short -- examples tests/data
