#!/usr/bin/env python3
"""Runs the report tool (the Linux build, or the Windows build under Wine) and
checks what it writes with independent readers: qpdf, the poppler tools and
mutool.

    report_checks.py GROUP --tool PATH [--runner WRAPPER] [--other-tool PATH
                     --other-runner WRAPPER] [--fonts-embedded]

GROUP is one of sample, encrypted, large, errors, parity, wide, types, input, scripts, cff,\nbidi, arabic_faces."""
import argparse
import base64
import csv
import glob
import hashlib
import io
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

from ledger_table import write_table

SKIP = 77
MUTOOL_BUILD_NOTE = "warning: ICC support is not available"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Tool:
    def __init__(self, path, runner):
        self.command = ([runner] if runner else []) + [path]

    def run(self, args, cwd, stdin=None, env=None):
        binary = isinstance(stdin, bytes)
        done = subprocess.run(self.command + args, cwd=cwd, input=stdin, capture_output=True,
                              text=not binary, timeout=1200, env=env)
        if binary:
            # Bytes go in as they are; what comes out is read as text is.
            for name in ("stdout", "stderr"):
                out = getattr(done, name).decode("utf-8")
                setattr(done, name, out.replace("\r\n", "\n").replace("\r", "\n"))
        return done

    def report(self, args, cwd, stdin=None, env=None):
        done = self.run(args, cwd, stdin, env)
        check(done.returncode == 0,
              f"{' '.join(args)} exited with {done.returncode}: {done.stderr.strip()}")
        return done


def tool_output(args):
    done = subprocess.run(args, capture_output=True, text=True, timeout=600)
    return done.returncode, done.stdout, done.stderr


# ---- the readers' checks ---------------------------------------------------------------------

def qpdf_clean(pdf, password=None):
    args = ["qpdf", "--check"] + ([f"--password={password}"] if password else []) + [pdf]
    code, out, err = tool_output(args)
    check(code == 0 and "WARNING" not in out + err, f"qpdf --check {pdf}: {out}{err}")


def page_count(pdf, password=None):
    args = ["qpdf", "--show-npages"] + ([f"--password={password}"] if password else []) + [pdf]
    code, out, _ = tool_output(args)
    check(code == 0, f"qpdf cannot count the pages of {pdf}")
    return int(out)


def renders_quietly(pdf, folder, resolution=30):
    code, _, err = tool_output(["pdftoppm", "-r", str(resolution), "-png", pdf,
                                os.path.join(folder, "page")])
    check(code == 0 and err.strip() == "", f"pdftoppm on {pdf}: {err}")
    code, _, err = tool_output(["mutool", "draw", "-q", "-r", str(resolution), "-o",
                                os.path.join(folder, "mu-%d.png"), pdf])
    complaints = [line for line in err.splitlines() if line.strip() != MUTOOL_BUILD_NOTE]
    check(code == 0 and not complaints, f"mutool draw on {pdf}: {err}")


def pixel_digests(pdf, folder, password=None):
    os.makedirs(folder, exist_ok=True)
    args = ["pdftoppm", "-r", "40", "-png"]
    if password:
        args += ["-upw", password]
    code, _, err = tool_output(args + [pdf, os.path.join(folder, "p")])
    check(code == 0, f"pdftoppm on {pdf}: {err}")
    digests = []
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            digests.append(hashlib.md5(f.read()).hexdigest())
    return digests


RTL_LETTERS = re.compile("[\u05d0-\u05ea\u0621-\u064a]+")


def extracted_words(pdf):
    """Words, and the runs of Hebrew and Arabic letters (readers differ in
    where they put the punctuation and digits of right-to-left text)."""
    code, out, err = tool_output(["pdftotext", "-enc", "UTF-8", pdf, "-"])
    check(code == 0, f"pdftotext on {pdf}: {err}")
    return set(out.split()) | set(RTL_LETTERS.findall(out))


def image_list(pdf):
    code, out, err = tool_output(["pdfimages", "-list", pdf])
    check(code == 0, f"pdfimages on {pdf}: {err}")
    rows = []
    for line in out.splitlines()[2:]:
        fields = line.split()
        rows.append({"type": fields[2], "width": int(fields[3]), "height": int(fields[4]),
                     "color": fields[5], "bpc": int(fields[7]), "enc": fields[8]})
    return rows


def font_list(pdf):
    code, out, err = tool_output(["pdffonts", pdf])
    check(code == 0, f"pdffonts on {pdf}: {err}")
    fonts = []
    for line in out.splitlines()[2:]:
        fields = line.split()
        # name, type words..., encoding, emb, sub, uni, object, id
        fonts.append({"name": fields[0], "type": " ".join(fields[1:-6]), "emb": fields[-5],
                      "sub": fields[-4], "uni": fields[-3]})
    return fonts


def qdf_copy(pdf, folder, password=None):
    out = os.path.join(folder, "qdf.pdf")
    args = ["qpdf", "--qdf", "--object-streams=disable", "--decrypt"]
    args += [f"--password={password}"] if password else []
    code, _, err = tool_output(args + [pdf, out])
    check(code in (0, 3), f"qpdf --qdf on {pdf}: {err}")
    with open(out, "rb") as f:
        return f.read().decode("latin-1")


NUMBER = r"(-?[0-9.]+)"
RECT = re.compile(NUMBER + r"\s+" + NUMBER + r"\s+" + NUMBER + r"\s+" + NUMBER + r"\s+re\b")


def page_rectangles(qdf_text):
    """The rectangles drawn on each page, as (x0, y0, x1, y1) in PDF units,
    from the content streams qpdf wrote in page order."""
    pages = []
    for match in re.finditer(r"%% Contents for page (\d+)\n(?:%%[^\n]*\n)*\d+ 0 obj\n<<.*?>>\n"
                             r"stream\n(.*?)endstream", qdf_text, re.S):
        rects = []
        for r in RECT.finditer(match.group(2)):
            x, y, w, h = (float(v) for v in r.groups())
            if w > 0 and h > 0:
                rects.append((x, y, x + w, y + h))
        pages.append(rects)
    return pages


def word_boxes(pdf, folder):
    out = os.path.join(folder, "bbox.html")
    code, _, err = tool_output(["pdftotext", "-bbox", pdf, out])
    check(code == 0, f"pdftotext -bbox on {pdf}: {err}")
    with open(out, encoding="utf-8") as f:
        text = f.read()
    pages = []
    for page in re.findall(r'<page width="([\d.]+)" height="([\d.]+)">(.*?)</page>', text, re.S):
        height = float(page[1])
        words = []
        for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" '
                             r'yMax="([\d.]+)">(.*?)</word>', page[2]):
            x0, y0, x1, y1 = (float(v) for v in m.groups()[:4])
            words.append(((x0, height - y1, x1, height - y0), m.group(5)))
        pages.append(words)
    return pages


def word_box_on_page(pdf, page, word, folder):
    """The box (left, top, right, bottom in points from the top left) of a word."""
    out = os.path.join(folder, "word-box.html")
    code, _, err = tool_output(["pdftotext", "-f", str(page), "-l", str(page), "-bbox", pdf, out])
    check(code == 0, f"pdftotext -bbox on {pdf}: {err}")
    with open(out, encoding="utf-8") as f:
        for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" '
                             r'yMax="([\d.]+)">(.*?)</word>', f.read()):
            if m.group(5) == word:
                return tuple(float(v) for v in m.groups()[:4])
    return None


def dark_pixels(pdf, page, box, folder, dpi=144):
    """How many pixels inside the box pdftoppm renders darker than mid-grey."""
    scale = dpi / 72
    x0, y0, x1, y1 = (round(v * scale) for v in box)
    base = os.path.join(folder, "box")
    code, _, err = tool_output(["pdftoppm", "-gray", "-r", str(dpi), "-f", str(page), "-l",
                                str(page), "-x", str(x0), "-y", str(y0), "-W", str(x1 - x0),
                                "-H", str(y1 - y0), "-singlefile", pdf, base])
    check(code == 0, f"pdftoppm on {pdf}: {err}")
    with open(base + ".pgm", "rb") as f:
        data = f.read()
    header = data.split(maxsplit=3)  # P5, width, height, maximum and the pixels
    check(header[0] == b"P5", "pdftoppm -gray did not write a binary PGM")
    count = int(header[1]) * int(header[2])
    return sum(1 for value in data[len(data) - count:] if value < 128)


def no_text_overflows(pdf, folder, password=None, vertical=True):
    """Every word lies inside the smallest rectangle that holds its middle (across
    only, without vertical: a face's tall ascent makes tall word boxes)."""
    rects = page_rectangles(qdf_copy(pdf, folder, password))
    words = word_boxes(pdf if not password else os.path.join(folder, "qdf.pdf"), folder)
    check(len(rects) == len(words), "pages of rectangles and of words differ")
    checked = 0
    for number, (page_rects, page_words) in enumerate(zip(rects, words), 1):
        for (x0, y0, x1, y1), word in page_words:
            cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
            holders = [r for r in page_rects if r[0] <= cx <= r[2] and r[1] <= cy <= r[3]]
            if not holders:
                continue
            cell = min(holders, key=lambda r: (r[2] - r[0]) * (r[3] - r[1]))
            slack = 0.6
            check(x0 >= cell[0] - slack and x1 <= cell[2] + slack and
                  (not vertical or (y0 >= cell[1] - slack and y1 <= cell[3] + slack)),
                  f"page {number}: '{word}' ({x0:.1f},{y0:.1f} {x1:.1f},{y1:.1f}) leaves its "
                  f"cell ({cell[0]:.1f},{cell[1]:.1f} {cell[2]:.1f},{cell[3]:.1f})")
            checked += 1
    check(checked > 0, "no word was found inside a cell")


# ---- what the CSV says the report must show ---------------------------------------------------

def read_table(path):
    with open(path, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f))
    return rows[0], rows[1:]


def is_rtl(text):
    return any("\u0590" <= ch <= "\u06ff" for ch in text)


def expected_words(csv_path, column_names, include_rtl):
    """Words that must come back: every word of the wrapped notes, the numbers
    and the amounts (as two decimals), and the letters of right-to-left cells
    (the first run in columns that are trimmed)."""
    header, rows = read_table(csv_path)
    wanted = set()
    for row in rows:
        for name, value in zip(header, row):
            if is_rtl(value):
                letters = RTL_LETTERS.findall(value)
                # Cells of the other columns may be cut at their end.
                if include_rtl:
                    wanted.update(letters if name in column_names else letters[:1])
                continue
            if name not in column_names:
                continue
            if name == "Amount":
                wanted.add(f"{float(value):.2f}")
            elif not is_rtl(value):
                wanted.update(value.split())
    return wanted


def expect_words(pdf, csv_path, columns, include_rtl=False):
    words = extracted_words(pdf)
    missing = sorted(expected_words(csv_path, columns, include_rtl) - words)
    check(not missing, f"pdftotext does not give back {missing[:10]}")


def expect_pictures(pdf, version):
    images = image_list(pdf)
    kinds = [(i["type"], i["enc"], i["color"], i["bpc"]) for i in images]
    expected = [
        ("image", "image", "rgb", 8), ("smask", "image", "gray", 8),   # PNG with alpha
        ("image", "jpeg", "rgb", 8),                                    # JPEG
        ("image", "image", "rgb", 8 if version == "1.4" else 16),       # 16-bit PNG
        ("image", "image", "index", 8), ("smask", "image", "gray", 1),  # RLE8 with holes
        ("image", "image", "index", 4),                                 # paletted BMP
    ]
    check(kinds == expected, f"pdfimages lists {kinds}, expected {expected}")


PLACED = re.compile(NUMBER + r" 0 0 " + NUMBER + r" " + NUMBER + r" " + NUMBER + r" cm\b")


def expect_pictures_inside_margins(pdf, folder, margin=36):
    """The title page's five pictures all lie inside the page's margins."""
    width, height = page_size(pdf)
    qdf = qdf_copy(pdf, folder)
    first = re.search(r"%% Contents for page 1\n.*?stream\n(.*?)endstream", qdf, re.S).group(1)
    placed = [tuple(float(v) for v in m.groups()) for m in PLACED.finditer(first)]
    check(len(placed) == 5, f"{len(placed)} pictures placed on the title page, not 5")
    for w, h, x, y in placed:
        check(x >= margin and x + w <= width - margin and y >= margin and
              y + h <= height - margin,
              f"a picture at ({x:.1f},{y:.1f}) of {w:.1f} x {h:.1f} leaves the margins of a "
              f"{width} x {height} page")


def expect_fonts(pdf, fonts_embedded):
    fonts = font_list(pdf)
    check(fonts, "pdffonts lists no font")
    if fonts_embedded:
        for font in fonts:
            check(font["emb"] == "yes" and font["sub"] == "yes" and
                  re.match(r"[A-Z]{6}\+", font["name"]),
                  f"font {font['name']} is not embedded as a subset")
        # The fonts of right-to-left text are addressed by codes of their own.
        rtl = [f for f in fonts if "DejaVuSans" in f["name"]]
        check(all(f["uni"] == "yes" for f in rtl), f"a code font without ToUnicode: {rtl}")


def full_checks(tool, folder, csv_path, args, fonts_embedded, version="1.7"):
    pdf = os.path.join(folder, "report.pdf")
    tool.report((["data.csv"] if csv_path else []) + ["-o", "report.pdf", "--quiet"] + args,
                folder)
    csv_file = csv_path or os.path.join(folder, "sample.csv")
    qpdf_clean(pdf)
    renders_quietly(pdf, tempfile.mkdtemp(dir=folder))
    expect_pictures(pdf, version)
    expect_fonts(pdf, fonts_embedded)
    expect_words(pdf, csv_file, {"No.", "Amount", "Notes"}, fonts_embedded)
    no_text_overflows(pdf, tempfile.mkdtemp(dir=folder))
    return pdf


# ---- groups -----------------------------------------------------------------------------------

def sample_group(tool, folder, opts):
    shutil.copy(opts.sample, os.path.join(folder, "sample.csv"))
    for version in ("1.7", "1.4"):
        sub = os.path.join(folder, version)
        os.makedirs(sub)
        shutil.copy(opts.sample, os.path.join(sub, "sample.csv"))
        pdf = full_checks(tool, sub, None, ["--pdf-version", version], opts.fonts_embedded,
                          version)
        with open(pdf, "rb") as f:
            check(f.read(8) == f"%PDF-{version}".encode(), f"the header is not PDF {version}")
    # Two runs with --deterministic give the same bytes; without it the ID differs.
    for name in ("a", "b"):
        tool.report(["-o", f"{name}.pdf", "--deterministic", "--quiet"], folder)
    check(read(folder, "a.pdf") == read(folder, "b.pdf"), "--deterministic runs differ")
    tool.report(["-o", "c.pdf", "--quiet"], folder)
    check(read(folder, "c.pdf") != read(folder, "a.pdf"), "a plain run repeats the ID")
    for args in ([], ["--landscape"], ["--page-size", "Letter"]):
        sub = tempfile.mkdtemp(dir=folder)
        tool.report(["-o", "report.pdf", "--quiet"] + args, sub)
        expect_pictures_inside_margins(os.path.join(sub, "report.pdf"), sub)


def read(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


def encrypted_group(tool, folder, opts):
    tool.report(["-o", "plain.pdf", "--deterministic", "--quiet"], folder)
    plain = pixel_digests(os.path.join(folder, "plain.pdf"), os.path.join(folder, "px-plain"))
    both = ("reader", "keeper")
    variants = [("aes256", ["--encrypt", "reader:keeper"], None, both, "R = 6"),
                ("r3", ["--encrypt", "reader:keeper", "--rc4-128"], None, both, "R = 3"),
                ("r2", ["--encrypt", "reader:keeper", "--rc4-40"], None, both, "R = 2"),
                ("stdin", ["--encrypt", "-"], "reader:keeper\n", both, "R = 6"),
                # Colons in both passwords, and a backslash that escapes nothing.
                ("colons", ["--encrypt", "a\\:b\\c:d:e"], None, ("a:b\\c", "d:e"), "R = 6"),
                ("colons-rc4", ["--encrypt", "-", "--rc4-128"], "x\\:y:z\n", ("x:y", "z"),
                 "R = 3")]
    for name, args, stdin, passwords, revision in variants:
        pdf = os.path.join(folder, name + ".pdf")
        tool.report(["-o", name + ".pdf", "--deterministic", "--quiet"] + args, folder, stdin)
        code, out, _ = tool_output(["qpdf", "--show-encryption", f"--password={passwords[0]}",
                                    pdf])
        check(code == 0 and revision in out, f"{name}: not encrypted with {revision}: {out}")
        check("User password = " + passwords[0] in out, f"{name}: {passwords[0]} is not the "
              f"user password: {out}")
        check("modify anything: allowed" in out and "extract for any purpose: allowed" in out,
              f"{name}: not everything is allowed by default: {out}")
        code, _, _ = tool_output(["qpdf", "--check", "--password=wrong", pdf])
        check(code != 0, f"{name}: a wrong password opens the file")
        for password in passwords:
            qpdf_clean(pdf, password)
            out = os.path.join(folder, f"{name}-{passwords.index(password)}.pdf")
            code, _, err = tool_output(["qpdf", "--decrypt", f"--password={password}", pdf, out])
            check(code == 0, f"{name}: qpdf --decrypt with {password}: {err}")
            digests = pixel_digests(out, os.path.join(folder, f"px-{name}-{len(password)}"))
            check(digests == plain, f"{name} decrypted with {password} renders other pixels")
        renders_quietly(os.path.join(folder, f"{name}-0.pdf"), tempfile.mkdtemp(dir=folder))
        check(b"accounts@example.org" not in read(folder, name + ".pdf"),
              f"{name}: cell text stands in the clear")
    # --permissions sets P: what is not listed is not allowed, on every handler.
    for cipher in ([], ["--rc4-128"]):
        tool.report(["-o", "limited.pdf", "--quiet", "--encrypt", "reader:keeper",
                     "--permissions", "print,annotate"] + cipher, folder)
        pdf = os.path.join(folder, "limited.pdf")
        code, out, _ = tool_output(["qpdf", "--show-encryption", "--password=reader", pdf])
        for line in ("print high resolution: allowed", "modify annotations: allowed",
                     "extract for any purpose: not allowed", "modify other: not allowed",
                     "extract for accessibility: allowed"):
            check(line in out, f"--permissions print,annotate {cipher}: no '{line}' in {out}")
        qpdf_clean(pdf, "reader")
        tool.report(["-o", "none.pdf", "--quiet", "--encrypt", "reader:keeper",
                     "--permissions", "none"] + cipher, folder)
        code, out, _ = tool_output(["qpdf", "--show-encryption", "--password=reader",
                                    os.path.join(folder, "none.pdf")])
        check("print low resolution: not allowed" in out and
              "modify annotations: not allowed" in out, f"--permissions none: {out}")


def terminal_progress(tool, args, folder):
    """What the tool writes to standard error when that is a terminal; None
    where no terminal can be made."""
    try:
        import pty
        leader, follower = pty.openpty()
    except (ImportError, OSError):
        return None
    process = subprocess.Popen(tool.command + args, cwd=folder, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=follower)
    os.close(follower)
    out = b""
    while True:
        try:
            chunk = os.read(leader, 65536)
        except OSError:
            break
        if not chunk:
            break
        out += chunk
    process.wait(timeout=1200)
    os.close(leader)
    check(process.returncode == 0, f"{args} on a terminal exited with {process.returncode}")
    return out.decode("latin-1")


def large_group(tool, folder, opts):
    csv_path = os.path.join(folder, "data.csv")
    write_table(csv_path, 2000)
    pdf = full_checks(tool, folder, csv_path, [], opts.fonts_embedded)
    pages = page_count(pdf)
    check(pages > 50, f"2000 rows give only {pages} pages")
    # A cell longer than a page goes on over the next pages, every word kept.
    giant = os.path.join(folder, "giant")
    os.makedirs(giant)
    with open(os.path.join(giant, "data.csv"), "w", encoding="utf-8", newline="") as f:
        note = " ".join(f"word{i}" for i in range(3000))
        f.write(f'No.,Amount,Notes\r\n1,2.50,short\r\n2,3.75,"{note}"\r\n3,1.00,after\r\n')
    full_checks(tool, giant, os.path.join(giant, "data.csv"), [], opts.fonts_embedded)
    check(page_count(os.path.join(giant, "report.pdf")) > 3, "the long cell fits one page")
    # Fifty columns of short text: column groups, every cell inside its box.
    wide = os.path.join(folder, "wide")
    os.makedirs(wide)
    with open(os.path.join(wide, "data.csv"), "w", encoding="utf-8", newline="") as f:
        out = csv.writer(f)
        out.writerow([f"Column {i}" for i in range(50)])
        out.writerows([[f"cell {r}-{i} text" for i in range(50)] for r in range(30)])
    full_checks(tool, wide, os.path.join(wide, "data.csv"), [], opts.fonts_embedded)
    # Without --quiet a long report tells how far it is: in a pipe in plain
    # lines, on a terminal in one line rewritten in place.
    done = tool.report(["data.csv", "-o", "again.pdf"], folder)
    lines = done.stderr.splitlines()
    check(lines and lines[-1] == f"pdfbytes-report: page {pages} of {pages}" and
          "\r" not in done.stderr and 2 <= len(lines) <= 11,
          f"progress in a pipe: {done.stderr!r}")
    on_terminal = terminal_progress(tool, ["data.csv", "-o", "again.pdf"], folder)
    if on_terminal is not None:
        # Wine's console adds cursor controls of its own.
        shown = re.sub(r"\x1b\[[?0-9;]*[A-Za-z]", "", on_terminal).rstrip("\r\n")
        check(shown.endswith(f"page {pages} of {pages}") and "\n" not in shown and
              "\r" in shown, f"progress on a terminal: {on_terminal[-200:]!r}")


def errors_group(tool, folder, opts):
    keep = os.path.join(folder, "kept.pdf")
    with open(keep, "wb") as f:
        f.write(b"an earlier report")
    with open(os.path.join(folder, "broken.csv"), "w") as f:
        f.write('a,b\n1,"never closed\n')
    with open(os.path.join(folder, "wide.csv"), "w") as f:
        f.write("a,b\n1,2,3\n")
    with open(os.path.join(folder, "latin1.csv"), "wb") as f:
        f.write(b"a,b\ncaf\xe9,1\n")
    cases = [
        (["missing.csv", "-o", "kept.pdf"], 1, "missing.csv"),
        (["broken.csv", "-o", "kept.pdf"], 1, "line 2"),
        (["wide.csv", "-o", "kept.pdf"], 1, "line 2"),
        (["latin1.csv", "-o", "kept.pdf"], 1, "UTF-8"),
        ([".", "-o", "kept.pdf"], 1, "cannot read"),
        (["-o", "no-such-folder/report.pdf"], 1, "no-such-folder"),
        (["-o", "."], 1, "folder"),
        (["--encrypt", "nocolon", "-o", "kept.pdf"], 2, "USER:OWNER"),
        (["--pdf-version", "2.0", "-o", "kept.pdf"], 2, "1.4 or 1.7"),
        (["--size", "0", "-o", "kept.pdf"], 2, "--size"),
        (["--bogus"], 2, "unknown option"),
        (["--page-size", "B5", "-o", "kept.pdf"], 2, "--page-size"),
        (["--delimiter", "|", "-o", "kept.pdf"], 2, "--delimiter"),
        (["--encoding", "latin1", "-o", "kept.pdf"], 2, "--encoding"),
        (["--encrypt", "a:b", "--permissions", "print,fly", "-o", "kept.pdf"], 2, "fly"),
        (["--rc4-128", "-o", "kept.pdf"], 2, "--encrypt"),
        (["--encrypt", "a:b", "--rc4-40", "--rc4-128", "-o", "kept.pdf"], 2, "exclude"),
        (["--encrypt", "a:b", "--pdf-version", "1.4", "-o", "kept.pdf"], 2, "AES-256"),
        (["-", "--encrypt", "-", "-o", "kept.pdf"], 2, "standard input"),
        (["--sum", "Amount", "--no-totals", "-o", "kept.pdf"], 2, "--no-totals"),
        (["--sum", "Nowhere", "-o", "kept.pdf"], 1, "Nowhere"),
        (["--sum", "Client", "-o", "kept.pdf"], 1, "Client"),
        (["latin1.csv", "--encoding", "utf-8", "-o", "kept.pdf"], 1, "line 2"),
    ]
    if opts.fonts_embedded:
        cases.append((["--font", "No Such Face 42", "-o", "kept.pdf"], 1, "No Such Face 42"))
    for args, code, words in cases:
        done = tool.run(args, folder)
        first = done.stderr.splitlines()[0] if done.stderr else ""
        check(done.returncode == code, f"{args}: exit {done.returncode}, expected {code}")
        check(first.startswith("pdfbytes-report: ") and words in first,
              f"{args}: message {first!r} does not name {words!r}")
        if code == 1:
            check(len(done.stderr.splitlines()) == 1, f"{args}: more than one line: "
                  f"{done.stderr!r}")
        check(read(folder, "kept.pdf") == b"an earlier report", f"{args}: the output changed")
        leftovers = [n for n in os.listdir(folder) if "partial" in n]
        check(not leftovers, f"{args}: left {leftovers}")
    # An output naming the table itself (the same path, another spelling of
    # it, a second link to the file) is refused and the table is kept.
    table = b"No.,Amount\r\n1,2.50\r\n"
    with open(os.path.join(folder, "table.csv"), "wb") as f:
        f.write(table)
    os.link(os.path.join(folder, "table.csv"), os.path.join(folder, "linked.csv"))
    for output in ["table.csv", "./table.csv", "linked.csv",
                   os.path.join("..", os.path.basename(folder), "table.csv")]:
        done = tool.run(["table.csv", "-o", output], folder)
        check(done.returncode == 1 and "table" in done.stderr,
              f"-o {output}: exit {done.returncode}, {done.stderr!r}")
        check(read(folder, "table.csv") == table, f"-o {output}: the table changed")
    # The help gives every option's default, in lines that fit a terminal.
    done = tool.run(["--help"], folder)
    check(done.returncode == 0, "--help fails")
    entries = []
    for line in done.stdout.splitlines():
        check(len(line) <= 79, f"--help line too long: {line!r}")
        if line.startswith("  -"):
            entries.append(line)
        elif line.startswith("    ") and entries:
            entries[-1] += line
    check(len(entries) > 15, f"--help lists {len(entries)} options")
    for entry in entries:
        check("[" in entry or "--help" in entry, f"--help gives no default: {entry!r}")
    # The passwords never show in a message.
    done = tool.run(["missing.csv", "--encrypt", "sesame:hidden", "-o", "kept.pdf"], folder)
    check("sesame" not in done.stderr and "hidden" not in done.stderr, "a password is shown")


def parity_group(tool, folder, opts):
    if not opts.other_tool or not os.path.exists(opts.other_tool):
        print(f"the Windows tool {opts.other_tool} is not built: skipped")
        return SKIP
    other = Tool(opts.other_tool, opts.other_runner)
    cases = [("liberation", ["--font", "Liberation Sans"]),
             ("dejavu", ["--font", "DejaVu Sans"]),
             ("liberation-serif-encrypted",
              ["--font", "Liberation Serif", "--encrypt", "u:o", "--rc4-128"]),
             ("pdf14", ["--pdf-version", "1.4", "--size", "11"]),
             ("2000-rows", ["data.csv"]),
             ("multi-script", ["scripts.csv", "--title", "Scripts: Ελληνικά, 中文 ∑"]),
             ("column-groups", ["wide.csv", "--landscape", "--page-size", "A3",
                                "--sum", "Reading 3"]),
             ("missing-glyph", ["missing.csv"]),
             ("right-to-left", ["bidi.csv"]),
             ("beyond-u-ffff", ["beyond.csv"])]
    with open(os.path.join(folder, "beyond.csv"), "w", encoding="utf-8") as f:
        f.write("Text,b\n\U0001d400\U0001d41b sum \U0001f600 \U00010300,1\n")
    write_table(os.path.join(folder, "data.csv"), 2000)
    with open(os.path.join(folder, "missing.csv"), "w", encoding="utf-8") as f:
        f.write("a,b\nThai \u0e01 \u0e02x \U0001f9e0 \U00020bb7,x\n")
    shutil.copy(opts.scripts, os.path.join(folder, "scripts.csv"))
    write_bidi_csv(os.path.join(folder, "bidi.csv"))
    random.seed(7)
    write_csv(os.path.join(folder, "wide.csv"), ["Station"] + [f"Reading {i}" for i in range(40)],
              [[f"S{r}"] + [f"{random.uniform(-180, 180):.6f}" for _ in range(40)]
               for r in range(80)])
    for name, args in cases:
        common = ["--deterministic", "--quiet"] + args
        tool.report(["-o", name + "-linux.pdf"] + common, folder)
        other.report(["-o", name + "-windows.pdf"] + common, folder)
        a, b = read(folder, name + "-linux.pdf"), read(folder, name + "-windows.pdf")
        if a != b:
            at = next(i for i in range(min(len(a), len(b))) if a[i] != b[i]) \
                if a[:min(len(a), len(b))] != b[:min(len(a), len(b))] else min(len(a), len(b))
            raise Failure(f"{name}: the .so and the DLL write different bytes from offset {at}")


# ---- wide tables and column kinds -------------------------------------------------------------

RED_FILL = re.compile(r"0\.75 0\.00? 0\.00? rg")


def words_multiset(pdf):
    code, out, err = tool_output(["pdftotext", "-enc", "UTF-8", pdf, "-"])
    check(code == 0, f"pdftotext on {pdf}: {err}")
    counts = {}
    for word in out.split():
        counts[word] = counts.get(word, 0) + 1
    return counts, out


def no_overlapping_words(pdf, folder):
    for number, words in enumerate(word_boxes(pdf, folder), 1):
        boxes = sorted(words)
        for i, ((x0, y0, x1, y1), word) in enumerate(boxes):
            for (u0, v0, u1, v1), other in boxes[i + 1:]:
                if u0 >= x1 - 0.1:
                    break
                overlap = min(x1, u1) - max(x0, u0) > 0.1 and min(y1, v1) - max(y0, v0) > 0.1
                check(not overlap, f"page {number}: '{word}' and '{other}' overlap")


def page_size(pdf):
    code, out, _ = tool_output(["pdfinfo", pdf])
    match = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", out)
    check(code == 0 and match, f"pdfinfo gives no page size for {pdf}")
    return round(float(match.group(1))), round(float(match.group(2)))


def write_csv(path, header, rows):
    with open(path, "w", encoding="utf-8", newline="") as f:
        out = csv.writer(f)
        out.writerow(header)
        out.writerows(rows)


def expect_whole_values(pdf, rows, first_column_copies):
    """Every value of the table is a word of the text, as often as the table
    holds it (the first column once per column group)."""
    counts, text = words_multiset(pdf)
    check("\u2026" not in text, "a value is cut with the ellipsis")
    wanted = {}
    for row in rows:
        for i, value in enumerate(row):
            wanted[value] = wanted.get(value, 0) + (first_column_copies if i == 0 else 1)
    short = [v for v, n in wanted.items() if counts.get(v, 0) < n]
    check(not short, f"values not shown whole: {short[:8]}")


def wide_group(tool, folder, opts):
    random.seed(24)
    header = ["Station"] + [f"Reading {i}" for i in range(1, 24)]
    rows = [[f"S{r:03d}"] + [f"{random.uniform(-180, 180):.6f}" for _ in range(23)]
            for r in range(70)]
    write_csv(os.path.join(folder, "data.csv"), header, rows)
    sizes = [([], (595, 842)), (["--landscape"], (842, 595)),
             (["--page-size", "A3", "--landscape"], (1191, 842)),
             (["--page-size", "letter"], (612, 792)), (["--page-size", "Legal"], (612, 1008))]
    groups_seen = []
    for args, size in sizes:
        sub = tempfile.mkdtemp(dir=folder)
        shutil.copy(os.path.join(folder, "data.csv"), sub)
        tool.report(["data.csv", "-o", "report.pdf", "--quiet"] + args, sub)
        pdf = os.path.join(sub, "report.pdf")
        qpdf_clean(pdf)
        check(page_size(pdf) == size, f"{args}: pages of {page_size(pdf)}, not {size}")
        counts, text = words_multiset(pdf)
        groups = counts.get("Station", 0)
        check(groups >= 1, f"{args}: the first column's title is not shown")
        groups_seen.append(groups)
        # The title row is repeated on every page of a group: count groups by
        # the rows' first cells instead.
        copies = counts.get(rows[0][0], 0)
        check(copies >= 1, f"{args}: {rows[0][0]} is missing")
        expect_whole_values(pdf, rows, copies)
        check("Total" not in counts, f"{args}: measurements are totalled")
        check(not RED_FILL.search(qdf_copy(pdf, sub)), f"{args}: measurements drawn in red")
        no_overlapping_words(pdf, sub)
        no_text_overflows(pdf, tempfile.mkdtemp(dir=sub))
        if not args:
            renders_quietly(pdf, tempfile.mkdtemp(dir=sub))
    check(groups_seen[0] > groups_seen[2], f"A3 landscape needs as many groups as A4: "
          f"{groups_seen}")
    # Two hundred columns: still whole values in readable columns.
    header = ["Key"] + [f"C{i}" for i in range(1, 200)]
    rows = [[f"K{r}"] + [f"{random.uniform(-99, 99):.6f}" for _ in range(199)] for r in range(12)]
    many = os.path.join(folder, "many")
    os.makedirs(many)
    write_csv(os.path.join(many, "data.csv"), header, rows)
    tool.report(["data.csv", "-o", "report.pdf", "--quiet"], many)
    pdf = os.path.join(many, "report.pdf")
    qpdf_clean(pdf)
    counts, _ = words_multiset(pdf)
    expect_whole_values(pdf, rows, counts.get("K0", 0))
    check(counts.get("K0", 0) >= 199 // 12, f"200 columns in only {counts.get('K0')} groups")
    no_overlapping_words(pdf, many)
    # A number wider than the page is the one value cut, and visibly.
    huge = os.path.join(folder, "huge")
    os.makedirs(huge)
    write_csv(os.path.join(huge, "data.csv"), ["Id", "Name"], [["1" * 150, "x"], ["2", "y"]])
    tool.report(["data.csv", "-o", "report.pdf", "--quiet"], huge)
    pdf = os.path.join(huge, "report.pdf")
    counts, text = words_multiset(pdf)
    check("\u2026" in text and "x" in counts, f"the 150-digit number: {text!r}")
    no_text_overflows(pdf, tempfile.mkdtemp(dir=huge))


def types_group(tool, folder, opts):
    from decimal import Decimal
    random.seed(3)
    header = ["Place", "Latitude", "Year", "Amount"]
    rows = [[f"Place {r}", f"{random.uniform(-90, 90):.6f}", str(1990 + r),
             f"{random.uniform(-500, 500):.2f}".replace(".00", "") if r % 7 else "12.5"]
            for r in range(40)]
    rows[0][1] = "40.922326"
    write_csv(os.path.join(folder, "data.csv"), header, rows)
    amount_total = f"{sum(Decimal(r[3]) for r in rows):.2f}"
    latitude_total = str(sum(Decimal(r[1]) for r in rows))
    year_total = str(sum(int(r[2]) for r in rows))
    cases = [([], {amount_total, "Total", "40.922326"}, {latitude_total, year_total}, True),
             (["--sum", "Latitude", "--sum", "Year"],
              {amount_total, latitude_total, year_total}, set(), True),
             (["--no-totals"], {"40.922326"}, {"Total", amount_total}, True)]
    for args, present, absent, red in cases:
        sub = tempfile.mkdtemp(dir=folder)
        shutil.copy(os.path.join(folder, "data.csv"), sub)
        tool.report(["data.csv", "-o", "report.pdf", "--quiet"] + args, sub)
        pdf = os.path.join(sub, "report.pdf")
        counts, _ = words_multiset(pdf)
        check(present <= set(counts), f"{args}: missing {sorted(present - set(counts))}")
        check(not absent & set(counts), f"{args}: shows {sorted(absent & set(counts))}")
        for row in rows:
            shown = f"{Decimal(row[3]):.2f}"
            check(row[1] in counts and row[2] in counts and shown in counts,
                  f"{args}: row {row} is not shown as it stands")
        check(bool(RED_FILL.search(qdf_copy(pdf, sub))) == red, f"{args}: red amounts")


# ---- every script ------------------------------------------------------------------------------

def text_characters(text):
    """The characters of a text as a multiset, without white space."""
    counts = {}
    for ch in text:
        if not ch.isspace():
            counts[ch] = counts.get(ch, 0) + 1
    return counts


def scripts_group(tool, folder, opts):
    """A table of many scripts: every character of the CSV comes back from the PDF, in
    Unicode subsets (with ToUnicode) of the faces that have them, and every line of a
    multi-line cell is shown, in a narrow and a wide column."""
    csv_path = os.path.join(folder, "data.csv")
    shutil.copy(opts.scripts, csv_path)
    title = "Scripts: Ελληνικά, 中文, Русский ∑"
    tool.report(["data.csv", "-o", "report.pdf", "--quiet", "--title", title, "--strict"], folder)
    pdf = os.path.join(folder, "report.pdf")
    qpdf_clean(pdf)
    renders_quietly(pdf, tempfile.mkdtemp(dir=folder))
    fonts = font_list(pdf)
    check(len(fonts) >= 4, f"pdffonts lists only {fonts}")
    for font in fonts:
        check(font["emb"] == "yes" and font["sub"] == "yes" and font["uni"] == "yes" and
              re.match(r"[A-Z]{6}\+", font["name"]),
              f"font {font['name']} is not an embedded subset with ToUnicode")
    code, out, err = tool_output(["pdftotext", "-enc", "UTF-8", pdf, "-"])
    check(code == 0, f"pdftotext on {pdf}: {err}")
    with open(csv_path, encoding="utf-8") as f:
        source = f.read()
    header, rows = read_table(csv_path)
    wanted = text_characters("".join(header) + "".join("".join(row) for row in rows) + title)
    # pdftotext writes Arabic letters in their base forms, as the maps give them back.
    got = text_characters(out)
    short = {ch: n - got.get(ch, 0) for ch, n in wanted.items() if got.get(ch, 0) < n}
    check(not short, f"pdftotext gives back too few of {sorted(short.items())[:12]}")
    check("?" in source or "?" not in out, "a character became '?'")
    words = set(out.split())
    for row in rows:
        for value in row:
            if "\n" not in value:
                continue
            for line in value.split("\n"):
                lost = [w for w in line.split() if w not in words]
                check(not lost, f"the line {line!r} of a multi-line cell lost {lost}")
    # A right-to-left cell holding other scripts is laid out in visual order: its
    # left-to-right stretch stands between the Hebrew or Arabic words around it.
    mixed = 0
    for page in word_boxes(pdf, tempfile.mkdtemp(dir=folder)):
        for (_, y0, _, _), word in page:
            if word != "中文":
                continue
            line = sorted((box[0], w) for box, w in page if abs(box[1] - y0) < 2)
            shown = [w for _, w in line]
            if "Ελληνικά" not in shown:
                continue
            mixed += 1
            greek, chinese = shown.index("Ελληνικά"), shown.index("中文")
            check(0 < greek < shown.index("12") < chinese < len(shown) - 1 and
                  RTL_LETTERS.search(shown[greek - 1]) and RTL_LETTERS.search(shown[chinese + 1]),
                  f"a mixed right-to-left line is not in visual order: {shown}")
    check(mixed == 2, f"{mixed} mixed right-to-left lines found, not 2")
    # A face drawing more than 255 different characters gets several subsets.
    ideographs = "".join(chr(0x4E00 + 7 * i) for i in range(600))
    with open(os.path.join(folder, "cjk.csv"), "w", encoding="utf-8") as f:
        f.write("No.,Text\n" + "".join(f"{r},\"{ideographs[r * 60:(r + 1) * 60]}\"\n"
                                        for r in range(10)))
    tool.report(["cjk.csv", "-o", "cjk.pdf", "--quiet", "--strict"], folder)
    cjk = os.path.join(folder, "cjk.pdf")
    subsets = [f for f in font_list(cjk) if f["uni"] == "yes" and f["sub"] == "yes" and
               "Liberation" not in f["name"]]
    check(len(subsets) >= 3, f"600 ideographs in {len(subsets)} fonts (255 codes a font)")
    code, out, _ = tool_output(["pdftotext", "-enc", "UTF-8", cjk, "-"])
    lost = [ch for ch in ideographs if ch not in out]
    check(code == 0 and not lost, f"ideographs lost: {lost[:10]}")
    # Every line of a wrapped right-to-left cell ends flush with the cell's right edge.
    with open(os.path.join(folder, "rtl.csv"), "w", encoding="utf-8") as f:
        f.write("Script,Sample\nArabic,\"" + " ".join(["\u0645\u0631\u062d\u0628\u0627",
                "\u0628\u0627\u0644\u0639\u0627\u0644\u0645"] * 24) + "\"\nHebrew,\"" +
                " ".join(["\u05e9\u05dc\u05d5\u05dd", "\u05e2\u05d5\u05dc\u05dd"] * 24) + "\"\n")
    tool.report(["rtl.csv", "-o", "rtl.pdf", "--quiet"], folder)
    for page in word_boxes(os.path.join(folder, "rtl.pdf"), tempfile.mkdtemp(dir=folder)):
        ends = {}
        for (x0, y0, x1, y1), word in page:
            if RTL_LETTERS.search(word):
                key = round(y0)
                ends[key] = max(ends.get(key, 0), x1)
        if len(ends) > 2:
            check(max(ends.values()) - min(ends.values()) < 1.5,
                  f"right-to-left lines end at {sorted(ends.values())}")
    # Characters beyond U+FFFF are drawn by the faces that have them.
    expect_drawn_beyond(tool, folder, ["\U0001d400", "\U0001d41b", "\U0001f600", "\U00010300"],
                        [])
    # A character no installed font has is named, and --strict refuses it; beyond
    # U+FFFF (a brain emoji, an ideograph of CJK Extension B) too, extracted as itself.
    for character in ("\u0e01", "\U0001f9e0", "\U00020bb7"):
        expect_missing_glyph(tool, folder, character, [], inked=True)
    done = tool.run(["thai.csv", "-o", "strict.pdf", "--quiet", "--strict"], folder)
    check(done.returncode == 1 and "U+20BB7 CJK UNIFIED IDEOGRAPH-20BB7" in done.stderr,
          f"--strict: {done.stderr!r}")
    check(not os.path.exists(os.path.join(folder, "strict.pdf")), "--strict wrote a report")
    # A cell of a megabyte makes its report.
    with open(os.path.join(folder, "mega.csv"), "w", encoding="utf-8") as f:
        note = " ".join(f"w{i % 997}" for i in range(200000))[:1 << 20]
        f.write(f'No.,Notes\n1,"{note}"\n')
    tool.report(["mega.csv", "-o", "mega.pdf", "--quiet"], folder)
    qpdf_clean(os.path.join(folder, "mega.pdf"))
    mega_words = set(extracted_words(os.path.join(folder, "mega.pdf")))
    lost = [w for w in set(note.split()) if w not in mega_words]
    check(not lost, f"the megabyte cell lost {lost[:10]}")


def expect_missing_glyph(tool, folder, character, args, inked):
    """A character that no installed font has is named once on standard error and
    drawn as the chosen face's missing glyph, which pdftotext reads as the character
    (inked: the face's missing glyph has outlines)."""
    name = f"U+{ord(character):04X}"
    csv_path = os.path.join(folder, "thai.csv")
    with open(csv_path, "w", encoding="utf-8") as f:
        f.write(f"a,b\nThai {character},x\n")
    pdf = os.path.join(folder, "thai.pdf")
    done = tool.report(["thai.csv", "-o", "thai.pdf", "--quiet"] + args, folder)
    check(done.stderr.count(name) == 1, f"{args}: {name} is not named once: {done.stderr!r}")
    qpdf_clean(pdf)
    renders_quietly(pdf, tempfile.mkdtemp(dir=folder))
    box = word_box_on_page(pdf, 2, character, folder)
    check(box is not None, f"{args}: pdftotext does not give back {name}")
    ink = dark_pixels(pdf, 2, box, folder)
    check(ink > 4 if inked else ink == 0, f"{args}: {name} inks {ink} pixels")
    return pdf


def expect_drawn_beyond(tool, folder, characters, args):
    """Characters beyond U+FFFF in a cell, each a word of its own: drawn with ink
    by embedded subsets with ToUnicode, given back by pdftotext, not named as
    missing, and (the cell wraps) every line inside the cell."""
    with open(os.path.join(folder, "beyond.csv"), "w", encoding="utf-8") as f:
        f.write("a,b\nbeyond " + " ".join(characters * 30) + " end,x\n")
    pdf = os.path.join(folder, "beyond.pdf")
    done = tool.report(["beyond.csv", "-o", "beyond.pdf", "--quiet", "--strict"] + args, folder)
    check("U+" not in done.stderr, f"{args}: {done.stderr!r}")
    qpdf_clean(pdf)
    renders_quietly(pdf, tempfile.mkdtemp(dir=folder))
    for font in font_list(pdf):
        check(font["emb"] == "yes" and font["sub"] == "yes" and font["uni"] == "yes",
              f"{args}: font {font['name']} is not an embedded subset with ToUnicode")
    for character in characters:
        box = word_box_on_page(pdf, 2, character, folder)
        check(box is not None, f"{args}: pdftotext does not give back U+{ord(character):X}")
        ink = dark_pixels(pdf, 2, box, folder)
        check(ink > 4, f"{args}: U+{ord(character):X} inks {ink} pixels")
    # The math letters' face has a tall ascent: their boxes are taller than a line.
    no_text_overflows(pdf, tempfile.mkdtemp(dir=folder), vertical=False)
    return pdf


def pdf_title(pdf):
    code, out, _ = tool_output(["pdfinfo", "-enc", "UTF-8", pdf])
    match = re.search(r"^Title:\s+(.*)$", out, re.M)
    check(code == 0 and match, f"pdfinfo gives no title for {pdf}")
    return match.group(1)


def work_folders_left(tool, args, cwd, stdin=None):
    """Runs the tool and gives what it left of its temporary work folders:
    the Linux tool's go to a folder of the test's own (TMPDIR); Wine takes
    no TMP from the environment, so the Windows tool's are looked for in
    the prefix's, where other tests' runs come and go."""
    if len(tool.command) == 1:
        temp = os.path.join(cwd, "temp")
        os.makedirs(temp, exist_ok=True)
        done = tool.run(args, cwd, stdin, dict(os.environ, TMPDIR=temp))
        return done, os.listdir(temp)
    users = os.path.join(os.environ.get("PDFBYTES_WINEPREFIX", ""), "drive_c", "users", "*")
    temps = glob.glob(os.path.join(users, "Temp")) + \
        glob.glob(os.path.join(users, "AppData", "Local", "Temp"))
    check(temps, f"no temporary folder in {users}")

    def work_folders():
        return {name for temp in temps for name in os.listdir(temp)
                if name.startswith("pdfbytes-report-")}

    before = work_folders()
    done = tool.run(args, cwd, stdin)
    deadline = time.monotonic() + 120
    while work_folders() - before and time.monotonic() < deadline:
        time.sleep(0.5)
    return done, sorted(work_folders() - before)


def input_group(tool, folder, opts):
    """CSV files as people have them: other delimiters, comment lines, a code
    page, standard input; the title taken from the file's name."""
    rows = [["Ada Lovelace", "12,5", "caf\u00e9 \u20ac"], ["Brunel", "3", "Z\u00fcrich; Bern"]]
    header = ["Client", "Amount", "Note"]

    def text(delimiter, comments=""):
        out = io.StringIO()
        csv.writer(out, delimiter=delimiter, lineterminator="\r\n").writerows([header] + rows)
        return comments + out.getvalue()

    def words_of_rows():
        return {w for row in rows for cell in row for w in cell.split()} | set(header)

    cases = [("semicolons.csv", text(";", "# exported by hand\n#\n"), "utf-8", []),
             ("tabs.tsv", text("\t"), "utf-8", ["--delimiter", "tab"]),
             ("forced.csv", text(";"), "utf-8", ["--delimiter", ";"]),
             ("western.csv", text(","), "cp1252", ["--encoding", "windows-1252"])]
    for name, content, encoding, args in cases:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(content.encode(encoding))
        pdf_name = name + ".pdf"
        tool.report([name, "-o", pdf_name, "--quiet"] + args, folder)
        pdf = os.path.join(folder, pdf_name)
        qpdf_clean(pdf)
        words = extracted_words(pdf)
        missing = sorted(words_of_rows() - words)
        check(not missing, f"{name}: pdftotext does not give back {missing}")
        check(pdf_title(pdf) == name, f"{name}: the title is {pdf_title(pdf)!r}")
    # Standard input, and a title given on the command line over the default.
    done = tool.report(["-", "-o", "piped.pdf", "--quiet"], folder, text(","))
    pdf = os.path.join(folder, "piped.pdf")
    check(words_of_rows() <= extracted_words(pdf), "standard input lost words")
    check(pdf_title(pdf) == "standard input", f"piped: the title is {pdf_title(pdf)!r}")
    tool.report(["semicolons.csv", "-o", "titled.pdf", "--quiet", "--title", "Q3 clients"],
                folder)
    check(pdf_title(os.path.join(folder, "titled.pdf")) == "Q3 clients", "--title is not used")
    tool.report(["-o", "sample.pdf", "--quiet"], folder)
    check(pdf_title(os.path.join(folder, "sample.pdf")) == "Accounts receivable",
          "the sample lost its title")
    # Errors name the line of the file, comment lines counted.
    with open(os.path.join(folder, "broken.csv"), "w") as f:
        f.write("# one\n# two\na;b\n1;2\n3;\"open\n")
    done = tool.run(["broken.csv", "-o", "broken.pdf"], folder)
    check(done.returncode == 1 and "CSV line 5" in done.stderr and
          len(done.stderr.splitlines()) == 1, f"broken.csv: {done.stderr!r}")
    # Standard input gives the same bytes as the file it comes from, in UTF-8
    # and in a code page.
    write_table(os.path.join(folder, "rows.csv"), 300)
    same = ["--deterministic", "--quiet", "--title", "same"]
    for name, args in [("rows.csv", []), ("western.csv", ["--encoding", "windows-1252"])]:
        tool.report([name, "-o", "file.pdf"] + same + args, folder)
        tool.report(["-", "-o", "piped.pdf"] + same + args, folder, read(folder, name))
        check(read(folder, "file.pdf") == read(folder, "piped.pdf"),
              f"{name}: standard input gives other bytes than the file")
    # The tool's work files, standard input's copy among them, are gone
    # however it ends.
    piped = read(folder, "rows.csv")
    for args, stdin, code in [(["-"], piped, 0),
                              (["-"], b"a,b\n1,\"open\n", 1),
                              (["-", "--sum", "Nowhere"], piped, 1),
                              (["-", "-o", "no-such-folder/x.pdf"], piped, 1),
                              (["rows.csv", "--encoding", "windows-1252"], None, 0)]:
        done, left = work_folders_left(tool, ["-o", "temp.pdf", "--quiet"] + args, folder,
                                       stdin)
        check(done.returncode == code, f"{args}: exit {done.returncode}, expected {code}")
        check(not left, f"{args}: left {left} in the temporary folder")


def cff_group(tool, folder, opts):
    """Faces with CFF outlines as the chosen face draw their glyphs: each word
    inks about as much as in a TrueType face of like design, and comes back
    from the text."""
    cases = [("Nimbus Sans", "Liberation Sans", ["Café", "Łódź", "plain"]),
             ("Noto Sans CJK SC", "Droid Sans Fallback", ["中文测试", "日本語のテキスト"])]
    for number, (face, like, words) in enumerate(cases):
        inks = []
        for which in (face, like):
            work = os.path.join(folder, f"{number}-{len(inks)}")
            os.makedirs(work)
            with open(os.path.join(work, "data.csv"), "w", encoding="utf-8", newline="") as f:
                f.write("Name\r\n" + "\r\n".join(words) + "\r\n")
            pdf = os.path.join(work, "report.pdf")
            tool.report(["data.csv", "-o", "report.pdf", "--quiet", "--font", which], work)
            qpdf_clean(pdf)
            if which == face:
                code, out, err = tool_output(["pdffonts", pdf])
                check(code == 0 and "CID Type 0C (OT)" in out,
                      f"{face} is not embedded as a CFF CIDFont: {out} {err}")
            text = extracted_words(pdf)
            ink = []
            for word in words:
                check(word in text, f"{which}: '{word}' is not in the text")
                box = word_box_on_page(pdf, 2, word, work)
                check(box is not None, f"{which}: no box for '{word}'")
                ink.append(dark_pixels(pdf, 2, box, work))
            inks.append(ink)
        for word, ours, theirs in zip(words, *inks):
            check(theirs > 0 and 0.5 <= ours / theirs <= 2.0,
                  f"{face}: '{word}' inks {ours} pixels, {like} {theirs}")
    # CJK Extension B ideographs in a CFF face, its codes two bytes wide.
    expect_drawn_beyond(tool, folder, ["\U00020bb7", "\U0002000b"], ["--font", "Noto Sans CJK JP"])
    # Their missing glyph (a box in Noto, blank in the URW faces) stands for a
    # character no installed face has.
    for face, inked in (("Noto Sans CJK JP", True), ("Nimbus Sans", False)):
        work = os.path.join(folder, "missing-" + face.replace(" ", "-"))
        os.makedirs(work)
        pdf = expect_missing_glyph(tool, work, "\u0e01", ["--font", face], inked)
        fonts = font_list(pdf)
        check(fonts and all(f["type"] == "CID Type 0C (OT)" and f["uni"] == "yes" for f in fonts),
              f"{face}: not every font is a CFF CIDFont with ToUnicode: {fonts}")


# ---- right-to-left text ------------------------------------------------------------------------

# Cells whose first strong character is right to left, and cells of Latin
# first holding right-to-left words: Arabic, Hebrew, Latin, Greek, CJK, both
# kinds of digits. The first is drawn wider than its logical runs measure
# (brackets in the Arabic face, isolated letters).
RTL_FIRST = ["نص " + "(د) [ر] (ز) [و] " * 6 + "中",
             "مرحبا 中文 بالعالم Latin words 3.14 نص عربي 2024",
             "שלום עולם 中文文本 Ελληνικά 12 مرحبا بالعالم",
             "12 مرحبا بالعالم، هذا نص «عربي» طويل 中文 ٣٤٥ words"]
LATIN_FIRST = ["Invoice مرحبا بالعالم 中文 42 עולם",
               "Total (שלום עולם) 12.50 € 中文 done"]


def write_bidi_csv(path):
    header = ["R1", "R2", "R3", "R4", "L1", "L2", "R5"]
    rows = []
    for r in range(4):
        rtl = [RTL_FIRST[(r + i) % len(RTL_FIRST)] for i in range(5)]
        ltr = [LATIN_FIRST[(r + i) % len(LATIN_FIRST)] for i in range(2)]
        rows.append(rtl[:4] + ltr + rtl[4:])
    write_csv(path, header, rows)
    return header


def cell_lines(pdf, folder, titles):
    """The words of every cell of the table pages, line by line: (title of the
    column, cell rectangle, [words of a line]...) from the cells' rectangles
    and the word boxes; the columns are known by their titles' rectangles."""
    rects = page_rectangles(qdf_copy(pdf, folder))
    cells = {}
    for page_rects, words in zip(rects, word_boxes(pdf, folder)):
        def holder(box):
            cx, cy = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
            inside = [r for r in page_rects if r[0] <= cx <= r[2] and r[1] <= cy <= r[3]]
            return min(inside, key=lambda r: (r[2] - r[0]) * (r[3] - r[1])) if inside else None
        columns = {}
        for box, word in words:
            if word in titles and holder(box):
                columns[round(holder(box)[0], 1)] = word
        for box, word in words:
            cell = holder(box)
            if cell is None or word in titles or round(cell[0], 1) not in columns:
                continue
            cells.setdefault((columns[round(cell[0], 1)], cell), []).append((box, word))
    out = []
    for (title, cell), words in cells.items():
        words.sort(key=lambda w: -(w[0][1] + w[0][3]))
        lines = []
        for box, word in words:
            middle = (box[1] + box[3]) / 2
            if lines and abs(lines[-1][0] - middle) < 4:
                lines[-1][1].append((box, word))
            else:
                lines.append((middle, [(box, word)]))
        out.append((title, cell, [line for _, line in lines]))
    return out


def expect_aligned(title, cell, line, right, padding=3, slack=1.0):
    if right:
        end = max(box[2] for box, _ in line)
        check(abs(end - (cell[2] - padding)) < slack,
              f"{title}: the right-to-left line {[w for _, w in line]} ends at {end:.2f}, not "
              f"flush with the cell's right edge {cell[2] - padding:.2f}")
    else:
        start = min(box[0] for box, _ in line)
        check(abs(start - (cell[0] + padding)) < slack,
              f"{title}: the left-to-right line {[w for _, w in line]} starts at {start:.2f}, "
              f"not at the cell's left edge {cell[0] + padding:.2f}")


def bidi_group(tool, folder, opts):
    """Cells of right-to-left and mixed text in narrow columns: every word
    inside its cell, each line flush with the edge its paragraph's direction
    gives (the right for a first strong character that is Hebrew or Arabic),
    each line of a multi-line cell by its own first strong character; titles
    in visual order too."""
    titles = write_bidi_csv(os.path.join(folder, "bidi.csv"))
    tool.report(["bidi.csv", "-o", "bidi.pdf", "--quiet", "--strict"], folder)
    pdf = os.path.join(folder, "bidi.pdf")
    qpdf_clean(pdf)
    renders_quietly(pdf, tempfile.mkdtemp(dir=folder))
    no_text_overflows(pdf, tempfile.mkdtemp(dir=folder))
    cells = cell_lines(pdf, tempfile.mkdtemp(dir=folder), set(titles))
    check(len(cells) == 4 * len(titles), f"{len(cells)} cells found, not {4 * len(titles)}")
    wrapped = 0
    for title, cell, lines in cells:
        wrapped += len(lines) > 1
        for line in lines:
            expect_aligned(title, cell, line, title.startswith("R"))
    check(wrapped >= 20, f"only {wrapped} cells wrap in the narrow columns")
    # Each line of a cell takes its own direction.
    lines_csv = os.path.join(folder, "lines.csv")
    cases = [("Total שלום", False), ("שלום total", True), ("2024 - עולם", True),
             ("(42) - 7 %", False), ("مرحبا Latin", True), ("Latin مرحبا", False)]
    # A blank line before the last is kept.
    texts = [text for text, _ in cases]
    write_csv(lines_csv, ["Lines", "Note"], [["\n".join(texts[:-1] + ["", texts[-1]]), "x"]])
    tool.report(["lines.csv", "-o", "lines.pdf", "--quiet"], folder)
    cells = [c for c in cell_lines(os.path.join(folder, "lines.pdf"), tempfile.mkdtemp(dir=folder),
                                   {"Lines", "Note"}) if c[0] == "Lines"]
    check(len(cells) == 1 and len(cells[0][2]) == len(cases),
          f"the multi-line cell: {cells and [[w for _, w in l] for l in cells[0][2]]}")
    for (text, right), line in zip(cases, cells[0][2]):
        expect_aligned(text, cells[0][1], line, right)
    middles = [sum(box[1] + box[3] for box, _ in line) / (2 * len(line))
               for line in cells[0][2]]
    step = middles[0] - middles[1]
    check(abs(middles[-2] - middles[-1] - 2 * step) < 3,
          f"the blank line is lost: lines at {[round(m, 1) for m in middles]}")
    # Titles of the report and of its columns are set out as cells are: the
    # reader gives their words back as they are written.
    write_csv(os.path.join(folder, "titles.csv"), ["שלום עולם", "مرحبا بالعالم", "Name"],
              [["x", "y", "z"]])
    title = "דוח שנתי 2024"
    tool.report(["titles.csv", "-o", "titles.pdf", "--quiet", "--title", title], folder)
    pdf = os.path.join(folder, "titles.pdf")
    words = extracted_words(pdf)
    wanted = RTL_LETTERS.findall(title + " שלום עולם مرحبا بالعالم")
    check(all(w in words for w in wanted),
          f"titles drawn out of order: {sorted(w for w in wanted if w not in words)}")
    no_text_overflows(pdf, tempfile.mkdtemp(dir=folder))


def build_arabic_face(source, path, family, unicodes):
    """A face cut from a free font with only the given characters, under a
    family name of its own."""
    import logging
    from fontTools import subset
    from fontTools.ttLib import TTFont
    logging.getLogger("fontTools.subset").setLevel(logging.ERROR)
    options = subset.Options()
    options.layout_features = []
    options.name_IDs = []
    options.hinting = False
    options.notdef_outline = True
    font = TTFont(source)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)
    name = font["name"]
    name.names = []
    postscript = family.replace(" ", "")
    for number, text in ((1, family), (2, "Regular"), (3, postscript + "-Regular"), (4, family),
                         (6, postscript)):
        name.setName(text, number, 3, 1, 0x409)
        name.setName(text, number, 1, 0, 0)
    font.save(path)


def letters_by_font(pdf, folder):
    """Each font's base name and the characters its ToUnicode map gives back."""
    out = os.path.join(folder, "objects.json")
    code, _, err = tool_output(["qpdf", "--json=2", "--json-stream-data=inline",
                                "--decode-level=generalized", pdf, out])
    check(code == 0, f"qpdf --json on {pdf}: {err}")
    with open(out, encoding="utf-8") as f:
        objects = json.load(f)["qpdf"][1]
    fonts = {}
    for body in objects.values():
        value = body.get("value")
        if not isinstance(value, dict) or value.get("/Type") != "/Font" or \
                "/ToUnicode" not in value:
            continue
        data = base64.b64decode(objects["obj:" + value["/ToUnicode"]]["stream"]["data"])
        letters = set()
        for target in re.findall(rb"<[0-9A-Fa-f]{2}>\s*<((?:[0-9A-Fa-f]{4})+)>", data):
            letters |= set(bytes.fromhex(target.decode()).decode("utf-16-be"))
        fonts.setdefault(value["/BaseFont"], set()).update(letters)
    return fonts


def arabic_faces_group(tool, folder, opts):
    """An Arabic run falls back only to a face that has every shaped form it
    draws: with a chosen face that has the Arabic letters and their isolated
    forms only, the Arabic of an Arabic cell and of a Hebrew cell is drawn
    in the face that has all the forms, never split with the chosen one.
    The faces are cut at test time from DejaVu Sans and are the only fonts
    the tool sees (a private fontconfig file and Wine prefix)."""
    import unicodedata
    source = os.path.join(os.environ.get("PDFBYTES_TEST_FONTS", ""), "DejaVuSans.ttf")
    check(os.path.exists(source), f"no {source}: the test needs the standard font set")
    fonts = os.path.join(folder, "fonts")
    os.makedirs(fonts)
    latin = set(range(0x20, 0x7F))
    letters = set(range(0x0621, 0x064B))
    forms = {c for c in range(0xFE70, 0xFEFD) if unicodedata.name(chr(c), "")}
    isolated = {c for c in forms if "ISOLATED" in unicodedata.name(chr(c))}
    hebrew = set(range(0x05D0, 0x05EB))
    build_arabic_face(source, os.path.join(fonts, "partial.ttf"), "Partial Naskh",
                      latin | letters | isolated)
    build_arabic_face(source, os.path.join(fonts, "complete.ttf"), "Complete Naskh",
                      latin | letters | forms | hebrew)
    config = os.path.join(folder, "fonts.conf")
    with open(config, "w") as f:
        f.write(f'<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                f"<fontconfig>\n  <dir>{fonts}</dir>\n  <cachedir>{folder}/cache</cachedir>\n"
                f"</fontconfig>\n")
    prefix = os.path.join(folder, "wineprefix")
    env = dict(os.environ, FONTCONFIG_FILE=config, PDFBYTES_WINEPREFIX=prefix)
    try:
        check_arabic_faces(tool, folder, env)
    finally:
        # The private Wine prefix takes hundreds of megabytes: its server is
        # stopped and the prefix removed.
        if os.path.isdir(prefix):
            subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=prefix),
                           capture_output=True, timeout=60)
            shutil.rmtree(prefix, ignore_errors=True)


def check_arabic_faces(tool, folder, env):
    letters = set(map(chr, range(0x0621, 0x064B)))
    arabic = "مرحبا بالعالم، هذا نص"
    cases = [("arabic", arabic), ("hebrew", "שלום עולם " + arabic)]
    for name, text in cases:
        write_csv(os.path.join(folder, name + ".csv"), ["Text", "No."], [[text, "1"]])
        tool.report([name + ".csv", "-o", name + ".pdf", "--quiet", "--font", "Partial Naskh"],
                    folder, env=env)
        pdf = os.path.join(folder, name + ".pdf")
        qpdf_clean(pdf)
        by_font = letters_by_font(pdf, tempfile.mkdtemp(dir=folder))
        drawing = {font for font, chars in by_font.items() if chars & letters}
        check(drawing and all("CompleteNaskh" in font for font in drawing),
              f"{name}: the Arabic letters are drawn in {sorted(drawing)}")
        check(any("PartialNaskh" in font for font in by_font),
              f"{name}: the chosen face draws nothing: {sorted(by_font)}")
        words = extracted_words(pdf)
        lost = [w for w in RTL_LETTERS.findall(text) if w not in words]
        check(not lost, f"{name}: pdftotext does not give back {lost}")


GROUPS = {"sample": sample_group, "encrypted": encrypted_group, "large": large_group,
          "errors": errors_group, "parity": parity_group, "wide": wide_group,
          "types": types_group, "input": input_group, "scripts": scripts_group,
          "cff": cff_group, "bidi": bidi_group, "arabic_faces": arabic_faces_group}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("group", choices=sorted(GROUPS))
    parser.add_argument("--tool", required=True)
    parser.add_argument("--runner", default="")
    parser.add_argument("--other-tool", default="")
    parser.add_argument("--other-runner", default="")
    parser.add_argument("--sample", required=True)
    parser.add_argument("--scripts", default="")
    parser.add_argument("--scratch", required=True)
    parser.add_argument("--fonts-embedded", action="store_true")
    opts = parser.parse_args()
    folder = os.path.join(opts.scratch, opts.group)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    try:
        result = GROUPS[opts.group](Tool(opts.tool, opts.runner), folder, opts)
    except Failure as failure:
        print(f"FAILED: {failure}")
        return 1
    return result or 0


if __name__ == "__main__":
    sys.exit(main())
