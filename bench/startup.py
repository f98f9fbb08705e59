#!/usr/bin/env python3
"""Time from exec to the first painted window, and peak memory, of the program against a minimal
Qt Widgets program of the same build, under Xvfb, alternating the two, median of every run.

Runs inside tests/support/run-sandboxed.sh, where /Library and the home folder are throwaway
folders: every component is installed first, so the program shows its full list.
Usage: startup.py PROGRAM MINIMAL_PROGRAM [RUNS]"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

COMPONENTS = [
    "/Library/Audio/Plug-Ins/VST3/Glintwave.vst3",
    "/Library/Audio/Plug-Ins/Components/Glintwave.component",
    "/Library/Application Support/Avid/Audio/Plug-Ins/Glintwave.aaxplugin",
    "/Library/Application Support/[Korvane] Ulmstead/Glintwave",
    "~/Library/Application Support/Korvane Ulmstead/Glintwave",
    "~/Documents/[Korvane] Ulmstead/Presets/Glintwave",
    "~/Library/Audio/Presets/[Korvane] Ulmstead/Glintwave",
]
TIME_GOAL = 1.15
MEMORY_GOAL = 1.10


def install_components():
    for component in COMPONENTS:
        contents = os.path.join(os.path.expanduser(component), "Contents")
        os.makedirs(contents, exist_ok=True)
        with open(os.path.join(contents, "Info.plist"), "w") as plist:
            plist.write("<plist/>\n")


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
         "-nolisten", "local"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        display = ":" + numbers.readline().strip()
    return server, display


def measure(program, environment):
    """One start: milliseconds from just before exec to the first painted window, and the peak
    resident memory in MiB."""
    started = time.monotonic_ns()
    process = subprocess.Popen([program], env=environment, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
    output = process.stdout.read().decode()
    _, status, usage = os.wait4(process.pid, 0)
    if status != 0 or "first_paint_ns" not in output:
        raise RuntimeError(f"{program} ended without painting (status {status})")
    painted = int(output.split()[1])
    return (painted - started) / 1e6, usage.ru_maxrss / 1024


def main():
    program, minimal = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    install_components()
    server, display = start_xvfb()
    home = tempfile.mkdtemp()
    environment = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    try:
        results = {program: [], minimal: []}
        # One warm-up start each, so both find the same caches, then alternate.
        measure(minimal, environment)
        measure(program, environment)
        for run in range(runs):
            order = (minimal, program) if run % 2 == 0 else (program, minimal)
            for name in order:
                results[name].append(measure(name, environment))
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(home, ignore_errors=True)

    def median(name, index):
        return statistics.median(sample[index] for sample in results[name])

    time_ratio = median(program, 0) / median(minimal, 0)
    memory_ratio = median(program, 1) / median(minimal, 1)
    print(f"runs: {runs} of each, alternating")
    print(f"{'':24}{'first paint (ms)':>18}{'peak memory (MiB)':>20}")
    for label, name in (("glintwave-uninstaller", program), ("minimal Qt window", minimal)):
        print(f"{label:24}{median(name, 0):18.1f}{median(name, 1):20.1f}")
    print(f"time ratio:   {time_ratio:.3f} (goal <= {TIME_GOAL})")
    print(f"memory ratio: {memory_ratio:.3f} (goal <= {MEMORY_GOAL})")


if __name__ == "__main__":
    main()
