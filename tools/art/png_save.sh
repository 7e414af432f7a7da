# Sourced by the ImageMagick drawing scripts of tools/art.
#
# save TARGET CONVERT_ARGS...
#   draws CONVERT_ARGS with ImageMagick's convert into TARGET as a 32-bit PNG written without
#   timestamps or other text chunks, so that its bytes depend only on the drawing and re-running
#   a script changes nothing; says "wrote TARGET".
save() {
  local target="$1"; shift
  convert "$@" -strip -define png:exclude-chunks=date,time,tEXt,zTXt,iTXt "PNG32:$target"
  echo "wrote $target"
}
