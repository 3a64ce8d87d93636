"""The measurements of bench/window-check, run under an X display with the viewer's folder prepared.

idle_wakeups_per_s: the main thread's voluntary context switches a second over 10 s of the idle menu.
idle_cpu_percent: the whole process's CPU over 30 s of the idle menu, in % of one core.
startup_vs_minimal_sdl: exec to the first picture, the viewer's menu in a 640 x 480 window (--scale 1)
  against bench/minimal_window's one 640 x 480 frame in a window of that size (medians of 9 interleaved
  rounds), both timed by bench/first_present.cpp. The viewer's start-up at its own window size (twice as
  large on a display that has room, which costs software GL four times the pixels) is printed beside it.
huge_window_idle_cpu_percent: idle CPU over 30 s after the window was made 16384 x 16384 and had drawn
  itself at that size (the redraws that the resize asks for are not idle).
"""
import os
import statistics
import subprocess
import sys
import time

build, folder = sys.argv[1], sys.argv[2]
viewer = [os.path.abspath(os.path.join(build, "diskmag"))]
ticksPerSecond = os.sysconf("SC_CLK_TCK")


def cpuTicks(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime and stime of every thread


def voluntarySwitches(pid):
    for line in open(f"/proc/{pid}/task/{pid}/status"):
        if line.startswith("voluntary_ctxt_switches:"):
            return int(line.split()[1])
    raise RuntimeError("no context switch count")


def report(name, value, goal):
    print(f"ratio {name} {value:.3g} goal {goal}", flush=True)


def startViewer():
    process = subprocess.Popen(viewer, cwd=folder)
    time.sleep(3)  # up and showing the menu
    return process


def idle():
    process = startViewer()
    switches, ticks = voluntarySwitches(process.pid), cpuTicks(process.pid)
    time.sleep(10)
    report("idle_wakeups_per_s", (voluntarySwitches(process.pid) - switches) / 10, 1)
    time.sleep(20)
    report("idle_cpu_percent", 100 * (cpuTicks(process.pid) - ticks) / ticksPerSecond / 30, 0.1)
    process.terminate()
    process.wait()


def firstPictureSeconds(command):
    stamp = os.path.join(folder, "first-present")
    env = dict(os.environ, LD_PRELOAD=os.path.abspath(os.path.join(build, "bench", "libfirst_present.so")),
               FIRST_PRESENT_FILE=stamp)
    started = time.monotonic_ns()
    subprocess.run(command, cwd=folder, env=env, timeout=30, check=True)
    return (int(open(stamp).read()) - started) / 1e9


def startup():
    minimal = [os.path.abspath(os.path.join(build, "bench", "minimal_window"))]
    commands = [viewer + ["--scale", "1"], minimal, viewer]
    rounds = [[firstPictureSeconds(command) for command in commands] for _ in range(9)]
    ours, floor, ownSize = (statistics.median(r[i] for r in rounds) for i in range(3))
    print(f"start-up to the first picture: viewer {ours * 1000:.0f} ms, minimal SDL2 program {floor * 1000:.0f} ms;"
          f" viewer at its own window size {ownSize * 1000:.0f} ms")
    report("startup_vs_minimal_sdl", ours / floor, 1.1)


def hugeWindow():
    process = startViewer()
    window = subprocess.run(["xdotool", "search", "--sync", "--pid", str(process.pid)], capture_output=True, text=True,
                            check=True).stdout.split()[0]
    subprocess.run(["xdotool", "windowsize", window, "16384", "16384"], check=True)
    # Settled once a whole second passes without CPU; the window draws itself anew at its new size first.
    before, still = cpuTicks(process.pid), 0
    for _ in range(120):
        time.sleep(0.5)
        now = cpuTicks(process.pid)
        still = still + 1 if now == before else 0
        before = now
        if still == 2:
            break
    time.sleep(1)
    ticks = cpuTicks(process.pid)
    time.sleep(30)
    report("huge_window_idle_cpu_percent", 100 * (cpuTicks(process.pid) - ticks) / ticksPerSecond / 30, 0.1)
    process.terminate()
    process.wait()


idle()
startup()
hugeWindow()
subprocess.run([os.path.abspath(os.path.join(build, "bench", "window_pacing"))], cwd=folder, check=True)
