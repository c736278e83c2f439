#!/usr/bin/env python3
"""Splits the instructions of a callgrind profile by where they ran.

Usage: callgrind_split.py PROFILE SPRITES
Prints instructions per sprite: total, own (the benchmark program with the
engine linked into it, and the C++ library; for SDL2 and SFML also their
libraries, which are those renderers' own code), driver (GL, Mesa, LLVM, the code
Mesa generates at run time, and libgcc's helpers, which only Mesa calls
here), libc (the C and maths libraries and the loader).
Self cost is summed per object file: a cost line counts for the object of
its function, except the line after "calls=", which is the inclusive cost of
a call and is already counted where the callee ran.
"""
import re
import sys


def classify(obj):
    name = obj.rsplit("/", 1)[-1]
    if name.startswith(("libc.so", "libm.so", "ld-linux", "libpthread")):
        return "libc"
    if name.startswith(("libstdc++", "libSDL2", "libsfml")) or name.startswith("bench_"):
        return "own"
    return "driver"


def main():
    path, sprites = sys.argv[1], int(sys.argv[2])
    names = {}  # compressed id -> object path
    current = "???"
    after_call = False
    totals = {"own": 0, "driver": 0, "libc": 0}
    by_object = {}
    with open(path, errors="replace") as f:
        for line in f:
            if line.startswith("ob="):
                m = re.match(r"ob=\((\d+)\)(?: (.*))?", line.strip())
                if m:
                    if m.group(2):
                        names[m.group(1)] = m.group(2)
                    current = names.get(m.group(1), "???")
                else:
                    current = line[3:].strip()
                continue
            if line.startswith("cob="):
                m = re.match(r"cob=\((\d+)\)(?: (.*))?", line.strip())
                if m and m.group(2):
                    names[m.group(1)] = m.group(2)
                continue
            if line.startswith("calls="):
                after_call = True
                continue
            if line and (line[0].isdigit() or line[0] in "+-*"):
                if after_call:
                    after_call = False
                    continue
                cost = int(line.split()[-1])
                totals[classify(current)] += cost
                by_object[current] = by_object.get(current, 0) + cost
    total = sum(totals.values())
    print("%d %d %d %d" % (round(total / sprites), round(totals["own"] / sprites),
                           round(totals["driver"] / sprites), round(totals["libc"] / sprites)))
    for obj, cost in sorted(by_object.items(), key=lambda kv: -kv[1])[:8]:
        print("  %-60s %8.0f per sprite" % (obj[-60:], cost / sprites), file=sys.stderr)


if __name__ == "__main__":
    main()
