"""Times the exports of the 64-bit DLL under Wine beside Pillow and libvips, and measures the peak
of memory of a read in every format.

Each side gets the same bytes and one thread, and delivers its whole result in one block of memory.
Within a round, each side's best of several runs counts; the rounds go over all rows in turn, so
that a burst of other work on the machine falls on one round of many rows rather than on every
round of one, and the table gives each row's median over the rounds with the spread of its ratio.
Arguments choose the rows whose names contain them.

The bench only reports: the times move with whatever else the machine runs, so a figure that
misses its target is marked, counted at the end, and does not fail the bench.
"""

import argparse
import io
import statistics
import subprocess
import sys
import time
from pathlib import Path

from PIL import Image

ROOT = Path(__file__).resolve().parent.parent
FOLDER = ROOT / "build/bench"
KOVRA = [ROOT / "scripts/wine.sh", "win64", ROOT / "build/win64/bin/time_kovra.exe"]
VIPS = [FOLDER / "time_vips"]
PNG_LEVEL = 5
PALE = [min(255, round(1.38 * level + 96)) for level in range(256)]
ROUNDS = 5

# Name, work, file, runs, and the targets: our time over the faster peer's, and our peak memory over
# the block that we hand out.
ROWS = [
    ("read JPEG", "read", "photo.jpg", 9, 1.1, 1.5),
    ("read PNG", "read", "photo.png", 9, 1.1, 1.5),
    ("read PNG logo", "read", "logo.png", 300, 1.1, None),
    ("convert to PNG", "png", "photo.tif", 3, 1.1, None),
    ("read LZW TIFF", "read", "photo-lzw.tif", 9, 1.0, 1.5),
    ("read GIF", "read", "photo.gif", 9, 1.0, 2.0),
    ("rotate photograph", "rotate", "photo.tif", 9, 0.75, 2.5),
    ("read BMP", "read", "photo.bmp", 9, 0.5, 1.5),
    ("read Group 4 TIFF", "read", "page-g4.tif", 9, 0.5, 1.5),
    ("rotate page", "rotate", "page.tif", 9, 0.5, 2.5),
    ("lighten", "lighten", "photo.tif", 9, 0.5, None),
]

# Name, file and work of each call whose peak of memory is measured beside the block that it hands
# out, or for a save the block that it is given.
PEAKS = [
    ("BMP", "photo.bmp"),
    ("PNG", "photo.png"),
    ("JPEG", "photo.jpg"),
    ("JPEG progressive", "photo-progressive.jpg"),
    ("JPEG progressive 4:4:4", "photo-progressive-444.jpg"),
    ("TIFF uncompressed", "photo.tif"),
    ("TIFF LZW", "photo-lzw.tif"),
    ("TIFF LZW, tiles", "photo-lzw-tiled.tif"),
    ("TIFF Deflate", "photo-zip.tif"),
    ("TIFF PackBits", "photo-packbits.tif"),
    ("TIFF JPEG", "photo-jpeg.tif"),
    ("TIFF Group 4", "page-g4.tif"),
    ("GIF", "photo.gif"),
    ("GIF of two colours", "white.gif"),
    ("PCX, 24 bits", "photo.pcx"),
    ("PCX, 8 bits", "photo-8.pcx"),
    ("DCX", "photo.dcx"),
    ("TGA", "photo.tga"),
    ("TGA RLE", "photo-rle.tga"),
    ("PPM", "photo.ppm"),
    ("PGM", "photo.pgm"),
    ("PBM", "page.pbm"),
    ("WBMP", "page.wbmp"),
    ("PSD RLE", "photo.psd"),
    ("JPEG 2000", "photo.jp2"),
    ("JPEG 2000, 16 components", "photo-16.j2k"),
    ("ICO", "icon.ico"),
    ("DICOM", "photo.dcm"),
    ("DICOM of grays", "photo-gray.dcm"),
    ("DICOM RLE", "photo-rle.dcm"),
    ("DICOM JPEG", "photo-jpeg.dcm"),
    ("Camera raw", "photo.mrw"),
    ("Metafile, 10200 x 13200", "sheet.emf"),
    ("Save JPEG 2000", "photo.tif", "jp2"),
    ("Save JPEG 2000, page", "page.tif", "jp2"),
]


def pillow_work(work, path, data):
    image = Image.open(path if work == "read" else io.BytesIO(data))
    if work == "png":
        output = io.BytesIO()
        image.save(output, "PNG", compress_level=PNG_LEVEL)
        return output.getvalue()
    if work == "rotate":
        image = image.transpose(Image.Transpose.ROTATE_90)
    elif work == "lighten":
        image = image.point(PALE * 3)
    elif image.mode == "P":
        image = image.convert("RGB")  # The others deliver colours too.
    return image.tobytes()


def time_pillow(work, path, runs):
    data = path.read_bytes()
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        output = pillow_work(work, path, data)
        times.append(time.perf_counter() - start)
        del output
    return 1000 * min(times)


def time_program(command, work, path, runs):
    printed = subprocess.check_output([*command, work, path, str(runs)], stdin=subprocess.DEVNULL)
    return [float(number) for number in printed.split()]


def against(figure, target, misses):
    if target is None:
        return f"{figure:5.2f}"
    if figure > target:
        misses.append(figure)
    return f"{figure:5.2f} {'<=' if figure <= target else 'MISSES'} {target}"


def chosen(name, names):
    return any(wanted in name for wanted in names or [""])


def time_row(work, file, runs):
    job = (work, FOLDER / file, runs)
    ours, block, peak = time_program(KOVRA, *job)
    pillow = time_pillow(*job)
    [vips] = time_program(VIPS, *job)
    return ours, pillow, vips, ours / min(pillow, vips), peak / block, peak


def print_times(names, rounds, misses):
    rows = [row for row in ROWS if chosen(row[0], names)]
    results = {row[0]: [] for row in rows}
    for number in range(rounds):
        print(f"round {number + 1} of {rounds}", file=sys.stderr, flush=True)
        for name, work, file, runs, _, _ in rows:
            results[name].append(time_row(work, file, runs))

    print(f"Medians of {rounds} rounds; the spread is the lowest and highest ratio of a round.")
    print(
        f"{'':18}{'Kovra':>9}{'Pillow':>9}{'libvips':>9} ms   {'ratio':18}{'spread':>12}"
        f"{'peak MB':>9}  over block"
    )
    for name, _, _, _, time_target, memory_target in rows:
        columns = list(zip(*results[name]))
        ours, pillow, vips, ratio = (statistics.median(column) for column in columns[:4])
        ratios = columns[3]
        # The peak that counts is the highest that any round saw.
        _, _, _, _, over_block, peak = max(results[name], key=lambda result: result[4])
        print(
            f"{name:18}{ours:9.1f}{pillow:9.1f}{vips:9.1f}     "
            f"{against(ratio, time_target, misses):19}"
            f"{min(ratios):5.2f} - {max(ratios):4.2f}"
            f"{peak / 1e6:9.1f} {against(over_block, memory_target, misses)}",
            flush=True,
        )


def print_peaks(names):
    print(f"\n{'read':18}{'block MB':>9}{'peak MB':>9}  over block")
    for name, file, *work in PEAKS:
        if not chosen(name, names):
            continue
        _, block, peak = time_program(KOVRA, *(work or ["read"]), FOLDER / file, 1)
        print(f"{name:18}{block / 1e6:9.1f}{peak / 1e6:9.1f}  {peak / block:5.2f}", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("names", nargs="*", help="parts of the names of the rows to run")
    parser.add_argument("--rounds", type=int, default=ROUNDS, help=f"default {ROUNDS}")
    arguments = parser.parse_args()

    misses = []
    print_times(arguments.names, arguments.rounds, misses)
    print_peaks(arguments.names)
    missed = f"{len(misses)} of the figures miss their targets (MISSES above)"
    if not misses:
        missed = "Every figure meets its target"
    print(
        f"\n{missed}. This bench only reports and does not fail on a miss: its times move with"
        " whatever else the machine runs."
    )


main()
