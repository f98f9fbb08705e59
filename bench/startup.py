#!/usr/bin/env python3
"""Start-up of the program against two yardsticks of the same build, seen from outside.

Each round starts the program, a bare Qt window of the same size and a window with the program's
texts in its fonts, in an order that rotates from round to round, each under first_frame, which
reports the first complete frame on the X screen and the peak resident memory at that moment.
The ratios are taken within a round, so a busy machine slows both sides of a ratio alike, and
their spread is printed along with the medians.

Runs on a private Xvfb with a session bus already running (bench/run.sh sees to both).
Usage: startup.py FIRST_FRAME PROGRAM BARE_WINDOW TEXT_WINDOW [ROUNDS]"""
import os
import statistics
import subprocess
import sys

# Against the window with the same texts in the same fonts: what the program adds to showing them.
TIME_GOAL = 1.10
MEMORY_GOAL = 1.05


def start_xvfb():
    read_end, write_end = os.pipe()
    # -noreset: the server must not reset when the last client of a round leaves, or it refuses
    # the next one while it does.
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
         "-nolisten", "local", "-noreset"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        display = ":" + numbers.readline().strip()
    return server, display


def measure(first_frame, command, environment):
    """One start: milliseconds to the first complete frame, peak resident KiB, window size."""
    output = subprocess.run([first_frame, *command], env=environment, check=True,
                            stdout=subprocess.PIPE).stdout.decode().split()
    fields = dict(zip(output[::2], output[1::2]))
    return float(fields["first_frame_ms"]), int(fields["peak_rss_kib"]), fields["window"]


def spread(values):
    return f"{min(values):.3f} / {statistics.median(values):.3f} / {max(values):.3f}"


def main():
    first_frame, program, bare, text = sys.argv[1:5]
    rounds = int(sys.argv[5]) if len(sys.argv) > 5 else 15
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        sys.exit("no session bus: run this under dbus-run-session")
    server, display = start_xvfb()
    environment = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    try:
        # A warm-up start of each, which also gives the size of the program's window.
        _, _, size = measure(first_frame, [program], environment)
        width, height = size.split("x")
        commands = {"program": [program], "bare": [bare, width, height],
                    "text": [text, width, height]}
        for command in commands.values():
            measure(first_frame, command, environment)
        samples = {name: [] for name in commands}
        names = list(commands)
        for round_number in range(rounds):
            shift = round_number % len(names)
            for name in names[shift:] + names[:shift]:
                samples[name].append(measure(first_frame, commands[name], environment))
    finally:
        server.terminate()
        server.wait()

    def ratios(baseline, index):
        return [mine[index] / theirs[index]
                for mine, theirs in zip(samples["program"], samples[baseline])]

    print(f"{rounds} rounds, window {size}, order rotating; per-round ratios min / median / max")
    for name, label in (("program", "glintwave-uninstaller"), ("bare", "bare QWidget"),
                        ("text", "same texts, same fonts")):
        times = [sample[0] for sample in samples[name]]
        memory = [sample[1] / 1024 for sample in samples[name]]
        print(f"  {label:24} first frame median {statistics.median(times):7.1f} ms, "
              f"peak RSS median {statistics.median(memory):6.1f} MiB")
    verdicts = []
    for baseline, label in (("bare", "bare QWidget"), ("text", "same texts, same fonts")):
        time_ratios, memory_ratios = ratios(baseline, 0), ratios(baseline, 1)
        print(f"  against {label}:")
        print(f"    first frame  {spread(time_ratios)}")
        print(f"    peak RSS     {spread(memory_ratios)}")
        if baseline == "text":
            verdicts = [statistics.median(time_ratios) <= TIME_GOAL,
                        statistics.median(memory_ratios) <= MEMORY_GOAL]
    print(f"goal: medians against the window with the same texts, first frame <= {TIME_GOAL}x and "
          f"peak RSS <= {MEMORY_GOAL}x: " + ("met" if all(verdicts) else "not met"))


if __name__ == "__main__":
    main()
