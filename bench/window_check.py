"""The measurements of bench/window-check, run under an X display with the viewer's folder prepared.

rest_PLACE_wakeups_per_s, rest_PLACE_cpu_percent: the voluntary context switches a second of every thread
  of the process, and the time its threads ran in % of one core, over 10 s of the viewer at rest in each
  place: the menu, an article, an article's end with Down held (its key repeating), after the window was
  made 16384 x 16384 and had drawn itself at that size, the sound set-up screen, and a watched issue
  folder (--watch).
  With Down held, the X server's key repeats still reach the process (each wakes the thread reading the
  X connection), though no pass of the viewer runs for them: an X client cannot refuse a key's repeats
  short of turning auto-repeat off for the whole display, so the process is woken at the server's
  repeat rate whatever it does.
rest_held_key_at_end_vs_minimal_sdl: those wake-ups with Down held against bench/minimal_window's, which
  waits in SDL_WaitEvent after its one picture, with the same key held for as long; and
  rest_held_key_at_end_cpu_percent has for its goal that program's CPU, held so in the same run, since no
  window can take less while the repeats wake it.
startup_vs_minimal_sdl_scaleN: exec to the first picture, the viewer's menu with its pointer in a window of
  N times 640 x 480 (--scale N) against bench/minimal_window's one 640 x 480 frame in a window of that
  size, both timed by bench/first_present.cpp: the median of 21 rounds' ratios, each round running the two
  one after the other, the viewer first in every other round, so that neither a change of the machine's
  load between rounds nor the order within one is a difference of theirs.
startup_pictures: the pictures the viewer presents in its first two seconds: one, the menu with its pointer,
  so that the start-up above is timed to that picture.
"""
import glob
import os
import shutil
import statistics
import subprocess
import sys
import time

build, folder = sys.argv[1], sys.argv[2]
viewer = [os.path.abspath(os.path.join(build, "diskmag"))]
minimal = os.path.abspath(os.path.join(build, "bench", "minimal_window"))
hook = os.path.abspath(os.path.join(build, "bench", "libfirst_present.so"))


def cpuTicks(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime and stime of every thread


def runNanoseconds(pid):
    """The time every thread of the process has run, to the nanosecond: a rest's few tenths of a percent
    are a handful of the clock ticks that utime and stime count in."""
    total = 0
    for schedstat in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            total += int(open(schedstat).read().split()[0])
        except FileNotFoundError:  # a thread that ended
            pass
    return total


def voluntarySwitches(pid):
    total = 0
    for status in glob.glob(f"/proc/{pid}/task/*/status"):
        try:
            for line in open(status):
                if line.startswith("voluntary_ctxt_switches:"):
                    total += int(line.split()[1])
        except FileNotFoundError:  # a thread that ended
            pass
    return total


def report(name, value, goal):
    print(f"ratio {name} {value:.3g} goal {goal}", flush=True)


def wakeups(process, seconds=10):
    """The voluntary context switches a second, and the CPU in % of one core, over the next seconds."""
    switches, ran = voluntarySwitches(process.pid), runNanoseconds(process.pid)
    time.sleep(seconds)
    return ((voluntarySwitches(process.pid) - switches) / seconds,
            100 * (runNanoseconds(process.pid) - ran) / 1e9 / seconds)


def rest(name, process, cpuGoal=0.1):
    """The wake-ups and CPU at rest; the CPU is reported here when its goal is known already."""
    switches, cpu = wakeups(process)
    report(f"rest_{name}_wakeups_per_s", switches, 1)
    if cpuGoal is not None:
        report(f"rest_{name}_cpu_percent", cpu, cpuGoal)
    return switches, cpu


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], capture_output=True, text=True, check=True).stdout


def startWindow(command, cwd=folder):
    process = subprocess.Popen(command, cwd=cwd)
    window = xdotool("search", "--sync", "--pid", str(process.pid)).split()[0]
    xdotool("mousemove", "--window", window, "600", "20", "windowfocus", "--sync", window)
    time.sleep(3)  # up and showing its picture
    return process, window


def startViewer(arguments=(), cwd=folder):
    return startWindow(viewer + list(arguments), cwd)


def settle(process):
    """Waits until a whole second passes without CPU."""
    before, still = cpuTicks(process.pid), 0
    for _ in range(120):
        time.sleep(0.5)
        now = cpuTicks(process.pid)
        still = still + 1 if now == before else 0
        before = now
        if still == 2:
            return


def stop(process):
    process.terminate()
    process.wait()


def reading():
    process, window = startViewer()
    rest("menu", process)
    xdotool("key", "Return")
    time.sleep(1)
    rest("article", process)
    xdotool("key", "End")
    time.sleep(1)
    xdotool("keydown", "Down")
    time.sleep(1)
    held = rest("held_key_at_end", process, cpuGoal=None)
    xdotool("keyup", "Down")
    xdotool("windowsize", window, "16384", "16384")
    settle(process)  # the window draws itself anew at its new size first
    rest("huge_window", process)
    stop(process)
    return held


def heldKeyFloor(held):
    process, _ = startWindow([minimal, "1", "wait"])
    xdotool("keydown", "Down")
    time.sleep(1)
    floor, floorCpu = wakeups(process)
    xdotool("keyup", "Down")
    stop(process)
    switches, cpu = held
    print(f"with Down held: viewer {switches:.1f} wake-ups a second and {cpu:.2f} % CPU, minimal SDL2 program"
          f" {floor:.1f} and {floorCpu:.2f} %", flush=True)
    report("rest_held_key_at_end_cpu_percent", cpu, f"{floorCpu:.3g}")
    report("rest_held_key_at_end_vs_minimal_sdl", switches / floor if floor else float("inf") if switches else 1.0,
           1.0)


def setupScreen():
    fresh = os.path.join(folder, "fresh")
    os.makedirs(fresh, exist_ok=True)
    for tune in glob.glob(os.path.join(folder, "*.mod")) + glob.glob(os.path.join(folder, "*.s3m")):
        shutil.copy(tune, fresh)
    process, _ = startViewer(cwd=fresh)
    rest("setup", process)
    stop(process)


def watched():
    subprocess.run(viewer + ["--export", "issue"], cwd=folder, check=True, capture_output=True)
    process, _ = startViewer(["--issue", "issue", "--watch"])
    rest("watch", process)
    stop(process)


def presents(command, every=False):
    stamp = os.path.join(folder, "first-present")
    if os.path.exists(stamp):
        os.remove(stamp)
    env = dict(os.environ, LD_PRELOAD=hook, FIRST_PRESENT_FILE=stamp)
    started = time.monotonic_ns()
    if every:
        env["EVERY_PRESENT"] = "1"
        process = subprocess.Popen(command, cwd=folder, env=env)
        time.sleep(2)
        stop(process)
    else:
        subprocess.run(command, cwd=folder, env=env, timeout=30, check=True)
    return [(int(line) - started) / 1e9 for line in open(stamp)]


def startup():
    for scale in (1, 2, 3):
        commands = [viewer + ["--scale", str(scale)], [minimal, str(scale)]]
        rounds = []
        for turn in range(21):
            times = {which: presents(commands[which])[0] for which in ((0, 1) if turn % 2 == 0 else (1, 0))}
            rounds.append([times[0], times[1]])
        ours, floor = (statistics.median(r[i] for r in rounds) for i in range(2))
        print(f"start-up to the menu with its pointer at {scale}x: viewer {ours * 1000:.0f} ms,"
              f" minimal SDL2 program {floor * 1000:.0f} ms (medians)", flush=True)
        report(f"startup_vs_minimal_sdl_scale{scale}", statistics.median(r[0] / r[1] for r in rounds), 1.1)
    report("startup_pictures", len(presents(viewer, every=True)), 1)


heldKeyFloor(reading())
setupScreen()
watched()
startup()
subprocess.run([os.path.abspath(os.path.join(build, "bench", "window_pacing"))], cwd=folder, check=True)
