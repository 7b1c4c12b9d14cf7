"""Pixels for the bmp2wmf tests, as text: a line "WIDTH HEIGHT", then the rows
top-down, each pixel "rrggbb".

  bmp2wmf_oracle.py bitmap FILE.bmp        the bitmap as Pillow decodes it
  bmp2wmf_oracle.py libwmf FILE.wmf DIR    the metafile as libwmf's wmf2svg draws it,
                                           after a line "placed X Y WIDTH HEIGHT"

libwmf 0.2 reads the pixels of a BI_BITFIELDS bitmap from the end of its
40-byte header, taking the three colour masks for pixels. For 32 bits the
masks 00ff0000, 0000ff00, 000000ff are the layout that BI_RGB means, so such
a copy record is handed to libwmf as BI_RGB without the masks (the pixels
unchanged); any other masks fail here.
"""
import glob
import os
import re
import struct
import subprocess
import sys

from PIL import Image

# libwmf will not start without a font, even for a drawing that has no text.
# Its own default, the URW base fonts, would change which faces fontconfig
# serves for names such as Helvetica to the font tests, so the Liberation
# fonts that those tests already use stand in.
FONTS = os.environ.get("PDFBYTES_TEST_FONTS", "/usr/share/fonts/truetype/liberation")
FONTMAP = "".join(
    f"/{name} ({FONTS}/Liberation{face}-Regular.ttf) ;\n"
    for name, face in (("Times-Roman", "Serif"), ("Helvetica", "Sans"), ("Courier", "Mono")))

STANDARD_MASKS = struct.pack("<3I", 0x00FF0000, 0x0000FF00, 0x000000FF)


def print_pixels(image):
    image = image.convert("RGB")
    width, height = image.size
    data = image.load()
    lines = [f"{width} {height}"]
    for y in range(height):
        lines.append(" ".join("%02x%02x%02x" % data[x, y] for x in range(width)))
    sys.stdout.write("\n".join(lines) + "\n")


def without_masks(metafile):
    out = bytearray(metafile[:18])
    at = 18
    while at < len(metafile):
        words, function = struct.unpack_from("<IH", metafile, at)
        record = bytearray(metafile[at:at + 2 * words])
        if function == 0x0B41 and struct.unpack_from("<I", record, 26 + 16)[0] == 3:
            if record[66:78] != STANDARD_MASKS:
                sys.exit("copy record with masks libwmf cannot be given as BI_RGB")
            record[26 + 16:26 + 20] = struct.pack("<I", 0)
            del record[66:78]
            struct.pack_into("<I", record, 0, len(record) // 2)
        out += record
        at += max(2 * words, 6)
    struct.pack_into("<I", out, 6, len(out) // 2)
    largest, at = 0, 18
    while at < len(out):
        words = struct.unpack_from("<I", out, at)[0]
        largest = max(largest, words)
        at += max(2 * words, 6)
    struct.pack_into("<I", out, 12, largest)
    return bytes(out)


def libwmf(path, folder):
    copy = os.path.join(folder, "libwmf.wmf")
    with open(path, "rb") as f:
        data = without_masks(f.read())
    with open(copy, "wb") as f:
        f.write(data)
    svg = os.path.join(folder, "libwmf.svg")
    fontmap = os.path.join(folder, "Fontmap")
    with open(fontmap, "w") as f:
        f.write(FONTMAP)
    subprocess.run(["wmf2svg", "--wmf-gs-fontmap=" + fontmap, "-o", svg, copy], check=True,
                   stderr=subprocess.DEVNULL)
    pictures = glob.glob(os.path.join(folder, "libwmf-*.png"))
    if len(pictures) != 1:
        sys.exit(f"wmf2svg drew {len(pictures)} pictures")
    with open(svg, encoding="latin-1") as f:
        place = re.search(r'<image x="([-\d.]+)" y="([-\d.]+)" width="([-\d.]+)" '
                          r'height="([-\d.]+)"', f.read())
    if not place:
        sys.exit("wmf2svg placed no image")
    print("placed " + " ".join("%g" % float(v) for v in place.groups()))
    print_pixels(Image.open(pictures[0]))


def main():
    if sys.argv[1] == "bitmap":
        print_pixels(Image.open(sys.argv[2]))
    elif sys.argv[1] == "libwmf":
        libwmf(sys.argv[2], sys.argv[3])
    else:
        sys.exit("unknown command")


if __name__ == "__main__":
    main()
