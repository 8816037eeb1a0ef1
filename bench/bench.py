#!/usr/bin/env python3
"""Times QFX against GNU grep and ripgrep on the Linux kernel sources.

The corpus (built once under bench/corpus, about 3 GiB):

- LINUX/      the kernel sources of the Debian package linux-source-6.1
- BIG.TXT     1 GiB of its *.c and *.h files, concatenated in a fixed
              shuffled order (cut at exactly 1 GiB)
- RAND.BIN    256 MiB of seeded random bytes
- WORDS.LST   100 words of 5 to 10 lower-case letters, sampled with a fixed
              seed from the wamerican word list
- UTF8.TXT    200 MB of seeded UTF-8 text: lines of Chinese words (among them
              内核) with some ASCII words
- JSON.TXT    200 lines of about 1 MB of seeded JSON each
- IDENTS.LST  3,000 four-character identifiers of BIG.TXT (distinct when
              case is folded), sampled with a fixed seed; one a CR LF line
              for /R, and IDENTS.TXT the same with LF for grep -f and rg -f

--corpus DIR builds and uses the corpus elsewhere, --scale F makes BIG.TXT,
UTF8.TXT and JSON.TXT F times their size (e.g. --corpus /tmp/corpus --scale
0.1 for a quick look).

Cases (QFX /T, grep -c with LC_ALL=C, rg -c --no-mmap, all three
case-insensitive as QFX is by default; --exact-peers times grep and rg
without -i, the cheaper search they do by default):

- one     /A /T BIG.TXT printk
- words   /A /T BIG.TXT with the 100 words
- random  /T RAND.BIN printk (binary detection on; grep and rg with -a)
- tree    /S /T /A LINUX\\*.C,LINUX\\*.H printk on one thread (QFX_THREADS=1)
          against grep -r and rg -j1
- lines   the same with the matching lines printed (no /T), against grep -r
          and rg -j1 printing them
- tree-N, lines-N  the same two on every core (QFX's default threads)
          against rg's parallel run and rg --sort path (which sorts its
          output as QFX always does, on one thread)
- print-return, print-int, print-if  /A BIG.TXT with the matching lines
          printed, against grep and rg printing them
- print-n  the same for return with line numbers (/# against -n)
- tree-return, tree-the, tree-int  the tree's matching lines printed on
          every core, against rg and rg --sort path
- exact   /A /E /T BIG.TXT printk against grep and rg without -i
- wild    /A /L /T BIG.TXT spin_lock*irqsave against spin_lock.*irqsave
- utf8    /A /T UTF8.TXT 内核
- json    /T JSON.TXT error (binary detection on: its long lines are cut
          into text blocks)
- json-a  /A /T JSON.TXT error (its long lines searched in pieces of at
          most a buffer)
- idents  /A /T /R=IDENTS.LST BIG.TXT against grep -f and rg -f

Before any timing each case checks QFX's Matches and Records: against
grep -o counts or an independent count, and against a run of the reference
path (QFX_REFERENCE=1); a case on every core must also print what the
same case prints on one thread, byte for byte up to the summary. Then every program is run once to warm the cache,
and the programs are run in interleaved rounds (the order turning each
round); the table shows the median of the per-round ratios QFX / other
(below 1: QFX is faster), QFX's median time and the peak resident memory.

    bench/bench.py                      # every case, 7 rounds
    bench/bench.py --only one,random    # some cases
    bench/bench.py --rounds 11 --markdown
    bench/bench.py --exact-peers        # grep and rg without -i
    bench/bench.py --libraries          # the scans against Highway and Vectorscan
    bench/bench.py --corpus /tmp/corpus --scale 0.1 --only wild,utf8,idents
    bench/bench.py --qfx /tmp/qfx-before --only wild   # an older build

Installs what it needs from Debian (linux-source-6.1, ripgrep, wamerican,
time; for --libraries also libhwy-dev and libvectorscan-dev, which QFX
itself does not use) when run as root. Run by hand; not part of the test suites.
"""

import argparse
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tarfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "bench", "corpus")
PACKAGES = {"linux-source-6.1": "/usr/src/linux-source-6.1.tar.xz", "ripgrep": "/usr/bin/rg",
            "wamerican": "/usr/share/dict/american-english", "time": "/usr/bin/time"}
GIB = 1 << 30
SEED = 1992
# Set by --scale: the share of the full size of BIG.TXT, UTF8.TXT and JSON.TXT.
SCALE = 1.0
ENV = {"LC_ALL": "C", "PATH": "/usr/bin:/bin"}
QFX = os.path.join(ROOT, "build", "release", "qfx")


LIBRARY_PACKAGES = {"libhwy-dev": "/usr/include/hwy/highway.h", "libvectorscan-dev": "/usr/include/hs/hs.h",
                    "g++": "/usr/bin/g++"}


def ensure_packages(packages=PACKAGES):
    missing = [name for name, path in packages.items() if not os.path.exists(path)]
    if not missing:
        return
    if os.geteuid() != 0:
        sys.exit("bench: install first: sudo apt-get install -y " + " ".join(missing))
    print("bench: installing " + " ".join(missing), file=sys.stderr)
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(["apt-get", "update", "-qq"], check=True, env=env, stdin=subprocess.DEVNULL)
    subprocess.run(["apt-get", "install", "-y", "-qq", "--no-install-recommends"] + missing, check=True, env=env, stdin=subprocess.DEVNULL)


def stamp_ok(name, wanted):
    path = os.path.join(CORPUS, name + ".stamp")
    return os.path.exists(path) and open(path).read() == wanted


def write_stamp(name, wanted):
    with open(os.path.join(CORPUS, name + ".stamp"), "w") as out:
        out.write(wanted)


def build_tree():
    wanted = os.path.realpath(PACKAGES["linux-source-6.1"]) + " v1\n"
    if stamp_ok("LINUX", wanted):
        return
    tree = os.path.join(CORPUS, "LINUX")
    shutil.rmtree(tree, ignore_errors=True)
    print("bench: unpacking the kernel sources ...", file=sys.stderr)
    scratch = os.path.join(CORPUS, "unpack")
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    subprocess.run(["tar", "-xf", PACKAGES["linux-source-6.1"], "-C", scratch], check=True)
    (top,) = os.listdir(scratch)
    os.rename(os.path.join(scratch, top), tree)
    os.rmdir(scratch)
    write_stamp("LINUX", wanted)


def source_files():
    """The tree's *.c and *.h files (lower-case extensions), sorted."""
    found = []
    tree = os.path.join(CORPUS, "LINUX")
    for directory, subdirs, files in os.walk(tree):
        subdirs.sort()
        for name in sorted(files):
            path = os.path.join(directory, name)
            if name.endswith((".c", ".h")) and os.path.isfile(path) and not os.path.islink(path):
                found.append(path)
    return found


def scaled(size):
    return max(1, int(size * SCALE))


def build_big():
    wanted = f"v1 seed={SEED}\n" if SCALE == 1.0 else f"v1 seed={SEED} scale={SCALE}\n"
    if stamp_ok("BIG", wanted):
        return
    print(f"bench: writing BIG.TXT ({scaled(GIB) >> 20} MiB) ...", file=sys.stderr)
    files = source_files()
    random.Random(SEED).shuffle(files)
    left = scaled(GIB)
    with open(os.path.join(CORPUS, "BIG.TXT"), "wb") as out:
        while left > 0:
            for path in files:
                with open(path, "rb") as part:
                    data = part.read(left)
                out.write(data)
                left -= len(data)
                if left == 0:
                    break
    write_stamp("BIG", wanted)


def build_random():
    wanted = f"v1 seed={SEED}\n"
    if stamp_ok("RAND", wanted):
        return
    print("bench: writing RAND.BIN (256 MiB) ...", file=sys.stderr)
    rng = random.Random(SEED)
    with open(os.path.join(CORPUS, "RAND.BIN"), "wb") as out:
        for _ in range(256):
            out.write(rng.randbytes(1 << 20))
    write_stamp("RAND", wanted)


def build_words():
    wanted = f"v1 seed={SEED}\n"
    if stamp_ok("WORDS", wanted):
        return
    with open(PACKAGES["wamerican"], "rb") as source:
        candidates = sorted(set(w for w in source.read().split(b"\n") if re.fullmatch(rb"[a-z]{5,10}", w)))
    words = random.Random(SEED).sample(candidates, 100)
    with open(os.path.join(CORPUS, "WORDS.LST"), "wb") as out:
        out.write(b"\n".join(words) + b"\n")
    write_stamp("WORDS", wanted)


def build_utf8():
    """Lines of 4 to 30 words: Chinese words of 1 to 3 characters (内核
    among them, and each of its two characters on its own), some ASCII
    words, punctuation."""
    size = scaled(200_000_000)
    wanted = f"v1 seed={SEED} size={size}\n"
    if stamp_ok("UTF8", wanted):
        return
    print(f"bench: writing UTF8.TXT ({size // 1_000_000} MB) ...", file=sys.stderr)
    rng = random.Random(SEED)
    characters = [chr(c) for c in rng.sample(range(0x4E00, 0x9FA6), 600)] + ["内", "核"]
    words = ["".join(rng.choice(characters) for _ in range(rng.randint(1, 3))) for _ in range(4000)]
    words += ["Linux", "CPU", "2024", "API", "内核", "内核模块", "核心"] + ["，", "。", "、", "：", " "] * 40
    written = 0
    with open(os.path.join(CORPUS, "UTF8.TXT"), "wb") as out:
        while written < size:
            lines = []
            for _ in range(20000):
                lines.append("".join(rng.choices(words, k=rng.randint(4, 30))))
            block = ("\n".join(lines) + "\n").encode()[:size - written]
            out.write(block)
            written += len(block)
    write_stamp("UTF8", wanted)


def build_json():
    """Lines of about 1 MB, each a JSON array of records with seeded ids,
    names, levels (error one in a hundred), tags and values."""
    lines = max(1, int(200 * SCALE))
    wanted = f"v1 seed={SEED} lines={lines}\n"
    if stamp_ok("JSON", wanted):
        return
    print(f"bench: writing JSON.TXT ({lines} lines of 1 MB) ...", file=sys.stderr)
    rng = random.Random(SEED)
    with open(PACKAGES["wamerican"], "rb") as source:
        names = sorted(set(w.decode() for w in source.read().split(b"\n") if re.fullmatch(rb"[a-z]{4,9}", w)))
    levels = ["info"] * 80 + ["debug"] * 15 + ["warning"] * 4 + ["error"]
    with open(os.path.join(CORPUS, "JSON.TXT"), "wb") as out:
        for number in range(lines):
            records = []
            length = 0
            while length < 1_000_000:
                record = (f'{{"id":{number * 100000 + len(records)},"name":"{rng.choice(names)}",'
                          f'"level":"{rng.choice(levels)}","tags":["{rng.choice(names)}","{rng.choice(names)}"],'
                          f'"value":{rng.random() * 1000:.3f}}}')
                records.append(record)
                length += len(record) + 1
            out.write(("[" + ",".join(records) + "]\n").encode())
    write_stamp("JSON", wanted)


def build_idents():
    """3,000 four-character identifiers of the first 64 MiB of BIG.TXT,
    distinct when case is folded."""
    wanted = f"v1 seed={SEED} {open(os.path.join(CORPUS, 'BIG.stamp')).read().strip()}\n"
    if stamp_ok("IDENTS", wanted):
        return
    with open(os.path.join(CORPUS, "BIG.TXT"), "rb") as source:
        text = source.read(64 << 20)
    found = {}
    for word in re.findall(rb"(?<![A-Za-z0-9_])[A-Za-z_][A-Za-z0-9_]{3}(?![A-Za-z0-9_])", text):
        found.setdefault(word.lower(), word)
    candidates = [found[key] for key in sorted(found)]
    chosen = random.Random(SEED).sample(candidates, min(3000, len(candidates)))
    with open(os.path.join(CORPUS, "IDENTS.LST"), "wb") as out:
        out.write(b"".join(w + b"\r\n" for w in chosen))
    with open(os.path.join(CORPUS, "IDENTS.TXT"), "wb") as out:
        out.write(b"".join(w + b"\n" for w in chosen))
    write_stamp("IDENTS", wanted)


def read_words():
    with open(os.path.join(CORPUS, "WORDS.LST"), "rb") as source:
        return [w.decode() for w in source.read().split()]


def build_qfx():
    subprocess.run([os.path.join(ROOT, "qfx"), "/?"], stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                   check=False)
    if not os.access(QFX, os.X_OK):
        sys.exit("bench: QFX did not build")


# --- Checks -----------------------------------------------------------------

SUMMARY = re.compile(rb"Files: ([\d,]+)\s+Records: ([\d,]+)\s+Matches: ([\d,]+)")


def qfx_figures(argv, reference=False, threads=None):
    env = dict(ENV, QFX_REFERENCE="1") if reference else dict(ENV)
    if threads is not None:
        env["QFX_THREADS"] = str(threads)
    out = subprocess.run([QFX] + argv, cwd=CORPUS, env=env, stdin=subprocess.DEVNULL, capture_output=True).stdout
    found = SUMMARY.search(out)
    if found is None:
        sys.exit("bench: no summary from qfx " + " ".join(argv))
    files, records, matches = (int(g.replace(b",", b"")) for g in found.groups())
    return {"Files": files, "Records": records, "Matches": matches, "output": out}


def count_lines(path):
    """Records of a text file: one per LF, one more when the data does not
    end in CR LF (QFX appends a line end there)."""
    lines = 0
    with open(path, "rb") as data:
        tail = b""
        while chunk := data.read(1 << 24):
            lines += chunk.count(b"\n")
            tail = (tail + chunk)[-2:]
    return lines + (0 if tail == b"\r\n" else 1)


def grep_o_count(args, fold=True):
    """Non-overlapping matches (case-insensitive unless told), counted by
    grep -o."""
    grep = subprocess.Popen(["grep", "-o", "-a"] + (["-i"] if fold else []) + args, cwd=CORPUS, env=ENV,
                            stdout=subprocess.PIPE)
    count = sum(1 for _ in grep.stdout)
    grep.wait()
    return count


def count_words(path, words):
    """Each word's non-overlapping occurrences, case folded as QFX folds
    (a..z only), summed; no word spans a line end."""
    total = 0
    encoded = [w.encode() for w in words]
    with open(path, "rb") as data:
        carry = b""
        while chunk := data.read(1 << 26):
            block = carry + chunk
            cut = block.rfind(b"\n") + 1
            text = block[:cut].lower()
            carry = block[cut:]
            total += sum(text.count(w) for w in encoded)
        total += sum(carry.lower().count(w) for w in encoded)
    return total


# A well-formed UTF-8 character of two to four bytes: its bytes are text
# bytes, as printable ASCII is.
UTF8_CHARACTER = re.compile(
    rb"[\xC2-\xDF][\x80-\xBF]|\xE0[\xA0-\xBF][\x80-\xBF]|[\xE1-\xEC\xEE\xEF][\x80-\xBF]{2}"
    rb"|\xED[\x80-\x9F][\x80-\xBF]|\xF0[\x90-\xBF][\x80-\xBF]{2}|[\xF1-\xF3][\x80-\xBF]{3}"
    rb"|\xF4[\x80-\x8F][\x80-\xBF]{2}")


def count_blocks(path):
    """Text blocks of a binary file without runs of 149 or more text bytes:
    one per LF, one per other text byte that a non-text byte follows."""
    classes = bytearray(b"N" * 256)
    for byte in [9, 12, 13] + list(range(32, 127)):
        classes[byte] = ord("T")
    classes[10] = ord("L")
    with open(path, "rb") as data:
        content = data.read()
    if not content.endswith(b"\n"):
        content += b"\r\n"  # the line end QFX appends to a last line without one
    kinds = bytearray(content.translate(bytes(classes)))
    for character in UTF8_CHARACTER.finditer(content):
        kinds[character.start():character.end()] = b"T" * (character.end() - character.start())
    if b"T" * 149 in kinds:
        return None
    return kinds.count(b"L") + kinds.count(b"TN")


def check(case):
    """Compares QFX's figures with the independent ones and the reference
    path's, and a run on every core with one on one thread; returns the
    figures, exits on a difference."""
    fast = qfx_figures(case["qfx"], threads=case.get("threads"))
    reference = qfx_figures(case["qfx"], reference=True, threads=1)
    problems = []
    for key in ("Files", "Records", "Matches"):
        if fast[key] != reference[key]:
            problems.append(f"{key} {fast[key]} but the reference path gives {reference[key]}")
    if fast["output"].split(b"=====")[0] != reference["output"].split(b"=====")[0]:
        problems.append("the printed output differs from the reference path's")
    if case.get("threads") is None:
        one = qfx_figures(case["qfx"], threads=1)
        if fast["output"].split(b"=====")[0] != one["output"].split(b"=====")[0]:
            problems.append("the output on every core differs from the output on one thread")
    for key, value in case["expect"]().items():
        if value is not None and fast[key] != value:
            problems.append(f"{key} {fast[key]} but the independent count gives {value}")
    if problems:
        sys.exit(f"bench: case {case['name']}: " + "; ".join(problems))
    return fast


# --- Timing -----------------------------------------------------------------

def run_timed(argv, cwd, env=ENV):
    """Wall time and peak resident memory (KiB). The output goes through a
    pipe that is read and dropped (grep treats /dev/null specially)."""
    report = os.path.join(CORPUS, "time.out")
    start = time.perf_counter()
    child = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", report] + argv, cwd=cwd, env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    while child.stdout.read(1 << 16):
        pass
    child.wait()
    elapsed = time.perf_counter() - start
    with open(report) as lines:
        peak = int(lines.read().split()[-1])
    return elapsed, peak


def time_case(case, rounds):
    qfx_env = dict(ENV)
    if case.get("threads") is not None:
        qfx_env["QFX_THREADS"] = str(case["threads"])
    programs = [("qfx", [QFX] + case["qfx"], qfx_env)] + [(name, argv, ENV) for name, argv in case["others"]]
    for _, argv, env in programs:
        run_timed(argv, CORPUS, env)
    times = {name: [] for name, _, _ in programs}
    peaks = {name: 0 for name, _, _ in programs}
    for r in range(rounds):
        order = programs[r % len(programs):] + programs[:r % len(programs)]
        for name, argv, env in order:
            elapsed, peak = run_timed(argv, CORPUS, env)
            times[name].append(elapsed)
            peaks[name] = max(peaks[name], peak)
    ratios = {name: statistics.median(q / o for q, o in zip(times["qfx"], times[name]))
              for name, _, _ in programs if name != "qfx"}
    medians = {name: statistics.median(t) for name, t in times.items()}
    return ratios, medians, peaks


def cases(words, exact_peers=False):
    big = os.path.join(CORPUS, "BIG.TXT")
    rand = os.path.join(CORPUS, "RAND.BIN")
    fold = [] if exact_peers else ["-i"]
    grep = ["grep", "-c"] + fold + ["-F"]
    rg = ["rg", "-c"] + fold + ["-F", "--no-mmap", "-j1"]
    word_patterns = sum((["-e", w] for w in words), [])
    found = [
        {"name": "one", "title": "one string, 1 GiB of *.c/*.h",
         "qfx": ["/A", "/T", "BIG.TXT", "printk"],
         "others": [("grep", grep + ["printk", "BIG.TXT"]), ("rg", rg + ["printk", "BIG.TXT"])],
         "expect": lambda: {"Files": 1, "Records": count_lines(big), "Matches": grep_o_count(["printk", "BIG.TXT"])}},
        {"name": "words", "title": "100 words, same file",
         "qfx": ["/A", "/T", "BIG.TXT", ",".join(words)],
         "others": [("grep", grep + word_patterns + ["BIG.TXT"]), ("rg", rg + word_patterns + ["BIG.TXT"])],
         "expect": lambda: {"Files": 1, "Records": count_lines(big), "Matches": count_words(big, words)}},
        {"name": "random", "title": "256 MiB random bytes, binary detection",
         "qfx": ["/T", "RAND.BIN", "printk"],
         "others": [("grep", grep + ["-a", "printk", "RAND.BIN"]), ("rg", rg + ["-a", "printk", "RAND.BIN"])],
         "expect": lambda: {"Files": 1, "Records": count_blocks(rand),
                            "Matches": grep_o_count(["printk", "RAND.BIN"])}},
    ]
    # 8.3 names and hidden files make the file set QFX's own: the reference
    # path and the run on one thread are the checks.
    tree = ["/S", "/A", "LINUX\\*.C,LINUX\\*.H", "printk"]
    grep_tree = ["grep", "-r"] + fold + ["-F", "--include=*.c", "--include=*.h", "printk", "LINUX"]
    rg_tree = ["rg"] + fold + ["-F", "--no-mmap", "-uu", "-g", "*.{c,h}", "printk", "LINUX"]
    for name, title, qfx_tree, counting in (("tree", "the tree, *.c/*.h", ["/T"] + tree, ["-c"]),
                                           ("lines", "the tree, lines printed", tree, ["-n"])):
        found.append({"name": name, "title": title + ", one thread", "qfx": qfx_tree, "threads": 1,
                      "others": [("grep", grep_tree[:1] + counting + grep_tree[1:]),
                                 ("rg", rg_tree[:1] + counting + ["-j1"] + rg_tree[1:])],
                      "expect": lambda: {}})
        found.append({"name": name + "-N", "title": title + ", every core", "qfx": qfx_tree,
                      "others": [("rg", rg_tree[:1] + counting + rg_tree[1:]),
                                 ("rg-sorted", rg_tree[:1] + counting + ["--sort", "path"] + rg_tree[1:])],
                      "expect": lambda: {}})

    grep_lines = ["grep"] + fold + ["-F"]
    rg_lines = ["rg"] + fold + ["-F", "--no-mmap", "-j1"]
    for word in ("return", "int", "if"):
        found.append({"name": "print-" + word, "title": f"printing {word}, same file",
                      "qfx": ["/A", "BIG.TXT", word],
                      "others": [("grep", grep_lines + [word, "BIG.TXT"]), ("rg", rg_lines + [word, "BIG.TXT"])],
                      "expect": lambda word=word: {"Files": 1, "Records": count_lines(big),
                                                   "Matches": grep_o_count(["-F", word, "BIG.TXT"])}})
    found.append({"name": "print-n", "title": "printing return with line numbers",
                  "qfx": ["/A", "/#", "BIG.TXT", "return"],
                  "others": [("grep", grep_lines + ["-n", "return", "BIG.TXT"]),
                             ("rg", rg_lines + ["-n", "return", "BIG.TXT"])],
                  "expect": lambda: {"Files": 1, "Records": count_lines(big),
                                     "Matches": grep_o_count(["-F", "return", "BIG.TXT"])}})
    for word in ("return", "the", "int"):
        printing = ["/S", "/A", "LINUX\\*.C,LINUX\\*.H", word]
        rg_word = ["rg"] + fold + ["-F", "--no-mmap", "-uu", "-g", "*.{c,h}", "-n", word, "LINUX"]
        found.append({"name": "tree-" + word, "title": f"the tree, {word} printed, every core", "qfx": printing,
                      "others": [("rg", rg_word), ("rg-sorted", rg_word[:1] + ["--sort", "path"] + rg_word[1:])],
                      "expect": lambda: {}})
    found.append({"name": "exact", "title": "/E one string, exact peers",
                  "qfx": ["/A", "/E", "/T", "BIG.TXT", "printk"],
                  "others": [("grep", ["grep", "-c", "-F", "printk", "BIG.TXT"]),
                             ("rg", ["rg", "-c", "-F", "--no-mmap", "-j1", "printk", "BIG.TXT"])],
                  "expect": lambda: {"Files": 1, "Records": count_lines(big),
                                     "Matches": grep_o_count(["-F", "printk", "BIG.TXT"], fold=False)}})
    # QFX counts a wildcard match its own way: the reference path is the check.
    found.append({"name": "wild", "title": "wildcard spin_lock*irqsave",
                  "qfx": ["/A", "/L", "/T", "BIG.TXT", "spin_lock*irqsave"],
                  "others": [("grep", ["grep", "-c"] + fold + ["spin_lock.*irqsave", "BIG.TXT"]),
                             ("rg", ["rg", "-c"] + fold + ["--no-mmap", "-j1", "spin_lock.*irqsave", "BIG.TXT"])],
                  "expect": lambda: {"Files": 1, "Records": count_lines(big)}})
    utf8 = os.path.join(CORPUS, "UTF8.TXT")
    chinese = "内核"
    found.append({"name": "utf8", "title": "UTF-8 string in UTF-8 text",
                  "qfx": ["/A", "/T", "UTF8.TXT", chinese],
                  "others": [("grep", grep + [chinese, "UTF8.TXT"]), ("rg", rg + [chinese, "UTF8.TXT"])],
                  "expect": lambda: {"Files": 1, "Records": count_lines(utf8),
                                     "Matches": grep_o_count(["-F", chinese, "UTF8.TXT"])}})
    # Text blocks of 149 bytes at most, cut where QFX's own rule says.
    found.append({"name": "json", "title": "one string in 1 MB lines of JSON",
                  "qfx": ["/T", "JSON.TXT", "error"],
                  "others": [("grep", grep + ["error", "JSON.TXT"]), ("rg", rg + ["error", "JSON.TXT"])],
                  "expect": lambda: {"Files": 1}})
    found.append({"name": "json-a", "title": "one string in 1 MB lines of JSON, /A",
                  "qfx": ["/A", "/T", "JSON.TXT", "error"],
                  "others": [("grep", grep + ["error", "JSON.TXT"]), ("rg", rg + ["error", "JSON.TXT"])],
                  "expect": lambda: {"Files": 1}})
    found.append({"name": "idents", "title": "3,000 four-character identifiers",
                  "qfx": ["/A", "/T", "/R=IDENTS.LST", "BIG.TXT"],
                  "others": [("grep", grep + ["-f", "IDENTS.TXT", "BIG.TXT"]),
                             ("rg", rg + ["-f", "IDENTS.TXT", "BIG.TXT"])],
                  "expect": lambda: {"Files": 1, "Records": count_lines(big)}})
    return found


def compare_libraries():
    """The hand-written scans against Highway and Vectorscan on 8 KiB
    buffers of BIG.TXT."""
    ensure_packages(LIBRARY_PACKAGES)
    binary = os.path.join(ROOT, "build", "bench-libraries")
    sources = [os.path.join(ROOT, "bench", "libraries.cpp")] + sorted(
        os.path.join(ROOT, "src", "scan", name) for name in os.listdir(os.path.join(ROOT, "src", "scan"))
        if name.endswith(".cpp"))
    subprocess.run(["g++", "-std=c++20", "-O2", "-mavx2", "-mbmi", "-mbmi2", "-mpopcnt", "-I" + os.path.join(ROOT, "src")]
                   + sources + ["-lhs", "-o", binary], check=True)
    subprocess.run([binary, os.path.join(CORPUS, "BIG.TXT"), os.path.join(CORPUS, "WORDS.LST")], check=True)


def main():
    global CORPUS, SCALE, QFX
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--only", default="",
                        help="comma-separated case names (one, words, random, tree, lines, tree-N, lines-N, "
                             "print-return, print-int, print-if, print-n, tree-return, tree-the, tree-int, "
                             "exact, wild, utf8, json, json-a, idents)")
    parser.add_argument("--no-check", action="store_true", help="skip the checks (timing only)")
    parser.add_argument("--markdown", action="store_true", help="print the table as Markdown")
    parser.add_argument("--exact-peers", action="store_true", help="time grep and rg without -i")
    parser.add_argument("--libraries", action="store_true", help="time the scans against Highway and Vectorscan")
    parser.add_argument("--corpus", default=CORPUS, help="where the corpus is built and read (bench/corpus)")
    parser.add_argument("--scale", type=float, default=1.0,
                        help="BIG.TXT, UTF8.TXT and JSON.TXT at this share of their full size")
    parser.add_argument("--qfx", help="time this QFX binary instead of building build/release/qfx "
                                      "(an older build, for a before and after)")
    args = parser.parse_args()
    CORPUS = os.path.abspath(args.corpus)
    SCALE = args.scale

    ensure_packages()
    os.makedirs(CORPUS, exist_ok=True)
    build_tree()
    build_big()
    build_random()
    build_words()
    build_utf8()
    build_json()
    build_idents()
    if args.libraries:
        compare_libraries()
        return
    if args.qfx:
        QFX = os.path.abspath(args.qfx)
    else:
        build_qfx()
    words = read_words()
    wanted = set(args.only.split(",")) if args.only else None

    rows = []
    for case in cases(words, args.exact_peers):
        if wanted is not None and case["name"] not in wanted:
            continue
        if not args.no_check:
            figures = check(case)
            print(f"bench: {case['name']}: checked, Files {figures['Files']} Records {figures['Records']} "
                  f"Matches {figures['Matches']}", file=sys.stderr)
        ratios, medians, peaks = time_case(case, args.rounds)
        rows.append((case, ratios, medians, peaks))

    if args.markdown:
        print("| case | QFX s | ratios (QFX ÷ other) | QFX MiB | others' MiB |")
        print("|---|---|---|---|---|")
        for case, ratios, medians, peaks in rows:
            others = [name for name, _ in case["others"]]
            print(f"| {case['title']} | {medians['qfx']:.3f} | "
                  + ", ".join(f"{ratios[n]:.2f} ÷ {n}" for n in others)
                  + f" | {peaks['qfx'] / 1024:.1f} | " + ", ".join(f"{n} {peaks[n] / 1024:.1f}" for n in others) + " |")
        return
    width = max([8] + [len(case["name"]) for case, _, _, _ in rows])
    print(f"{'case':{width}} {'qfx s':>8} {'qfx MiB':>8} {'other':>10} {'s':>8} {'MiB':>8} {'÷other':>7}")
    for case, ratios, medians, peaks in rows:
        for i, (name, _) in enumerate(case["others"]):
            qfx = (f"{case['name']:{width}} {medians['qfx']:8.3f} {peaks['qfx'] / 1024:8.1f}" if i == 0
                   else " " * (width + 18))
            print(f"{qfx} {name:>10} {medians[name]:8.3f} {peaks[name] / 1024:8.1f} {ratios[name]:7.2f}")

if __name__ == "__main__":
    main()
