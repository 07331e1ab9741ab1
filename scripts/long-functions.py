#!/usr/bin/env python3
"""Lists the function definitions in src/**/*.cpp longer than a given number of lines.

Prints "<lines> <file>:<line> <name>", longest first, and exits 1 when any is listed.
A function is a "{...}" block at file, namespace or class level whose header ends with ")"
(perhaps followed by qualifiers, a trailing return type or a constructor's initializer list);
lambdas and local classes count as part of the function around them. Braces inside strings,
character literals and comments are skipped. It is a heuristic, not a C++ parser.
"""

import argparse
import pathlib
import re
import sys

QUALIFIERS = r"(?:\s*(?:const|override|final|noexcept(?:\s*\([^()]*\))?|volatile|&&|&))*"
# ") const override", ") noexcept", ") -> T"
ENDS_LIKE_FUNCTION = re.compile(r"\)" + QUALIFIERS + r"(?:\s*->\s*[^;{}]+)?\s*$")
# "X::X(...) : a_(1), b_{2}" up to the body's brace
INITIALIZER_LIST = re.compile(r"\)" + QUALIFIERS + r"\s*:(?!:)")
CONTAINER = re.compile(r"\b(?:namespace|class|struct|union)\b|^\s*extern\s*\"\"\s*$")
IDENT_OR_OPERATOR = re.compile(r"((?:[A-Za-z_~][\w]*\s*::\s*)*(?:operator\s*(?:\(\s*\)|[^\s(]+)|~?[A-Za-z_]\w*))\s*$")


def strip_code(text):
    """Returns text with comments, string and character literals blanked out (newlines kept),
    and with preprocessor lines blanked, so that only code braces and parentheses remain."""
    out = []
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == "#":
            # A directive runs to the end of the line, continued by a trailing backslash.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append(" \n")
                    i += 2
                    continue
                out.append(" ")
                i += 1
            continue
        if c == "\n":
            out.append(c)
            at_line_start = True
            i += 1
            continue
        if c in " \t\r\f\v":
            out.append(c)
            i += 1
            continue
        at_line_start = False
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(', text[i:i + 24])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            close = ")" + raw.group(1) + '"'
            j = text.find(close, i + raw.end())
            j = n if j < 0 else j + len(close)
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2:j]))
            i = j
            continue
        if c in "\"'":
            if c == "'" and is_digit_separator(text, i):
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + c + " " * (j - i - 2))
            i = j
            continue
        out.append(c)
        i += 1
    return "".join(out)


def is_digit_separator(text, i):
    """True for the quote in 1'000 or 0xFF'FF: the word before it starts with a digit."""
    j = i
    while j > 0 and (text[j - 1].isalnum() or text[j - 1] in "_'"):
        j -= 1
    return j < i and text[j].isdigit()


def function_name(header):
    """The (qualified) name before the parameter list that the header ends with."""
    init = INITIALIZER_LIST.search(header)
    cut = header[: init.start() + 1] if init else header
    cut = re.sub(r"->[^;{}]*$", "", cut)
    cut = re.sub(QUALIFIERS + r"\s*$", "", cut.rstrip())
    # Walk back from the final ")" to its "(".
    depth = 0
    for k in range(len(cut) - 1, -1, -1):
        if cut[k] == ")":
            depth += 1
        elif cut[k] == "(":
            depth -= 1
            if depth == 0:
                m = IDENT_OR_OPERATOR.search(cut[:k])
                return re.sub(r"\s+", "", m.group(1)) if m else "(unnamed)"
    return "(unnamed)"


def matching_brace(code, i):
    depth = 0
    for k in range(i, len(code)):
        if code[k] == "{":
            depth += 1
        elif code[k] == "}":
            depth -= 1
            if depth == 0:
                return k
    return len(code) - 1


def functions_in(code):
    """Yields (start offset, end offset, name) for each function definition in stripped code."""
    header_start = 0
    i, n = 0, len(code)
    while i < n:
        c = code[i]
        if c in ";":
            header_start = i + 1
        elif c == "}":
            # The end of a container (namespace, class) or of a namespace-level initializer.
            header_start = i + 1
        elif c == "{":
            header = code[header_start:i]
            flat = " ".join(header.split())
            if INITIALIZER_LIST.search(flat) and re.search(r"[\w>]\s*$", flat):
                # A member's braced initializer inside a constructor's initializer list.
                i = matching_brace(code, i) + 1
                continue
            if ENDS_LIKE_FUNCTION.search(flat) or (
                INITIALIZER_LIST.search(flat) and re.search(r"[)}]\s*$", flat)
            ):
                end = matching_brace(code, i)
                yield header_start, end, function_name(flat)
                i = end + 1
                header_start = i
                continue
            if CONTAINER.search(flat) and "=" not in flat and "(" not in flat:
                header_start = i + 1  # step inside: its contents are declarations
            else:
                i = matching_brace(code, i) + 1  # an initializer, enum or the like
                continue
        i += 1


def long_functions(root, limit):
    found = []
    for path in sorted(root.glob("src/**/*.cpp")):
        text = path.read_text(encoding="utf-8", errors="replace")
        code = strip_code(text)
        for start, end, name in functions_in(code):
            # The header's first line that holds code, not the blank lines before it.
            while start < end and code[start].isspace():
                start += 1
            first = code.count("\n", 0, start) + 1
            last = code.count("\n", 0, end) + 1
            lines = last - first + 1
            if lines > limit:
                found.append((lines, path.relative_to(root).as_posix(), first, name))
    found.sort(key=lambda f: (-f[0], f[1], f[2]))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0].replace("\n", " "))
    parser.add_argument("max_lines", nargs="?", type=int, default=80,
                        help="longest allowed function, in lines (default 80)")
    parser.add_argument("--root", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parent.parent,
                        help="the project's folder (default: the one this script is in)")
    args = parser.parse_args()
    found = long_functions(args.root, args.max_lines)
    for lines, path, line, name in found:
        print(f"{lines} {path}:{line} {name}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
