#!/usr/bin/python3
"""One ratio table: every benchmark of the library beside its peer, in one run.

Benchmarks join by a convention kept in their own source (bench/<name>_bench.cpp):

  // ratio: OURS | PEER | LEAST | LABEL

OURS and PEER name Google Benchmark runs of that program without the
suffixes Google Benchmark adds (min_time:..., real_time, repeats:...); a `*`
stands for one name part and takes the same value on both sides, so
`BM_zipFile/* | BM_gzip/*` pairs every case. LEAST is the least ratio asked
for, or `-` for a figure shown for information; `0.9 pinned` shows a ratio asked for that the contract's
pinned job cannot reach (its limit row holds it instead). A PEER of `-` shows a figure that has no peer. A ratio is ours / peer in
throughput: bytes per second when both report it, else items per second,
else the inverse of the time per iteration; above 1 ours is faster.
`1.3 size` compares sizes instead: both runs report the counter `size_bytes`,
the ratio is our size over the peer's and 1.3 the most it may be (`1.3 size
pinned`: a size the contract's pinned bytes cannot keep to).

A program without Google Benchmark (self-timed, built for both binaries)
prints lines `<what> <number> <unit>/s [anything]`; it is run alternately as the Linux
build and as the Windows build under Wine, and its lines `// ratio: linux |
windows | LEAST | LABEL` ask for Linux / Windows.

Each Google Benchmark program runs once with its repetitions in random order
(--benchmark_enable_random_interleaving), so a loaded machine slows both sides
alike; the table holds medians. Peak resident memory of the streaming exports
on a 1 GiB input against a 1 MiB one comes after the ratios.
"""
import argparse
import datetime
import json
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys

RATIO_LINE = re.compile(r"^\s*//\s*ratio:\s*(.+)$")
MEMORY_LINE = re.compile(r"^\s*//\s*memory:\s*(.+)$")
SELF_TIMED_LINE = re.compile(r"^(.*\S)\s+([0-9]+(?:\.[0-9]+)?)\s+(\S+/s)(?:\s.*)?$")


class Pair:
    def __init__(self, program, text):
        fields = [f.strip() for f in text.split("|")]
        if len(fields) != 4:
            raise ValueError(f"{program}: a ratio line needs four fields: {text}")
        self.program = program
        self.ours, self.peer, least, self.label = fields
        self.pinned = least.endswith(" pinned")
        least = least.removesuffix(" pinned")
        self.size = least.endswith(" size")
        least = least.removesuffix(" size")
        self.least = None if least == "-" else float(least)


def declared_pairs(source):
    program = os.path.basename(source)[:-len(".cpp")]
    with open(source, encoding="utf-8") as text:
        return [Pair(program, m.group(1)) for m in map(RATIO_LINE.match, text) if m]


class MemoryFigure:
    """A benchmark that measures a peak itself: counters peak_KiB_<input> (two) and growth_KiB."""

    def __init__(self, program, text):
        fields = [f.strip() for f in text.split("|")]
        if len(fields) != 3:
            raise ValueError(f"{program}: a memory line needs three fields: {text}")
        self.name, limit, self.label = fields
        self.limit = int(limit)


def declared_memory(source):
    program = os.path.basename(source)[:-len(".cpp")]
    with open(source, encoding="utf-8") as text:
        return [MemoryFigure(program, m.group(1)) for m in map(MEMORY_LINE.match, text) if m]


def reported_memory(figures, medians):
    rows = []
    for figure in figures:
        entry = medians.get(figure.name)
        peaks = sorted(v for k, v in (entry or {}).items() if k.startswith("peak_KiB_"))
        if not entry or len(peaks) != 2:
            rows.append({"export": figure.label, "small_kib": None, "large_kib": None,
                         "growth_kib": None, "limit_kib": figure.limit, "verdict": "missing"})
            continue
        growth = int(peaks[1] - peaks[0])
        rows.append({"export": figure.label, "small_kib": int(peaks[0]), "large_kib": int(peaks[1]),
                     "growth_kib": growth, "limit_kib": figure.limit,
                     "verdict": "ok" if growth < figure.limit else "ABOVE"})
    return rows


def uses_google_benchmark(source):
    with open(source, encoding="utf-8") as text:
        return "<benchmark/benchmark.h>" in text.read()


RUN_SUFFIX = re.compile(r"^((min_time|min_warmup_time|repeats|iterations|threads):.*|"
                        r"real_time|manual_time|process_time)$")


def plain_name(run_name):
    return "/".join(p for p in run_name.split("/") if not RUN_SUFFIX.match(p))


def throughput(entry):
    """(value, unit) of one median entry."""
    if "bytes_per_second" in entry:
        return entry["bytes_per_second"] / 2**20, "MiB/s"
    if "items_per_second" in entry:
        return entry["items_per_second"] / 1e6, "M items/s"
    return runs_per_second(entry)


def runs_per_second(entry):
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[entry["time_unit"]]
    return 1.0 / (entry["real_time"] * scale), "runs/s"


def families(pairs, extra=()):
    names = set(extra)
    for pair in pairs:
        for side in (pair.ours, pair.peer):
            if side != "-":
                names.add(side.split("/")[0])
    return names


def run_google_benchmark(binary, pairs, repetitions, work, reuse, memory=()):
    out = os.path.join(work, os.path.basename(binary) + ".json")
    if not (reuse and os.path.exists(out)):
        run_program(binary, pairs, repetitions, work, out, [m.name for m in memory])
    medians, labels = {}, {}
    for entry in json.load(open(out))["benchmarks"]:
        if entry.get("aggregate_name") == "median" and not entry.get("error_occurred"):
            name = plain_name(entry["run_name"])
            medians[name] = entry
            labels[name] = entry.get("label", "")
    return medians, labels


def run_program(binary, pairs, repetitions, work, out, extra):
    pattern = "^(" + "|".join(sorted(re.escape(n).replace(r"\*", "[^/]*")
                                     for n in families(pairs, extra))) + ")(/|$)"
    env = dict(os.environ, PDFBYTES_BENCH_DIR=os.path.join(work, "inputs"))
    command = [binary, f"--benchmark_filter={pattern}", f"--benchmark_repetitions={repetitions}",
               "--benchmark_enable_random_interleaving=true",
               "--benchmark_report_aggregates_only=true", f"--benchmark_out={out}",
               "--benchmark_out_format=json"]
    log = open(os.path.join(work, os.path.basename(binary) + ".log"), "w")
    subprocess.run(command, env=env, check=True, stdout=log, stderr=subprocess.STDOUT)


def expand(pair, medians):
    """(ours name, peer name, case) for each case the pair covers."""
    if "*" not in pair.ours:
        return [(pair.ours, pair.peer, "")]
    pattern = re.compile("^" + re.escape(pair.ours).replace(r"\*", "([^/]+)") + "$")
    found = []
    for name in sorted(medians):
        match = pattern.match(name)
        if match:
            peer = pair.peer
            for value in match.groups():
                peer = peer.replace("*", value, 1)
            found.append((name, peer, "/".join(match.groups())))
    return found or [(pair.ours, pair.peer, "")]


def row(pair, ours_name, peer_name, case, ours_value, peer_value, unit):
    ratio = ours_value / peer_value if ours_value and peer_value else None
    if ratio is None:
        verdict = "missing"
    elif pair.least is None:
        verdict = "info"
    elif pair.size:
        verdict = "ok" if ratio <= pair.least else "above (pinned)" if pair.pinned else "ABOVE"
    elif ratio >= pair.least:
        verdict = "ok"
    else:
        verdict = "below (pinned)" if pair.pinned else "BELOW"
    family = re.sub(r"/?\*", "", pair.ours) if "*" in pair.ours else ours_name
    return {"program": pair.program, "family": family, "ours": ours_name, "peer": peer_name, "case": case,
            "label": pair.label, "ours_value": ours_value, "peer_value": peer_value,
            "unit": unit, "ratio": ratio, "least": pair.least, "size": pair.size,
            "verdict": verdict}


def google_benchmark_rows(binary, pairs, memory, repetitions, work, reuse):
    medians, labels = run_google_benchmark(binary, pairs, repetitions, work, reuse, memory)
    rows = []
    for pair in pairs:
        for ours_name, peer_name, case in expand(pair, medians):
            ours, peer = medians.get(ours_name), medians.get(peer_name)
            if pair.peer == "-" and ours:  # no peer exists: the figure alone
                value, unit = throughput(ours)
                rows.append({**row(pair, ours_name, "", case, value, None, unit),
                             "verdict": "alone"})
                continue
            if not ours or not peer:
                rows.append(row(pair, ours_name, peer_name, case, None, None, ""))
                continue
            label = labels.get(ours_name)
            if pair.size:
                rows.append(row(pair, ours_name, peer_name, label or case, ours.get("size_bytes"),
                                peer.get("size_bytes"), "bytes"))
                continue
            (a, unit), (b, peer_unit) = throughput(ours), throughput(peer)
            if unit != peer_unit:  # the counters differ: compare the time per iteration
                (a, unit), (b, _) = runs_per_second(ours), runs_per_second(peer)
            rows.append(row(pair, ours_name, peer_name, label or case, a, b, unit))
    return rows, reported_memory(memory, medians)


def self_timed_figures(command, log_path):
    result = subprocess.run(command, check=True, capture_output=True, text=True)
    with open(log_path, "a") as log:
        log.write(result.stdout)
    return dict(parse_lines(result.stdout))


def logged_runs(log_path):
    """The runs of an earlier call, from its log: a run ends where a figure repeats."""
    runs, current = [], {}
    for key, value in parse_lines(open(log_path).read()):
        if key in current:
            runs.append(current)
            current = {}
        current[key] = value
    return runs + ([current] if current else [])


def parse_lines(text):
    for line in text.splitlines():
        match = SELF_TIMED_LINE.match(line)
        if match:
            yield " ".join(match.group(1).split()), (float(match.group(2)), match.group(3))


def self_timed_rows(linux, windows, pairs, repetitions, work, wine, reuse):
    name = os.path.basename(linux)
    logs = {side: os.path.join(work, f"{name}.{side}.log") for side in ("linux", "windows")}
    if reuse and all(os.path.exists(logs[side]) for side in ("linux", "windows") if
                     side == "linux" or windows):
        runs = {side: logged_runs(path) if os.path.exists(path) else [] for side, path in logs.items()}
    else:
        for path in logs.values():
            if os.path.exists(path):
                os.remove(path)
        runs = {"linux": [], "windows": []}
        for _ in range(repetitions):  # alternating, so load changes fall on both
            runs["linux"].append(self_timed_figures([linux], logs["linux"]))
            if windows:
                runs["windows"].append(self_timed_figures([wine, windows], logs["windows"]))
    medians = {}
    for side, figures in runs.items():
        keys = set().union(*figures) if figures else set()
        medians[side] = {k: (statistics.median(f[k][0] for f in figures if k in f),
                             figures[0][k][1]) for k in keys}
    rows = []
    for pair in pairs:
        for key in sorted(medians["linux"]):
            a, unit = medians["linux"][key]
            b = medians["windows"].get(key, (None, unit))[0]
            names = [f"{name} (Linux)", f"{name} (Windows, Wine)"]
            # "windows | linux" asks for the DLL's speed as a share of the .so's.
            if pair.ours == "windows":
                a, b = b, a
                names.reverse()
            rows.append(row(pair, *names, key, a, b, unit))
    return rows


MEMORY_CHILD = r"""
import ctypes, sys
lib = ctypes.CDLL(sys.argv[1])
name, args = sys.argv[2], [a.encode() for a in sys.argv[3:]]
if name == "zipFile":
    length = ctypes.c_int32()
    result = lib.zipFile(args[0], args[1], b"FlateDecode", ctypes.byref(length))
elif name == "HEXFile":
    result = lib.HEXFile(args[0], args[1], 30)
elif name == "MD5File":
    result = lib.MD5File(args[0], ctypes.create_string_buffer(16))
elif name == "encryptFile":
    result = lib.encryptFile(args[0], args[1], 7, 0, bytes(range(1, 17)), 0, 0, 16)
elif name == "encryptFileAES":
    result = lib.encryptFileAES(args[0], args[1], 7, 0, bytes(range(1, 33)), 6, None)
else:
    result = getattr(lib, name)(args[0], args[1])
"""

# The streaming exports and the input each reads: (export, input maker).
# Inputs are zeros behind an optional stream header, so that a 1 GiB one is
# made and read quickly; the exports' memory does not depend on the bytes.
MEMORY_JOBS = [
    ("zipFile", "plain"), ("unzipFile", "deflated"), ("base64", "plain"), ("esab64", "base64"),
    ("HEXFile", "plain"), ("MD5File", "plain"), ("encryptFile", "stream"),
    ("encryptFileAES", "stream"),
]


def make_memory_input(kind, path, size):
    if kind == "stream":
        with open(path, "wb") as f:
            f.write(b"7 0 obj\r\n<< >>\r\nstream\r\n")
        os.truncate(path, size)
    elif kind == "plain":
        with open(path, "wb"):
            pass
        os.truncate(path, size)
    elif kind == "deflated":  # zlib's stream of `size` zeros, made in pieces
        import zlib
        compressor = zlib.compressobj(6)
        zeros = bytes(1 << 20)
        with open(path, "wb") as f:
            for _ in range(size >> 20):
                f.write(compressor.compress(zeros))
            f.write(compressor.flush())
    elif kind == "base64":  # the base64 text of `size` zeros in lines of 72
        line = b"A" * 72 + b"\n"
        whole, rest = divmod(size, 54)
        block = line * 4096
        with open(path, "wb") as f:
            for _ in range(whole // 4096):
                f.write(block)
            f.write(line * (whole % 4096))
            f.write(b"AAAA" * ((rest + 2) // 3) + b"\n")


def peak_kib(library, export, source, target):
    # Started by /usr/bin/time: a child forked from here would inherit this
    # process's own peak.
    result = subprocess.run(["/usr/bin/time", "-f", "%M", sys.executable, "-c", MEMORY_CHILD,
                             library, export, source, target],
                            check=True, capture_output=True, text=True)
    return int(result.stderr.strip().splitlines()[-1])


def memory_rows(library, folder):
    os.makedirs(folder, exist_ok=True)
    rows = []
    for export, kind in MEMORY_JOBS:
        peaks = []
        for size in (1 << 20, 1 << 30):
            source, target = os.path.join(folder, "memory.in"), os.path.join(folder, "memory.out")
            make_memory_input(kind, source, size)
            peaks.append(peak_kib(library, export, source, target))
            for path in (source, target):
                if os.path.exists(path):
                    os.remove(path)
        growth = peaks[1] - peaks[0]
        rows.append({"export": f"{export}, 1 MiB vs 1 GiB input", "small_kib": peaks[0],
                     "large_kib": peaks[1], "growth_kib": growth, "limit_kib": 2048,
                     "verdict": "ok" if growth < 2048 else "ABOVE"})
    return rows


def machine():
    model = ""
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    load = os.getloadavg()
    return {"host": platform.node(), "cpu": model, "cores": os.cpu_count(),
            "load": f"{load[0]:.1f} {load[1]:.1f} {load[2]:.1f}",
            "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")}


def format_value(value):
    if value is None:
        return "-"
    return f"{value:.3g}" if value < 100 else f"{value:.0f}"


def print_table(info, rows, memory, repetitions, out):
    print(f"pdfbytes ratio table: {info['host']}, {info['cpu']}, {info['cores']} cores, "
          f"{info['date']}", file=out)
    print(f"load average at start {info['load']}, at end {info.get('load_end', '?')} "
          f"(the machine under other load); medians of {repetitions} interleaved repetitions", file=out)
    print(file=out)
    print("| program | benchmark | case | ours | peer | peer value | unit | ours / peer | least | |",
          file=out)
    print("|---|---|---|---|---|---|---|---|---|---|", file=out)
    for r in rows:
        least = "-" if r["least"] is None else f"{r['least']:g}"
        if r.get("size") and r["least"] is not None:
            least = f"at most {least}"
        ratio = "-" if r["ratio"] is None else f"{r['ratio']:.2f}"
        print(f"| {r['program']} | {r['family']} | {r['case']} | {format_value(r['ours_value'])} | {r['label']} | "
              f"{format_value(r['peer_value'])} | {r['unit']} | {ratio} | {least} | "
              f"{r['verdict']} |", file=out)
    if memory:
        print(file=out)
        print("| streaming export | peak KiB, small input | peak KiB, large input | growth KiB "
              "| growth under | |", file=out)
        print("|---|---|---|---|---|---|", file=out)
        for m in memory:
            print(f"| {m['export']} | {m['small_kib']} | {m['large_kib']} | {m['growth_kib']} | "
                  f"{m['limit_kib']} | {m['verdict']} |", file=out)


def plot(rows, info, path):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("no matplotlib: plot skipped (python3-matplotlib)", file=sys.stderr)
        return
    shown = [r for r in rows if r["ratio"]]
    # Sizes are drawn as the peer's size over ours, so that right is better on every bar.
    names = [f"{r['family'].removeprefix('BM_').removesuffix(' (Linux)')} {r['case']} vs "
             f"{r['label']}"[:80] + (" (size)" if r.get("size") else "") for r in shown]
    ratios = [1 / r["ratio"] if r.get("size") else r["ratio"] for r in shown]
    colours = ["tab:grey" if r["least"] is None else "tab:green" if r["verdict"] == "ok" else
               "tab:orange" if r["verdict"].endswith("(pinned)") else "tab:red" for r in shown]
    figure, axes = plt.subplots(figsize=(13, 0.24 * len(shown) + 1.8))
    positions = range(len(shown))
    axes.barh(positions, ratios, color=colours)
    for at, r in zip(positions, shown):
        if r["least"] is not None:
            tick = 1 / r["least"] if r.get("size") else r["least"]
            axes.plot([tick, tick], [at - 0.4, at + 0.4], color="black", lw=1.5)
    axes.set_yticks(list(positions), names, fontsize=7)
    axes.invert_yaxis()
    axes.set_xscale("log")
    ticks = [t for t in (0.01, 0.1, 0.5, 1, 2, 5, 10, 100, 1000) if
             min(ratios) / 2 <= t <= max(ratios) * 2]
    axes.set_xticks(ticks, [f"{t:g}" for t in ticks])
    axes.axvline(1.0, color="black", lw=0.6, ls="--")
    axes.set_xlabel("ours / peer, throughput (sizes: the peer's over ours), log scale. Black tick: "
                    "least asked; grey: "
                    "information;\norange: below, but the job is pinned (its limit row holds it)",
                    fontsize=8)
    axes.set_title(f"pdfbytes ratios, {info['host']}, {info['date']}\nunder other load, "
                   f"load {info['load']}", fontsize=9)
    figure.tight_layout()
    figure.savefig(path, dpi=110)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(root, "build", "bench"))
    parser.add_argument("--windows-build", default=os.path.join(root, "build", "bench-windows"))
    parser.add_argument("--work", default="/dev/shm/pdfbytes-compare",
                        help="inputs and outputs (tmpfs keeps disk writeback out of the ratios)")
    parser.add_argument("--memory-dir", default="/tmp/pdfbytes-compare-memory",
                        help="the 1 GiB inputs of the memory rows")
    parser.add_argument("--repetitions", type=int, default=7)
    parser.add_argument("--self-timed-repetitions", type=int, default=5,
                        help="runs of each binary of a self-timed program (a Wine run of the "
                        "wrap benchmark takes minutes)")
    parser.add_argument("--reuse", action="store_true",
                        help="take a program's figures from an earlier run in the work folder (its "
                        "JSON or logs) instead of running it again")
    parser.add_argument("--only", nargs="*", help="benchmark programs to run (default: all)")
    parser.add_argument("--no-memory", action="store_true")
    parser.add_argument("--plot", default=os.path.join(root, "docs", "performance-ratios.png"))
    parser.add_argument("--table", help="also write the table (Markdown) to this file")
    args = parser.parse_args()
    if min(args.repetitions, args.self_timed_repetitions) < 5:
        parser.error("the table holds medians of at least five repetitions")
    os.makedirs(os.path.join(args.work, "inputs"), exist_ok=True)
    info = machine()
    rows, reported = [], []
    sources = sorted(f for f in os.listdir(os.path.join(root, "bench")) if f.endswith("_bench.cpp"))
    for source in sources:
        name = source[:-len(".cpp")]
        if args.only and name not in args.only:
            continue
        pairs = declared_pairs(os.path.join(root, "bench", source))
        memory_figures = declared_memory(os.path.join(root, "bench", source))
        binary = os.path.join(args.build, "bin", name)
        if not pairs and not memory_figures:
            print(f"{name}: no ratio line, not in the table", file=sys.stderr)
            continue
        if not os.path.exists(binary):
            print(f"{name}: not built, not in the table", file=sys.stderr)
            continue
        print(f"running {name} ...", file=sys.stderr)
        if uses_google_benchmark(os.path.join(root, "bench", source)):
            more_rows, more_memory = google_benchmark_rows(binary, pairs, memory_figures,
                                                           args.repetitions, args.work, args.reuse)
            rows += more_rows
            reported += more_memory
        else:
            windows = os.path.join(args.windows_build, "bin", name + ".exe")
            wine = os.path.join(root, "cmake", "wine-run.sh")
            if not os.path.exists(windows) or not shutil.which("wine"):
                print(f"{name}: no Windows build or no Wine, Linux figures alone", file=sys.stderr)
                windows = None
            rows += self_timed_rows(binary, windows, pairs, args.self_timed_repetitions, args.work,
                                    wine, args.reuse)
    memory = []
    if not args.no_memory:
        print("peak memory of the streaming exports ...", file=sys.stderr)
        memory = memory_rows(os.path.join(args.build, "bin", "libpdfbytes.so"), args.memory_dir)
    memory += reported
    load = os.getloadavg()
    info["load_end"] = f"{load[0]:.1f} {load[1]:.1f} {load[2]:.1f}"
    repetitions = f"{args.repetitions} (self-timed: {args.self_timed_repetitions} of each binary)"
    print_table(info, rows, memory, repetitions, sys.stdout)
    if args.table:
        with open(args.table, "w") as out:
            print_table(info, rows, memory, repetitions, out)
    with open(os.path.join(args.work, "compare.json"), "w") as out:
        json.dump({"machine": info, "rows": rows, "memory": memory}, out, indent=1)
    if args.plot and rows:
        plot(rows, info, args.plot)
    failed = any(r["verdict"] in ("BELOW", "ABOVE", "missing") for r in rows) or any(
        m["verdict"] != "ok" for m in memory)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
