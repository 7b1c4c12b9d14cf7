"""The peer of the PNG re-encoding benchmark: Pillow decodes the RGBA PNG and
the colour and alpha planes are saved as zlib streams at level 9, as dobmp
does. Writes the picture first when asked (--make path width height).
Prints the best of three wall-clock times in seconds."""
import random
import sys
import time
import zlib

from PIL import Image


def make(path, width, height):
    rng = random.Random(7)
    row = bytearray()
    for x in range(width):
        row += bytes((x * 7 % 256, x // 16 % 256, 90, 255 if x % 50 else 128))
    data = bytearray()
    for y in range(height):
        noisy = bytearray(row)
        for i in range(0, len(noisy), 97):
            noisy[i] = rng.randrange(256)
        data += noisy
    Image.frombytes("RGBA", (width, height), bytes(data)).save(path)


def peer(path, out):
    start = time.perf_counter()
    image = Image.open(path)
    image.load()
    colour = image.convert("RGB").tobytes()
    alpha = image.getchannel("A").tobytes()
    open(out + ".rgb.z", "wb").write(zlib.compress(colour, 9))
    open(out + ".alpha.z", "wb").write(zlib.compress(alpha, 9))
    return time.perf_counter() - start


if sys.argv[1] == "--make":
    make(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
else:
    print(min(peer(sys.argv[1], sys.argv[2]) for _ in range(3)))
