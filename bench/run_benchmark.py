#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Times stlreport beside the plain reading, `wc -l` and `dd` on large ASCII STL files.

    bench/run_benchmark.py --build build [--rounds 7] [--dir DIR] [--with-reference]
                           [--only warm cold shapes memory instructions] [--quick]
                           [--pin CPU] [--instruction-limits SHAPE=N ...]
                           [--cold-rates MIB ...] [--plot FILE.svg] [--remove-files]

What it measures, side by side in one run, with the programs alternating within each
round (the order turns by one each round) and medians over the rounds:

  1.0 GB, warm  the 1 GB file (4,000,000 facets, shape current) in the page cache:
                stlreport, the plain reading, wc -l, dd
  1.0 GB, cold  the same file evicted from the page cache before every single run
                (posix_fadvise DONTNEED on that file alone): stlreport, wc -l, dd.
                Run as root, each program reads in a block-I/O cgroup of its own
                whose reads from the file's disk are throttled (cgroup v1's
                blkio.throttle.read_bps_device, or v2's io.max), once at each rate of
                --cold-rates (400 and 1536 MiB/s): a disk of known speed, whose limit
                for the file is its size over the rate. Where no throttle can be set,
                the reads are not throttled, the run says why, and no cold row is
                judged: a virtual machine's host may cache its disk. A file whose limit
                is under 0.4 s (a quick run's), or that some program read more than 10%
                faster than the limit, was not held to the rate: its row is not judged
                for time, nor drawn. A row where stlreport misses its target while
                `wc -l` and `dd` stay within it runs its rounds once again, and says
                so: seen when another process shared the pinned CPU, as stlreport needs
                the CPU for most of a read at 1.5 GiB/s and the two others hardly do
  SHAPE         each shape at about 300 MB, warm: stlreport, wc -l, dd (and the plain
                reading with --with-reference)
  300 MB word   one run each of stlreport and the plain reading on a file whose first
                normal component is one 300 MB word, for peak memory
  CR only       the same on a 200 MB file with carriage-return line ends only
  instructions  for the shapes current, tiny and plain, the instructions stlreport
                executes per facet, counted by valgrind's cachegrind (exact and the
                same from run to run, so one run each):
                on 100,000 facets, less those on the file of no facet, divided by
                100,000; skipped with a note when valgrind is missing

`dd if=FILE of=/dev/null bs=128k` is the copy floor: it reads the file in blocks of the
reader's own size (defaultBlockSize in ReadSTL.hpp) and does nothing with them.
With --pin CPU every timed program, and the `true` whose start-up is taken off, runs
under `taskset -c CPU`.

Every stlreport row carries its target and whether this run met it: on the 1 GB file at
most 2.0 times `wc -l`'s median warm and, throttled, 1.1 times the disk's limit cold, on
each other shape 2.5 times `wc -l`'s (tiny facets 3.0 times), a peak resident memory
under 4 MiB on every file, and at most 480 (current), 400 (tiny) and 520 (plain)
instructions per facet. A missed target is printed, never an error. A quick run
(--quick: small files, one round) judges no time: its rows are held to their memory
alone, and its instruction counts, on the usual files, to their targets.
--instruction-limits current=N tiny=N plain=N is another matter: a count above its limit
fails the run. The limits hold a build whose counts are known (bench/CMakeLists.txt
passes them to the quick test) to the reader's fast paths, whose loss slows the scan but
changes no report.

With the tables it prints how it ran: the date, the source's commit and whether its
tracked files had changes, the compiler, build type and flags from the build's
CMakeCache.txt, the CPU, whether the programs were pinned, and whether the machine was
otherwise idle (its 1-minute load average and the processes runnable besides this
script, before and after, and between the timed runs; with --pin, how busy that CPU
was). Its notes say which figures are noise: rows whose runs spread widely, rows whose
pinned CPU gave more than 10% of their time to other work, and unthrottled cold reads
that ran about as fast as warm ones, or from a virtual machine's disk, which its host may
cache.

--plot FILE.svg draws each program's throughput on each file as bars, with the
throttled disk's speed across the cold files' bars and the conditions of the run as
the caption, with matplotlib; the title says when it is a quick run or a busy machine.
Debian's python3-matplotlib serves /usr/bin/python3: under a python3 without matplotlib
(pyenv's, a virtual environment's) the script runs itself again under /usr/bin/python3
when that one has it, and otherwise says which to install or use.

On every file stlreport's output and exit status are compared with the plain
reading's, byte for byte. Every run goes through GNU time (/usr/bin/time) for its peak
resident memory, and the median wall time of `true` started the same way is taken off
every wall time. The script prints measurements only, ending with Markdown tables; it
exits with status 1 if a program failed, the two readers differ or a count is above its
limit, and 77 if GNU time is missing for a timed part, valgrind for the instruction
counts alone or for their limits, or matplotlib for --plot.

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
import textwrap
import time
from dataclasses import dataclass, field

GNU_TIME = "/usr/bin/time"
SHAPES = ["current", "crlf", "flat", "tabs", "plain", "e3", "tiny"]
MISSING_TIME = 77  # CTest's usual "skipped" status
PARTS = ["warm", "cold", "shapes", "memory", "instructions"]
PEAK_MIB = 4.0  # stlreport's peak resident memory stays under this on every file
WARM_RATIO, SHAPE_RATIO, TINY_RATIO = 2.0, 2.5, 3.0  # × wc -l
LIMIT_RATIO = 1.1  # × the throttled disk's limit, the file's size over the rate
# The block-I/O throttle lets a time slice's bytes through at once (at most 100 ms of the
# rate): a file whose limit is shorter than a few slices is not held to the rate, and nor is
# a row whose fastest program beat the limit by more than HELD_SHARE allows.
HELD_LIMIT = 0.4  # seconds
HELD_SHARE = 0.9  # × the limit
SHARED_PIN = 0.1  # a row whose pinned CPU gave more of its time to other work is noted
COLD_RATES = [400, 1536]  # MiB/s the cold reads are throttled to, where they can be
MIB = 1 << 20
COUNT_FACETS = 100_000
COUNT_SHAPES = {"current": 480, "tiny": 400, "plain": 520}  # most instructions per facet
NOISY_SPREAD = 0.25  # a row whose runs spread by more of its median is called noise
IDLE_LOAD = 0.5  # most 1-minute load average before the run of an idle machine


@dataclass
class Program:
    command: list
    stdin: bytes = b""
    keep_output: bool = True
    cgroup: str = None  # the block-I/O cgroup the program runs in, or None


@dataclass
class Run:
    seconds: float
    cpu: float
    peak_kib: int
    status: int
    output: bytes
    pinned_others: float = None  # seconds the pinned CPU gave other work during the run


@dataclass
class Target:
    """What a stlreport row must meet: a median of at most ratio times its base on the same
    file (when ratio is set), `wc -l`'s median or the throttled disk's limit, and a peak
    resident memory under PEAK_MIB."""
    ratio: float = None
    base: str = "wc -l"

    def text(self):
        base = "`wc -l`" if self.base == "wc -l" else "the limit"
        parts = [f"≤ {self.ratio:.1f} × {base}"] if self.ratio else []
        return ", ".join(parts + [f"< {PEAK_MIB:g} MiB"])

    def missed(self, ratio, peak_mib):
        """What this run missed, none when it met the target."""
        found = []
        if self.ratio and (ratio is None or ratio > self.ratio):
            found.append("time" if ratio is not None else f"no {self.base}")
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
    limit: float = None  # seconds the throttled disk takes at least to give the file
    drawn: bool = True  # in the picture: a cold file that no throttle held is left out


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


SYSTEM_PYTHON = "/usr/bin/python3"  # Debian's, for which python3-matplotlib installs


def has_matplotlib(python):
    try:
        return subprocess.run([python, "-c", "import matplotlib"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0
    except OSError:
        return False


def check_matplotlib():
    """Goes on when this interpreter has matplotlib; otherwise runs the script again under
    Debian's own, where python3-matplotlib puts it, when that one has it: a python3 found
    first in the PATH (pyenv's, a virtual environment's) may not."""
    try:
        import matplotlib  # noqa: F401  (only the picture needs it)
        return
    except ImportError:
        pass
    here = os.path.realpath(sys.executable)
    if here != os.path.realpath(SYSTEM_PYTHON) and has_matplotlib(SYSTEM_PYTHON):
        sys.stderr.write(f"run_benchmark: {sys.executable} has no matplotlib, so the script "
                         f"runs again under {SYSTEM_PYTHON}, which has it\n")
        sys.stderr.flush()
        os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON, os.path.abspath(__file__), *sys.argv[1:]])
    also = "" if here == os.path.realpath(SYSTEM_PYTHON) else f", nor does {SYSTEM_PYTHON}"
    sys.stderr.write(f"run_benchmark: --plot needs matplotlib, which {sys.executable} lacks{also}; "
                     "install the Debian package `python3-matplotlib` and run the script with "
                     f"{SYSTEM_PYTHON}, or install matplotlib for {sys.executable}\n")
    sys.exit(MISSING_TIME)


def run_once(program, launch_cost=0.0, prefix=()):
    """Wall seconds, CPU seconds, peak resident KiB, status and output of one run.

    GNU time reports the peak of the program alone; a child of this interpreter
    would count the interpreter's own pages from before the exec. The wall time
    loses launch_cost, what starting GNU time and an empty program costs. A prefix
    such as taskset starts GNU time, whose child inherits what it set."""
    join = None
    if program.cgroup:
        def join():  # in the child, before the exec: what it starts stays in the cgroup
            with open(os.path.join(program.cgroup, "cgroup.procs"), "w") as procs:
                procs.write(str(os.getpid()))
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter() + launch_cost
        finished = subprocess.run(
            [*prefix, GNU_TIME, "-f", "%M %U %S", "-o", report.name, *program.command],
            input=program.stdin,
            stdout=subprocess.PIPE if program.keep_output else subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, preexec_fn=join)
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


class Timer:
    """Starts every timed program the same way: under GNU time, pinned to one CPU when
    asked, less the launch cost, and with the processes runnable just before it counted."""

    def __init__(self, pin=None):
        self.pin = pin
        self.prefix = ["taskset", "-c", str(pin)] if pin is not None else []
        self.cost = 0.0
        self.others = []
        # The pinned CPU over the timed runs: its busy ticks, the runs' wall and CPU seconds.
        self.pinned_busy = 0
        self.pinned_wall = 0.0
        self.pinned_own = 0.0

    def measure_launch_cost(self):
        """The median wall seconds of `true` run as every program is: a few
        milliseconds, which would flatten the ratios on the smaller files."""
        empty = Program(["true"])
        self.cost = statistics.median(run_once(empty, 0.0, self.prefix).seconds
                                      for _ in range(21))

    def run(self, program):
        self.others.append(runnable_others())
        if self.pin is None:
            return run_once(program, self.cost, self.prefix)
        before, start = cpu_ticks(self.pin), time.perf_counter()
        run = run_once(program, self.cost, self.prefix)
        wall, after = time.perf_counter() - start, cpu_ticks(self.pin)
        if before and after:
            busy = after.busy() - before.busy()
            self.pinned_busy += busy
            self.pinned_wall += wall
            self.pinned_own += run.cpu
            run.pinned_others = max(0.0, busy / os.sysconf("SC_CLK_TCK") - run.cpu)
        return run

    def pinned_use(self):
        """How busy the pinned CPU was while the timed programs ran on it; the kernel
        counts in ticks of 10 ms or so, too coarse for less than a second."""
        if self.pinned_wall < 1.0:
            return None
        busy = min(1.0, self.pinned_busy / os.sysconf("SC_CLK_TCK") / self.pinned_wall)
        own = self.pinned_own / self.pinned_wall
        return (f"CPU {self.pin} was busy {busy:.0%} of the {self.pinned_wall:.1f} s of the "
                f"timed runs, {own:.0%} with the timed programs' own CPU time; the rest is the "
                "start of GNU time and taskset, and other processes")

    def rounds(self, programs, rounds, before=None):
        """Runs of each program, alternating, the starting program turning each round."""
        names = list(programs)
        runs = {name: [] for name in names}
        for r in range(rounds):
            turn = r % len(names)
            for name in names[turn:] + names[:turn]:
                if before:
                    before()
                runs[name].append(self.run(programs[name]))
        return runs


def runnable_others():
    """Processes runnable on the whole machine at this moment, less this script, or None."""
    try:
        with open("/proc/stat") as stat:
            for line in stat:
                if line.startswith("procs_running "):
                    return max(0, int(line.split()[1]) - 1)
    except OSError:
        pass
    return None


@dataclass
class Ticks:
    """Clock ticks of a CPU, or of all, since boot: in all, idle (waiting for I/O
    included), and stolen by the host of a virtual machine."""
    total: int
    idle: int
    stolen: int

    def busy(self):
        return self.total - self.idle


def cpu_ticks(cpu=None):
    name = "cpu" if cpu is None else f"cpu{cpu}"
    try:
        with open("/proc/stat") as stat:
            for line in stat:
                fields = line.split()
                if fields and fields[0] == name:
                    ticks = [int(x) for x in fields[1:9]]
                    return Ticks(sum(ticks), ticks[3] + ticks[4], ticks[7])
    except (OSError, ValueError, IndexError):
        pass
    return None


@dataclass
class Load:
    average: float  # over the last minute
    others: int  # runnable besides this script, the median of a few looks

    @staticmethod
    def now():
        looks = []
        for i in range(5):
            if i:
                time.sleep(0.1)
            looks.append(runnable_others())
        known = [n for n in looks if n is not None]
        return Load(os.getloadavg()[0], statistics.median_low(known) if known else None)


def idleness(before, after, between, ticks_before, ticks_after):
    """How busy the machine was besides this run, stated plainly, ending "idle" or "busy".
    The load average after the run holds this run's own program, up to 1."""
    others = [n for n in between if n is not None]
    idle = (before.average < IDLE_LOAD and after.average < IDLE_LOAD + 1
            and before.others == 0 and after.others == 0
            and (not others or statistics.median_low(others) == 0))
    text = f"load {before.average:.1f} before, {after.average:.1f} after"
    if before.others is not None and after.others is not None:
        text += (f"; other runnable processes {before.others} before, {after.others} after")
    if others:
        text += (f", a median of {statistics.median_low(others)} and at most {max(others)} "
                 f"just before the {len(others)} timed runs")
    if ticks_before and ticks_after and ticks_after.total > ticks_before.total:
        stolen = ((ticks_after.stolen - ticks_before.stolen)
                  / (ticks_after.total - ticks_before.total))
        text += f"; {stolen:.1%} of the CPU time stolen by the host"
    return f"{text}: {'idle' if idle else 'busy'}"


def first_line(command):
    try:
        finished = subprocess.run(command, capture_output=True, text=True)
    except OSError:
        return None
    lines = (finished.stdout or finished.stderr).splitlines()
    return lines[0].strip() if finished.returncode == 0 and lines else None


def cache_entries(build):
    """The entries of the build's CMakeCache.txt, or None without one."""
    entries = {}
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as cache:
            for line in cache:
                found = re.match(r"([^#/\s][^:=]*):[A-Z]+=(.*)$", line.rstrip("\n"))
                if found:
                    entries[found.group(1)] = found.group(2)
    except OSError:
        return None
    return entries


def program_flags(build):
    """The flags main.cpp was compiled with, from the Makefiles or the Ninja file."""
    try:
        with open(os.path.join(build, "CMakeFiles", "stlreport_program.dir",
                               "flags.make")) as flags:
            found = dict(re.findall(r"^(CXX_DEFINES|CXX_FLAGS) = (.*)$", flags.read(), re.M))
            return " ".join(v for v in (found.get("CXX_DEFINES"), found.get("CXX_FLAGS")) if v)
    except OSError:
        pass
    try:
        with open(os.path.join(build, "build.ninja")) as ninja:
            text = ninja.read()
    except OSError:
        return None
    block = re.search(r"^build CMakeFiles/stlreport_program\.dir/main\.cpp\.o:.*\n((?:  .*\n)*)",
                      text, re.M)
    if not block:
        return None
    found = dict(re.findall(r"^  (DEFINES|FLAGS) = (.*)$", block.group(1), re.M))
    return " ".join(v for v in (found.get("DEFINES"), found.get("FLAGS")) if v)


def plural(n):
    return "" if n == 1 else "s"


def quoted(flags):
    return f"`{flags}`" if flags else "none"


def build_conditions(build):
    """Lines on the compiler and flags of the build, and the build's source folder."""
    cache = cache_entries(build)
    if cache is None:
        return [f"build: {build} has no CMakeCache.txt, so its compiler and flags are "
                "unknown"], None
    compiler = cache.get("CMAKE_CXX_COMPILER", "")
    # A compiler named without its folder is the one the PATH finds.
    real = os.path.realpath(shutil.which(compiler) or compiler) if compiler else ""
    version = first_line([compiler, "--version"]) if compiler else None
    build_type = cache.get("CMAKE_BUILD_TYPE", "")
    type_flags = f"CMAKE_CXX_FLAGS_{build_type.upper()}"
    lines = [f"compiler: {compiler or 'unknown'}"
             f"{f' ({real})' if real and real != compiler else ''}, {version or 'version unknown'}",
             f"build type {build_type or 'none'}; CMAKE_CXX_FLAGS "
             f"{quoted(cache.get('CMAKE_CXX_FLAGS', ''))}"
             + (f", {type_flags} {quoted(cache.get(type_flags, ''))}" if build_type else "")]
    flags = program_flags(build)
    if flags:
        lines.append(f"stlreport's main.cpp compiled with {quoted(flags)}")
    return lines, cache.get("stlreport_SOURCE_DIR") or cache.get("CMAKE_HOME_DIRECTORY")


def source_condition(source):
    """The source's commit and whether its tracked files have changes."""
    def git(*arguments):
        try:
            finished = subprocess.run(["git", "-C", source, *arguments], capture_output=True,
                                      text=True)
        except OSError:
            return None
        return finished.stdout if finished.returncode == 0 else None

    head = git("rev-parse", "HEAD")
    if head is None:
        return f"source: {source}, not a git checkout (or no git), so its commit is unknown"
    changed = [line[3:] for line in
               (git("status", "--porcelain", "--untracked-files=no") or "").splitlines()]
    state = "no tracked file changed" if not changed else (
        f"dirty: {len(changed)} tracked file{plural(len(changed))} changed ("
        f"{', '.join(changed[:5])}{', …' if len(changed) > 5 else ''})")
    return f"source: commit {head.strip()[:12]}, {state}"


def stale_sources(source, stlreport):
    """The reader's sources changed after the program was built."""
    try:
        built = os.path.getmtime(stlreport)
        return [name for name in ("ReadSTL.hpp", "main.cpp")
                if os.path.getmtime(os.path.join(source, name)) > built]
    except OSError:
        return []


def reader_block_size(source):
    """The reader's defaultBlockSize, read from ReadSTL.hpp, or None."""
    try:
        with open(os.path.join(source, "ReadSTL.hpp")) as header:
            text = header.read()
    except OSError:
        return None
    found = re.search(r"defaultBlockSize\s*=\s*(?:std::size_t\{(\d+)\}|(\d+))"
                      r"(?:\s*<<\s*(\d+))?\s*;", text)
    if not found:
        return None
    return int(found.group(1) or found.group(2)) << int(found.group(3) or 0)


def virtual_disk(path):
    """The name of the virtual machine's disk that holds path (virtio or Xen), or None
    for a real disk or none."""
    device = os.stat(path).st_dev
    folder = os.path.realpath(f"/sys/dev/block/{os.major(device)}:{os.minor(device)}")
    if not os.path.isdir(folder):
        return None
    if os.path.exists(os.path.join(folder, "partition")):
        folder = os.path.dirname(folder)
    name = os.path.basename(folder)
    return name if "/virtio" in folder or name.startswith("xvd") else None


def whole_disk(path):
    """The major:minor numbers and the name of the disk that holds path (the disk of a
    partition), or None and the reason there is none."""
    device = os.stat(path).st_dev
    number = f"{os.major(device)}:{os.minor(device)}"
    folder = os.path.realpath(f"/sys/dev/block/{number}")
    if not os.path.isdir(folder):
        return None, f"{path} lies on {number}, which is no block device"
    if os.path.exists(os.path.join(folder, "partition")):
        folder = os.path.dirname(folder)
        with open(os.path.join(folder, "dev")) as dev:
            number = dev.read().strip()
    return (number, os.path.basename(folder)), None


def io_controller():
    """The kind ("v1" or "v2") and the mount point of the cgroup hierarchy that holds the
    block-I/O controller, or None and the reason there is none."""
    try:
        with open("/proc/self/mountinfo") as mounts:
            lines = mounts.read().splitlines()
    except OSError as error:
        return None, f"no /proc/self/mountinfo ({error.strerror})"
    for line in lines:
        fields = line.split()
        kind, options = fields[fields.index("-") + 1], fields[-1].split(",")
        if kind == "cgroup" and "blkio" in options:
            return ("v1", fields[4]), None
        if kind == "cgroup2":
            try:
                with open(os.path.join(fields[4], "cgroup.controllers")) as controllers:
                    if "io" in controllers.read().split():
                        return ("v2", fields[4]), None
            except OSError:
                pass
    return None, "neither cgroup v1's blkio controller nor cgroup v2's io controller is mounted"


class Throttle:
    """Block-I/O cgroups, each holding the reads of the programs inside it from one disk to
    a set rate: cgroup v1's blkio.throttle.read_bps_device, or v2's io.max. Only root can
    make them; where none can be made, why_not says why."""

    def __init__(self, path):
        self.groups = []
        self.controller = self.disk = None
        self.why_not = None
        if os.geteuid() != 0:
            self.why_not = "the script does not run as root, who alone can make cgroups"
            return
        self.disk, self.why_not = whole_disk(path)
        if self.disk:
            self.controller, self.why_not = io_controller()
        if self.controller and self.controller[0] == "v2":
            # A cgroup's io.max is there only when its parent passes the controller down.
            try:
                with open(os.path.join(self.controller[1], "cgroup.subtree_control"), "w") as f:
                    f.write("+io")
            except OSError as error:
                self.controller, self.why_not = None, (
                    f"cgroup v2 does not pass its io controller down: {error.strerror}")

    def group(self, name, rate):
        """A new cgroup whose reads from the disk are held to rate bytes a second, or None
        and the reason it could not be made."""
        kind, mount = self.controller
        folder = os.path.join(mount, f"stlreport-bench-{os.getpid()}-{name}")
        number = self.disk[0]
        setting, text = (("blkio.throttle.read_bps_device", f"{number} {rate}") if kind == "v1"
                         else ("io.max", f"{number} rbps={rate}"))
        try:
            os.mkdir(folder)
            self.groups.append(folder)
            with open(os.path.join(folder, setting), "w") as f:
                f.write(text)
        except OSError as error:
            return None, f"{folder}/{setting}: {text}: {error.strerror}"
        return folder, None

    def bytes_read(self, folder):
        """The bytes the programs in the cgroup have read from the disk so far, or None."""
        kind, number = self.controller[0], self.disk[0]
        try:
            if kind == "v1":
                with open(os.path.join(folder, "blkio.throttle.io_service_bytes")) as f:
                    for line in f:
                        fields = line.split()
                        if fields[:2] == [number, "Read"]:
                            return int(fields[2])
                return 0
            with open(os.path.join(folder, "io.stat")) as f:
                for line in f:
                    fields = line.split()
                    if fields and fields[0] == number:
                        return next((int(x[len("rbytes="):]) for x in fields
                                     if x.startswith("rbytes=")), 0)
            return 0
        except (OSError, ValueError):
            return None

    def remove(self):
        for folder in self.groups:
            try:
                os.rmdir(folder)
            except OSError:
                pass
        self.groups = []


def rate_text(mib):
    return f"{mib / 1024:g} GiB/s" if mib >= 1024 else f"{mib:g} MiB/s"


def dd_block(size):
    return f"{size >> 10}k" if size % 1024 == 0 else str(size)


def cpu_model():
    try:
        with open("/proc/cpuinfo") as info:
            return next((line.split(":", 1)[1].strip() for line in info
                         if line.startswith("model name")), "")
    except OSError:
        return ""


def pin_condition(pin, allowed):
    if pin is None:
        return (f"not pinned: the scheduler may move each program among the {len(allowed)} "
                "CPUs this script may use")
    siblings = ""
    try:
        with open(f"/sys/devices/system/cpu/cpu{pin}/topology/thread_siblings_list") as f:
            shared = f.read().strip()
        if shared != str(pin):
            siblings = f" (its core runs the hardware threads {shared})"
    except OSError:
        pass
    return f"pinned: every timed program ran under `taskset -c {pin}`, on CPU {pin}{siblings}"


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
    base = row.limit if row.target.base == "limit" else medians.get((row.file, "wc -l"))
    ratio = medians[(row.file, row.program)] / base if base else None
    missed = row.target.missed(ratio, max(run.peak_kib for run in row.runs) / 1024)
    return row.target.text(), f"missed ({', '.join(missed)})" if missed else "met"


def held_by_throttle(runs, limit):
    """Whether the throttle held the reads of a file to its rate: the file is large enough
    for that, and no program read it much faster than the limit allows."""
    fastest = min(statistics.median(run.seconds for run in program_runs)
                  for program_runs in runs.values())
    return limit >= HELD_LIMIT and fastest >= HELD_SHARE * limit


def lags_alone(runs, limit):
    """stlreport missed the throttled disk's limit while `wc -l` and `dd` met it."""
    def meets(name):
        return statistics.median(run.seconds for run in runs[name]) <= LIMIT_RATIO * limit
    return not meets("stlreport") and meets("wc -l") and meets("dd")


def pinned_share(runs):
    """The part of the runs' wall time that their pinned CPU gave to other work, or None."""
    known = [run for run in runs if run.pinned_others is not None]
    wall = sum(run.seconds for run in known)
    return sum(run.pinned_others for run in known) / wall if known and wall > 0 else None


def again_note(label, first, second, limit, pin):
    """What the rounds of a cold row that were run again found, against the first ones."""
    def sitting(runs):
        medians = {name: statistics.median(run.seconds for run in program_runs)
                   for name, program_runs in runs.items()}
        text = (f"stlreport {medians['stlreport']:.3f} s ({medians['stlreport'] / limit:.2f} "
                f"× the limit), `wc -l` {medians['wc -l']:.3f} s, `dd` {medians['dd']:.3f} s")
        share = pinned_share(runs["stlreport"])
        if share is not None:
            text += f", CPU {pin} given to other work for {share:.0%} of stlreport's runs"
        return text
    if statistics.median(run.seconds for run in second["stlreport"]) <= LIMIT_RATIO * limit:
        outcome = "met it"
    elif lags_alone(second, limit):
        outcome = "missed it again while `wc -l` and `dd` met it"
    else:
        outcome = "missed it, and so did `wc -l` or `dd`"
    return (f"{label}: run again, as stlreport missed the limit of {limit:.3f} s that `wc -l` "
            f"and `dd` met; first rounds, left out: {sitting(first)}; the rounds shown, where "
            f"stlreport {outcome}: {sitting(second)}")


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
    header = ["file", "program", "median s", "min–max s", "MB/s", "× wc -l", "× dd", "× limit",
              "CPU s", "peak MiB", "target", "met"]
    lines = ["| " + " | ".join(header) + " |",
             "|---|---|" + "---:|" * (len(header) - 4) + "---|---|"]
    medians = medians_of(bench)
    for row in bench.rows:
        seconds = [run.seconds for run in row.runs]
        mid = medians[(row.file, row.program)]
        ratios = [medians.get((row.file, base)) for base in ("wc -l", "dd")]
        cells = [
            row.file,
            (f"`{row.program}`" if row.program in ("wc -l", "dd") else row.program) + row.note,
            f"{mid:.3f}",
            f"{min(seconds):.3f}–{max(seconds):.3f}" if len(seconds) > 1 else "–",
            f"{row.size / 1e6 / mid:.0f}" if mid > 0 else "–",
            *(f"{mid / base:.2f}" if base else "–" for base in ratios),
            f"{mid / row.limit:.2f}" if row.limit else "–",
            f"{statistics.median(run.cpu for run in row.runs):.2f}",
            f"{max(run.peak_kib for run in row.runs) / 1024:.1f}",
            *(row_verdict(row, medians) or ("–", "–")),
        ]
        lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines)


def count_table(bench, limits):
    header = ["shape", "facets", "I refs", "I refs, no facet", "instructions per facet",
              "target", "met"] + (["limit", "within"] if limits else [])
    lines = ["| " + " | ".join(header) + " |",
             "|---|" + "---:|" * 4 + "---:|---|" + ("---:|---|" if limits else "")]
    for count in bench.counts:
        cells = [count.shape, f"{count.facets:,}", f"{count.refs:,}", f"{count.empty_refs:,}",
                 f"{count.per_facet():.1f}", *count_verdict(count)]
        if limits:
            cells += [f"≤ {limits[count.shape]}",
                      "yes" if count.per_facet() <= limits[count.shape] else "NO"]
        lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines)


def noise_notes(bench, warm_label, cold_label, disk):
    """Which of the timed figures are noise, and why."""
    notes = []
    medians = medians_of(bench)
    spread = []
    for row in bench.rows:
        seconds = [run.seconds for run in row.runs]
        mid = medians[(row.file, row.program)]
        if len(seconds) >= 3 and mid > 0 and (max(seconds) - min(seconds)) / mid > NOISY_SPREAD:
            spread.append(f"{row.file} {row.program} "
                          f"{(max(seconds) - min(seconds)) / mid:.0%}")
    if spread:
        notes.append(f"noise: {len(spread)} of {len(bench.rows)} rows have runs that spread "
                     f"by more than {NOISY_SPREAD:.0%} of their median (max less min), so "
                     f"their ratios are uncertain by about as much: {'; '.join(spread)}")
    # Under a second in all, a row's share is lost in the kernel's ticks of 10 ms.
    shared = [f"{row.file} {row.program} {pinned_share(row.runs):.0%}" for row in bench.rows
              if sum(run.seconds for run in row.runs) >= 1.0
              and (pinned_share(row.runs) or 0) > SHARED_PIN]
    if shared:
        notes.append(f"noise: on {len(shared)} rows the pinned CPU gave more than "
                     f"{SHARED_PIN:.0%} of the runs' time to other work (other processes, "
                     "interrupts, the start of GNU time), which a program that needs the CPU "
                     f"for most of its run feels and `wc -l` or `dd` hardly do: "
                     f"{'; '.join(shared)}")
    warm_dd, cold_dd = medians.get((warm_label, "dd")), medians.get((cold_label, "dd"))
    if warm_dd and cold_dd:
        if cold_dd < 2 * warm_dd:
            notes.append(f"noise: {cold_label}: dd read the evicted file in {cold_dd:.3f} s, "
                         f"less than twice its {warm_dd:.3f} s from the page cache, so the disk "
                         "under this machine is itself cached (as a virtual machine's host "
                         "caches it): the cold figures time that cache, not a disk, and say "
                         "nothing of a cold read")
        elif disk:
            size = next(row.size for row in bench.rows if row.file == cold_label)
            notes.append(f"noise: {cold_label}: dd read the evicted file at "
                         f"{size / 1e6 / cold_dd:.0f} MB/s ({cold_dd / warm_dd:.1f} times its "
                         f"warm time) from {disk}, a virtual machine's disk, which its host "
                         "may hold in its own cache: the cold figures time that store, not "
                         "a disk of this machine, and say little of a cold read elsewhere")
        else:
            notes.append(f"{cold_label}: dd took {cold_dd / warm_dd:.1f} times its warm time, "
                         "so the reads did reach a slower store than the page cache")
    return notes


PROGRAM_COLOURS = {"stlreport": "#1f6fb4", "plain reading": "#e08a2c", "wc -l": "#6aa84f",
                   "dd": "#8c8c8c"}


def plot(bench, path, conditions, rounds, quick, load):
    """Each program's throughput on each file as bars, the throttled disk's speed as a line
    across its files' bars, and the conditions of the run as the caption; a quick run and
    a busy machine are named in its title, and a cold file that no throttle held has no
    bars."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    # The same run draws the same file: no date inside, and ids from a fixed salt.
    matplotlib.rcParams["svg.hashsalt"] = "stlreport"
    matplotlib.rcParams["svg.fonttype"] = "none"

    medians = medians_of(bench)
    rows = [row for row in bench.rows if row.drawn]
    files = list(dict.fromkeys(row.file for row in rows))
    left_out = list(dict.fromkeys(row.file for row in bench.rows if not row.drawn))
    names = [name for name in PROGRAM_COLOURS if any(row.program == name for row in rows)]
    bar = 0.8 / len(names)
    figure, axes = plt.subplots(figsize=(9, 0.5 + 0.22 * len(names) * len(files)))
    for i, name in enumerate(names):
        places, speeds = [], []
        for j, file in enumerate(files):
            row = next((r for r in rows if r.file == file and r.program == name), None)
            mid = row and medians[(file, name)]
            if mid:
                places.append(j - 0.4 + bar * (i + 0.5))
                speeds.append(row.size / 1e6 / mid)
        bars = axes.barh(places, speeds, bar * 0.9, label=name, color=PROGRAM_COLOURS[name])
        axes.bar_label(bars, fmt="%.0f", padding=2, fontsize=7)
    limit_label = "the throttled disk's speed"
    for j, file in enumerate(files):
        row = next((r for r in rows if r.file == file and r.limit), None)
        if row:
            axes.vlines(row.size / 1e6 / row.limit, j - 0.45, j + 0.45, colors="black",
                        linestyles="dashed", linewidth=1, label=limit_label)
            limit_label = None
    axes.set_yticks(range(len(files)), [
        file + next(r.note for r in rows if r.file == file) for file in files])
    axes.invert_yaxis()
    axes.set_xlabel(f"MB/s, the median of {rounds} round{plural(rounds)} (of one run where "
                    "marked); longer is faster")
    busy = load and load.endswith(": busy")
    axes.set_title("stlreport beside the plain reading, wc -l and dd"
                   + ("\nA QUICK RUN: small files, one round; it checks the script, and its "
                      "times say nothing" if quick else "")
                   + (f"\non a busy machine: {load.split(';')[0]}" if busy else ""))
    axes.margins(x=0.12)
    axes.legend(loc="lower right", fontsize=8)
    axes.grid(axis="x", linewidth=0.3)
    axes.set_axisbelow(True)
    if left_out:
        conditions = conditions + [f"not drawn: {'; '.join(left_out)}, which no throttle held "
                                   "to its rate (see the notes)"]
    caption = "\n".join(textwrap.fill(line, 120, subsequent_indent="  ")
                         for line in conditions)
    axes.annotate(caption, xy=(0, 0), xycoords="axes fraction", xytext=(0, -36),
                  textcoords="offset points", va="top", ha="left", fontsize=6.5)
    figure.savefig(path, format="svg", bbox_inches="tight", metadata={"Date": None})
    plt.close(figure)


def limit_pair(text):
    shape, _, number = text.partition("=")
    if shape not in COUNT_SHAPES or not number.isdigit():
        raise argparse.ArgumentTypeError(
            f"{text!r}: SHAPE=N with SHAPE one of {', '.join(COUNT_SHAPES)}")
    return shape, int(number)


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
    parser.add_argument("--pin", type=int, metavar="CPU",
                        help="run every timed program under `taskset -c CPU`")
    parser.add_argument("--instruction-limits", nargs="+", type=limit_pair, metavar="SHAPE=N",
                        help="fail when stlreport executes more than N instructions per facet "
                             f"on a shape ({', '.join(COUNT_SHAPES)})")
    parser.add_argument("--cold-rates", nargs="+", type=float, default=COLD_RATES,
                        metavar="MIB",
                        help="MiB/s the cold reads are throttled to, run as root (default: "
                             f"{' '.join(map(str, COLD_RATES))})")
    parser.add_argument("--plot", metavar="FILE.svg",
                        help="draw each program's throughput on each file into FILE.svg")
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
    limits = dict(args.instruction_limits or [])
    if limits and "instructions" not in parts:
        parser.error("--instruction-limits needs the instructions part")
    allowed = sorted(os.sched_getaffinity(0))
    if args.pin is not None:
        if args.pin not in allowed:
            parser.error(f"--pin {args.pin}: this script may run on CPUs "
                         f"{', '.join(map(str, allowed))} only")
        if not shutil.which("taskset"):
            parser.error("--pin needs taskset (the Debian package util-linux)")
    valgrind = shutil.which("valgrind")
    if args.plot:
        check_matplotlib()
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

    # Before anything of this run loads the machine.
    load_before, ticks_before = Load.now(), cpu_ticks()
    started = time.strftime("%Y-%m-%d %H:%M %Z")
    build_lines, source = build_conditions(args.build)
    source = source or os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    conditions = [f"date: {started}", source_condition(source), *build_lines,
                  f"machine: {cpu_model() or 'unknown CPU'}, {os.cpu_count()} CPUs, "
                  f"Linux {platform.release()}"]
    if timed:
        conditions.append(pin_condition(args.pin, allowed))
    print(f"{started}: stlreport {os.path.abspath(stlreport)}; "
          f"{f'{rounds} round{plural(rounds)}; ' if timed else ''}files in {args.dir}",
          flush=True)

    files = Files(args.dir, generator)
    bench = Bench()
    timer = Timer(args.pin)
    notes = []
    stale = stale_sources(source, stlreport)
    if stale:
        notes.append(f"{' and '.join(stale)} changed after {stlreport} was built, so the "
                     "program measured may not be the source at this commit")
    block = reader_block_size(source)
    if block is None:
        block = 128 << 10
        notes.append("no defaultBlockSize found in ReadSTL.hpp, so dd reads in blocks of "
                     "128 KiB")

    def programs(path, names):
        by_name = {
            "stlreport": Program([stlreport], (path + "\n").encode()),
            "plain reading": Program([reference], (path + "\n").encode()),
            "wc -l": Program(["wc", "-l", path]),
            "dd": Program(["dd", f"if={path}", "of=/dev/null", f"bs={dd_block(block)}"],
                          keep_output=False),
        }
        return {name: by_name[name] for name in names}

    def add_rows(label, path, runs, target, limit=None, note="", drawn=True):
        """The rows of a file's runs, stlreport's held to target (None: not judged)."""
        for name, program_runs in runs.items():
            bench.rows.append(Row(label, name, program_runs, os.path.getsize(path), note,
                                  target=target if name == "stlreport" else None, limit=limit,
                                  drawn=drawn))

    def time_target(ratio, base="wc -l"):
        # The targets' times are for the full sizes: a quick run holds memory alone.
        return Target(None if args.quick else ratio, base)

    if args.quick and timed:
        notes.append("--quick: small files and one round, so no time is judged: each "
                     "stlreport row is held to its memory target alone")
    if timed:
        timer.measure_launch_cost()
        notes.append(f"every wall time has {timer.cost * 1e3:.1f} ms taken off, the median "
                     "time of `true` started the same way")
        notes.append(f"`dd` is `dd if=FILE of=/dev/null bs={dd_block(block)}`, in blocks of "
                     f"the reader's {block} bytes")
    warm_label = cold_label = disk = None
    if parts & {"warm", "cold"}:
        big = files.get(f"current-{facets}", [str(facets), "--shape", "current"])
        big_size = os.path.getsize(big)
        notes.append(f"{size_text(big_size)}: {facets} facets, shape current, {big_size} bytes")
        if "warm" in parts:
            label = warm_label = f"{size_text(big_size)}, warm"
            print(label, flush=True)
            warm(big)
            fraction = cached_fraction(big)
            if fraction is not None:
                notes.append(f"{label}: {fraction:.0%} of the file in the page cache before "
                             "the rounds")
            runs = timer.rounds(programs(big, ["stlreport", "plain reading", "wc -l", "dd"]),
                                rounds)
            expect_success(bench, label, runs)
            compare_reports(bench, label, runs["stlreport"][0], runs["plain reading"][0])
            add_rows(label, big, runs, time_target(WARM_RATIO))
        if "cold" in parts:
            left = []

            def evict_big():
                evict(big)
                fraction = cached_fraction(big)
                if fraction is not None:
                    left.append(fraction)

            names = ["stlreport", "wc -l", "dd"]
            throttle = Throttle(big)
            try:
                # Each timed program in a cgroup of its own at each rate.
                groups = {}
                why_not = throttle.why_not
                for mib in ([] if why_not else args.cold_rates):
                    for i, name in enumerate(names):
                        groups[mib, name], why_not = throttle.group(f"{mib:g}-{i}",
                                                                   round(mib * MIB))
                        if why_not:
                            break
                    if why_not:
                        break
                if why_not:
                    throttle.remove()
                    label = cold_label = f"{size_text(big_size)}, cold"
                    disk = virtual_disk(big)
                    conditions.append(f"cold: no read throttle could be set ({why_not}), so "
                                      "the cold rows time whatever store lies under the page "
                                      "cache, none is judged, and the picture leaves them out")
                    print(label, flush=True)
                    runs = timer.rounds(programs(big, names), rounds, evict_big)
                    expect_success(bench, label, runs)
                    add_rows(label, big, runs, None, drawn=False)
                else:
                    number, disk_name = throttle.disk
                    conditions.append(f"cold: each program ran in a block-I/O cgroup of its "
                                      f"own (cgroup {throttle.controller[0]}) that held its "
                                      f"reads from {disk_name} ({number}) to the rate the row "
                                      "names; the limit is the file's size over that rate, the "
                                      "least time a disk of that speed takes to give it")
                for mib in ([] if why_not else args.cold_rates):
                    label = f"{size_text(big_size)}, cold at {rate_text(mib)}"
                    limit = big_size / (mib * MIB)
                    print(label, flush=True)
                    cold = programs(big, names)
                    for name, program in cold.items():
                        program.cgroup = groups[mib, name]
                    runs = timer.rounds(cold, rounds, evict_big)
                    sittings = 1
                    expect_success(bench, label, runs)
                    held = held_by_throttle(runs, limit)
                    if held and not args.quick and lags_alone(runs, limit):
                        # Seen when another process shared the pinned CPU: stlreport needs
                        # far more CPU time than wc -l and dd for the same reads.
                        print(f"{label}, again: stlreport missed the limit that `wc -l` and "
                              "`dd` met", flush=True)
                        first, runs = runs, timer.rounds(cold, rounds, evict_big)
                        sittings = 2
                        expect_success(bench, label, runs)
                        notes.append(again_note(label, first, runs, limit, args.pin))
                    if held:
                        add_rows(label, big, runs, time_target(LIMIT_RATIO, "limit"), limit,
                                 " (run again)" if sittings > 1 else "")
                    else:
                        add_rows(label, big, runs, Target(), drawn=False)
                        fastest = min(statistics.median(run.seconds for run in program_runs)
                                      for program_runs in runs.values())
                        why = (f"its limit of {limit:.3f} s is shorter than {HELD_LIMIT:g} s, "
                               "the few of the throttle's time slices it takes to hold a file "
                               "to its rate" if limit < HELD_LIMIT else
                               f"the fastest median, {fastest:.3f} s, beat its limit of "
                               f"{limit:.3f} s by more than {1 - HELD_SHARE:.0%}")
                        notes.append(f"{label}: not held by the throttle, as {why}: its times "
                                     "are the unthrottled disk's, no time is judged, and the "
                                     "picture draws no bar for it")
                    shares = []
                    for name in names:
                        read = throttle.bytes_read(groups[mib, name])
                        if read is not None:
                            shares.append(f"{name} "
                                          f"{read / (big_size * rounds * sittings):.0%}")
                    notes.append(f"{label}: the limit is {limit:.3f} s, {big_size} bytes at "
                                 f"{round(mib * MIB)} bytes a second"
                                 + (f"; each run read through the throttle, of the file's "
                                    f"size: {', '.join(shares)}" if shares else ""))
            finally:
                throttle.remove()
            if left:
                notes.append(f"{size_text(big_size)}, cold: after each eviction at most "
                             f"{max(left):.1%} of the file was in the page cache")

    if "shapes" in parts:
        for shape in SHAPES:
            shape_facets = files.facets_for(shape, shape_bytes)
            path = files.get(f"{shape}-{shape_facets}", [str(shape_facets), "--shape", shape])
            notes.append(f"{shape}: {shape_facets} facets, {size_text(os.path.getsize(path))}")
            print(f"shape {shape}", flush=True)
            warm(path)
            names = ["stlreport", "wc -l", "dd"]
            if args.with_reference:
                names.insert(1, "plain reading")
            runs = timer.rounds(programs(path, names), rounds)
            expect_success(bench, shape, runs)
            plain = runs["plain reading"][0] if args.with_reference else run_untimed(
                programs(path, ["plain reading"])["plain reading"])
            compare_reports(bench, shape, runs["stlreport"][0], plain)
            ratio = TINY_RATIO if shape == "tiny" else SHAPE_RATIO
            add_rows(shape, path, runs, time_target(ratio))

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
            runs = {name: [timer.run(program)]
                    for name, program in programs(path, ["stlreport", "plain reading"]).items()}
            for name, program_runs in runs.items():
                if program_runs[0].status != status:
                    bench.problems.append(f"{label}: {name} ended with status "
                                          f"{program_runs[0].status}, not {status}")
            compare_reports(bench, label, runs["stlreport"][0], runs["plain reading"][0])
            for name, program_runs in runs.items():
                bench.rows.append(Row(label, name, program_runs, os.path.getsize(path),
                                      " (1 run)", Target() if name == "stlreport" else None))

    missing_valgrind = "instructions" in parts and not valgrind
    if missing_valgrind:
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
        for count in bench.counts:
            if count.shape in limits and count.per_facet() > limits[count.shape]:
                bench.problems.append(
                    f"instructions per facet, {count.shape}: {count.per_facet():.1f}, above "
                    f"the limit of {limits[count.shape]}: a fast path of the reader is no "
                    "longer taken, or it has grown slower")
        if limits:
            bench.checks.append("instructions per facet held to the limits " + ", ".join(
                f"{shape} {limit}" for shape, limit in limits.items()))

    load = None
    if timed:
        load = idleness(load_before, Load.now(), timer.others, ticks_before, cpu_ticks())
        conditions.append(load)
        if timer.pinned_use():
            conditions.append(timer.pinned_use())
        if load.endswith("busy"):
            notes.append("busy: other processes shared the CPUs, caches and memory bandwidth, "
                         "so times are longer and more uneven than on an idle machine; "
                         "compare the ratios of this run only; the instruction counts do not "
                         "depend on it")
        notes += noise_notes(bench, warm_label, cold_label, disk)
    print()
    print("How it ran:")
    for line in conditions:
        print(f"- {line}")
    print()
    for line in notes + bench.checks:
        print(f"- {line}")
    if bench.rows:
        print()
        print(table(bench))
    if bench.counts:
        print()
        print(count_table(bench, limits))
    missed = missed_targets(bench)
    judged = " (no time judged: a quick run)" if args.quick and timed else ""
    print()
    if missed:
        print(f"targets{judged}: {len(missed)} of {target_count(bench)} missed: "
              f"{'; '.join(missed)}")
    elif target_count(bench):
        print(f"targets{judged}: all {target_count(bench)} met")
    else:
        print("targets: none in this run")
    if args.plot and bench.rows:
        plot(bench, args.plot, conditions, rounds, args.quick, load)
        print(f"picture: {args.plot}")

    if args.remove_files:
        files.remove_used()
    if bench.problems:
        sys.stderr.write("".join(f"run_benchmark: {problem}\n" for problem in bench.problems))
        sys.exit(1)
    if limits and missing_valgrind:
        sys.stderr.write("run_benchmark: valgrind is needed to hold the instruction counts to "
                         "their limits; install the Debian package `valgrind`\n")
        sys.exit(MISSING_TIME)


if __name__ == "__main__":
    main()
