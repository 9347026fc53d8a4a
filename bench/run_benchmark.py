#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Times stlreport beside the plain reading, `wc -l` and `cat` on large ASCII STL files.

    bench/run_benchmark.py --build build [--rounds 7] [--dir DIR] [--with-reference]
                           [--only warm cold shapes memory instructions] [--quick]
                           [--remove-files]

What it measures, side by side in one run, with the programs alternating within each
round (the order turns by one each round) and medians over the rounds:

  1.0 GB, warm  the 1 GB file (4,000,000 facets, shape current) in the page cache:
                stlreport, the plain reading, wc -l, cat
  1.0 GB, cold  the same file evicted from the page cache before every single run
                (posix_fadvise DONTNEED on that file alone): stlreport, wc -l, cat
  SHAPE         each shape at about 300 MB, warm: stlreport, wc -l, cat (and the plain
                reading with --with-reference)
  300 MB word   one run each of stlreport and the plain reading on a file whose first
                normal component is one 300 MB word, for peak memory
  CR only       the same on a 200 MB file with carriage-return line ends only
  instructions  for the shapes current, tiny and plain, the instructions stlreport
                executes per facet, counted by valgrind's cachegrind (exact and the
                same from run to run, so one run each):
                on 100,000 facets, less those on the file of no facet, divided by
                100,000; skipped with a note when valgrind is missing

Every stlreport row carries its target and whether this run met it: on the 1 GB file at
most 2.0 times `wc -l`'s median warm and 1.2 times cold, on each other shape 2.5 times
(tiny facets 3.0 times), a peak resident memory under 4 MiB on every file, and at most
480 (current), 400 (tiny) and 520 (plain) instructions per facet. A missed target is
printed, never an error.

On every file stlreport's output and exit status are compared with the plain
reading's, byte for byte. Every run goes through GNU time (/usr/bin/time) for its peak
resident memory, and the median wall time of `true` started the same way is taken off
every wall time. The script prints measurements only, ending with Markdown tables; it
exits with status 1 if a program failed or the two readers differ, and 77 if GNU time
is missing for a timed part or valgrind for the instruction counts alone.

Generated files stay in --dir and are used again by the next run when their size is
the one recorded when they were written; their names carry a digest of the
generator's source, so a changed generator writes them anew.
"""
import argparse
import ctypes
import hashlib
import json
import mmap
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field

GNU_TIME = "/usr/bin/time"
SHAPES = ["current", "crlf", "flat", "tabs", "plain", "e3", "tiny"]
MISSING_TIME = 77  # CTest's usual "skipped" status
PARTS = ["warm", "cold", "shapes", "memory", "instructions"]
PEAK_MIB = 4.0  # stlreport's peak resident memory stays under this on every file
WARM_RATIO, COLD_RATIO, SHAPE_RATIO, TINY_RATIO = 2.0, 1.2, 2.5, 3.0  # × wc -l
COUNT_FACETS = 100_000
COUNT_SHAPES = {"current": 480, "tiny": 400, "plain": 520}  # most instructions per facet


@dataclass
class Program:
    command: list
    stdin: bytes = b""
    keep_output: bool = True


@dataclass
class Run:
    seconds: float
    cpu: float
    peak_kib: int
    status: int
    output: bytes


@dataclass
class Target:
    """What a stlreport row must meet: a median of at most ratio times `wc -l`'s on the
    same file (when ratio is set) and a peak resident memory under PEAK_MIB."""
    ratio: float = None

    def text(self):
        parts = [f"≤ {self.ratio:.1f} × `wc -l`"] if self.ratio else []
        return ", ".join(parts + [f"< {PEAK_MIB:g} MiB"])

    def missed(self, ratio, peak_mib):
        """What this run missed, none when it met the target."""
        found = []
        if self.ratio and (ratio is None or ratio > self.ratio):
            found.append("time" if ratio is not None else "no `wc -l`")
        if peak_mib >= PEAK_MIB:
            found.append("memory")
        return found


@dataclass
class Row:
    file: str
    program: str
    runs: list
    size: int
    note: str = ""
    target: Target = None


@dataclass
class Count:
    shape: str
    facets: int
    refs: int
    empty_refs: int

    def per_facet(self):
        return (self.refs - self.empty_refs) / self.facets


@dataclass
class Bench:
    rows: list = field(default_factory=list)
    counts: list = field(default_factory=list)
    checks: list = field(default_factory=list)
    problems: list = field(default_factory=list)


def check_gnu_time():
    try:
        version = subprocess.run([GNU_TIME, "--version"], capture_output=True, text=True)
    except OSError:
        version = None
    if version is None or "GNU" not in version.stdout + version.stderr:
        sys.stderr.write(f"run_benchmark: {GNU_TIME} (GNU time) is needed for peak memory; "
                         "install the Debian package `time`\n")
        sys.exit(MISSING_TIME)


def run_once(program, launch_cost=0.0):
    """Wall seconds, CPU seconds, peak resident KiB, status and output of one run.

    GNU time reports the peak of the program alone; a child of this interpreter
    would count the interpreter's own pages from before the exec. The wall time
    loses launch_cost, what starting GNU time and an empty program costs."""
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter() + launch_cost
        finished = subprocess.run(
            [GNU_TIME, "-f", "%M %U %S", "-o", report.name, *program.command],
            input=program.stdin,
            stdout=subprocess.PIPE if program.keep_output else subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        seconds = max(0.0, time.perf_counter() - start)
        # A failed command puts a "Command exited with ..." line before the figures.
        peak, user, system = report.read().split()[-3:]
    return Run(seconds, float(user) + float(system), int(peak), finished.returncode,
               finished.stdout or b"")


def run_untimed(program):
    finished = subprocess.run(program.command, input=program.stdin, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL)
    return Run(0.0, 0.0, 0, finished.returncode, finished.stdout)


def instructions(program):
    """Instructions the program executes, from cachegrind's "I refs" line, and its run:
    valgrind ends with the program's status and prints the count on stderr."""
    finished = subprocess.run(
        ["valgrind", "--tool=cachegrind", "--cache-sim=no", "--cachegrind-out-file=/dev/null",
         *program.command],
        input=program.stdin, capture_output=True)
    found = re.search(rb"I\s+refs:\s+([\d,]+)", finished.stderr)
    refs = int(found.group(1).replace(b",", b"")) if found else None
    return refs, Run(0.0, 0.0, 0, finished.returncode, finished.stdout)


def launch_cost():
    """Median wall seconds of `true` run as every program is: a few milliseconds,
    which would flatten the ratios on the smaller files."""
    empty = Program(["true"])
    return statistics.median(run_once(empty).seconds for _ in range(21))


def evict(path):
    fd = os.open(path, os.O_RDONLY)
    try:
        os.fdatasync(fd)  # dirty pages would stay in the cache
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    finally:
        os.close(fd)


def cached_fraction(path):
    """The part of the file's pages in the page cache, from mincore on a mapping
    that is never touched (so it loads nothing), or None if that fails."""
    size = os.path.getsize(path)
    if size == 0:
        return 1.0
    libc = ctypes.CDLL(None, use_errno=True)
    libc.mmap.restype = ctypes.c_void_p
    libc.mmap.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_int, ctypes.c_int,
                          ctypes.c_int, ctypes.c_long]
    libc.munmap.argtypes = [ctypes.c_void_p, ctypes.c_size_t]
    libc.mincore.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_void_p]
    page = os.sysconf("SC_PAGE_SIZE")
    pages = (size + page - 1) // page
    fd = os.open(path, os.O_RDONLY)
    try:
        address = libc.mmap(None, size, mmap.PROT_READ, mmap.MAP_SHARED, fd, 0)
    finally:
        os.close(fd)
    if address is None or address == ctypes.c_void_p(-1).value:
        return None
    try:
        vector = (ctypes.c_ubyte * pages)()
        if libc.mincore(address, size, vector) != 0:
            return None
        return sum(b & 1 for b in bytes(vector)) / pages
    finally:
        libc.munmap(address, size)


def warm(path):
    subprocess.run(["cat", path], stdout=subprocess.DEVNULL, check=True)


class Files:
    """Generated files, kept in one folder with a record of their sizes."""

    def __init__(self, folder, generator):
        self.folder = folder
        self.generator = generator
        os.makedirs(folder, exist_ok=True)
        source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "generate_stl.cpp")
        with open(source, "rb") as text:
            self.digest = hashlib.sha256(text.read()).hexdigest()[:10]
        self.record_path = os.path.join(folder, "sizes.json")
        try:
            with open(self.record_path) as record:
                self.sizes = json.load(record)
        except (OSError, ValueError):
            self.sizes = {}
        self.used = []

    def get(self, label, arguments):
        name = f"stlreport-bench-{label}-{self.digest}.stl"
        path = os.path.join(self.folder, name)
        self.used.append(path)
        if os.path.exists(path) and self.sizes.get(name) == os.path.getsize(path):
            return path
        for old in os.listdir(self.folder):  # the same file from an older generator
            if old.startswith(f"stlreport-bench-{label}-") and old != name:
                os.remove(os.path.join(self.folder, old))
                self.sizes.pop(old, None)
        print(f"writing {path}", flush=True)
        with open(path + ".part", "wb") as out:
            subprocess.run([self.generator, *arguments], stdout=out, check=True)
            out.flush()
            os.fsync(out.fileno())
        os.replace(path + ".part", path)
        self.sizes[name] = os.path.getsize(path)
        with open(self.record_path, "w") as record:
            json.dump(self.sizes, record, indent=1)
        return path

    def facets_for(self, shape, size):
        """Facets that make a file of about size bytes in this shape."""
        sample = 10_000
        written = subprocess.run([self.generator, str(sample), "--shape", shape],
                                 stdout=subprocess.PIPE, check=True).stdout
        return max(1000, round(size * sample / len(written) / 1000) * 1000)

    def remove_used(self):
        for path in self.used:
            if os.path.exists(path):
                os.remove(path)
                self.sizes.pop(os.path.basename(path), None)
        with open(self.record_path, "w") as record:
            json.dump(self.sizes, record, indent=1)


def rounds_of(programs, rounds, cost, before=None):
    """Runs of each program, alternating, the starting program turning each round."""
    names = list(programs)
    runs = {name: [] for name in names}
    for r in range(rounds):
        turn = r % len(names)
        for name in names[turn:] + names[:turn]:
            if before:
                before()
            runs[name].append(run_once(programs[name], cost))
    return runs


def expect_success(bench, label, runs):
    for name, program_runs in runs.items():
        statuses = sorted({run.status for run in program_runs})
        if statuses != [0]:
            bench.problems.append(f"{label}: {name} ended with status {statuses}")
        if len({run.output for run in program_runs}) > 1:
            bench.problems.append(f"{label}: {name} printed different output in different runs")


def compare_reports(bench, label, ours, plain):
    same = ours.status == plain.status and ours.output == plain.output
    bench.checks.append(f"{label}: stlreport's output and the plain reading's "
                        f"{'are the same, byte for byte' if same else 'DIFFER'}"
                        f" (status {ours.status} and {plain.status})")
    if not same:
        bench.problems.append(f"{label}: stlreport and the plain reading differ")


def size_text(size):
    return f"{size / 1e9:.1f} GB" if size >= 1e9 else f"{size / 1e6:.0f} MB"


def medians_of(bench):
    return {(row.file, row.program): statistics.median(run.seconds for run in row.runs)
            for row in bench.rows}


def row_verdict(row, medians):
    """The target's text and "met" or "missed (what)", or None for a row without one."""
    if row.target is None:
        return None
    base = medians.get((row.file, "wc -l"))
    ratio = medians[(row.file, row.program)] / base if base else None
    missed = row.target.missed(ratio, max(run.peak_kib for run in row.runs) / 1024)
    return row.target.text(), f"missed ({', '.join(missed)})" if missed else "met"


def count_verdict(count):
    most = COUNT_SHAPES[count.shape]
    return f"≤ {most}", "met" if count.per_facet() <= most else "missed"


def missed_targets(bench):
    medians = medians_of(bench)
    missed = []
    for row in bench.rows:
        verdict = row_verdict(row, medians)
        if verdict and verdict[1] != "met":
            missed.append(f"{row.file} {verdict[1]}")
    for count in bench.counts:
        if count_verdict(count)[1] != "met":
            missed.append(f"instructions per facet, {count.shape} ({count.per_facet():.1f})")
    return missed


def target_count(bench):
    return sum(row.target is not None for row in bench.rows) + len(bench.counts)


def table(bench):
    header = ["file", "program", "median s", "min–max s", "MB/s", "× wc -l", "× cat", "CPU s",
              "peak MiB", "target", "met"]
    lines = ["| " + " | ".join(header) + " |",
             "|---|---|" + "---:|" * (len(header) - 4) + "---|---|"]
    medians = medians_of(bench)
    for row in bench.rows:
        seconds = [run.seconds for run in row.runs]
        mid = medians[(row.file, row.program)]
        ratios = [medians.get((row.file, base)) for base in ("wc -l", "cat")]
        cells = [
            row.file,
            (f"`{row.program}`" if row.program in ("wc -l", "cat") else row.program) + row.note,
            f"{mid:.3f}",
            f"{min(seconds):.3f}–{max(seconds):.3f}" if len(seconds) > 1 else "–",
            f"{row.size / 1e6 / mid:.0f}" if mid > 0 else "–",
            *(f"{mid / base:.2f}" if base else "–" for base in ratios),
            f"{statistics.median(run.cpu for run in row.runs):.2f}",
            f"{max(run.peak_kib for run in row.runs) / 1024:.1f}",
            *(row_verdict(row, medians) or ("–", "–")),
        ]
        lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines)


def count_table(bench):
    header = ["shape", "facets", "I refs", "I refs, no facet", "instructions per facet",
              "target", "met"]
    lines = ["| " + " | ".join(header) + " |", "|---|" + "---:|" * 4 + "---:|---|"]
    for count in bench.counts:
        cells = [count.shape, f"{count.facets:,}", f"{count.refs:,}", f"{count.empty_refs:,}",
                 f"{count.per_facet():.1f}", *count_verdict(count)]
        lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines)


def machine():
    model = ""
    try:
        with open("/proc/cpuinfo") as info:
            model = next((line.split(":", 1)[1].strip() for line in info
                          if line.startswith("model name")), "")
    except OSError:
        pass
    load = ", ".join(f"{x:.1f}" for x in os.getloadavg())
    return f"{os.cpu_count()} CPUs {model}, Linux {platform.release()}, load average {load}"


def main():
    parser = argparse.ArgumentParser(
        description=__doc__.splitlines()[0],
        formatter_class=argparse.RawDescriptionHelpFormatter,
        epilog=__doc__.split("\n\n", 2)[2])
    parser.add_argument("--build", default="build",
                        help="the CMake build folder with stlreport and bench/ (default: build)")
    parser.add_argument("--stlreport", help="the stlreport to measure (default: BUILD/stlreport)")
    parser.add_argument("--rounds", "--runs", type=int, help="rounds (default 7; 1 with --quick)")
    parser.add_argument("--dir", default=os.path.join(tempfile.gettempdir(), "stlreport-bench"),
                        help="where the generated files go and stay (default: %(default)s)")
    parser.add_argument("--facets", type=int, help="facets of the big file (default 4000000)")
    parser.add_argument("--shape-mb", type=float,
                        help="MB of each shape's file and of the long word (default 300)")
    parser.add_argument("--with-reference", action="store_true",
                        help="time the plain reading on every shape too")
    parser.add_argument("--quick", action="store_true",
                        help="small files and one round: checks the script and the reports")
    parser.add_argument("--only", nargs="+", choices=PARTS, help="measure only these parts")
    parser.add_argument("--remove-files", action="store_true",
                        help="delete the generated files at the end")
    args = parser.parse_args()

    rounds = args.rounds or (1 if args.quick else 7)
    facets = args.facets or (20_000 if args.quick else 4_000_000)
    shape_bytes = int((args.shape_mb or (1 if args.quick else 300)) * 1e6)
    word_bytes = shape_bytes  # 300 MB
    cr_facets = max(1, facets // 5)  # about 200 MB for the big file's 4,000,000
    parts = set(args.only or PARTS)
    timed = parts - {"instructions"}
    valgrind = shutil.which("valgrind")
    if timed:
        check_gnu_time()
    elif not valgrind:
        sys.stderr.write("run_benchmark: valgrind is needed for the instruction counts; "
                         "install the Debian package `valgrind`\n")
        sys.exit(MISSING_TIME)

    bench_dir = os.path.join(args.build, "bench")
    generator = os.path.join(bench_dir, "generate_stl")
    reference = os.path.join(bench_dir, "reference_stlreport")
    stlreport = args.stlreport or os.path.join(args.build, "stlreport")
    for program in (generator, reference, stlreport):
        if not os.access(program, os.X_OK):
            sys.exit(f"run_benchmark: {program} is missing: build first "
                     f"(cmake --build {args.build})")

    files = Files(args.dir, generator)
    bench = Bench()
    started = time.strftime("%Y-%m-%d %H:%M")
    print(f"{started}: {machine()}")
    print(f"stlreport: {os.path.abspath(stlreport)}; "
          f"{f'{rounds} rounds; ' if timed else ''}files in {args.dir}", flush=True)

    def programs(path, names):
        by_name = {
            "stlreport": Program([stlreport], (path + "\n").encode()),
            "plain reading": Program([reference], (path + "\n").encode()),
            "wc -l": Program(["wc", "-l", path]),
            "cat": Program(["cat", path], keep_output=False),
        }
        return {name: by_name[name] for name in names}

    def add_rows(label, path, runs, ratio):
        for name, program_runs in runs.items():
            target = Target(ratio) if name == "stlreport" else None
            bench.rows.append(Row(label, name, program_runs, os.path.getsize(path),
                                  target=target))

    notes = []
    if args.quick and timed:
        notes.append("--quick: small files and one round, so the time marks say nothing of "
                     "the targets, which are for the full sizes")
    cost = 0.0
    if timed:
        cost = launch_cost()
        notes.append(f"every wall time has {cost * 1e3:.1f} ms taken off, the median time of "
                     "`true` started the same way")
    if parts & {"warm", "cold"}:
        big = files.get(f"current-{facets}", [str(facets), "--shape", "current"])
        big_size = os.path.getsize(big)
        notes.append(f"{size_text(big_size)}: {facets} facets, shape current, {big_size} bytes")
        if "warm" in parts:
            label = f"{size_text(big_size)}, warm"
            print(label, flush=True)
            warm(big)
            fraction = cached_fraction(big)
            if fraction is not None:
                notes.append(f"{label}: {fraction:.0%} of the file in the page cache before "
                             "the rounds")
            runs = rounds_of(programs(big, ["stlreport", "plain reading", "wc -l", "cat"]),
                             rounds, cost)
            expect_success(bench, label, runs)
            compare_reports(bench, label, runs["stlreport"][0], runs["plain reading"][0])
            add_rows(label, big, runs, WARM_RATIO)
        if "cold" in parts:
            label = f"{size_text(big_size)}, cold"
            print(label, flush=True)
            left = []

            def evict_big():
                evict(big)
                fraction = cached_fraction(big)
                if fraction is not None:
                    left.append(fraction)

            runs = rounds_of(programs(big, ["stlreport", "wc -l", "cat"]), rounds, cost,
                             evict_big)
            expect_success(bench, label, runs)
            if left:
                notes.append(f"{label}: after each eviction at most {max(left):.1%} of the "
                             "file was in the page cache")
            add_rows(label, big, runs, COLD_RATIO)

    if "shapes" in parts:
        for shape in SHAPES:
            shape_facets = files.facets_for(shape, shape_bytes)
            path = files.get(f"{shape}-{shape_facets}", [str(shape_facets), "--shape", shape])
            notes.append(f"{shape}: {shape_facets} facets, {size_text(os.path.getsize(path))}")
            print(f"shape {shape}", flush=True)
            warm(path)
            names = ["stlreport", "wc -l", "cat"]
            if args.with_reference:
                names.insert(1, "plain reading")
            runs = rounds_of(programs(path, names), rounds, cost)
            expect_success(bench, shape, runs)
            plain = runs["plain reading"][0] if args.with_reference else run_once(
                programs(path, ["plain reading"])["plain reading"])
            compare_reports(bench, shape, runs["stlreport"][0], plain)
            add_rows(shape, path, runs, TINY_RATIO if shape == "tiny" else SHAPE_RATIO)

    if "memory" in parts:
        word = files.get(f"word-{word_bytes}", ["--long-word", str(word_bytes)])
        cr = files.get(f"cr-{cr_facets}", [str(cr_facets), "--shape", "current", "--cr"])
        word_label = f"{size_text(word_bytes)} word"
        cr_label = f"{size_text(os.path.getsize(cr))} CR only"
        notes.append(f"{word_label}: one facet whose first normal component is one word of "
                     f"{word_bytes} bytes worth 1")
        notes.append(f"{cr_label}: {cr_facets} facets with carriage-return line ends only, "
                     "one long header line to both readers, which fail with status 1")
        for label, path, status in ((word_label, word, 0), (cr_label, cr, 1)):
            print(label, flush=True)
            warm(path)
            runs = {name: [run_once(program, cost)]
                    for name, program in programs(path, ["stlreport", "plain reading"]).items()}
            for name, program_runs in runs.items():
                if program_runs[0].status != status:
                    bench.problems.append(f"{label}: {name} ended with status "
                                          f"{program_runs[0].status}, not {status}")
            compare_reports(bench, label, runs["stlreport"][0], runs["plain reading"][0])
            for name, program_runs in runs.items():
                bench.rows.append(Row(label, name, program_runs, os.path.getsize(path),
                                      " (1 run)", Target() if name == "stlreport" else None))

    if "instructions" in parts and not valgrind:
        notes.append("instructions: valgrind is missing, so the instruction counts are skipped")
    elif "instructions" in parts:
        print("instructions", flush=True)
        empty = files.get("count-empty", ["0"])
        empty_refs, empty_run = instructions(programs(empty, ["stlreport"])["stlreport"])
        counted = [("no facet", empty, empty_refs, empty_run)]
        for shape in COUNT_SHAPES:
            path = files.get(f"count-{shape}-{COUNT_FACETS}",
                             [str(COUNT_FACETS), "--shape", shape])
            counted.append((shape, path, *instructions(programs(path, ["stlreport"])["stlreport"])))
        notes.append(f"instructions: stlreport under `valgrind --tool=cachegrind "
                     f"--cache-sim=no`, one run on each file of {COUNT_FACETS} facets and on "
                     f"the file of no facet ({os.path.getsize(empty)} bytes)")
        for shape, path, refs, run in counted:
            label = f"instructions, {shape}"
            if run.status != 0 or refs is None:
                bench.problems.append(f"{label}: stlreport under valgrind ended with status "
                                      f"{run.status}{'' if refs else ', no I refs line'}")
                continue
            compare_reports(bench, label, run,
                            run_untimed(programs(path, ["plain reading"])["plain reading"]))
            if shape != "no facet" and empty_refs:
                bench.counts.append(Count(shape, COUNT_FACETS, refs, empty_refs))

    print()
    for line in notes + bench.checks:
        print(f"- {line}")
    print(f"- load average at the end: {', '.join(f'{x:.1f}' for x in os.getloadavg())}")
    if bench.rows:
        print()
        print(table(bench))
    if bench.counts:
        print()
        print(count_table(bench))
    missed = missed_targets(bench)
    print()
    if missed:
        print(f"targets: {len(missed)} of {target_count(bench)} missed: {'; '.join(missed)}")
    else:
        print(f"targets: all {target_count(bench)} met")

    if args.remove_files:
        files.remove_used()
    if bench.problems:
        sys.stderr.write("".join(f"run_benchmark: {problem}\n" for problem in bench.problems))
        sys.exit(1)


if __name__ == "__main__":
    main()
