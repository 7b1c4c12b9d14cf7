#!/usr/bin/env python3
"""Writes a PDF around embedded font streams and checks it with viewers.

    pdf_font_check.py LAYOUT OUT.pdf

LAYOUT holds one item per line, fields split by tabs:
    font  NAME  KIND  STREAMFILE  LENGTH  FIRST  FLAGS  ASCENT  DESCENT  BBOX  WIDTHS
        KIND: ansi (one-byte TrueType, WinAnsi codes), codes (one-byte TrueType
        addressed through its own (1,0) map), gids (Type0, Identity-H, glyph
        ids), bytecodes (Type0 with an embedded CMap from one-byte codes to
        glyph ids, given by a codemap line); LENGTH: the compressed length
        getFParam returned; WIDTHS: space separated, for FIRST, FIRST+1, ...
        (gids, bytecodes: glyph:width pairs)
    codemap  NAME  CODE:GLYPH ...           (decimal) the CMap of a bytecodes font
    whole  NAME  LIKE  FONTFILE  MEMBER     a font like LIKE (kind, widths, descriptor) that
                                            embeds FONTFILE whole (MEMBER of a collection,
                                            taken out with fontTools), compressed here
    tounicode  NAME  CODE:UNICODE ...       (hex, codes 2 bytes wide for gids)
    page  NAME  HEXCODES  TEXT               (TEXT: what pdftotext must give, or -)
    same  PAGE  PAGE                        (1-based; rendered alike pixel for pixel)

The host's part of each stream object ("<< /Length N", "endstream") is added
here, as the library leaves it to the host. A stream file whose dictionary
says /Subtype /OpenType (CFF outlines) is a /FontFile3, and its font
dictionaries are Type1 (one-byte codes) or CIDFontType0 (glyph ids, CID =
glyph id) instead of TrueType and CIDFontType2. Checks: pdffonts lists every font
as embedded subset of the right type; pdftoppm and mutool render every page
without a complaint and with ink where the text is; pdftotext gives TEXT; the
"same" pages render identically in each viewer. Exit 0 when all hold, 1 with each finding.
"""
import io
import subprocess
import sys
import zlib
from pathlib import Path

from PIL import Image, ImageChops


class Pdf:
    def __init__(self):
        self.objects = []

    def add(self, body):
        self.objects.append(body)
        return len(self.objects)

    def reserve(self):
        return self.add(b"")

    def set(self, number, body):
        self.objects[number - 1] = body

    def write(self, path, root):
        out = bytearray(b"%PDF-1.4\r\n%\xe2\xe3\xcf\xd3\r\n")
        offsets = []
        for i, body in enumerate(self.objects, 1):
            offsets.append(len(out))
            out += b"%d 0 obj\r\n" % i + body + b"\r\nendobj\r\n"
        xref = len(out)
        out += b"xref\r\n0 %d\r\n0000000000 65535 f\r\n" % (len(self.objects) + 1)
        for offset in offsets:
            out += b"%010d 00000 n\r\n" % offset
        out += b"trailer\r\n<< /Size %d /Root %d 0 R >>\r\nstartxref\r\n%d\r\n%%%%EOF\r\n" % (
            len(self.objects) + 1, root, xref)
        Path(path).write_bytes(out)


def stream_object(dictionary, data):
    return b"<< " + dictionary + b" /Length %d >>\r\nstream\r\n" % len(data) + data + b"\r\nendstream"


def to_unicode_cmap(pairs, width):
    lines = ["/CIDInit /ProcSet findresource begin", "12 dict begin", "begincmap",
             "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def",
             "/CMapName /Adobe-Identity-UCS def", "/CMapType 2 def", "1 begincodespacerange",
             "<%s> <%s>" % ("0" * width, "F" * width), "endcodespacerange",
             "%d beginbfchar" % len(pairs)]
    for code, unicode in pairs:
        lines.append("<%0*X> <%04X>" % (width, code, unicode))
    lines += ["endbfchar", "endcmap", "CMapName currentdict /CMap defineresource pop", "end", "end"]
    return "\n".join(lines).encode()


def whole_font_stream(path, member):
    """A stream file as the library writes it, for a whole font file (one member)."""
    from fontTools.ttLib import TTFont
    font = TTFont(path, fontNumber=member)
    out = io.BytesIO()
    font.save(out, reorderTables=False)
    data = out.getvalue()
    cff = "CFF " in font.keys()
    second = b"/Subtype /OpenType\r\n" if cff else b"/Length1 %d\r\n" % len(data)
    compressed = zlib.compress(data)
    return b"/Filter /FlateDecode\r\n" + second + b">>\r\nstream\r\n" + compressed, len(compressed)


def is_open_type(font):
    return font["opentype"]


def byte_code_cmap(pairs):
    lines = ["/CIDInit /ProcSet findresource begin", "12 dict begin", "begincmap",
             "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> def",
             "/CMapName /PdfBytes-OneByte def", "/CMapType 1 def", "1 begincodespacerange",
             "<00> <FF>", "endcodespacerange", "%d begincidrange" % len(pairs)]
    for code, glyph in pairs:
        lines.append("<%02X> <%02X> %d" % (code, code, glyph))
    lines += ["endcidrange", "endcmap", "CMapName currentdict /CMap defineresource pop", "end",
              "end"]
    return "\n".join(lines).encode()


def font_objects(pdf, font, to_unicode):
    if "whole" in font:
        raw, font["length"] = whole_font_stream(*font["whole"])
    else:
        raw = Path(font["stream"]).read_bytes()
    font["opentype"] = b"/Subtype /OpenType\r\n" in raw[:64]
    # The library's file starts inside the dictionary; the host opens it
    # with its own /Length and closes the stream.
    file_object = pdf.add(b"<< /Length %d\r\n" % font["length"] + raw + b"\r\nendstream")
    base = b"ABCDEF+" + font["name"].encode()
    key = b"FontFile3" if is_open_type(font) else b"FontFile2"
    descriptor = pdf.add(
        b"<< /Type /FontDescriptor /FontName /" + base + b" /Flags %d /FontBBox [%s] "
        b"/ItalicAngle 0 /Ascent %d /Descent %d /CapHeight %d /StemV 80 /%s %d 0 R >>" % (
            font["flags"], font["bbox"].encode(), font["ascent"], font["descent"],
            font["ascent"], key, file_object))
    extra = b""
    if to_unicode:
        cmap = pdf.add(stream_object(b"", to_unicode_cmap(to_unicode,
                                                          4 if font["kind"] == "gids" else 2)))
        extra = b" /ToUnicode %d 0 R" % cmap
    if font["kind"] in ("gids", "bytecodes"):
        pairs = " ".join("%s [%s]" % tuple(p.split(":")) for p in font["widths"])
        cid_type = b"CIDFontType0" if is_open_type(font) else b"CIDFontType2"
        to_gid = b"" if is_open_type(font) else b" /CIDToGIDMap /Identity"
        cid = pdf.add(b"<< /Type /Font /Subtype /" + cid_type + b" /BaseFont /" + base +
                      b" /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                      b" /FontDescriptor %d 0 R%s /DW 1000 /W [%s] >>" % (
                          descriptor, to_gid, pairs.encode()))
        encoding = b"/Identity-H"
        if font["kind"] == "bytecodes":
            cmap_stream = stream_object(b"/Type /CMap /CMapName /PdfBytes-OneByte /CIDSystemInfo "
                                        b"<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>",
                                        byte_code_cmap(font["codemap"]))
            encoding = b"%d 0 R" % pdf.add(cmap_stream)
        return pdf.add(b"<< /Type /Font /Subtype /Type0 /BaseFont /" + base +
                       b" /Encoding " + encoding + b" /DescendantFonts [%d 0 R]" % cid + extra +
                       b" >>")
    widths = " ".join(font["widths"]).encode()
    encoding = b" /Encoding /WinAnsiEncoding" if font["kind"] == "ansi" else b""
    subtype = b"Type1" if is_open_type(font) else b"TrueType"
    return pdf.add(b"<< /Type /Font /Subtype /" + subtype + b" /BaseFont /" + base +
                   b" /FirstChar %d /LastChar %d /Widths [%s] /FontDescriptor %d 0 R" % (
                       font["first"], font["first"] + len(font["widths"]) - 1, widths,
                       descriptor) + encoding + extra + b" >>")


def parse(layout_path):
    fonts, to_unicode, pages, same = {}, {}, [], []
    for line in Path(layout_path).read_text().splitlines():
        fields = line.split("\t")
        if fields[0] == "font":
            name, kind, stream, length, first, flags, ascent, descent, bbox, widths = fields[1:]
            fonts[name] = dict(name=name, kind=kind, stream=stream, length=int(length),
                               first=int(first), flags=int(flags), ascent=int(ascent),
                               descent=int(descent), bbox=bbox, widths=widths.split())
        elif fields[0] == "codemap":
            fonts[fields[1]]["codemap"] = [tuple(int(v) for v in p.split(":"))
                                           for p in fields[2].split()]
        elif fields[0] == "whole":
            name, like, path, member = fields[1:]
            fonts[name] = dict(fonts[like], name=name, whole=(path, int(member)))
        elif fields[0] == "tounicode":
            to_unicode[fields[1]] = [tuple(int(v, 16) for v in p.split(":"))
                                     for p in fields[2].split()]
        elif fields[0] == "page":
            pages.append(dict(font=fields[1], codes=fields[2], text=fields[3]))
        elif fields[0] == "same":
            same.append((int(fields[1]), int(fields[2])))
    return fonts, to_unicode, pages, same


def build(layout_path, pdf_path):
    fonts, to_unicode, pages, same = parse(layout_path)
    pdf = Pdf()
    catalog = pdf.reserve()
    page_tree = pdf.reserve()
    font_refs = {name: font_objects(pdf, font, to_unicode.get(name)) for name, font in fonts.items()}
    resources = b"<< /Font << " + b" ".join(
        b"/%s %d 0 R" % (name.encode(), ref) for name, ref in font_refs.items()) + b" >> >>"
    kids = []
    for page in pages:
        content = b"BT /%s 28 Tf 20 40 Td <%s> Tj ET" % (page["font"].encode(),
                                                      page["codes"].encode())
        contents = pdf.add(stream_object(b"", content))
        kids.append(pdf.add(b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 400 100] "
                            b"/Resources %s /Contents %d 0 R >>" % (page_tree, resources,
                                                                    contents)))
    pdf.set(catalog, b"<< /Type /Catalog /Pages %d 0 R >>" % page_tree)
    pdf.set(page_tree, b"<< /Type /Pages /Count %d /Kids [%s] >>" % (
        len(kids), b" ".join(b"%d 0 R" % k for k in kids)))
    pdf.write(pdf_path, catalog)
    return fonts, pages, same


def font_kind(page):
    return FONT_KINDS.get(page["font"])


FONT_KINDS = {}


def run(args):
    done = subprocess.run(args, capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


def ink(image):
    grey = image.convert("L")
    return grey.point(lambda v: 255 if v < 128 else 0).getbbox()


def main():
    layout_path, pdf_path = sys.argv[1], sys.argv[2]
    fonts, pages, same = build(layout_path, pdf_path)
    FONT_KINDS.update({name: font["kind"] for name, font in fonts.items()})
    findings = []
    for name, font in fonts.items():
        font.setdefault("opentype", False)
    code, listing, err = run(["pdffonts", pdf_path])
    if code != 0 or err.strip():
        findings.append("pdffonts: %s" % err.strip())
    rows = listing.splitlines()[2:]
    for name, font in fonts.items():
        row = next((r for r in rows if r.startswith("ABCDEF+" + name)), None)
        if font["opentype"]:
            want = "CID Type 0C (OT)" if font["kind"] in ("gids", "bytecodes") else "Type 1C (OT)"
        else:
            want = "CID TrueType" if font["kind"] in ("gids", "bytecodes") else "TrueType"
        if row is None:
            findings.append("pdffonts does not list %s" % name)
            continue
        columns = row.split()
        subset = columns[-5:-3] == ["yes", "yes"] or "whole" in font and columns[-5] == "yes"
        if want not in row or not subset:
            findings.append("pdffonts: %s is not an embedded %s subset: %s" % (name, want, row))
    work = Path(pdf_path).parent / "pages"
    work.mkdir(exist_ok=True)
    images, drawn = {}, {}
    for number, page in enumerate(pages, 1):
        stem = work / ("p%d" % number)
        code, _, err = run(["pdftoppm", "-r", "72", "-f", str(number), "-l", str(number),
                            "-singlefile", "-png", pdf_path, str(stem)])
        if code != 0 or err.strip():
            findings.append("pdftoppm page %d: %s" % (number, err.strip()))
            continue
        images[number] = Image.open(str(stem) + ".png")
        if not ink(images[number]):
            findings.append("pdftoppm page %d shows no text" % number)
        mu = work / ("m%d.png" % number)
        code, out, err = run(["mutool", "draw", "-q", "-r", "72", "-o", str(mu), pdf_path,
                              str(number)])
        # This build of mutool notes once per run that it has no colour
        # management; that says nothing about the file. It also rebuilds a
        # ToUnicode map of one-byte codes keyed by glyph id in the codes'
        # one-byte codespace, and notes each glyph id past 255 it cannot put
        # there: its own text extraction, not the file, and not the drawing.
        complaint = "\n".join(l for l in (out + err).splitlines()
                              if l.strip() and "ICC support is not available" not in l
                              and not ("ignoring CMap range" in l and font_kind(page) ==
                                       "bytecodes"))
        if code != 0 or complaint:
            findings.append("mutool page %d: %s" % (number, complaint))
        else:
            drawn[number] = Image.open(mu)
            if not ink(drawn[number]):
                findings.append("mutool page %d shows no text" % number)
        if page["text"] != "-":
            code, text, err = run(["pdftotext", "-f", str(number), "-l", str(number), pdf_path,
                                   "-"])
            if text.strip() != page["text"]:
                findings.append("pdftotext page %d: %r, not %r" % (number, text.strip(),
                                                                  page["text"]))
    for a, b in same:
        for viewer, rendered in (("pdftoppm", images), ("mutool", drawn)):
            if a in rendered and b in rendered and ImageChops.difference(
                    rendered[a].convert("RGB"), rendered[b].convert("RGB")).getbbox():
                findings.append("pages %d and %d render differently in %s" % (a, b, viewer))
    for finding in findings:
        print(finding)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
