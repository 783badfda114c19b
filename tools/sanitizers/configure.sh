#!/usr/bin/env bash
# Configures the sanitizer build: clang, AddressSanitizer and UndefinedBehaviorSanitizer on every target, and the
# libFuzzer targets of fuzz/. Usage: tools/sanitizers/configure.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
# Line tables are enough for the reports' stacks (full debug information trips clang 14 on coroutines).
flags="-O2 -gline-tables-only -DNDEBUG"
# Warnings are the normal build's business: the sanitizers' own code generation adds clang-only ones.
CC=clang CXX=clang++ "$here/tools/setup.sh" "$1" -DVX_SANITIZE=ON -DVX_FUZZ=ON -DVX_WERROR=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$flags" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$flags"
