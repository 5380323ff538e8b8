#!/usr/bin/env bash
# Formats every tracked C and C++ file (the ones scripts/check-format.sh
# checks) in place with clang-format 14 and the repository's .clang-format.
set -euo pipefail
exec bash "$(dirname "$0")/check-format.sh" --fix "$@"
