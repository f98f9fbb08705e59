#!/usr/bin/python3
"""Runs polkit's terminal agent, pkttyagent, for one process on a pseudo-terminal of its own and
types into it as a person would.

Once pkttyagent has registered with polkitd it creates READY. When the prompt "Password: "
is shown and the agent has turned the terminal's echo off (it flushes the input as it does so)
it answers as ANSWER says: "password:TEXT" types TEXT and Enter, "interrupt" types Ctrl-C.
Everything the agent writes to its terminal is appended to TRANSCRIPT as it comes, and
then a last line in brackets saying how the agent ended: on its own, or by this program's SIGTERM
when it is sent SIGTERM itself. It never leaves the agent behind.

Usage: terminal_agent.py PID ANSWER TRANSCRIPT READY
"""
import os
import pty
import select
import signal
import sys
import termios
import time

NOTIFY_FD = 20


def echo_is_off(terminal: int) -> bool:
    return not termios.tcgetattr(terminal)[3] & termios.ECHO


def main() -> None:
    pid, answer, transcript, ready = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
    notify_read, notify_write = os.pipe()
    child, terminal = pty.fork()
    if child == 0:
        os.close(notify_read)
        # A shell starts background jobs with Ctrl-C ignored, and an ignored signal stays ignored
        # across exec; the agent on a person's terminal has it at its default.
        signal.signal(signal.SIGINT, signal.SIG_DFL)
        # Once it has closed the notify descriptor pkttyagent opens its terminal, which then takes
        # the lowest free number. When that is the notify descriptor's old number, a second
        # thread of the agent reads the terminal too and swallows the typed password; a high
        # number keeps the two apart.
        os.dup2(notify_write, NOTIFY_FD)
        os.close(notify_write)
        os.execv(
            "/usr/bin/pkttyagent",
            ["pkttyagent", "--process", pid, "--notify-fd", str(NOTIFY_FD)],
        )
    os.close(notify_write)

    def stop(_signal=None, _frame=None) -> None:
        """Ends the agent if it still runs, and notes in the transcript how it ended."""
        try:
            os.kill(child, signal.SIGTERM)
        except ProcessLookupError:
            pass
        with open(transcript, "a") as out:
            out.write(f"\n[pkttyagent {how_it_ended()}]\n")
        sys.exit(0)

    def how_it_ended() -> str:
        try:
            _, status = os.waitpid(child, 0)
        except ChildProcessError:
            return "was already reaped"
        if os.WIFSIGNALED(status):
            return f"ended by {signal.Signals(os.WTERMSIG(status)).name}"
        return f"exited with status {os.WEXITSTATUS(status)}"

    signal.signal(signal.SIGTERM, stop)

    # pkttyagent closes the descriptor once polkitd has accepted it; bounded, in case it never does.
    registered, _, _ = select.select([notify_read], [], [], 10)
    if registered:
        os.read(notify_read, 1)
        open(ready, "w").close()
    os.close(notify_read)

    keys = answer[len("password:"):].encode() + b"\n" if answer.startswith("password:") else b"\x03"
    seen = b""
    answered = False
    deadline = time.monotonic() + 90
    with open(transcript, "ab", buffering=0) as out:
        while time.monotonic() < deadline:
            readable, _, _ = select.select([terminal], [], [], 0.2)
            if readable:
                try:
                    text = os.read(terminal, 4096)
                except OSError:  # the agent closed its terminal
                    break
                if not text:
                    break
                out.write(text)
                seen += text
            if not answered and seen.endswith(b"Password: ") and echo_is_off(terminal):
                os.write(terminal, keys)
                answered = True
    stop()


if __name__ == "__main__":
    main()
