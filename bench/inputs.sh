#!/bin/bash
# Writes the benchmark's pictures into the current folder.
set -euo pipefail

# A photograph of 4000 x 3000: broad shapes, fine detail and the noise of a sensor.
convert-im6 -seed 1 -size 1000x750 plasma:fractal -resize 400% -attenuate 0.3 +noise Gaussian \
  -depth 8 photo.ppm
cjpeg -quality 90 photo.ppm >photo.jpg
pnmtopng photo.ppm >photo.png
ppmtobmp -quiet -bpp 24 photo.ppm >photo.bmp
pamtotiff -quiet -truecolor photo.ppm >photo.tif
tiffcp -c lzw photo.tif photo-lzw.tif
convert-im6 photo.ppm -ordered-dither o8x8,6,7,6 photo.gif

# A page of text at 600 dots per inch.
awk 'BEGIN {
  srand(1); print "/Times-Roman 10 selectfont"
  for (y = 780; y > 60; y -= 12) {
    line = ""
    while (length(line) < 118) line = line substr("etaoinshrdlucmwfgyp    ", 1 + int(23 * rand()), 1)
    print 50, y, "moveto (" line ") show"
  }
  print "showpage"
}' | gs -q -sDEVICE=pbmraw -r600 -g4960x7016 -o - - | pamtotiff -quiet -miniswhite >page.tif
tiffcp -c g4 -r 7016 page.tif page-g4.tif

convert-im6 "$(dirname "$0")/../examples/label.png" PNG24:logo.png
