#!/usr/bin/env python3
"""Fails when the quoted includes of the libraries' own sources (tests left
out) close a cycle between libraries.

Each top-level folder below is a library, except that each folder of
testsupport is one of its own (the audio analysis sits low, the interface
test models high) and the developer tools inside a library (<library>/tools)
belong to the tools. An include is resolved beside the
including file first, then against every file of the tree whose path ends
with the included path, preferring the including library's own. An edge
A -> B counts the includes of A that resolve into B. The edges of cycles not
yet taken apart are listed in ALLOWED; they are left out of the graph, and
any cycle that remains fails the check with the includes that close it.

    check-layering.py [--root DIR] [--report]
"""

import argparse
import os
import re
import sys
from collections import defaultdict

LIBRARIES = [
    "basictools", "platform", "ziptool", "toneengine", "AudioFramework", "instrument", "jucevantrellib",
    "wrapperlib", "testsupport", "tools",
]

# Edges of the cycles still to be taken apart, as (from, to).
ALLOWED = set()

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c", ".inc", ".mm")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SKIPPED_DIRS = {"tests", "test", "build", ".git", "node_modules"}


def is_test_path(parts):
    return any(p in SKIPPED_DIRS or p.startswith("build") for p in parts)


def collect(root):
    files = []
    for lib in LIBRARIES:
        top = os.path.join(root, lib)
        for folder, dirs, names in os.walk(top):
            rel = os.path.relpath(folder, root).split(os.sep)
            dirs[:] = [d for d in dirs if d not in SKIPPED_DIRS and not d.startswith("build")]
            if is_test_path(rel[1:]):
                continue
            for name in names:
                if name.endswith(SOURCE_SUFFIXES):
                    files.append(os.path.join(*rel, name))
    return files


def library_of(path):
    parts = path.split(os.sep)
    if parts[0] == "testsupport":
        return os.path.join(*parts[:2]) if len(parts) > 2 and parts[1] not in ("include", "src") else parts[0]
    if len(parts) > 2 and parts[1] == "tools":
        return "tools"
    return parts[0]


def rank(lib):
    return LIBRARIES.index(lib.split(os.sep, 1)[0])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--report", action="store_true", help="print every edge between libraries")
    args = parser.parse_args()
    root = os.path.abspath(args.root)

    files = collect(root)
    by_name = defaultdict(list)
    for f in files:
        parts = f.split(os.sep)
        for i in range(1, len(parts)):
            by_name[os.path.join(*parts[i:])].append(f)
    known = set(files)

    edges = defaultdict(list)
    for f in files:
        lib = library_of(f)
        try:
            with open(os.path.join(root, f), encoding="utf-8", errors="replace") as src:
                text = src.read()
        except OSError:
            continue
        for inc in INCLUDE.findall(text):
            beside = os.path.normpath(os.path.join(os.path.dirname(f), inc))
            if beside in known:
                continue
            candidates = by_name.get(os.path.normpath(inc), [])
            if not candidates or any(library_of(c) == lib for c in candidates):
                continue
            others = sorted({library_of(c) for c in candidates}, key=rank)
            # An include that more than one other library could satisfy is
            # counted against the lowest of them.
            edges[(lib, others[0])].append((f, inc))

    if args.report:
        for (a, b), incs in sorted(edges.items()):
            print(f"{a} -> {b}: {len(incs)} (e.g. {incs[0][0]} -> {incs[0][1]})")

    graph = defaultdict(set)
    for a, b in edges:
        if (a, b) not in ALLOWED:
            graph[a].add(b)

    # Strongly connected components (Tarjan); any with two libraries is a cycle.
    index, low, stack, on_stack, cycles = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in graph[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                cycles.append(component)

    for lib in sorted({a for a, _ in edges} | {b for _, b in edges}, key=rank):
        if lib not in index:
            visit(lib)

    unused = sorted(e for e in ALLOWED if e not in edges)
    for a, b in unused:
        print(f"note: the allowed edge {a} -> {b} no longer exists; remove it from ALLOWED")

    if not cycles:
        print(f"no cycle between libraries ({len(files)} sources, {len(edges)} edges, {len(ALLOWED)} allowed)")
        return 0
    for component in cycles:
        members = set(component)
        print("cycle between libraries: " + ", ".join(sorted(members, key=rank)))
        for (a, b), incs in sorted(edges.items()):
            if a in members and b in members and (a, b) not in ALLOWED:
                print(f"  {a} -> {b}: {len(incs)} includes")
                for f, inc in incs[:5]:
                    print(f"    {f}: \"{inc}\"")
    return 1


if __name__ == "__main__":
    sys.exit(main())
