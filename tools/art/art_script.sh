# Sourced by the ImageMagick drawing scripts of tools/art once they have defined usage():
#
#   source "$(dirname "${BASH_SOURCE[0]}")/art_script.sh" MAX "$@"
#
# takes their command line (-h or --help first prints usage and ends the script; more than MAX
# arguments print usage on stderr and end it with 2), ends the script (1) when ImageMagick's
# convert is missing, sets root to the checkout and defines save (png_save.sh). Messages name the
# script that sources this file.
#
# art_needs_font FILE
#   ends the script (1) with a message when the font FILE is not installed.

art_name="$(basename "$0" .sh)"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

art_needs_font() {
  [ -f "$1" ] || { echo "$art_name: $1 not found (install fonts-dejavu-core)" >&2; exit 1; }
}

art_max_arguments="$1"; shift
case "${1:-}" in
  -h|--help) usage; exit 0;;
esac
if [ $# -gt "$art_max_arguments" ]; then usage >&2; exit 2; fi
command -v convert >/dev/null || { echo "$art_name: convert not found (install imagemagick)" >&2; exit 1; }

source "$root/tools/art/png_save.sh"
