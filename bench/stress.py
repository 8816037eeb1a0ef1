#!/usr/bin/env python3
"""Times QFX on inputs whose cost could grow faster than their size.

Each case runs at a size n and at 4n and prints both wall times and their
ratio: about 4 for work that grows linearly, about 16 for quadratic work.

    bench/stress.py                 # every case
    bench/stress.py --only walk     # cases whose name contains "walk"
    bench/stress.py --qfx PATH      # another binary (an older build, say)

  walk   /S through one directory with n subdirectories (n = 10,000)
  wild   /L /A A*B on n KB of 7,000-byte lines of "a" (n = 2,500)

Run by hand; not part of the test suites.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def wide_tree(where, n):
    for i in range(n):
        os.mkdir(os.path.join(where, f"d{i:06d}"))
    return ["/S", "/F", "*.XYZ"]


def long_lines(where, n):
    line = b"a" * 7000 + b"\n"
    with open(os.path.join(where, "lines.txt"), "wb") as out:
        out.write(line * (n * 1024 // len(line)))
    return ["/L", "/A", "LINES.TXT", "a*b"]


CASES = [("walk", wide_tree, 10_000), ("wild", long_lines, 2_500)]


def timed(qfx, arguments, cwd):
    start = time.perf_counter()
    subprocess.run([qfx] + arguments, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   stdin=subprocess.DEVNULL, env={"LC_ALL": "C", "PATH": os.environ["PATH"]}, check=False)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--qfx", default=os.path.join(ROOT, "build", "release", "qfx"))
    parser.add_argument("--only", default="")
    args = parser.parse_args()
    args.qfx = os.path.abspath(args.qfx)
    if not os.path.exists(args.qfx):
        subprocess.run([os.path.join(ROOT, "qfx"), "/?"], stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                       check=False)
    print(f"{'case':6} {'n':>8} {'s':>8} {'4n':>8} {'s':>8} {'ratio':>6}")
    for name, make, n in CASES:
        if args.only and args.only not in name:
            continue
        seconds = []
        for size in (n, 4 * n):
            where = tempfile.mkdtemp(prefix="qfx-stress-")
            try:
                arguments = make(where, size)
                seconds.append(timed(args.qfx, arguments, where))
            finally:
                shutil.rmtree(where)
        print(f"{name:6} {n:8} {seconds[0]:8.3f} {4 * n:8} {seconds[1]:8.3f} {seconds[1] / seconds[0]:6.1f}")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
