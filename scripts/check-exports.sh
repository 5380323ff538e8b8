#!/usr/bin/env bash
# check-exports.sh LIBRARY NAME[,NAME...]
# Fails unless LIBRARY defines exactly the named dynamic symbols and none with
# GNU unique binding.
set -euo pipefail
lib=$1
IFS=',' read -r -a allowed <<<"$2"
syms=$(readelf --dyn-syms --wide "$lib")
if grep -q ' UNIQUE ' <<<"$syms"; then
    echo "GNU unique symbols in $lib:"
    grep ' UNIQUE ' <<<"$syms"
    exit 1
fi
defined=$(awk '$5 ~ /GLOBAL|WEAK/ && $7 != "UND" && $8 != "" {sub(/@.*/, "", $8); print $8}' <<<"$syms" | sort -u)
expected=$(printf '%s\n' "${allowed[@]}" | sort -u)
if [ "$defined" != "$expected" ]; then
    echo "exports of $lib differ from the allowed list"
    diff <(echo "$expected") <(echo "$defined") || true
    exit 1
fi
echo "exports of $lib: $(tr '\n' ' ' <<<"$defined")"
