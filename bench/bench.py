#!/usr/bin/env python3
"""Times QFX against GNU grep on the same files and strings.

Builds a deterministic corpus (text files of English-like lines, and a
binary-heavy set) under bench/corpus on first use, then runs each scenario a
few times with both programs and prints the median wall times, their ratio
(QFX / grep: below 1 means QFX is faster) and the peak memory of each.

    bench/bench.py                 # every scenario
    bench/bench.py --size 400      # a 400 MiB text corpus
    bench/bench.py --only plain    # scenarios whose name contains "plain"

Run by hand; not part of the test suites.
"""

import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "bench", "corpus")

WORDS = (
    "the of and to in is that it was for on are with as his they be at one have this from or had by "
    "word but what some we can out other were all there when up use your how said an each she which do "
    "their time if will way about many then them write would like so these her long make thing see him "
    "two has look more day could go come did number sound no most people my over know water than call "
    "first who may down side been now find any new work part take get place made live where after back "
    "little only round man year came show every good me give our under name very through just form "
    "sentence great think say help low line differ turn cause much mean before move right boy old too "
    "same tell does set three want air well also play small end put home read hand port large spell add "
    "even land here must big high such follow act why ask men change went light kind off need house "
    "picture try us again animal point mother world near build self earth father head stand own page"
).split()
RARE = ["quixotic", "zephyrine", "xylograph", "jubilance", "vexillary"]


def make_text_file(path, size, rng):
    lines = []
    total = 0
    while total < size:
        n = rng.randint(3, 16)
        words = [rng.choice(WORDS) for _ in range(n)]
        if rng.random() < 0.002:
            words[rng.randrange(n)] = rng.choice(RARE)
        if rng.random() < 0.3:
            words[0] = words[0].capitalize()
        line = " ".join(words) + ("\r\n" if rng.random() < 0.5 else "\n")
        lines.append(line)
        total += len(line)
    with open(path, "w", newline="") as out:
        out.write("".join(lines))


def make_binary_file(path, size, rng):
    chunks = []
    total = 0
    while total < size:
        if rng.random() < 0.6:
            chunk = bytes(rng.randrange(256) for _ in range(rng.randint(16, 400)))
        else:
            words = [rng.choice(WORDS + RARE[:1]) for _ in range(rng.randint(2, 12))]
            chunk = " ".join(words).encode() + b"\0"
        chunks.append(chunk)
        total += len(chunk)
    with open(path, "wb") as out:
        out.write(b"".join(chunks))


def build_corpus(megabytes):
    stamp = os.path.join(CORPUS, "stamp")
    wanted = f"text={megabytes}MiB binary=32MiB v1\n"
    if os.path.exists(stamp) and open(stamp).read() == wanted:
        return
    shutil.rmtree(CORPUS, ignore_errors=True)
    os.makedirs(os.path.join(CORPUS, "text"))
    os.makedirs(os.path.join(CORPUS, "binary"))
    rng = random.Random(1992)
    file_size = 512 * 1024
    count = megabytes * 1024 * 1024 // file_size
    print(f"building a corpus of {count} text files ({megabytes} MiB) ...", file=sys.stderr)
    for i in range(count):
        make_text_file(os.path.join(CORPUS, "text", f"f{i:05d}.txt"), file_size, rng)
    print("building 64 binary files (32 MiB) ...", file=sys.stderr)
    for i in range(64):
        make_binary_file(os.path.join(CORPUS, "binary", f"b{i:05d}.bin"), file_size, rng)
    with open(stamp, "w") as out:
        out.write(wanted)


GNU_TIME = "/usr/bin/time"


def run_timed(argv, cwd):
    """Wall time, peak resident memory (KiB, 0 when unknown) and exit code.

    Output goes through a pipe that is read and dropped: GNU grep stops at
    the first match when its output is /dev/null, which would not be a
    measure of its search. Memory comes from GNU time when it is installed
    (the forked interpreter would otherwise be measured)."""
    report = os.path.join(CORPUS, "time.out")
    wrapped = [GNU_TIME, "-f", "%M", "-o", report] + argv if os.access(GNU_TIME, os.X_OK) else argv
    start = time.perf_counter()
    child = subprocess.Popen(wrapped, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             stdin=subprocess.DEVNULL, env={"LC_ALL": "C", "PATH": os.environ["PATH"]})
    while child.stdout.read(1 << 16):
        pass
    child.wait()
    elapsed = time.perf_counter() - start
    peak = 0
    if wrapped is not argv:
        with open(report) as lines:
            peak = int(lines.read().split()[-1])
    return elapsed, peak, child.returncode


def median_time(argv, cwd, repeats):
    times = []
    peak = 0
    for _ in range(repeats):
        elapsed, rss, _ = run_timed(argv, cwd)
        times.append(elapsed)
        peak = max(peak, rss)
    return statistics.median(times), peak


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--size", type=int, default=200, help="text corpus size in MiB (default 200)")
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--only", default="")
    args = parser.parse_args()

    subprocess.run([os.path.join(ROOT, "qfx"), "/?"], stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                   check=False)
    qfx = os.path.join(ROOT, "build", "release", "qfx")
    build_corpus(args.size)
    text = os.path.join(CORPUS, "text")
    binary = os.path.join(CORPUS, "binary")
    rng = random.Random(7)
    ten = [rng.choice(WORDS) for _ in range(9)] + [RARE[0]]
    hundred = sorted(set(rng.choice(WORDS) for _ in range(300)))[:99] + [RARE[1]]

    def strings(words):
        return ",".join(words)

    scenarios = [
        ("plain, one rare word", text, "*.TXT", [RARE[0]], [RARE[0]]),
        ("plain, one common word", text, "*.TXT", ["water"], ["water"]),
        ("OR, 10 words", text, "*.TXT", [strings(ten)], sum((["-e", w] for w in ten), [])),
        ("OR, 100 words", text, "*.TXT", [strings(hundred)], sum((["-e", w] for w in hundred), [])),
        ("binary-heavy, one word", binary, "*.BIN", [RARE[0]], [RARE[0]]),
    ]
    print(f"{'scenario':28} {'qfx s':>8} {'grep s':>8} {'ratio':>7} {'qfx MiB':>8} {'grep MiB':>8}")
    for name, cwd, spec, qfx_strings, grep_patterns in scenarios:
        if args.only and args.only not in name:
            continue
        qfx_argv = [qfx, "/T", spec] + qfx_strings
        grep_argv = ["grep", "-r", "-F", "-i", "-c", "-a"] + grep_patterns + ["."]
        if len(grep_patterns) == 1:
            grep_argv = ["grep", "-r", "-F", "-i", "-c", "-a", grep_patterns[0], "."]
        qfx_time, qfx_rss = median_time(qfx_argv, cwd, args.repeats)
        grep_time, grep_rss = median_time(grep_argv, cwd, args.repeats)
        print(f"{name:28} {qfx_time:8.3f} {grep_time:8.3f} {qfx_time / grep_time:7.2f} "
              f"{qfx_rss / 1024:8.1f} {grep_rss / 1024:8.1f}")


if __name__ == "__main__":
    main()
