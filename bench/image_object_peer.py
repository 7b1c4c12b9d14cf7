"""The peer of the PNG re-encoding benchmark: Pillow decodes the RGBA PNG,
the colour plane is saved as a zlib stream at level 9, as dobmp writes it,
and the alpha plane at level 6, as zipFile compresses the soft mask dobmp
leaves. Writes the picture first when asked (--make path width height raw,
raw holding the RGBA samples). With --img2pdf path out: img2pdf converts the
picture to a PDF instead, whose image is checked to hold the picture's pixels.
Prints the best of three wall-clock times in seconds."""
import sys
import time
import zlib

from PIL import Image


def make(path, width, height, raw):
    with open(raw, "rb") as samples:
        Image.frombytes("RGBA", (width, height), samples.read()).save(path)


def peer(path, out):
    start = time.perf_counter()
    image = Image.open(path)
    image.load()
    colour = image.convert("RGB").tobytes()
    alpha = image.getchannel("A").tobytes()
    open(out + ".rgb.z", "wb").write(zlib.compress(colour, 9))
    open(out + ".alpha.z", "wb").write(zlib.compress(alpha, 6))
    return time.perf_counter() - start


def same_pixels(path, pdf):
    """img2pdf's image (and soft mask) decode to the picture's own samples."""
    import pikepdf
    from pikepdf import PdfImage
    source = Image.open(path)
    source.load()
    document = pikepdf.open(pdf)
    image = next(iter(document.pages[0].images.values()))
    colour = PdfImage(image).as_pil_image()
    if colour.convert("RGB").tobytes() != source.convert("RGB").tobytes():
        return False
    if "A" in source.getbands():
        mask = PdfImage(image.SMask).as_pil_image()
        return mask.tobytes() == source.getchannel("A").tobytes()
    return True


def img2pdf_peer(path, out):
    import img2pdf
    start = time.perf_counter()
    with open(out, "wb") as pdf:
        pdf.write(img2pdf.convert(path))
    return time.perf_counter() - start


if sys.argv[1] == "--img2pdf":
    times = [img2pdf_peer(sys.argv[2], sys.argv[3]) for _ in range(3)]
    if not same_pixels(sys.argv[2], sys.argv[3]):
        sys.exit("img2pdf's pixels differ from the picture's")
    print(min(times))
elif sys.argv[1] == "--make":
    make(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5])
else:
    print(min(peer(sys.argv[1], sys.argv[2]) for _ in range(3)))
