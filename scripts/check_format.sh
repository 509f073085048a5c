#!/bin/sh
# Fails when a C++ source is not as clang-format (the repository's .clang-format) would write it.
#   scripts/check_format.sh [repository root]    (clang-format 14 or newer on PATH, or $CLANG_FORMAT)
# To apply the style: the same file list with clang-format -i.
set -e
root=${1:-$(dirname "$0")/..}
cd "$root"
tool=${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}
[ -n "$tool" ] || { echo "clang-format is not installed" >&2; exit 2; }
# Every tracked C++ file (none are third-party); outside a git checkout, every C++ file of the
# tree but the build folders and the web tools' packages.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files '*.cpp' '*.hpp' '*.h' '*.cc')
else
  files=$(find . \( -path ./build -o -path ./.git -o -name node_modules \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.cc' \) -print | sed 's|^\./||' | sort)
fi
[ -n "$files" ] || { echo "no sources found under $root" >&2; exit 2; }
# shellcheck disable=SC2086
"$tool" --style=file --dry-run -Werror $files
