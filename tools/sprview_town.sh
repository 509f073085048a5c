#!/bin/sh
# Renders the battle town with its spawn points (cyan crosses) and attack zones (pink
# boxes) as docs/art.md section 5 gives them, full size and at phone size.
#   tools/sprview_town.sh [BUILD_DIR] [OUT_PREFIX]     (defaults: build/ci, town)
# Extra scene files to lay over the town can be given in SPRVIEW_EXTRA ("--scene a.json").
set -e
build=${1:-build/ci}
out=${2:-town}
sprview="$build/platform/gfx/sprview"
for size in 0 640; do
  suffix=""
  [ "$size" -gt 0 ] && suffix="_${size}"
  # shellcheck disable=SC2086
  "$sprview" --scene assets/templates/town/backdrop.json $SPRVIEW_EXTRA --shrink "$size" --out "${out}${suffix}.png" \
    --box -4.25,2.1,2.0,2.2,V1 --box -1.0,2.1,2.0,2.2,V2 --box -4.25,-1.4,2.0,2.0,V3 \
    --box -0.4,-2.5,3.7,4.0,door --box 4.0,0.6,2.2,2.4,cactus --box 7.0,0.6,2.6,2.0,bush \
    --box 5.0,-2.0,2.6,2.6,skull --box 5.3,3.5,7.2,3.0,sky \
    --mark -4.25,1.0,V1 --mark -1.0,1.0,V2 --mark -4.25,-2.45,V3 --mark -1.0,-2.5,door \
    --mark 4.25,-0.55,cactus --mark 7.0,-0.35,bush --mark 5.0,-2.6,skull \
    --mark -10.5,-3.9,mohawk-start --mark -1.0,-3.9,mohawk-end --mark 0.6,-3.2,fat \
    --mark 5.5,3.0,space --mark 2.0,0.5,random1 --mark 9.75,-3.9,random2 --mark 2.75,-5.0,player
done
