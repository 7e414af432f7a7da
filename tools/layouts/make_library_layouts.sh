#!/usr/bin/env bash
# Writes the library screens' layouts (resources/ui/library.json, chapters_catalog.json,
# chapter_complete.json, book_complete.json, restart_chapter.json, photo_library.json,
# start_screen.json) from the Python descriptions beside this script. The output is the same on
# every run.
set -euo pipefail
case "${1:-}" in
  -h|--help) echo "Usage: tools/layouts/make_library_layouts.sh   (writes the library's resources/ui/*.json)"; exit 0;;
esac
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export PYTHONDONTWRITEBYTECODE=1
for part in library chapters completion photos; do python3 "$here/library_$part.py"; done
echo "wrote the library layouts into resources/ui"
