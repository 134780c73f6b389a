#!/usr/bin/python3
"""Each kind of heightmap the converter's manual says it reads, and each it
says it refuses, written here byte by byte from the formats' definitions
(PGM, PNG with zlib, ESRI ASCII grid), converted by the real program, and
its terrain file compared with the heights computed from the manual's rule:
black is OFFSET, full white (maxval, or the largest value of the PNG's bit
depth) OFFSET + SCALE, a grid's height times SCALE plus OFFSET, NODATA -10,
each rounded to the nearest metre, halves away from zero; the image's
columns run along x, its rows along y with north at the top, so each line of
the terrain file is one column from south to north. Then the 100 x 100
limit and --size at their edges.

    input_kinds.py PGM2TERRAIN
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

converter = sys.argv[1]
work = tempfile.mkdtemp(prefix="pgm2terrain-kinds-")
failures = 0


def fail(what, detail):
    global failures
    failures += 1
    print("FALHOU: %s: %s" % (what, detail))


def away_from_zero(value):
    return int(math.floor(abs(value) + 0.5)) * (1 if value >= 0 else -1)


def image_heights(rows, maxval, scale=60.0, offset=-10.0):
    return [[away_from_zero(offset + scale * v / maxval) for v in row] for row in rows]


def terrain_text(heights):
    """The terrain file of `heights` (rows, north first): a line a column,
    south to north."""
    columns = len(heights[0])
    return [[heights[r][c] for r in reversed(range(len(heights)))] for c in range(columns)]


def pgm(rows, maxval, raw):
    width, height = len(rows[0]), len(rows)
    head = ("P5" if raw else "P2") + "\n# a comment\n%d %d\n%d\n" % (width, height, maxval)
    if not raw:
        return (head + "\n".join(" ".join(str(v) for v in row) for row in rows) + "\n").encode()
    form = ">H" if maxval > 255 else "B"
    return head.encode() + b"".join(struct.pack(form, v) for row in rows for v in row)


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(rows, depth, colour=0, interlace=0, alpha=None, palette=None):
    """A PNG of `rows` of samples: colour type 0 gray, 4 gray and alpha, 2 RGB
    (each sample three times), 3 palette; one filter byte (0) a row."""
    width, height = len(rows[0]), len(rows)
    raw = b""
    for row in rows:
        raw += b"\0"
        if depth < 8:
            bits = "".join(format(v, "0%db" % depth) for v in row)
            bits += "0" * (-len(bits) % 8)
            raw += bytes(int(bits[k:k + 8], 2) for k in range(0, len(bits), 8))
            continue
        form = ">H" if depth == 16 else "B"
        for v in row:
            samples = [v] if colour in (0, 3) else [v, v, v] if colour == 2 else [v, alpha]
            raw += b"".join(struct.pack(form, s) for s in samples)
    chunks = png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace))
    if palette:
        chunks += png_chunk(b"PLTE", palette)
    return b"\x89PNG\r\n\x1a\n" + chunks + png_chunk(b"IDAT", zlib.compress(raw)) + png_chunk(b"IEND", b"")


def convert(name, data, *arguments):
    path = os.path.join(work, name)
    with open(path, "wb") as out:
        out.write(data)
    terrain = os.path.join(work, name + ".txt")
    if os.path.exists(terrain):
        os.remove(terrain)
    run = subprocess.run([converter, path, terrain] + list(arguments), capture_output=True)
    lines = None
    if os.path.exists(terrain):
        with open(terrain) as written:
            lines = [[int(word) for word in line.split()] for line in written]
    return run, terrain, lines


def expect_terrain(what, name, data, heights, *arguments):
    run, terrain, lines = convert(name, data, *arguments)
    width, height = len(heights[0]), len(heights)
    said = "%s: %d x %d amostras (no cenario: Xtemax - Xtemin = %d, Ytemax - Ytemin = %d)\n" % (
        terrain, width, height, width, height)
    if run.returncode != 0 or run.stderr:
        fail(what, "status %d, %r" % (run.returncode, run.stderr))
    elif run.stdout.decode() != said:
        fail(what, "disse %r, esperado %r" % (run.stdout, said))
    elif lines != terrain_text(heights):
        fail(what, "terreno %r, esperado %r" % (lines, terrain_text(heights)))


def expect_refusal(what, name, data, reason, *arguments):
    run, terrain, lines = convert(name, data, *arguments)
    line = "erro: %s: %s\n" % (os.path.join(work, name), reason)
    if run.returncode != 1 or run.stderr.decode() != line or run.stdout or lines is not None:
        fail(what, "status %d, %r, esperado 1 e %r, sem arquivo" % (run.returncode, run.stderr, line))


# Samples chosen so that no height falls on a half: 3 columns, 2 rows.
eight = [[0, 51, 128], [153, 204, 255]]
sixteen = [[0, 4096, 32768], [40000, 65000, 65535]]  # 4096 and 32768 tell the byte order
small_max = [[0, 33, 100], [67, 50, 99]]            # maxval 100: 100 is white
past_a_byte = [[0, 1, 128], [200, 255, 256]]        # maxval 256: two bytes a sample
image_rows = [
    ("PGM P2 de 8 bits", "p2_8.pgm", pgm(eight, 255, False), image_heights(eight, 255), ()),
    ("PGM P5 de 8 bits", "p5_8.pgm", pgm(eight, 255, True), image_heights(eight, 255), ()),
    ("PGM P2 de 16 bits", "p2_16.pgm", pgm(sixteen, 65535, False), image_heights(sixteen, 65535), ()),
    ("PGM P5 de 16 bits, o byte mais alto primeiro", "p5_16.pgm", pgm(sixteen, 65535, True),
     image_heights(sixteen, 65535), ()),
    ("PGM de maxval 100", "p2_100.pgm", pgm(small_max, 100, False), image_heights(small_max, 100), ()),
    ("PGM P5 de maxval 256", "p5_256.pgm", pgm(past_a_byte, 256, True), image_heights(past_a_byte, 256), ()),
    ("PGM com ESCALA e DESLOCAMENTO", "p5_sd.pgm", pgm(eight, 255, True),
     image_heights(eight, 255, 30.5, 7.25), ("30.5", "7.25")),
    ("PGM com DESLOCAMENTO negativo", "p2_neg.pgm", pgm(eight, 255, False),
     image_heights(eight, 255, 100, -50), ("100", "-50")),
    ("PNG cinza de 8 bits", "g8.png", png(eight, 8), image_heights(eight, 255), ()),
    ("PNG cinza de 16 bits", "g16.png", png(sixteen, 16), image_heights(sixteen, 65535), ()),
    ("PNG cinza de 1 bit", "g1.png", png([[0, 1, 1], [1, 0, 1]], 1), image_heights([[0, 1, 1], [1, 0, 1]], 1), ()),
    ("PNG cinza de 2 bits", "g2.png", png([[0, 1, 2], [3, 2, 1]], 2), image_heights([[0, 1, 2], [3, 2, 1]], 3), ()),
    ("PNG cinza de 4 bits", "g4.png", png([[0, 5, 9], [15, 14, 1]], 4),
     image_heights([[0, 5, 9], [15, 14, 1]], 15), ()),
    ("PNG cinza com alfa de 8 bits, o alfa deixado", "ga8.png", png(eight, 8, colour=4, alpha=7),
     image_heights(eight, 255), ()),
    ("PNG cinza com alfa de 16 bits", "ga16.png", png(sixteen, 16, colour=4, alpha=1),
     image_heights(sixteen, 65535), ()),
]
for what, name, data, heights, arguments in image_rows:
    expect_terrain(what, name, data, heights, *arguments)

# A grid: metres, rounded halves away from zero, NODATA -10, the header's
# cellsize and corners unused, its first row the north one.
grid = (b"ncols 3\nnrows 2\nxllcorner 12.5\nyllcorner -7\ncellsize 30\nNODATA_value -9999\n"
        b"12.5 -0.5 -9999\n2.49 -3.5 1e2\n")
expect_terrain("grade ESRI", "grade.asc", grid, [[13, -1, -10], [2, -4, 100]])
expect_terrain("grade ESRI com ESCALA e DESLOCAMENTO", "grade2.asc", grid,
               [[away_from_zero(12.5 * 2 + 0.25), away_from_zero(-0.5 * 2 + 0.25), -10],
                [away_from_zero(2.49 * 2 + 0.25), away_from_zero(-3.5 * 2 + 0.25), away_from_zero(100 * 2 + 0.25)]],
               "2", "0.25")
expect_terrain("grade ESRI sem NODATA_value", "grade3.asc", b"ncols 2\nnrows 1\nxllcorner 0\nyllcorner 0\n"
               b"cellsize 1\n-9999 4\n", [[-9999, 4]])

# Refused kinds, each named.
refusals = [
    ("PNG colorido", "rgb.png", png(eight, 8, colour=2), "PNG colorido (RGB); grave a imagem em tons de cinza (8 ou 16 bits)"),
    ("PNG entrelacado", "adam7.png", png(eight, 8, interlace=1),
     "PNG entrelacado (Adam7); grave a imagem sem entrelacamento"),
]
for what, name, data, reason in refusals:
    expect_refusal(what, name, data, reason)
run, terrain, lines = convert("paleta.png", png(eight, 8, colour=3, palette=bytes(range(256)) * 3))
if run.returncode == 0 or lines is not None or not run.stderr.startswith(b"erro: ") or run.stderr.count(b"\n") != 1:
    fail("PNG de paleta recusado", "status %d, %r" % (run.returncode, run.stderr))

# The 100 x 100 limit at its edge, and --size at both ends of 1 to 100.
full = [[(r * 7 + c * 3) % 256 for c in range(100)] for r in range(100)]
expect_terrain("100 x 100 sem --size", "cem.pgm", pgm(full, 255, True), image_heights(full, 255))
expect_terrain("100 x 100 com --size 100 fica como esta", "cem2.pgm", pgm(full, 255, True), image_heights(full, 255),
               "--size", "100")
expect_refusal("101 x 1 sem --size", "largo.pgm", pgm([[255] * 101], 255, True),
               "imagem de 101 x 1 pixels; cabem no maximo 100 x 100: reduza com --size 100")
expect_refusal("1 x 101 sem --size", "alto.pgm", pgm([[255]] * 101, 255, True),
               "imagem de 1 x 101 pixels; cabem no maximo 100 x 100: reduza com --size 100")
# 4 x 2 to one sample: the mean of all eight, (0+255)*4/8 = 127.5 of 255.
run, terrain, lines = convert("um.pgm", pgm([[0, 255, 0, 255], [255, 0, 255, 0]], 255, False), "--size", "1")
if run.returncode != 0 or lines != [[away_from_zero(-10 + 60 * 127.5 / 255)]]:
    fail("--size 1", "status %d, %r, %r" % (run.returncode, lines, run.stderr))
for size in ("0", "101"):
    run, terrain, lines = convert("um.pgm", pgm([[0]], 255, False), "--size", size)
    line = "erro: --size %s fica fora de 1 a 100; veja pgm2terrain --help\n" % size
    if run.returncode != 2 or run.stderr.decode() != line or lines is not None:
        fail("--size " + size, "status %d, %r" % (run.returncode, run.stderr))

subprocess.run(["rm", "-rf", work])
sys.exit(1 if failures else 0)
