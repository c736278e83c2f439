#!/usr/bin/env python3
"""Start-up side by side: a bare GLFW window with a GL context against the game.

Usage: startup.py BUILD_BIN_DIR HOOK_SO [RUNS]
Runs bench_bare_window and the game alternately (bare, game, bare, game, ...)
RUNS times each, every run in a fresh working folder with no saved state, the
audio on OpenAL's null output. The preloaded hook (first_frame_hook.c) logs
the first swap and, for the game, the first swap of a menu frame; the time is
counted from just before the process is started. Prints the medians, the
ratio game / bare, and the resident memory at those points.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def loader_offset(game):
    out = subprocess.run(["nm", game], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and "ZEMA_Loader" in parts[2]:
            return parts[0]
    raise SystemExit("no ZEMA_Loader symbol in " + game)


def run(binary, hook, stop, extra_env):
    with tempfile.TemporaryDirectory() as work:
        log = os.path.join(work, "frames.log")
        env = dict(os.environ, LD_PRELOAD=hook, QB_FRAME_LOG=log, QB_FRAME_STOP=stop,
                   ALSOFT_DRIVERS="null", HOME=work, **extra_env)
        start = time.monotonic()
        subprocess.run([binary], cwd=work, env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=120)
        events = {}
        with open(log) as f:
            for line in f:
                name, at, kb = line.split()
                events.setdefault(name, (float(at) - start, int(kb)))
        return events


def main():
    bindir, hook = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 9
    bare, game = os.path.join(bindir, "bench_bare_window"), os.path.join(bindir, "quelbrook")
    offset = loader_offset(game)
    bare_first, game_first, game_menu, rss = [], [], [], {"bare": [], "first": [], "menu": []}
    for _ in range(runs):
        b = run(bare, hook, "first", {})
        g = run(game, hook, "menu", {"QB_LOADER_AT": offset})
        bare_first.append(b["first"][0])
        game_first.append(g["first"][0])
        game_menu.append(g["menu"][0])
        rss["bare"].append(b["first"][1])
        rss["first"].append(g["first"][1])
        rss["menu"].append(g["menu"][1])
    med = statistics.median
    print("%-34s %9s %9s %9s" % ("start-up, %d runs each, alternating" % runs, "median s", "min s", "max s"))
    for name, v in (("bare GLFW window, first frame", bare_first), ("game, first drawn frame", game_first),
                    ("game, first menu frame", game_menu)):
        print("%-34s %9.3f %9.3f %9.3f" % (name, med(v), min(v), max(v)))
    ratios = [g / b for g, b in zip(game_first, bare_first)]
    print("first frame, game / bare: median of the ratios %.2f, ratio of the medians %.2f (goal: at most 1.25)"
          % (med(ratios), med(game_first) / med(bare_first)))
    print("resident at that moment, median MB: bare %.1f, game first frame %.1f, game menu %.1f"
          % (med(rss["bare"]) / 1024, med(rss["first"]) / 1024, med(rss["menu"]) / 1024))


if __name__ == "__main__":
    main()
