#!/usr/bin/env bash
# The engine layer must not include anything of the game's folders: it includes
# its own headers as "platform/..." and never climbs out with "../".
set -euo pipefail
cd "$(dirname "$0")/.."
if grep -rnE '#include *"(\.\./)+|#include *"(level|weapon|targets|missions|frontend|ads|ui|app|demo|bot)/' src/platform; then
  echo "check-layering: the platform layer includes game headers (above)" >&2
  exit 1
fi
echo "check-layering: ok"
