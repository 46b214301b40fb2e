#!/usr/bin/env python3
"""Builds data/ORVEL.CSV from the per-family sources in data/catalogue/.

Each source is UTF-8, one entry per line:  *,<group>,<template>,<description>
groups.csv holds the ten group lines:       G,<number>,<name>,
Lines starting with "'" are comments. The output is sorted the way the
loader demands (strictly ascending, letters compared without case, other
characters by code point) and written in CP932 with CR LF, to
data/ORVEL.CSV or to the file named as the one argument.
"""
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCES = ROOT / "data" / "catalogue"
TARGET = ROOT / "data" / "ORVEL.CSV"


def fold(text):
    return [ord(c) - 32 if "a" <= c <= "z" else ord(c) for c in text]


def main():
    target = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else TARGET
    groups, entries = [], []
    for path in sorted(SOURCES.glob("*.csv")):
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            if not line or line.startswith("'"):
                continue
            if "'" in line:
                sys.exit(f"{path.name}:{number}: an apostrophe would cut the line")
            fields = line.split(",", 3)
            if line.startswith("G"):
                groups.append(line)
            elif line.startswith("*") and len(fields) == 4 and fields[2]:
                entries.append((fold(fields[2]), fields[2], line))
            else:
                sys.exit(f"{path.name}:{number}: not an entry: {line}")
    entries.sort()
    for a, b in zip(entries, entries[1:]):
        if a[0] == b[0]:
            sys.exit(f"two entries with the template {a[1]}")
    lines = ["' ORVEL function catalogue: marker, group, template, description"]
    lines += groups + [e[2] for e in entries]
    target.write_bytes(("\r\n".join(lines) + "\r\n").encode("cp932"))
    print(f"{target}: {len(entries)} entries, {len(groups)} group lines")


if __name__ == "__main__":
    main()
