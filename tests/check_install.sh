#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that every program and
# its manual page arrive, and that each page renders without warnings.
# Usage: check_install.sh BUILD_DIR PROGRAM...
set -euo pipefail
build=$1; shift
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
for prog in "$@"; do
  [ -x "$prefix/bin/$prog" ] || { echo "missing: bin/$prog"; status=1; }
  page="$prefix/share/man/man1/$prog.1"
  if [ ! -f "$page" ]; then
    echo "missing: share/man/man1/$prog.1"; status=1; continue
  fi
  if command -v man >/dev/null; then
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || true)
    [ -z "$warnings" ] || { echo "$prog.1: $warnings"; status=1; }
  fi
done
exit $status
