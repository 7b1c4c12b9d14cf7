"""Writes the pictures of the image object tests into the folder given as the
only argument: what Pillow writes itself, and 16-bit PNGs with alpha (which
Pillow cannot write) made here from known samples, each beside the samples
it holds (<name>.colour, <name>.alpha, big-endian 16-bit)."""
import struct
import sys
import zlib

from PIL import Image


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filtered(kind, row, previous, bpp):
    out = bytearray()
    for i, raw in enumerate(row):
        left = row[i - bpp] if i >= bpp else 0
        up = previous[i]
        upper_left = previous[i - bpp] if i >= bpp else 0
        predicted = [0, left, up, (left + up) // 2, paeth(left, up, upper_left)][kind]
        out.append((raw - predicted) % 256)
    return bytes(out)


def write_png16(path, width, height, colour_type, samples_of):
    """Rows use filter types 0 to 4 in turn, so every inverse filter runs."""
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour_type]
    has_alpha = colour_type in (4, 6)
    colour, alpha, data = bytearray(), bytearray(), bytearray()
    previous = bytes(width * channels * 2)
    for y in range(height):
        row = bytearray()
        for x in range(width):
            values = samples_of(x, y)
            for v in values:
                row += struct.pack(">H", v)
            for v in values[:-1] if has_alpha else values:
                colour += struct.pack(">H", v)
            if has_alpha:
                alpha += struct.pack(">H", values[-1])
        data.append(y % 5)
        data += filtered(y % 5, row, previous, channels * 2)
        previous = bytes(row)
    header = struct.pack(">IIBBBBB", width, height, 16, colour_type, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    compressed = zlib.compress(bytes(data), 9)
    # Two IDAT chunks, so the image data is read across chunks.
    half = len(compressed) // 2
    png += chunk(b"IDAT", compressed[:half]) + chunk(b"IDAT", compressed[half:])
    png += chunk(b"IEND", b"")
    open(path, "wb").write(png)
    open(path + ".colour", "wb").write(bytes(colour))
    open(path + ".alpha", "wb").write(bytes(alpha))


def rgba(x, y):
    return (x * 9 % 256, y * 5 % 256, 77, (x * 31 + y * 17) % 256)


def main(folder):
    def out(name):
        return f"{folder}/{name}"

    write_png16(out("rgba16.png"), 13, 7, 6,
                lambda x, y: ((x * 5003 + y) % 65536, (y * 911) % 65536, 4660,
                              (x * 1237 + y * 4099) % 65536))
    write_png16(out("rgb16.png"), 5, 4, 2, lambda x, y: (x * 13000, y * 20000 + 255, 65535 - x))
    write_png16(out("greyalpha16.png"), 6, 9, 4,
                lambda x, y: ((x * 9000 + y * 3) % 65536, (y * 7001 + x) % 65536))

    # One-dimensional fax data (T.4 through libtiff), for the bitmaps whose
    # pixels are modified Huffman runs; beside it the picture it codes.
    # libtiff codes 0 bits as white runs whatever the photometric
    # interpretation, and Pillow stores mode "1" with 0 for black: the
    # inverted picture is saved so that the runs coded white are white.
    fax = Image.new("1", (40, 6), 1)
    for y in range(6):
        for x in range(40):
            fax.putpixel((x, y), 0 if (x // (y + 2)) % 2 else 1)
    inverted = fax.convert("L").point(lambda v: 255 - v).convert("1")
    inverted.save(out("fax.tif"), compression="group3")
    fax.save(out("fax.png"))
    inverted.save(out("fax4.tif"), compression="group4")
    for tiff, raw in (("fax.tif", "fax.g3"), ("fax4.tif", "fax.g4")):
        coded = Image.open(out(tiff))
        start, length = coded.tag_v2[273][0], coded.tag_v2[279][0]
        open(out(raw), "wb").write(open(out(tiff), "rb").read()[start:start + length])

    image = Image.new("RGBA", (21, 11))
    image.putdata([rgba(x, y) for y in range(11) for x in range(21)])
    image.save(out("rgba8.png"))
    image.save(out("rgba32.bmp"))
    image.putalpha(255)
    image.save(out("opaque8.png"))

    grey_alpha = Image.new("LA", (10, 11))
    grey_alpha.putdata([((x * 13) % 256, (y * 23 + x) % 256) for y in range(11) for x in range(10)])
    grey_alpha.save(out("greyalpha8.png"))

    rgb = Image.new("RGB", (37, 19))
    rgb.putdata([rgba(x, y)[:3] for y in range(19) for x in range(37)])
    rgb.save(out("rgb24.bmp"))
    rgb.save(out("rgb8.png"))
    rgb.save(out("rgb.jpg"), quality=95)
    rgb.save(out("rgb.jp2"))
    rgb.save(out("rgb.j2k"))
    rgb.convert("L").save(out("grey.jpg"), quality=95)
    rgb.convert("CMYK").save(out("cmyk.jpg"), quality=95)
    rgb.convert("L").save(out("grey8.png"))
    rgb.convert("L").save(out("grey8.bmp"))
    rgb.convert("1").save(out("mono.bmp"))
    rgb.convert("1").save(out("grey1.png"))
    indexed = rgb.convert("P", palette=Image.ADAPTIVE, colors=200)
    indexed.save(out("palette8.bmp"))
    indexed.save(out("palette8.png"))
    rgb.convert("P", palette=Image.ADAPTIVE, colors=16).save(out("palette4.png"), bits=4)


main(sys.argv[1])
