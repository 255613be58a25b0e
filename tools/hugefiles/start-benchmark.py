#!/usr/bin/env python3
"""The start with a huge file: Parl.exe runs headless on a copy of the build's
installation in which one file is huge (1 GiB, all but its first bytes a hole,
or a thirty-minute 44.1 kHz stereo microphone file), and is sent SIGTERM the
moment it holds its single-instance lock, in the middle of its start. One line
a case: seconds to the lock, seconds from the signal to its end (the rest of
the start, then the quit road), its exit code (-9: still going after a minute,
ended), peak resident memory and the bytes it read.

    tools/hugefiles/start-benchmark.py [build folder]
"""
import os
import shutil
import signal
import struct
import sys
import tempfile
import time

GIB = 1 << 30
# A start still going after this long is ended (SIGKILL) and shown as such.
LIMIT_SECONDS = 60


def huge(path):
    with open(path, "r+b") as file:
        file.truncate(GIB)


def half_hour_wave(path):
    data = 30 * 60 * 44100 * 4
    header = (b"RIFF" + struct.pack("<I", data + 36) + b"WAVEfmt " +
              struct.pack("<IHHIIHH", 16, 1, 2, 44100, 44100 * 4, 4, 16) + b"data" + struct.pack("<I", data))
    with open(path, "wb") as file:
        file.write(header)
        file.truncate(len(header) + data)


def bytes_read(pid):
    try:
        with open(f"/proc/{pid}/io") as io:
            for line in io:
                if line.startswith("rchar:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def run(tree, lock):
    release = os.path.join(tree, "Release")
    environment = dict(os.environ, QUORVELLAN_BACKEND="headless", QUORVELLAN_LOCK_DIR=lock)
    with open(os.path.join(lock, "..", "output.log"), "wb") as output:
        started = time.monotonic()
        pid = os.fork()
        if pid == 0:
            os.chdir(release)
            os.dup2(output.fileno(), 1)
            os.dup2(output.fileno(), 2)
            os.execve("./Parl.exe", ["./Parl.exe"], environment)
    while not os.listdir(lock):
        if os.waitpid(pid, os.WNOHANG)[0] == pid:
            return None
        if time.monotonic() - started > LIMIT_SECONDS:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            return None
        time.sleep(0.002)
    locked = time.monotonic()
    os.kill(pid, signal.SIGTERM)
    # Waited for without being reaped, so that what it read can still be seen.
    while os.waitid(os.P_PID, pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is None:
        if time.monotonic() - started > LIMIT_SECONDS:
            os.kill(pid, signal.SIGKILL)
        time.sleep(0.002)
    ended = time.monotonic()
    read = bytes_read(pid)
    _, status, usage = os.wait4(pid, 0)
    return locked - started, ended - locked, os.waitstatus_to_exitcode(status), usage.ru_maxrss, read


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    root = os.path.join(build, "root")
    work = tempfile.mkdtemp()
    try:
        tree = os.path.join(work, "tree")
        shutil.copytree(root, tree, symlinks=True)
        with open(os.path.join(tree, "Release", "service.ini"), "w") as settings:
            settings.write("[Service]\nServiceHost=127.0.0.1\nServicePort=1\n")
        silence = (b"RIFF" + struct.pack("<I", 36 + 32000) + b"WAVEfmt " +
                   struct.pack("<IHHIIHH", 16, 1, 1, 16000, 32000, 2, 16) + b"data" + struct.pack("<I", 32000) +
                   bytes(32000))
        with open(os.path.join(tree, "Release", "silence.wav"), "wb") as file:
            file.write(silence)
        platform_ini = "[Audio]\nInput=file\nInputFile=silence.wav\n"
        cases = [
            ("nothing huge", None, None),
            ("1 GiB Release/platform.ini", os.path.join(tree, "Release", "platform.ini"), huge),
            ("1 GiB Data/course_list.txt", os.path.join(tree, "Data", "course_list.txt"), huge),
            ("1 GiB QuorvellanUiRes/Background.bmp", os.path.join(tree, "QuorvellanUiRes", "Background.bmp"), huge),
            ("30-min 44.1 kHz stereo microphone", os.path.join(tree, "Release", "silence.wav"), "wave"),
        ]
        print(f"{'case':40} {'to lock s':>9} {'to end s':>9} {'exit':>4} {'peak RSS MB':>11} {'read MB':>8}")
        for name, path, make in cases:
            with open(os.path.join(tree, "Release", "platform.ini"), "w") as settings:
                settings.write(platform_ini)
            kept = None
            if path is not None:
                kept = os.path.join(work, "kept")
                shutil.copyfile(path, kept)
                half_hour_wave(path) if make == "wave" else make(path)
            lock = tempfile.mkdtemp(dir=work)
            result = run(tree, lock)
            if kept is not None:
                shutil.copyfile(kept, path)
            if result is None:
                print(f"{name:40} no lock within {LIMIT_SECONDS} s")
                continue
            to_lock, to_end, code, rss_kb, read = result
            print(f"{name:40} {to_lock:9.3f} {to_end:9.3f} {code:4} {rss_kb / 1024:11.1f} {read / 1e6:8.1f}")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
