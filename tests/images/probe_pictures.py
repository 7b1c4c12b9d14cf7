"""Writes the pictures that the probe tests describe, with Pillow, into the
folder given as the only argument. Names and sizes are known to the tests."""
import struct
import sys
import zlib

from PIL import Image


def gradient(mode, size):
    image = Image.new(mode, size)
    if mode == "P":
        palette = []
        for i in range(256):
            palette += [i, 255 - i, (i * 7) % 256]
        image.putpalette(palette)
    width, height = size
    pixels = image.load()
    for y in range(height):
        for x in range(width):
            if mode in ("1",):
                pixels[x, y] = 255 if (x + y) % 2 else 0
            elif mode in ("L", "P"):
                pixels[x, y] = (x * 13 + y * 7) % 256
            elif mode in ("I;16", "I;16B"):
                pixels[x, y] = (x * 1000 + y) % 65536
            elif mode == "LA":
                pixels[x, y] = ((x * 13) % 256, (y * 7) % 256)
            elif mode == "RGB":
                pixels[x, y] = (x * 9 % 256, y * 5 % 256, 77)
            elif mode == "RGBA":
                pixels[x, y] = (x * 9 % 256, y * 5 % 256, 77, (x + y) % 256)
            elif mode == "CMYK":
                pixels[x, y] = (x % 256, y % 256, 30, 40)
    return image


def set_png_interlace(path):
    """Pillow writes no interlaced PNG; the header byte and its CRC are set."""
    data = bytearray(open(path, "rb").read())
    assert data[12:16] == b"IHDR"
    data[28] = 1
    crc = zlib.crc32(bytes(data[12:29])) & 0xFFFFFFFF
    data[29:33] = struct.pack(">I", crc)
    open(path, "wb").write(bytes(data))


def main(folder):
    def out(name):
        return f"{folder}/{name}"

    # BMP: 1, 8 (grey ramp and coloured palette), 24 and 32 bits.
    gradient("1", (13, 7)).save(out("mono.bmp"))
    gradient("L", (21, 9)).save(out("grey8.bmp"))
    gradient("P", (19, 6)).save(out("palette8.bmp"))
    gradient("RGB", (33, 17)).save(out("rgb24.bmp"))
    gradient("RGBA", (12, 5)).save(out("rgba32.bmp"))

    # PNG: every colour type Pillow writes, palettes of 1, 2, 4 and 8 bits.
    gradient("1", (17, 3)).save(out("grey1.png"))
    gradient("L", (31, 8)).save(out("grey8.png"))
    gradient("I;16", (9, 4)).save(out("grey16.png"))
    gradient("LA", (10, 11)).save(out("greyalpha8.png"))
    gradient("RGB", (40, 30)).save(out("rgb8.png"))
    gradient("RGBA", (16, 16)).save(out("rgba8.png"))
    for bits in (1, 2, 4, 8):
        gradient("P", (23, 5)).save(out(f"palette{bits}.png"), bits=bits)
    gradient("RGB", (40, 30)).save(out("rgb8_interlaced.png"))
    set_png_interlace(out("rgb8_interlaced.png"))

    # JPEG: grey, RGB and CMYK, baseline and progressive.
    gradient("L", (50, 20)).save(out("grey.jpg"))
    gradient("RGB", (64, 48)).save(out("rgb.jpg"))
    gradient("RGB", (65, 49)).save(out("rgb_progressive.jpg"), progressive=True)
    gradient("CMYK", (30, 10)).save(out("cmyk.jpg"))

    gradient("P", (45, 27)).save(out("picture.gif"))

    gradient("L", (33, 17)).save(out("little.tif"))
    gradient("I;16B", (33, 17)).save(out("big.tif"))


main(sys.argv[1])
