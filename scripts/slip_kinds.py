"""The single-line slips scripts/slips.py tries, and where in a line of C++
or Python they may go: only in code, never inside a comment, a string or a
preprocessor line.

Each kind is a function of a line's code (the line with comments blanked
and string contents masked, the same length as the line) that yields the
edits it can make there; an edit is (start, end, replacement, what), what
saying the slip in a few words."""

import re

KINDS = ("comparison", "logic", "negation", "clause", "integer", "minmax", "statement")

CPP_SUFFIXES = (".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp")
PY_SUFFIXES = (".py",)


def language_of(path):
    """'cpp', 'py' or None, from the file name."""
    if path.endswith(CPP_SUFFIXES):
        return "cpp"
    if path.endswith(PY_SUFFIXES):
        return "py"
    return None


# ---- code without its comments and strings -------------------------------

def _blank_cpp(text):
    """text with comments and preprocessor lines as spaces and the contents
    of string and character literals as 'x', newlines kept."""
    out = list(text)
    n = len(text)
    i = 0
    line_start = True  # only blanks since the last newline

    def blank(a, b, fill):
        for k in range(a, b):
            if out[k] != "\n":
                out[k] = fill

    while i < n:
        c = text[i]
        if c == "\n":
            line_start = True
            i += 1
            continue
        if line_start and c == "#":
            # A directive runs to the end of the line, and on over
            # backslash-newlines.
            j = i
            while j < n and not (text[j] == "\n" and text[j - 1] != "\\"):
                j += 1
            blank(i, j, " ")
            i = j
            continue
        if not c.isspace():
            line_start = False
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            blank(i, j, " ")
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            blank(i, j, " ")
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not _is_word(text[i - 1])
                                                          or text[i - 1] in "8LuU"):
            m = re.compile(r'R"([^(\s]{0,16})\(').match(text, i)
            if m is None:
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', m.end())
            end = n if end < 0 else end
            blank(m.end(), end, "x")
            i = end + len(m.group(1)) + 2
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum() and _in_number(text, i):
                i += 1  # a digit separator, 1'000
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            blank(i + 1, min(j, n), "x")
            i = j + 1
        else:
            i += 1
    return "".join(out)


def _in_number(text, i):
    j = i - 1
    while j >= 0 and (text[j].isalnum() or text[j] in "'."):
        j -= 1
    return text[j + 1].isdigit()


_PY_STRING = re.compile(r"(?i)(?<![\w])(?:[rbuf]{0,2})('''|\"\"\"|'|\")")


def _blank_py(text):
    """text with comments as spaces and the contents of strings (f-strings
    whole) as 'x', newlines kept."""
    out = list(text)
    n = len(text)
    i = 0
    while i < n:
        c = text[i]
        if c == "#":
            j = text.find("\n", i)
            j = n if j < 0 else j
            for k in range(i, j):
                out[k] = " "
            i = j
            continue
        m = _PY_STRING.match(text, i) if (c in "'\"" or c.isalpha()) else None
        if m is None:
            i += 1
            continue
        quote = m.group(1)
        j = m.end()
        while j < n and not text.startswith(quote, j):
            if len(quote) == 1 and text[j] == "\n":
                break
            # Raw or not, a backslash keeps the next character in the string.
            j += 2 if text[j] == "\\" else 1
        for k in range(m.end(), min(j, n)):
            if out[k] != "\n":
                out[k] = "x"
        i = j + len(quote)
    return "".join(out)


def blank_code(text, language):
    """text of the same length with everything but code neutralised."""
    return _blank_cpp(text) if language == "cpp" else _blank_py(text)


def _is_word(c):
    return c.isalnum() or c == "_"


# ---- the kinds -----------------------------------------------------------

_SWAPPED = {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "=="}
# Formatted code puts spaces round a binary operator and none inside the
# angle brackets of a template: the spaces tell a comparison from the rest.
_COMPARISON = re.compile(r"(?<=\s)(<=|>=|==|!=|<|>)(?=\s)")


def comparison(code, language):
    for m in _COMPARISON.finditer(code):
        old = m.group(1)
        yield m.start(1), m.end(1), _SWAPPED[old], "'%s' -> '%s'" % (old, _SWAPPED[old])


_LOGIC = {"cpp": re.compile(r"(?<=\s)(&&|\|\|)(?=\s)"), "py": re.compile(r"\b(and|or)\b")}
_OTHER_LOGIC = {"&&": "||", "||": "&&", "and": "or", "or": "and"}


def logic(code, language):
    for m in _LOGIC[language].finditer(code):
        old = m.group(1)
        new = _OTHER_LOGIC[old]
        yield m.start(1), m.end(1), new, "'%s' -> '%s'" % (old, new)


_NOT = {"cpp": re.compile(r"!(?!=)(?=[\w(*!])"), "py": re.compile(r"\bnot\s+")}


def negation(code, language):
    for m in _NOT[language].finditer(code):
        yield m.start(), m.end(), "", "drop '%s'" % m.group().strip()


# What ends an operand of && or || (or and, or) at its own depth.
_STOP_WORDS = {
    "cpp": {"return", "case", "co_return", "throw"},
    "py": {"and", "or", "if", "elif", "while", "return", "assert", "else", "for", "in",
           "lambda", "yield"},
}
_STOP_CHARS = {"cpp": set(";,?:{}"), "py": set(",:;{}")}


def _right_operand_end(code, start, language):
    """The end of the operand that starts at start (spaces after it left
    out)."""
    depth = 0
    i = start
    n = len(code)
    while i < n:
        c = code[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                break
            depth -= 1
        elif depth == 0:
            if language == "cpp" and code.startswith(("&&", "||"), i):
                break
            if c in _STOP_CHARS[language] and not _is_scope(code, i):
                break
            if c == "=" and _is_assignment(code, i):
                break
            if _is_word(c) and (i == 0 or not _is_word(code[i - 1])):
                word = re.match(r"\w+", code[i:]).group()
                if language == "py" and word in _STOP_WORDS["py"]:
                    break
                i += len(word)
                continue
        i += 1
    return len(code[:i].rstrip())


def _left_operand_start(code, end, language):
    """The start of the operand that ends at end (spaces before it left
    out)."""
    depth = 0
    i = end - 1
    while i >= 0:
        c = code[i]
        if c in ")]}":
            depth += 1
        elif c in "([{":
            if depth == 0:
                break
            depth -= 1
        elif depth == 0:
            if language == "cpp" and i > 0 and code[i - 1:i + 1] in ("&&", "||"):
                break
            if c in _STOP_CHARS[language] and not _is_scope(code, i):
                break
            if c == "=" and _is_assignment(code, i):
                break
            if _is_word(c) and (i + 1 == len(code) or not _is_word(code[i + 1])):
                m = re.search(r"\w+$", code[:i + 1])
                if m.group() in _STOP_WORDS[language]:
                    break
                i = m.start() - 1
                continue
        i -= 1
    start = i + 1
    while start < end and code[start].isspace():
        start += 1
    return start


def _is_scope(code, i):
    """Whether the character at i is a colon of ::."""
    return code[i] == ":" and (code[i - 1:i] == ":" or code[i + 1:i + 2] == ":")


def _is_assignment(code, i):
    """Whether the = at i assigns (=, +=, ...), not compares."""
    before = code[i - 1] if i > 0 else ""
    after = code[i + 1] if i + 1 < len(code) else ""
    return after != "=" and before not in "=!<>"


def clause(code, language):
    for m in _LOGIC[language].finditer(code):
        op_start, op_end = m.start(1), m.end(1)
        left_end = len(code[:op_start].rstrip())
        right_start = op_end + (len(code[op_end:]) - len(code[op_end:].lstrip()))
        right_end = _right_operand_end(code, right_start, language)
        left_start = _left_operand_start(code, left_end, language)
        if right_end > right_start and left_end > left_start:
            yield left_start, right_start, "", "drop '%s'" % code[left_start:op_end]
            yield left_end, right_end, "", "drop '%s'" % code[op_start:right_end]


# A whole decimal integer: not part of a name, a real number or another base.
_INTEGER = re.compile(r"(?<![\w.])([1-9]\d*|0)(?=[uUlLzZ]*(?![\w.']))")


def integer(code, language):
    for m in _INTEGER.finditer(code):
        value = int(m.group(1))
        yield m.start(1), m.end(1), str(value + 1), "'%d' -> '%d'" % (value, value + 1)
        if value > 0:
            yield m.start(1), m.end(1), str(value - 1), "'%d' -> '%d'" % (value, value - 1)


_BOUND_NAMES = (r"(?<![\w])(?<!>::)(fmin|fmax|min|max|minimum|maximum|min_element|"
                r"max_element|nanmin|nanmax|amin|amax)\b")
# Called, in C++ perhaps with template arguments: not a variable of that name.
_MINMAX = {"cpp": re.compile(_BOUND_NAMES + r"(?=\s*(?:<[\w\s:,*]*>\s*)?\()"),
           "py": re.compile(_BOUND_NAMES + r"(?=\s*\()")}
_OTHER_BOUND = {"min": "max", "fmin": "fmax", "minimum": "maximum", "min_element": "max_element",
                "nanmin": "nanmax", "amin": "amax"}
_OTHER_BOUND.update({v: k for k, v in list(_OTHER_BOUND.items())})


def minmax(code, language):
    for m in _MINMAX[language].finditer(code):
        old = m.group(1)
        yield m.start(1), m.end(1), _OTHER_BOUND[old], "'%s' -> '%s'" % (old, _OTHER_BOUND[old])


# A statement that returns, frees or flushes, whole on its line, after an
# optional condition.
_CPP_FREE = (r"(?:(?:std::)?free|FREE\w*|delete_\w+|\w*close|deflateEnd|inflateEnd|munmap"
             r"|\w*flush\w*|fsync|[\w.>-]+(?:\.|->)(?:reset|close|flush))")
_CPP_STATEMENT = re.compile(
    r"^(\s*(?:(?:if|while)\s*\(.*\)\s*|else\s+)?)"
    r"(return\b[^;]*;|" + _CPP_FREE + r"\s*\(.*\)\s*;|delete(?:\s*\[\])?\s+[^;]+;)\s*$")
_PY_STATEMENT = re.compile(
    r"^(\s*(?:(?:if|elif|while)\s.*:\s*|else:\s*)?)"
    r"(return\b.*|[\w.\[\]]+\.(?:close|flush)\(\s*\)|os\.(?:fsync|close)\(.*\)|del\s+\S.*)$")


def statement(code, language, next_code=None):
    """The statement replaced by an empty one. A C++ function's last return
    (the next line closes a function at the left margin) is kept: without it
    the function ends without a value, which is no slip a test should see."""
    pattern = _CPP_STATEMENT if language == "cpp" else _PY_STATEMENT
    m = pattern.match(code)
    if m is None or not _balanced(m.group(2)):
        return
    if language == "py" and code.rstrip().endswith("\\"):
        return
    text = m.group(2).rstrip()
    if (language == "cpp" and not m.group(1).strip() and text.startswith("return")
            and next_code is not None and next_code.startswith("}")):
        return
    empty = ";" if language == "cpp" else "pass"
    yield m.start(2), m.start(2) + len(text), empty, "drop '%s'" % text


def _balanced(text):
    depth = 0
    for c in text:
        depth += c in "([{"
        depth -= c in ")]}"
        if depth < 0:
            return False
    return depth == 0


def slips_of_line(line, code, language, next_code=None):
    """Every slip of the line: (kind, new_line, what) in a fixed order, each
    new line different from the old."""
    found = []
    seen = set()
    for kind in KINDS:
        if kind == "statement":
            edits = statement(code, language, next_code)
        else:
            edits = globals()[kind](code, language)
        for start, end, replacement, what in edits:
            new_line = line[:start] + replacement + line[end:]
            if new_line != line and new_line not in seen:
                seen.add(new_line)
                found.append((kind, new_line, what))
    return found
