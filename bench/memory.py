#!/usr/bin/env python3
"""Resident memory of the game at rest and in play, and where it goes.

Usage: memory.py GAME HOOK_SO [--play]
Starts GAME (audio on OpenAL's null output, a fresh working folder) with the
start-up hook preloaded, which logs the first frame and the first menu frame
without stopping the program. Reads /proc/PID/smaps:
  loading   at the first drawn frame (the loading screen)
  menu      3 s after the first menu frame, at rest
  play      with --play: Enter twice (Start Game, then the difficulty), 4 s later
and prints per moment the resident MB by kind of mapping:
  tables    the program's zero-filled globals (its .bss: zema's flat tables)
  heap      malloc's heap and its mmapped blocks (llvmpipe's textures,
            OpenAL's buffers, decoded pixels while a surface has no texture, ...)
  driver    Mesa, LLVM and the GL libraries' code and data
  libs      every other library and the program's code
  other     stacks, X shared memory, vdso
"""
import os
import re
import subprocess
import sys
import tempfile
import time

DRIVER = ("libLLVM", "swrast_dri", "libGL", "libGLX", "libglapi", "libdrm", "libz3", "libgallium", "libEGL",
          "libxshmfence", "libsensors", "libelf", "libedit", "libicu", "libxml2")


def breakdown(pid, exe):
    kinds = {"tables": 0, "heap": 0, "driver": 0, "libs": 0, "other": 0}
    name, start, prev_end, prev_name, kb = "", 0, 0, "", 0
    with open("/proc/%d/smaps" % pid) as f:
        lines = f.read().splitlines()
    current = None
    for line in lines:
        m = re.match(r"^([0-9a-f]+)-([0-9a-f]+) \S+ \S+ \S+ \S+\s*(.*)$", line)
        if m:
            start, end, name = int(m.group(1), 16), int(m.group(2), 16), m.group(3)
            if name == "" and prev_name == exe and start == prev_end:
                current = "tables"  # anonymous right after the program: its .bss
            elif name in ("[heap]", ""):
                current = "heap"  # glibc's brk heap and anonymous mmaps (large mallocs, arenas)
            elif any(d in os.path.basename(name) for d in DRIVER):
                current = "driver"
            elif name.startswith("/"):
                current = "libs" if name != exe else "libs"
            else:
                current = "other"
            prev_end, prev_name = end, name
            continue
        if line.startswith("Rss:") and current:
            kinds[current] += int(line.split()[1])
    kinds["total"] = sum(kinds.values())
    return kinds


def wait_for(log, event, timeout=60):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if os.path.exists(log) and any(l.startswith(event + " ") for l in open(log)):
            return
        time.sleep(0.02)
    raise SystemExit("no %s frame" % event)


def main():
    game, hook = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    play = "--play" in sys.argv
    offset = next(l.split()[0] for l in subprocess.run(["nm", game], capture_output=True, text=True).stdout
                  .splitlines() if l.split()[-1:] and "ZEMA_Loader" in l.split()[-1])
    rows = []
    with tempfile.TemporaryDirectory() as work:
        log = os.path.join(work, "frames.log")
        env = dict(os.environ, LD_PRELOAD=hook, QB_FRAME_LOG=log, QB_LOADER_AT=offset, ALSOFT_DRIVERS="null",
                   HOME=work)
        proc = subprocess.Popen([game], cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_for(log, "first")
            rows.append(("loading", breakdown(proc.pid, game)))
            wait_for(log, "menu")
            time.sleep(3)
            rows.append(("menu", breakdown(proc.pid, game)))
            if play:
                win = subprocess.run(["xdotool", "search", "--sync", "--pid", str(proc.pid)], capture_output=True,
                                     text=True).stdout.split()[-1]
                for _ in range(2):
                    subprocess.run(["xdotool", "windowfocus", "--sync", win, "key", "--window", win, "Return"])
                    time.sleep(1.5)
                time.sleep(4)
                rows.append(("play", breakdown(proc.pid, game)))
                if os.environ.get("QB_SHOT"):
                    subprocess.run(["import", "-window", win, os.environ["QB_SHOT"]])
        finally:
            proc.kill()
            proc.wait()
    print("%-8s %7s %7s %7s %7s %7s %7s   (resident MB)" % ("moment", "total", "tables", "heap", "driver", "libs",
                                                            "other"))
    for moment, k in rows:
        print("%-8s %7.1f %7.1f %7.1f %7.1f %7.1f %7.1f" % (moment, k["total"] / 1024, k["tables"] / 1024,
                                                             k["heap"] / 1024, k["driver"] / 1024, k["libs"] / 1024,
                                                             k["other"] / 1024))


if __name__ == "__main__":
    main()
