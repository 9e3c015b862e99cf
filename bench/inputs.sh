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

# The same pictures in the other formats and codings that Kovra reads, for the peaks of memory.
tiffcp -c zip photo.tif photo-zip.tif
tiffcp -c packbits photo.tif photo-packbits.tif
tiffcp -c jpeg:90 -r 16 photo.tif photo-jpeg.tif
tiffcp -c lzw -t -w 256 -l 256 photo.tif photo-lzw-tiled.tif
ppmtopcx -24bit photo.ppm >photo.pcx 2>/dev/null
convert-im6 photo.gif photo-8.pcx
convert-im6 photo.gif photo.dcx
convert-im6 photo.ppm -compress none photo.tga
convert-im6 photo.ppm -compress RLE photo-rle.tga
convert-im6 photo.ppm -depth 8 -compress RLE photo.psd
opj_compress -i photo.ppm -o photo.jp2 -r 20 >/dev/null
# Sixteen components: the photograph's colours, then thirteen planes of its grays.
ppmtorgb3 photo.ppm
ppmtopgm photo.ppm | tail -c $((4000 * 3000)) >photo.gray
{
  for plane in red grn blu; do tail -c $((4000 * 3000)) photo.$plane; done
  for _ in $(seq 13); do cat photo.gray; done
} >photo-16.raw
opj_compress -i photo-16.raw -o photo-16.j2k -F 4000,3000,16,8,u -mct 0 -r 20 >/dev/null
rm photo.red photo.grn photo.blu photo.gray photo-16.raw
ppmtopgm photo.ppm >photo.pgm
tifftopnm -quiet page.tif >page.pbm
pbmtowbmp page.pbm >page.wbmp
convert-im6 photo.ppm -resize '128x128!' BMP3:icon.bmp && convert-im6 icon.bmp icon.ico
img2dcm -i BMP photo.bmp photo.dcm
ppmtobmp -quiet photo.pgm >gray.bmp && img2dcm -i BMP gray.bmp photo-gray.dcm
dcmcrle photo.dcm photo-rle.dcm
img2dcm photo.jpg photo-jpeg.dcm
cjpeg -quality 90 -progressive photo.ppm >photo-progressive.jpg
convert-im6 photo.ppm -interlace JPEG -quality 92 photo-progressive-444.jpg
# The photograph as the 12-bit sensor of a camera sees it, behind filters of red, green and blue.
/usr/bin/python3 - <<'CAMERA'
import struct

with open("photo.ppm", "rb") as ppm:
    magic, width, height, most, pixels = ppm.read().split(maxsplit=4)
directory = lambda tags: struct.pack(">H", len(tags)) + b"".join(
    struct.pack(">HHII", tag, 4, 1, value) for tag, value in tags) + bytes(4)
head = bytearray(1024)
head[:8] = b"MM\0\x2a\0\0\0\x14"
main = directory([(271, 400), (272, 464), (273, 1024), (330, 200)])
head[20:20 + len(main)] = main
sensor = directory([(256, int(width)), (257, int(height)), (273, 1024)])
head[200:200 + len(sensor)] = sensor
head[400:407], head[464:472] = b"MINOLTA", b"DiMAGE 7"
high, low = bytes(level >> 4 for level in range(256)), bytes(level << 4 & 255 for level in range(256))
with open("photo.mrw", "wb") as raw:
    raw.write(head)
    stride = 3 * int(width)
    for y in range(int(height)):
        row = pixels[y * stride:(y + 1) * stride]
        levels = bytearray(int(width))
        levels[0::2] = row[0::6] if y % 2 == 0 else row[1::6]
        levels[1::2] = row[4::6] if y % 2 == 0 else row[5::6]
        words = bytearray(2 * int(width))
        words[0::2], words[1::2] = levels.translate(high), levels.translate(low)
        raw.write(words)
CAMERA
# A page of 10200 x 13200 pixels (1200 dots per inch) with a box on it, as an enhanced metafile: a
# header for a device of 102 pixels a millimetre, a rectangle and the end.
/usr/bin/python3 - <<'SHEET'
import struct

box = struct.pack("<II4i", 43, 24, 100, 100, 5100, 6600)
end = struct.pack("<5I", 14, 20, 0, 16, 20)
size = 88 + len(box) + len(end)
header = struct.pack("<II4i4i4IHH3I4i", 1, 88, 100, 100, 5100, 6600, 0, 0, 10000, 10000,
                     0x464D4520, 0x10000, size, 3, 1, 0, 0, 0, 0, 1020, 1320, 10, 10)
with open("sheet.emf", "wb") as emf:
    emf.write(header + box + end)
SHEET
# Two colours of 16000 x 16000 in 97 KB, whose code table is never cleared.
pbmmake -white 16000 16000 | pamtogif -noclear >white.gif 2>/dev/null
