#!/bin/sh
# Builds the Debian package from a build tree into a work directory and has lintian judge it:
# any error or warning fails. Exit code 77 (skipped) where lintian or dpkg-shlibdeps is missing.
# Usage: package_check.sh CPACK BUILD_DIR WORK_DIR
set -u
cpack=$1 build_dir=$2 work_dir=$3

for tool in lintian dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: package not checked"
    exit 77
  fi
done

rm -rf "$work_dir" && mkdir -p "$work_dir" || exit 1
if ! "$cpack" -G DEB -B "$work_dir" --config "$build_dir/CPackConfig.cmake" >"$work_dir/cpack.log" 2>&1; then
  echo "cpack made no package:" && cat "$work_dir/cpack.log"
  exit 1
fi
set -- "$work_dir"/*.deb
if [ ! -f "$1" ]; then
  echo "cpack wrote no .deb:" && cat "$work_dir/cpack.log"
  exit 1
fi
# Root is warned about on stderr; the verdict is the exit code and the tags on stdout.
if ! lintian --fail-on error,warning --info "$@" 2>"$work_dir/lintian.err"; then
  echo "lintian finds fault with $*" && cat "$work_dir/lintian.err"
  exit 1
fi
echo "lintian passes $*"
