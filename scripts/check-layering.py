#!/usr/bin/env python3
"""Fails when the quoted includes of the libraries' own sources (tests left
out) close a cycle between libraries, when a library's CMake target links a
target of a library above it in the stack, or when the top-level CMakeLists
adds the libraries' folders out of the stack's order, or when a library
includes a header of a library with a public face (PUBLIC_FACES) from outside
that face.

Each top-level folder below is a library, except that each folder of
testsupport is one of its own (the audio analysis sits low, the interface
test models high) and the developer tools inside a library (<library>/tools)
belong to the tools. An include is resolved beside the
including file first, then against every file of the tree whose path ends
with the included path, preferring the including library's own. An edge
A -> B counts the includes of A that resolve into B. The edges of cycles not
yet taken apart are listed in ALLOWED; they are left out of the graph, and
any cycle that remains fails the check with the includes that close it.

The link graph is read from the CMake files: every add_library and
add_executable with a literal name is a target, owned by the library most of
its source paths that resolve into the tree lie in, else by
the library of the CMake file that defines it; targets of test folders and
of folders that are no library (fuzz, bench, tests, cmake) are left out, and
so are the targets made by helper functions (the tests). A
target_link_libraries of an owned target names edges to every owned target
among its words; an edge to a library higher in STACK fails.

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

# The libraries' stack, lowest first: a target may link targets of its own
# library and of those below it.
STACK = [
    "basictools", "testsupport", "testsupport/analysis", "platform", "ziptool", "toneengine", "AudioFramework",
    "instrument", "jucevantrellib", "wrapperlib", "testsupport/ui", "testsupport/host", "tools",
]

# Libraries whose headers for others are in <library>/include/<library>/;
# everything else of theirs is private to them.
PUBLIC_FACES = ["basictools", "ziptool", "platform", "AudioFramework", "instrument", "jucevantrellib", "wrapperlib"]

# Edges of the cycles still to be taken apart, as (from, to).
ALLOWED = set()

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c", ".inc", ".inl", ".mm")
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


CMAKE_COMMENT = re.compile(r"#[^\n]*")
ADD_TARGET = re.compile(r"\badd_(?:library|executable)\s*\(([^)]*)\)", re.IGNORECASE)
LINK = re.compile(r"\btarget_link_libraries\s*\(([^)]*)\)", re.IGNORECASE)
FOLDERS = re.compile(r"\bset\s*\(\s*_corvana_folders\b([^)]*)\)", re.IGNORECASE)
WORD = re.compile(r"[A-Za-z0-9_.+:-]+")
TARGET_KINDS = {"STATIC", "SHARED", "MODULE", "OBJECT", "INTERFACE", "IMPORTED", "ALIAS", "GLOBAL",
                "EXCLUDE_FROM_ALL", "WIN32", "MACOSX_BUNDLE"}


def cmake_files(root):
    found = []
    for folder, dirs, names in os.walk(root):
        dirs[:] = [d for d in dirs if d != ".git" and not d.startswith("build")]
        for name in names:
            if name == "CMakeLists.txt" or name.endswith(".cmake"):
                found.append(os.path.relpath(os.path.join(folder, name), root))
    return sorted(found)


def cmake_text(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as src:
        return CMAKE_COMMENT.sub("", src.read())


def owning_library(path):
    """The stack library of a path of the tree, or None outside the libraries and for tests."""
    parts = path.split(os.sep)
    if parts[0] not in LIBRARIES or is_test_path(parts[1:]):
        return None
    lib = library_of(path)
    return lib if lib in STACK else None


def source_library(root, cmake_file, word):
    """The library a source argument of add_library lies in, or None."""
    folder = os.path.dirname(cmake_file)
    for var in ("${PROJECT_SOURCE_DIR}", "${CMAKE_SOURCE_DIR}"):
        if word.startswith(var + "/"):
            word = word[len(var) + 1:]
            break
    else:
        for var in ("${CMAKE_CURRENT_SOURCE_DIR}", "${CMAKE_CURRENT_LIST_DIR}"):
            if word.startswith(var + "/"):
                word = os.path.join(folder, word[len(var) + 1:])
                break
        else:
            if "$" in word or os.path.isabs(word):
                return None
            word = os.path.join(folder, word)
    word = os.path.normpath(word)
    if word.startswith("..") or not os.path.isfile(os.path.join(root, word)):
        return None
    parts = word.split(os.sep)
    if is_test_path(parts[1:]):
        return "test"
    return owning_library(word) if parts[0] in LIBRARIES else "outside"


def link_targets(root):
    """Maps each target with a literal name to its library (None: not a library's)."""
    owner = {}
    for path in cmake_files(root):
        defining = owning_library(path)
        for match in ADD_TARGET.finditer(cmake_text(root, path)):
            words = match.group(1).split()
            if not words or "$" in words[0]:
                continue
            found = [source_library(root, path, w.strip('"')) for w in words[1:] if w not in TARGET_KINDS]
            found = [f for f in found if f is not None]
            if found:
                lib = max(found, key=found.count)
                lib = None if lib in ("test", "outside") else lib
            else:
                lib = defining
            owner[words[0]] = lib
    return owner


def check_links(root, report):
    owner = link_targets(root)
    edges = defaultdict(list)
    for path in cmake_files(root):
        for match in LINK.finditer(cmake_text(root, path)):
            words = WORD.findall(match.group(1))
            if not words or owner.get(words[0]) is None:
                continue
            lib = owner[words[0]]
            for word in words[1:]:
                other = owner.get(word)
                if other is not None and other != lib:
                    edges[(lib, other)].append((words[0], word, path))
    if report:
        for (a, b), links in sorted(edges.items()):
            print(f"link {a} -> {b}: {len(links)} (e.g. {links[0][0]} -> {links[0][1]} in {links[0][2]})")
    wrong = sorted(e for e in edges if STACK.index(e[1]) > STACK.index(e[0]))
    for a, b in wrong:
        print(f"link against the stack: {a} -> {b}")
        for target, other, path in edges[(a, b)][:5]:
            print(f"    {path}: {target} links {other}")
    return len(wrong), len(edges), sum(1 for lib in owner.values() if lib is not None)


def check_folder_order(root):
    match = FOLDERS.search(cmake_text(root, "CMakeLists.txt"))
    if not match:
        print("the top-level CMakeLists.txt sets no _corvana_folders")
        return 1
    folders = [f for f in match.group(1).split() if f in STACK]
    ordered = sorted(folders, key=STACK.index)
    if folders != ordered:
        print("the top-level CMakeLists.txt adds the libraries out of the stack's order: "
              + " ".join(folders) + " (stack: " + " ".join(ordered) + ")")
        return 1
    return 0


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
        for i in range(len(parts)):
            by_name[os.path.join(*parts[i:])].append(f)
    known = set(files)

    edges = defaultdict(list)
    private = []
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
            for c in candidates:
                face = c.split(os.sep)[0]
                if (library_of(c) == others[0] and face in PUBLIC_FACES
                        and not c.startswith(os.path.join(face, "include", face) + os.sep)):
                    private.append((f, inc, c))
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

    wrong_links, link_edges, targets = check_links(root, args.report)
    other_failures = check_folder_order(root)
    for f, inc, c in private:
        print(f"{f}: \"{inc}\" is a private header of {c.split(os.sep)[0]} ({c})")
    other_failures += len(private)
    if not wrong_links:
        print(f"no link against the stack ({targets} targets, {link_edges} edges between libraries)")
    if not cycles:
        print(f"no cycle between libraries ({len(files)} sources, {len(edges)} edges, {len(ALLOWED)} allowed)")
        return 1 if wrong_links or other_failures else 0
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
