#!/usr/bin/env python3
"""Runs clang-tidy over the sources of a compilation database, skipping a source whose
preprocessed text, compile flags, checks and clang-tidy version were already found clean.

Usage: tidy_cached.py BUILD_DIR SOURCE_REGEX JOBS CACHE_DIR

Only clean results are remembered, so every finding is reported on every run. Prints each
file's findings together; exits 1 when any file has one.
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys

CHATTER = re.compile(r"^(\d+ warnings? (and \d+ errors? )?generated\.|Suppressed \d+ warnings|"
                     r"Use -header-filter=|\d+ warnings? treated as errors?)")


def preprocess_args(command):
    """The compile command made to print the preprocessed text instead of an object file."""
    args = shlex.split(command)
    out = []
    skip = False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg == "-o":
            skip = True
            continue
        out.append("-E" if arg == "-c" else arg)
    return out + ["-P"]


def key_of(entry, root, stamp):
    digest = hashlib.sha256(stamp)
    # Paths of the checkout are left out, so that a clone elsewhere finds the same keys.
    digest.update(entry["command"].replace(root, "").encode())
    text = subprocess.run(preprocess_args(entry["command"]), cwd=entry["directory"],
                          capture_output=True, check=False)
    if text.returncode != 0:
        return None
    digest.update(text.stdout.replace(root.encode(), b""))
    return digest.hexdigest()


def main():
    build, pattern, jobs, cache = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    root = os.getcwd()
    os.makedirs(cache, exist_ok=True)
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as database:
        entries = [e for e in json.load(database) if re.search(pattern, e["file"])]
    version = subprocess.run(["clang-tidy", "--version"], capture_output=True, check=True).stdout
    with open(".clang-tidy", "rb") as checks:
        stamp = version + checks.read()

    def tidy(entry):
        key = key_of(entry, root, stamp)
        if key is not None and os.path.exists(os.path.join(cache, key)):
            return entry["file"], "cached", ""
        run = subprocess.run(["clang-tidy", "-p", build, "-quiet", entry["file"]],
                             capture_output=True, text=True, check=False)
        lines = [line for line in (run.stdout + run.stderr).splitlines()
                 if not CHATTER.match(line)]
        clean = run.returncode == 0 and not any(": warning:" in l or ": error:" in l
                                                for l in lines)
        if clean and key is not None:
            open(os.path.join(cache, key), "wb").close()
        return entry["file"], "clean" if clean else "failed", "\n".join(lines)

    failed = False
    skipped = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for name, result, output in pool.map(tidy, entries):
            if result == "failed":
                failed = True
                print(f"== {name}\n{output}", flush=True)
            elif result == "cached":
                skipped += 1
    print(f"clang-tidy: {len(entries)} sources, {len(entries) - skipped} checked, "
          f"{skipped} unchanged since found clean")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
