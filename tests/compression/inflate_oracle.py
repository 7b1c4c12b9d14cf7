"""Independent check of zlib streams written by the library.

Reads a manifest of tab-separated lines: stream file, expected data file and
a chunk size. Each stream must be exactly one complete zlib stream (nothing
after its checksum) that inflates to the expected data. With a chunk size
above 0, the stream must also have a sync-flush point after every full chunk
of input except the last, and nowhere else: the prefix of the stream up to
each empty stored block (00 00 FF FF) inflates to a whole number of chunks.
Prints one line per failure; exits 1 when there was any.
"""
import sys
import zlib


def flush_points(stream):
    lengths = set()
    at = stream.find(b"\x00\x00\xff\xff")
    while at >= 0:
        lengths.add(len(zlib.decompressobj().decompress(stream[: at + 4])))
        at = stream.find(b"\x00\x00\xff\xff", at + 1)
    return lengths


def check(stream_path, data_path, chunk):
    stream = open(stream_path, "rb").read()
    data = open(data_path, "rb").read()
    inflater = zlib.decompressobj()
    try:
        out = inflater.decompress(stream)
    except zlib.error as error:
        return f"does not inflate: {error}"
    if not inflater.eof:
        return "stream is incomplete"
    if inflater.unused_data:
        return f"{len(inflater.unused_data)} bytes follow the stream"
    if out != data:
        return f"inflates to {len(out)} bytes that differ from the {len(data)} expected"
    if chunk > 0:
        expected = set(range(chunk, len(data), chunk))
        found = flush_points(stream)
        if found != expected:
            return f"flush points after {sorted(found)[:8]}..., expected {sorted(expected)[:8]}..."
    return None


failures = 0
for line in open(sys.argv[1], encoding="utf-8"):
    stream_path, data_path, chunk = line.rstrip("\n").split("\t")
    problem = check(stream_path, data_path, int(chunk))
    if problem:
        failures += 1
        print(f"{stream_path}: {problem}")
sys.exit(1 if failures else 0)
