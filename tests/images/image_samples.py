"""Decodes a picture with Pillow and writes its pixels as RGB bytes to the
second argument and, when it has an alpha channel, its alpha bytes to the
third (an empty file otherwise). Rows from the top."""
import sys

from PIL import Image

image = Image.open(sys.argv[1])
image.load()
has_alpha = image.mode in ("RGBA", "LA")
open(sys.argv[2], "wb").write(image.convert("RGB").tobytes())
open(sys.argv[3], "wb").write(image.getchannel("A").tobytes() if has_alpha else b"")
