#!/usr/bin/python3
"""Throughput of the file exports against the standard tools, in one run.

Runs bench/files_bench (which makes the 64 MiB inputs, random and text-like,
in the bench folder) and then the standard tools on the very same files, and
prints ours / theirs for each: zipFile against zlib compressing in one call at
level 6 and against gzip -6, unzipFile against zlib inflating the stream in
one call, base64 against coreutils base64 -w 72, esab64 against base64 -d,
HEXFile (30 bytes a line) against xxd -p. With --memory it also compares the
peak resident size of each export on a 1 MiB and a 1 GiB input.

Usage: bench/files_ratios.py --bench build/bench/bin/files_bench [--dir /dev/shm/x] [--memory]
"""
import argparse
import ctypes
import json
import os
import subprocess
import sys
import time
import zlib

KINDS = ("random", "text")


def best_of(runs, action):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        action()
        times.append(time.perf_counter() - start)
    return min(times)


def tool(command, output):
    def run():
        with open(output, "wb") as out:
            subprocess.run(command, stdout=out, check=True)

    return run


def ours(bench, folder):
    env = dict(os.environ, PDFBYTES_BENCH_DIR=folder)
    result = subprocess.run([bench, "--benchmark_format=json"], env=env, check=True,
                            capture_output=True, text=True)
    seconds = {}
    for entry in json.loads(result.stdout)["benchmarks"]:
        name, kind = entry["name"].split("/")[:2]
        scale = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[entry["time_unit"]]
        seconds[(name.removeprefix("BM_"), kind)] = entry["real_time"] * scale
    return seconds


# zlib over the chunks that the exports must use: what the chunking alone
# costs, shown beside the ratios (not a target).
def deflate_in_chunks(data):
    compressor = zlib.compressobj(6)
    for at in range(0, len(data), 4096):
        compressor.compress(data[at:at + 4096])
        compressor.flush(zlib.Z_SYNC_FLUSH)
    compressor.flush()


def inflate_in_chunks(stream):
    inflater = zlib.decompressobj()
    for at in range(0, len(stream), 1024):
        inflater.decompress(stream[at:at + 1024])


def theirs(folder, runs):
    seconds = {}
    for kind in KINDS:
        base = os.path.join(folder, kind)
        data = open(base + ".bin", "rb").read()
        stream = open(base + ".z", "rb").read()
        out = os.path.join(folder, "peer.out")
        seconds[("zlib -6, one call", kind)] = best_of(runs, lambda: zlib.compress(data, 6))
        seconds[("zlib -6, 4096 + sync flush", kind)] = best_of(runs, lambda: deflate_in_chunks(data))
        seconds[("zlib inflate, 1024 chunks", kind)] = best_of(runs, lambda: inflate_in_chunks(stream))
        seconds[("gzip -6", kind)] = best_of(runs, tool(["gzip", "-6", "-c", base + ".bin"], out))
        seconds[("zlib inflate, one call", kind)] = best_of(runs, lambda: zlib.decompress(stream))
        seconds[("base64 -w 72", kind)] = best_of(runs, tool(["base64", "-w", "72", base + ".bin"], out))
        seconds[("base64 -d", kind)] = best_of(runs, tool(["base64", "-d", base + ".b64"], out))
        seconds[("xxd -p", kind)] = best_of(runs, tool(["xxd", "-p", base + ".bin"], out))
    return seconds


PAIRS = [  # our export, the peer, the least ratio asked for (None: for information)
    ("zipFile", "zlib -6, 4096 + sync flush", None),
    ("zipFile", "zlib -6, one call", 0.9),
    ("zipFile", "gzip -6", 1.0),
    ("unzipFile", "zlib inflate, 1024 chunks", None),
    ("unzipFile", "zlib inflate, one call", 0.9),
    ("base64", "base64 -w 72", 1.5),
    ("esab64", "base64 -d", 1.5),
    ("HEXFile", "xxd -p", 5.0),
]


def print_ratios(folder, our_seconds, their_seconds):
    size = os.path.getsize(os.path.join(folder, "random.bin")) / 1e6
    print(f"{'export':10} {'data':7} {'ours MB/s':>10} {'peer':27} {'peer MB/s':>10} {'ratio':>6} {'least':>6}")
    all_met = True
    for export, peer, least in PAIRS:
        for kind in KINDS:
            mine, other = our_seconds[(export, kind)], their_seconds[(peer, kind)]
            ratio = other / mine
            met = least is None or ratio >= least
            all_met &= met
            least_text = "-" if least is None else f"{least:.1f}"
            print(f"{export:10} {kind:7} {size / mine:10.1f} {peer:27} {size / other:10.1f} "
                  f"{ratio:6.2f} {least_text:>6} {'' if met else '  below'}")
    return all_met


MEMORY_CHILD = r"""
import ctypes, resource, sys
lib = ctypes.CDLL(sys.argv[1])
name, args = sys.argv[2], [a.encode() for a in sys.argv[3:]]
if name == "zipFile":
    length = ctypes.c_int32()
    lib.zipFile(args[0], args[1], b"FlateDecode", ctypes.byref(length))
elif name == "HEXFile":
    lib.HEXFile(args[0], args[1], 30)
else:
    getattr(lib, name)(args[0], args[1])
"""


def peak_kib(library, name, *paths):
    # Started by /usr/bin/time, not forked from this process: a forked child
    # would inherit this process's peak, which holds the 64 MiB inputs.
    result = subprocess.run(["/usr/bin/time", "-f", "%M", sys.executable, "-c", MEMORY_CHILD,
                             library, name, *paths], check=True, capture_output=True, text=True)
    return int(result.stderr.strip().splitlines()[-1])


def make_inputs(folder, size):
    zeros, random = os.path.join(folder, f"zeros{size}"), os.path.join(folder, f"random{size}")
    block = 1 << 20
    with open(zeros, "wb") as z, open(random, "wb") as r:
        for _ in range(size // block):
            z.write(bytes(block))
            r.write(os.urandom(block))
    return zeros, random


def print_memory(library, folder):
    print()
    print(f"{'export':10} {'peak KiB, 1 MiB':>16} {'peak KiB, 1 GiB':>16} {'growth KiB':>11}")
    all_met = True
    peaks = {}
    for size in (1 << 20, 1 << 30):
        zeros, random = make_inputs(folder, size)
        stream, text = zeros + ".zip", random + ".b64"
        jobs = [("zipFile", zeros, stream), ("unzipFile", stream + ".z", zeros + ".back"),
                ("base64", random, text), ("esab64", text, random + ".back"),
                ("HEXFile", random, random + ".hex")]
        for name, source, target in jobs:
            if name == "unzipFile":  # the zlib stream alone, after "stream\r\n"
                with open(stream, "rb") as whole, open(source, "wb") as part:
                    whole.read(8)
                    part.write(whole.read())
            peaks.setdefault(name, []).append(peak_kib(library, name, source, target))
        for path in os.listdir(folder):
            if path.startswith(("zeros", "random")) and str(size) in path:
                os.remove(os.path.join(folder, path))
    for name, (small, large) in peaks.items():
        growth = large - small
        met = growth < 2048
        all_met &= met
        print(f"{name:10} {small:16} {large:16} {growth:11} {'' if met else '  too much'}")
    return all_met


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench", required=True, help="the files_bench program")
    parser.add_argument("--dir", default="/dev/shm/pdfbytes-bench-files",
                        help="folder for the 64 MiB inputs and outputs (tmpfs keeps disk writeback out)")
    parser.add_argument("--memory-dir", default="/tmp/pdfbytes-bench-memory")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--memory", action="store_true", help="also compare peak resident sizes")
    args = parser.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    our_seconds = ours(args.bench, args.dir)
    their_seconds = theirs(args.dir, args.runs)
    met = print_ratios(args.dir, our_seconds, their_seconds)
    if args.memory:
        os.makedirs(args.memory_dir, exist_ok=True)
        library = os.path.join(os.path.dirname(os.path.abspath(args.bench)), "libpdfbytes.so")
        met &= print_memory(library, args.memory_dir)
    sys.exit(0 if met else 1)


if __name__ == "__main__":
    main()
