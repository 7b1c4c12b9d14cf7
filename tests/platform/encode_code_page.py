"""Writes every BMP character that Python's codec for a code page maps both
ways: the encoded bytes, one character after another, and the same
characters as UTF-16LE. An independent reading of the code page for the
converter tests.

usage: encode_code_page.py CODEC BYTES_OUT UTF16_OUT
"""
import sys


def main():
    codec, bytes_path, utf16_path = sys.argv[1:4]
    encoded = bytearray()
    chars = []
    for code in range(1, 0x10000):
        # Surrogates are not characters; the private use area is where the
        # code pages park undefined bytes, which the tests check on their own.
        if 0xD800 <= code <= 0xF8FF:
            continue
        # Johab's lone letters: Windows reads them as conjoining jamo
        # (U+1100...), Python as compatibility letters.
        if codec == "johab" and 0x3131 <= code <= 0x318E:
            continue
        try:
            bytes_ = chr(code).encode(codec)
        except UnicodeEncodeError:
            continue
        # Python's cp950 adds the ETEN extensions (kana, Cyrillic and
        # symbols at C6A1..C7FE), which Windows keeps in private use.
        if codec == "cp950" and len(bytes_) == 2 and 0xC6 <= bytes_[0] <= 0xC7:
            continue
        # One-way encodings (a best fit) say nothing about reading.
        if bytes_.decode(codec) != chr(code):
            continue
        encoded += bytes_
        chars.append(chr(code))
    with open(bytes_path, "wb") as out:
        out.write(bytes(encoded))
    with open(utf16_path, "wb") as out:
        out.write("".join(chars).encode("utf-16-le"))


main()
