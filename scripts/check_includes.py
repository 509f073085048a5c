#!/usr/bin/env python3
"""Fails when an #include crosses folders against the graph in docs/architecture.md.

The graph is the fenced block after the "## Include graph" heading: one line per folder,
"folder: allowed folder ...". A file belongs to the longest folder of the graph its path
starts with; it may include its own folder and the ones on its line. "SDL" stands for SDL2's
headers. A test file, tests/<path>, may include what <path> may, <path> itself, tests/support,
and what a "tests/<folder>:" line adds.

Every spelling of an include counts: quotes or angle brackets, spaces or tabs anywhere around
the "#", the digraph "%:", #include_next and #import, a comment or a line continuation inside
the directive, and a path with "./" or "../" parts (resolved from the including file's folder,
then from the repository root). An include whose header is named by a macro cannot be followed,
so it fails too: spell the path.

Also fails when a CMakeLists.txt puts the repository root on a library's public include path,
which would let everything that links it include anything.

Usage: check_includes.py [repository root]   (exit status 1 and one line per fault)
"""
import os
import re
import sys

CODE_SUFFIXES = (".hpp", ".cpp", ".h", ".cc")
SKIP_DIRS = {"build", ".git", "node_modules", "assets", "docs"}
DIRECTIVE = re.compile(r'^\s*(?:#|%:)\s*(include_next|include|import)\b\s*(.*)$')
HEADER = re.compile(r'([<"])([^">]+)[">]')
ROOT_ON_PATH = re.compile(
    r"target_include_directories\s*\([^)]*\b(PUBLIC|INTERFACE)\b[^)]*\$\{(PROJECT|CMAKE)_SOURCE_DIR\}\s*[)\s]")


def read_graph(root):
    text = open(os.path.join(root, "docs", "architecture.md"), encoding="utf-8").read()
    m = re.search(r"^## Include graph\s*$.*?^```[^\n]*\n(.*?)^```", text, re.S | re.M)
    if not m:
        raise SystemExit("docs/architecture.md: no fenced block under '## Include graph'")
    graph = {}
    for line in m.group(1).splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        folder, _, targets = line.partition(":")
        graph.setdefault(folder.strip(), set()).update(targets.split())
    return graph


def node_of(path, graph):
    best = None
    for folder in graph:
        if folder == "SDL" or folder.startswith("tests/"):
            continue
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def allowed_for(rel, graph):
    """(node name for messages, set of allowed target nodes) or None when the file is not covered."""
    if rel.startswith("tests/"):
        if rel.startswith("tests/support/"):
            return "tests/support", graph.get("tests/support", set()) | {"tests/support"}
        inner = node_of(rel[len("tests/"):], graph)
        if inner is None:
            return None
        extra = graph.get("tests/" + inner, set())
        return "tests/" + inner, graph[inner] | {inner, "tests/" + inner, "tests/support"} | extra
    n = node_of(rel, graph)
    if n is None:
        return None
    return n, graph[n] | {n}


def logical_lines(text):
    """(first line number, text) for each line as the compiler sees it: continuations joined,
    comments blanked (strings, characters and raw strings kept as they are)."""
    chars = []  # (character, line number), continuations removed
    line = 1
    i = 0
    while i < len(text):
        if text[i] == "\\" and text.startswith("\n", i + 1):
            i += 2
            line += 1
            continue
        chars.append((text[i], line))
        if text[i] == "\n":
            line += 1
        i += 1
    out = []
    current, start = [], 1
    i, n = 0, len(chars)

    def at(k):
        return chars[k][0] if k < n else ""

    while i < n:
        c = at(i)
        if c == "\n":
            out.append((start, "".join(current)))
            current, start = [], chars[i][1] + 1
            i += 1
        elif c == "/" and at(i + 1) == "/":
            while i < n and at(i) != "\n":
                i += 1
        elif c == "/" and at(i + 1) == "*":
            i += 2
            while i < n and not (at(i) == "*" and at(i + 1) == "/"):
                i += 1
            i += 2
            current.append(" ")
        elif c == "R" and at(i + 1) == '"' and not (current and (current[-1].isalnum() or current[-1] == "_")):
            close = ")" + "".join(ch for ch, _ in chars[i + 2:i + 20]).split("(", 1)[0] + '"'
            j = i + 2
            while j < n and "".join(ch for ch, _ in chars[j:j + len(close)]) != close:
                j += 1
            current.append(" ")
            i = j + len(close)
        elif c in "\"'" and not (c == "'" and current and current[-1].isalnum()):
            current.append(c)
            i += 1
            while i < n and at(i) not in (c, "\n"):
                if at(i) == "\\":
                    current.append(at(i))
                    i += 1
                current.append(at(i))
                i += 1
            if i < n and at(i) == c:
                current.append(c)
                i += 1
        else:
            current.append(c)
            i += 1
    out.append((start, "".join(current)))
    return out


def directives(text):
    """(line number, header or None, what follows the directive) for each include directive."""
    for number, line in logical_lines(text):
        m = DIRECTIVE.match(line)
        if not m:
            continue
        header = HEADER.match(m.group(2))
        if header:
            yield number, header.group(2).strip(), header.group(1)
        else:
            yield number, None, m.group(2).strip()


def target_of(include, bracket, including_dir, root, graph):
    bases = (including_dir, root)
    if bracket == "<":
        if include.startswith("SDL"):
            return "SDL"
        bases = (root,)  # an angle-bracket path is looked up on the include path only
    for base in bases:
        full = os.path.normpath(os.path.join(base, include))
        if os.path.exists(full):
            rel = os.path.relpath(full, root).replace(os.sep, "/")
            if rel.startswith("tests/support/"):
                return "tests/support"
            if rel.startswith("tests/"):
                return "tests/" + (node_of(rel[len("tests/"):], graph) or "?")
            return node_of(rel, graph) or "(outside the graph)"
    return None  # a system or generated header


def top_folders_with_code(root):
    for entry in sorted(os.listdir(root)):
        if entry in SKIP_DIRS or entry.startswith(".") or not os.path.isdir(os.path.join(root, entry)):
            continue
        yield entry


def check(root):
    graph = read_graph(root)
    faults = []
    for top in top_folders_with_code(root):
        for d, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = [x for x in dirs if x not in SKIP_DIRS]
            for name in sorted(files):
                full = os.path.join(d, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                if name == "CMakeLists.txt":
                    text = open(full, encoding="utf-8", errors="replace").read()
                    if ROOT_ON_PATH.search(text):
                        faults.append(f"{rel}: puts the repository root on a public include path "
                                      "(use wd_add_library, which exports only the library's folders)")
                    continue
                if not name.endswith(CODE_SUFFIXES):
                    continue
                rule = allowed_for(rel, graph)
                if rule is None:
                    folder = rel.rsplit("/", 1)[0]
                    faults.append(f"{rel}: folder {folder} is not in the include graph of docs/architecture.md "
                                  "(add a line for it)")
                    continue
                node, allowed = rule
                with open(full, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for number, header, bracket in directives(text):
                    if header is None:
                        faults.append(f"{rel}:{number}: {node} includes a header named by a macro "
                                      f"({bracket}); the check cannot follow it: spell the path")
                        continue
                    target = target_of(header, bracket, d, root, graph)
                    if target is None or target in allowed:
                        continue
                    faults.append(f"{rel}:{number}: {node} may not include {header} ({target})")
    return faults


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against docs/architecture.md")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
