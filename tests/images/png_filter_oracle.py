"""Independent PNG encoder and decoder for the row filter tests.

decode SCANLINES WIDTH HEIGHT DEPTH COLOURTYPE RAWOUT
    Compresses the scanlines with zlib, wraps them in IHDR/IDAT/IEND chunks,
    decodes the file with Pillow and writes the samples as raw big-endian
    rows (what went into the filter).
encode RAW WIDTH HEIGHT DEPTH COLOURTYPE PNGOUT
    Lets Pillow encode raw rows (it chooses the filter of each row itself).
"""
import io
import struct
import sys
import zlib

from PIL import Image

MODES = {(8, 0): "L", (8, 2): "RGB", (8, 4): "LA", (8, 6): "RGBA", (16, 0): "I;16"}


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def decode(scanlines, width, height, depth, colour_type, raw_out):
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0)
    with open(scanlines, "rb") as f:
        data = zlib.compress(f.read())
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) +
           chunk(b"IEND", b""))
    image = Image.open(io.BytesIO(png))
    image.load()
    if depth == 16:
        samples = list(image.getdata())
        raw = struct.pack(">%dH" % len(samples), *samples)
    else:
        raw = image.tobytes()
    with open(raw_out, "wb") as f:
        f.write(raw)


def encode(raw_path, width, height, depth, colour_type, png_out):
    with open(raw_path, "rb") as f:
        raw = f.read()
    mode = MODES[(depth, colour_type)]
    if depth == 16:
        image = Image.new(mode, (width, height))
        image.putdata(struct.unpack(">%dH" % (width * height), raw))
    else:
        image = Image.frombytes(mode, (width, height), raw)
    image.save(png_out, "PNG")


def main():
    command, path, width, height, depth, colour_type, out = sys.argv[1:]
    action = decode if command == "decode" else encode
    action(path, int(width), int(height), int(depth), int(colour_type), out)


if __name__ == "__main__":
    main()
