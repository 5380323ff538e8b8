#!/usr/bin/env python3
"""Fails when a function is longer than 200 lines or a source file longer
than 1,500 lines.

Every C and C++ file git tracks is read (sources and headers, tests and
tools included). A function's length runs from the first line of its
declaration to its closing brace, both counted; lambdas and local classes
count toward the function that holds them. Files and functions named in
scripts/length-allowed.txt (generated tables, data written as code) are
reported but do not fail the check.

The scan needs no compiler: comments, strings (raw strings too), character
literals and preprocessor lines are blanked, only the first branch of each
preprocessor conditional is read (the other branch of an "#if 0"), and each
opening brace at namespace or class level is sorted into a namespace, a
class, a function body, or something else (an initialiser, an enum).

    check-lengths.py [--root DIR] [--report] [--top N] [FILE...]

--report lists every function and file over the limits, allowed or not;
--top N lists the N longest functions and files.
"""

import argparse
import fnmatch
import os
import re
import subprocess
import sys

FUNCTION_LIMIT = 200
FILE_LIMIT = 1500
SOURCE_SUFFIXES = (".h", ".hpp", ".hh", ".cpp", ".cc", ".cxx", ".c", ".inc", ".mm")
ALLOW_FILE = os.path.join("scripts", "length-allowed.txt")

MULTI_OPS = ("->*", "<<=", ">>=", "...", "::", "->", "==", "!=", "<=", ">=", "&&", "||", "++", "--",
             "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<", ">>", ".*")
# Operators after which a parenthesis group is not a parameter list.
NOT_PARAMETERS = {"noexcept", "throw", "__attribute__", "alignas", "decltype", "__declspec", "requires",
                  "sizeof", "alignof", "static_assert"}
ACCESS_LABELS = {"public", "private", "protected"}
IDENT = re.compile(r"[A-Za-z_$][A-Za-z0-9_$]*")
RAW_STRING = re.compile(r'(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(')


def tokenize(text):
    """Yields (token, line); strings become "STR", characters "CHR"."""
    i, n, line = 0, len(text), 1
    at_line_start = True
    # Preprocessor conditionals: one entry per open #if, True while its
    # tokens are skipped; "taken" says whether a branch was read already.
    cond = []

    def skipping():
        return any(skip for skip, _ in cond)

    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
            at_line_start = True
            continue
        if c in " \t\r\f\v":
            i += 1
            continue
        if c == "\\" and i + 1 < n and text[i + 1] == "\n":
            i += 2
            line += 1
            continue
        if c == "/" and text.startswith("//", i):
            j = i
            while j < n and text[j] != "\n":
                if text[j] == "\\" and j + 1 < n and text[j + 1] == "\n":
                    line += 1
                    j += 1
                j += 1
            i = j
            continue
        if c == "/" and text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            line += text.count("\n", i, j)
            i = j
            continue
        if c == "#" and at_line_start:
            j = i + 1
            directive = []
            while j < n and text[j] != "\n":
                if text[j] == "\\" and j + 1 < n and text[j + 1] == "\n":
                    line += 1
                    j += 2
                    continue
                if text.startswith("/*", j):
                    k = text.find("*/", j + 2)
                    k = n if k < 0 else k + 2
                    line += text.count("\n", j, k)
                    j = k
                    continue
                if text.startswith("//", j):
                    while j < n and text[j] != "\n":
                        j += 1
                    break
                directive.append(text[j])
                j += 1
            words = "".join(directive).split()
            word = words[0] if words else ""
            rest = " ".join(words[1:])
            if word in ("if", "ifdef", "ifndef"):
                zero = word == "if" and rest in ("0", "(0)")
                cond.append([zero, not zero])
            elif word in ("elif", "else") and cond:
                entry = cond[-1]
                entry[0] = entry[1]
                entry[1] = True
            elif word == "endif" and cond:
                cond.pop()
            i = j
            continue
        at_line_start = False
        start_line = line
        m = RAW_STRING.match(text, i)
        if m:
            end = text.find(")" + m.group(1) + '"', m.end())
            end = n if end < 0 else end + len(m.group(1)) + 2
            line += text.count("\n", i, end)
            i = end
            if not skipping():
                yield "STR", start_line
            continue
        if c == '"' or c == "'" or (c in "uUL" and i + 1 < n and text[i + 1] in "\"'") or (
                text.startswith('u8"', i) or text.startswith("u8'", i)):
            while text[i] not in "\"'":
                i += 1
            quote = text[i]
            j = i + 1
            while j < n and text[j] != quote:
                if text[j] == "\\":
                    j += 1
                if j < n and text[j] == "\n":
                    line += 1
                j += 1
            i = j + 1
            if not skipping():
                yield ("STR" if quote == '"' else "CHR"), start_line
            continue
        if c.isdigit() or (c == "." and i + 1 < n and text[i + 1].isdigit()):
            j = i + 1
            while j < n and (text[j].isalnum() or text[j] in "_.'" or
                             (text[j] in "+-" and text[j - 1] in "eEpP")):
                j += 1
            i = j
            if not skipping():
                yield "NUM", start_line
            continue
        m = IDENT.match(text, i)
        if m:
            i = m.end()
            if not skipping():
                yield m.group(0), start_line
            continue
        for op in MULTI_OPS:
            if text.startswith(op, i):
                i += len(op)
                break
        else:
            op = c
            i += 1
        if not skipping():
            yield op, start_line


def skip_template_prefix(stmt):
    """Index of the first token after any leading template<...> heads."""
    k = 0
    while k < len(stmt) and stmt[k][0] == "template":
        k += 1
        if k < len(stmt) and stmt[k][0] == "<":
            depth = 0
            while k < len(stmt):
                t = stmt[k][0]
                if t in ("<", "(", "["):
                    depth += 1
                elif t in (">", ")", "]"):
                    depth -= 1
                elif t == ">>":
                    depth -= 2
                k += 1
                if depth <= 0:
                    break
    return k


def template_name_before(words, close):
    """Index of the name in front of the angle brackets closing at close."""
    depth = 0
    j = close
    while j >= 0:
        t = words[j]
        if t == ">":
            depth += 1
        elif t == ">>":
            depth += 2
        elif t == "<":
            depth -= 1
            if depth == 0:
                return j - 1 if j > 0 and IDENT.fullmatch(words[j - 1]) else None
        elif t in (";", "{", "}"):
            return None
        j -= 1
    return None


def classify(stmt):
    """What an opening brace after the statement stmt opens: "namespace",
    "class", "function" (with its name and the index of its parameters'
    closing parenthesis) or "other"."""
    k = skip_template_prefix(stmt)
    words = [t for t, _ in stmt[k:]]
    if not words:
        return "other", None, None
    if "namespace" in words[:3]:
        return "namespace", None, None
    if words == ["extern", "STR"]:
        return "namespace", None, None
    depth = 0
    groups = []  # (index of "(", index of ")") of top-level parenthesis groups
    open_at = None
    for idx, t in enumerate(words):
        if t == "(":
            if depth == 0:
                open_at = idx
            depth += 1
        elif t == ")":
            depth -= 1
            if depth == 0 and open_at is not None:
                groups.append((open_at, idx))
        elif depth == 0:
            if t == "enum":
                return "other", None, None
            if t in ("class", "struct", "union") and not groups:
                return "class", None, None
            if t == "=" and not (idx > 0 and words[idx - 1] == "operator"):
                return "other", None, None
    # The parameters are the last group after a name that comes before a
    # constructor's initialiser list or a trailing return type.
    params = None
    for open_idx, close_idx in groups:
        before = words[open_idx - 1] if open_idx > 0 else ""
        if before == ">":
            # A specialisation's name: Name<Args>(...).
            name_at = template_name_before(words, open_idx - 1)
            before = words[name_at] if name_at is not None else ""
        if before in NOT_PARAMETERS or not (IDENT.fullmatch(before) or before.startswith("operator")):
            continue
        if any(t in (":", "->") for t in words[:open_idx] if t not in ("::",)):
            break
        params = (open_idx, close_idx)
    if params is None:
        return "other", None, None
    open_idx = params[0]
    j = open_idx - 1
    if words[j] == ">":
        j = template_name_before(words, j)
    name_tokens = [words[j]]
    while j >= 2 and words[j - 1] == "::" and (IDENT.fullmatch(words[j - 2]) or words[j - 2] == ">"):
        if words[j - 2] == ">":
            break
        name_tokens[0:0] = [words[j - 2], "::"]
        j -= 2
    if j >= 1 and words[j - 1] == "~":
        name_tokens.insert(0, "~")
    name = "".join(name_tokens)
    if re.fullmatch(r"[A-Z_0-9]+", name) and name not in ("main",):
        # A test or other macro that defines a function: keep its arguments.
        args = [t for t in words[open_idx + 1:params[1]] if t != ","]
        name = "%s(%s)" % (name, ", ".join(args))
    return "function", name, k + params[1]


def scan(text):
    """Returns the functions of a source text as (name, first line, last line)."""
    functions = []
    tokens = []
    raw = list(tokenize(text))
    k = 0
    while k < len(raw):
        t, ln = raw[k]
        if t == "operator" and k + 1 < len(raw):
            nxt = raw[k + 1][0]
            if nxt in ("(", "[") and k + 2 < len(raw) and raw[k + 2][0] in (")", "]"):
                tokens.append(("operator" + nxt + raw[k + 2][0], ln))
                k += 3
                continue
            if not IDENT.fullmatch(nxt) or nxt in ("new", "delete"):
                tokens.append(("operator" + nxt, ln))
                k += 2
                continue
        tokens.append((t, ln))
        k += 1
    stack = []  # kinds of the open braces at declaration level
    stmt = []
    i = 0
    n = len(tokens)

    def skip_balanced(i):
        depth = 0
        while i < n:
            t = tokens[i][0]
            if t == "{":
                depth += 1
            elif t == "}":
                depth -= 1
                if depth == 0:
                    return i
            i += 1
        return n - 1

    while i < n:
        t, ln = tokens[i]
        if t == ";":
            stmt = []
        elif t == "}":
            if stack:
                stack.pop()
            stmt = []
        elif t == ":" and stmt and stmt[-1][0] in ACCESS_LABELS and len(stmt) == 1:
            stmt = []
        elif t == "{":
            open_parens = sum(1 for x, _ in stmt if x in ("(", "[")) - sum(1 for x, _ in stmt if x in (")", "]"))
            if open_parens > 0:
                # A braced argument: a default value, an initialiser's argument.
                end = skip_balanced(i)
                stmt.extend(tokens[i:end + 1])
                i = end + 1
                continue
            kind, name, params_end = classify(stmt)
            if kind == "function":
                after = [x for x, _ in stmt[params_end + 1:]]
                if ":" in after and stmt[-1][0] not in (")", "}", "const", "override", "final", "noexcept") \
                        and (IDENT.fullmatch(stmt[-1][0]) or stmt[-1][0] == ">"):
                    # A member initialised with braces in a constructor's list.
                    end = skip_balanced(i)
                    stmt.extend(tokens[i:end + 1])
                    i = end + 1
                    continue
                end = skip_balanced(i)
                functions.append((name, stmt[0][1], tokens[end][1]))
                stmt = []
                i = end + 1
                continue
            if kind in ("namespace", "class"):
                stack.append(kind)
                stmt = []
            else:
                end = skip_balanced(i)
                stmt.extend(tokens[i:end + 1])
                i = end + 1
                continue
        else:
            stmt.append((t, ln))
        i += 1
    return functions


def tracked_sources(root):
    out = subprocess.run(["git", "-C", root, "ls-files", "-z"], check=True, capture_output=True).stdout
    return sorted(p for p in out.decode().split("\0") if p.endswith(SOURCE_SUFFIXES))


def read_allowed(root):
    allowed = []
    path = os.path.join(root, ALLOW_FILE)
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for raw in f:
                entry = raw.split("#", 1)[0].strip()
                if entry:
                    allowed.append(entry)
    return allowed


def is_allowed(allowed, path, function=None):
    for entry in allowed:
        pattern, _, func = entry.partition(" ")
        func = func.strip()
        if not fnmatch.fnmatch(path, pattern):
            continue
        if function is None and not func:
            return True
        if function is not None and (not func or func == function):
            return True
    return False


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    ap.add_argument("--report", action="store_true")
    ap.add_argument("--top", type=int, default=0)
    ap.add_argument("files", nargs="*")
    args = ap.parse_args()
    root = os.path.abspath(args.root)
    allowed = read_allowed(root)
    paths = args.files or tracked_sources(root)

    long_functions, long_files, all_functions, all_files = [], [], [], []
    for path in paths:
        full = path if os.path.isabs(path) else os.path.join(root, path)
        with open(full, encoding="utf-8", errors="replace") as f:
            text = f.read()
        lines = text.count("\n") + (0 if text.endswith("\n") or not text else 1)
        all_files.append((lines, path))
        if lines > FILE_LIMIT:
            long_files.append((lines, path, is_allowed(allowed, path)))
        for name, first, last in scan(text):
            length = last - first + 1
            all_functions.append((length, path, first, name))
            if length > FUNCTION_LIMIT:
                long_functions.append((length, path, first, name, is_allowed(allowed, path, name)))

    failures = 0
    for length, path, first, name, ok in sorted(long_functions, reverse=True):
        if ok or args.report:
            pass
        tag = "allowed" if ok else "TOO LONG"
        if not ok:
            failures += 1
        if args.report or not ok:
            print("%s: function %s at %s:%d is %d lines (limit %d)" % (tag, name, path, first, length,
                                                                       FUNCTION_LIMIT))
    for lines, path, ok in sorted(long_files, reverse=True):
        tag = "allowed" if ok else "TOO LONG"
        if not ok:
            failures += 1
        if args.report or not ok:
            print("%s: file %s is %d lines (limit %d)" % (tag, path, lines, FILE_LIMIT))
    if args.top:
        print("longest functions:")
        for length, path, first, name in sorted(all_functions, reverse=True)[:args.top]:
            print("  %5d  %s:%d  %s" % (length, path, first, name))
        print("longest files:")
        for lines, path in sorted(all_files, reverse=True)[:args.top]:
            print("  %5d  %s" % (lines, path))
    print("check-lengths: %d files, %d functions, %d over the limits and not allowed" %
          (len(all_files), len(all_functions), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
