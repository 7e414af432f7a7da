# Sourced by the ImageMagick drawing scripts of tools/art once they have defined usage() and set
# root to the checkout: their command line, the tools they need, and save (png_save.sh). The
# messages name the script that sources this file.
#
# art_arguments MAX "$@"
#   -h or --help first prints usage and ends the script; more than MAX arguments print usage on
#   stderr and end it with 2.
# art_needs_convert
#   ends the script (1) with a message when ImageMagick's convert is not installed.
# art_needs_font FILE
#   ends the script (1) with a message when the font FILE is not installed.

art_name="$(basename "$0" .sh)"

art_arguments() {
  local max="$1"; shift
  case "${1:-}" in
    -h|--help) usage; exit 0;;
  esac
  if [ $# -gt "$max" ]; then usage >&2; exit 2; fi
}

art_needs_convert() {
  command -v convert >/dev/null || { echo "$art_name: convert not found (install imagemagick)" >&2; exit 1; }
}

art_needs_font() {
  [ -f "$1" ] || { echo "$art_name: $1 not found (install fonts-dejavu-core)" >&2; exit 1; }
}

source "$root/tools/art/png_save.sh"
