#!/usr/bin/env bash
# Makes every picture and sound of the demo books from scratch, into content/.
set -euo pipefail
export PYTHONDONTWRITEBYTECODE=1  # no __pycache__ beside the scripts

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
content=$(cd "$here/../.." && pwd)/content
groups=()
check=1

usage() {
    cat <<'TEXT'
Usage: tools/art/make_all.sh [--content DIR] [--only GROUP]... [--no-check]

Draws the pictures and synthesises the sounds of the demo books into the content folder
(default: content/ of this repository), then checks the whole content folder.

  --content DIR   write into DIR instead of content/ (DIR/books/<book>/... must be the layout
                  of docs/content_layout.md; the JSON files are not written here)
  --only GROUP    make one group only (repeatable): backgrounds, characters, items, icons, sounds.
                  icons are composed from the backgrounds and characters, so make those first.
  --no-check      skip tools/art/check_content.py at the end
  -h, --help      this text

Needs ImageMagick (convert), sox with Ogg Vorbis, python3. The output is deterministic: running
it twice writes byte-identical files, so unchanged pictures keep their bundle hashes.
TEXT
}

while [[ $# -gt 0 ]]; do
    case $1 in
        -h|--help) usage; exit 0 ;;
        --content) content=${2:?--content needs a folder}; shift 2 ;;
        --only)
            case ${2:-} in
                backgrounds|characters|items|icons|sounds) groups+=("$2") ;;
                *) echo "make_all.sh: unknown group '${2:-}' (backgrounds, characters, items, icons, sounds)" >&2; exit 2 ;;
            esac
            shift 2 ;;
        --no-check) check=0; shift ;;
        *) echo "make_all.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
    esac
done

for tool in convert sox python3; do
    command -v "$tool" >/dev/null || { echo "make_all.sh: $tool is not installed" >&2; exit 1; }
done
[[ -d $content ]] || { echo "make_all.sh: $content is not a folder" >&2; exit 1; }
[[ ${#groups[@]} -gt 0 ]] || groups=(backgrounds characters items icons sounds)

for group in "${groups[@]}"; do
    echo "$group:"
    case $group in
        sounds) "$here/sounds.sh" "$content" ;;
        *) python3 "$here/$group.py" "$content" ;;
    esac
done

if [[ $check == 1 ]]; then
    python3 "$here/check_content.py" "$content"
fi
