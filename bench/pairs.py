#!/usr/bin/env python3
"""Times two programs in strict turns and writes the times in hyperfine's JSON form.

Usage: pairs.py OUT RUNS DIR NAME1 PROGRAM1 INPUT1 NAME2 PROGRAM2 INPUT2

Each run starts PROGRAM with no arguments in DIR, its standard input from INPUT ("-" for the
null device) and its output dropped, and must end with status 0. The turns go first, second,
second, first, ... so that a machine that drifts during the run weighs on both sides alike; one
pair more than RUNS is run and the first is dropped as the warm-up. Times are in seconds, wall
clock from the start to the reaping of the program.
"""
import json
import os
import sys
import time


def once(program, stdin, null):
    fd = null if stdin == "-" else os.open(stdin, os.O_RDONLY)
    try:
        start = time.perf_counter()
        pid = os.posix_spawn(program, [program], os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, fd, 0),
                                           (os.POSIX_SPAWN_DUP2, null, 1)])
        _, status = os.waitpid(pid, 0)
        elapsed = time.perf_counter() - start
    finally:
        if fd != null:
            os.close(fd)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"pairs.py: {program} failed")
    return elapsed


def main():
    out, runs, directory = os.path.abspath(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    sides = [sys.argv[4:7], sys.argv[7:10]]
    for side in sides:
        if side[2] != "-":
            side[2] = os.path.abspath(side[2])
    null = os.open(os.devnull, os.O_RDWR)
    os.chdir(directory)
    times = [[], []]
    for i in range(runs + 1):
        for k in ((0, 1) if i % 2 == 0 else (1, 0)):
            elapsed = once(sides[k][1], sides[k][2], null)
            if i > 0:
                times[k].append(elapsed)
    with open(out, "w") as f:
        json.dump({"results": [{"command": sides[k][0], "times": times[k]} for k in (0, 1)]}, f)


if __name__ == "__main__":
    main()
