"""The single-line slips scripts/slips.py tries, and where in a line of C++
or Python they may go: only in code, never inside a comment, a string or a
preprocessor line.

Each kind is a function of a line's code (the line with comments blanked
and string contents masked, the same length as the line) that yields the
edits it can make there; an edit is (start, end, replacement, what), what
saying the slip in a few words, or None for a span dropped."""

import re

KINDS = ("comparison", "logic", "negation", "clause", "integer", "minmax", "statement",
         "arithmetic", "sibling", "arguments", "real")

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
        yield m.start(), m.end(), "", None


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
            yield left_start, right_start, "", None
            yield left_end, right_end, "", None


# A whole decimal integer: not part of a name, a real number or another base.
_INTEGER = re.compile(r"(?<![\w.])([1-9]\d*|0)(?=[uUlLzZ]*(?![\w.']))")


def integer(code, language):
    for m in _INTEGER.finditer(code):
        if re.search(r"\d[eE][-+]?$", code[:m.start(1)]):
            continue  # the exponent of a real: the real kind changes those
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
    yield m.start(2), m.start(2) + len(text), empty, None


# ---- the kinds a reviewer makes -----------------------------------------

# A binary operator, spaces round it as formatted code has them, after an
# operand (a name, a number, a closing bracket or quote): not a unary sign, a
# pointer's star or a Python ** or //.
_ARITHMETIC = re.compile(r"(?<=[\w)\].'\"]\s)([-+*/]=?)(?=\s)")
_OTHER_ARITHMETIC = {"+": "-", "-": "+", "*": "/", "/": "*",
                     "+=": "-=", "-=": "+=", "*=": "/=", "/=": "*="}


def arithmetic(code, language):
    for m in _ARITHMETIC.finditer(code):
        old = m.group(1)
        new = _OTHER_ARITHMETIC[old]
        yield m.start(1), m.end(1), new, "'%s' -> '%s'" % (old, new)


_KEYWORDS = {
    "cpp": {"alignas", "alignof", "auto", "bool", "break", "case", "catch", "char", "class",
            "const", "constexpr", "continue", "default", "delete", "do", "double", "else",
            "enum", "explicit", "extern", "false", "float", "for", "friend", "goto", "if",
            "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "nullptr",
            "operator", "private", "protected", "public", "return", "short", "signed",
            "sizeof", "static", "static_cast", "struct", "switch", "template", "this",
            "throw", "true", "try", "typedef", "typename", "union", "unsigned", "using",
            "virtual", "void", "volatile", "while", "std", "size_t", "int64_t", "uint64_t",
            "int32_t", "uint32_t", "uint8_t", "int8_t", "int16_t", "uint16_t"},
    "py": {"False", "None", "True", "and", "as", "assert", "async", "await", "break",
           "class", "continue", "def", "del", "elif", "else", "except", "finally", "for",
           "from", "global", "if", "import", "in", "is", "lambda", "nonlocal", "not", "or",
           "pass", "raise", "return", "try", "while", "with", "yield", "self", "np"},
}
# A name, perhaps a member (after . or ->), not a call, nor a type's scope.
_NAME = re.compile(r"(?<![\w])([A-Za-z_]\w*)(?!\w)(?!\s*\()(?!::)")
# A name indexed by a whole number: sizes[1].
_INDEXED = re.compile(r"(?<![\w])([A-Za-z_][\w.]*(?:->\w+)*)\[(\d+)\]")


# Letters that name the members of one family.
_LETTER_FAMILIES = ("xyz", "ijk", "abc", "uvw", "mn", "pq", "st", "rgb", "XYZ", "ABC", "MN")


def _same_shape(a, b):
    """Whether two names are siblings a slip could confuse: the same parts
    (split at _) but one, that part either one letter each (x and y, n_a
    and n_b) or the same stem with another number (p2 and p3), or any
    other word when the names have a common part besides (n_voxels and
    n_values)."""
    if a == b:
        return False
    pa, pb = a.split("_"), b.split("_")
    if len(pa) != len(pb):
        return False
    differ = [i for i in range(len(pa)) if pa[i] != pb[i]]
    if len(differ) != 1:
        return False
    x, y = pa[differ[0]], pb[differ[0]]
    if not x or not y:
        return False
    if len(x) == 1 and len(y) == 1:
        return any(x in family and y in family for family in _LETTER_FAMILIES)
    stem_x, stem_y = x.rstrip("0123456789"), y.rstrip("0123456789")
    if stem_x == stem_y and stem_x != x and stem_y != y:
        return True
    return len(pa) > 1 and x.isalpha() and y.isalpha()


# What comes before a name a C++ declaration makes ("int a", "char *p",
# formatted with the star on the name, unlike "a * b"): renaming it is no
# slip that builds.
_DECLARED = re.compile(r"(?:^|[\s(,;{])(?!(?:return|else|case|throw|new|delete|co_return)\b)"
                       r"[A-Za-z_][\w:<>]*\s+[*&]*$")


def sibling(code, language, previous_code=None, line=None):
    """A name swapped with a sibling of the same shape on this line or the
    one before: sizes[1] and sizes[2], n_a and n_b, x and y."""
    keywords = _KEYWORDS[language]
    if language == "py" and re.match(r"\s*(?:async\s+)?(?:def|class)\s", code):
        return  # the names a function takes
    context = code + "\n" + (previous_code or "")
    indexed = {}
    for m in _INDEXED.finditer(context):
        indexed.setdefault(m.group(1), set()).add(m.group(2))
    on_line = list(_INDEXED.finditer(code))
    for m in on_line:
        for other in sorted(indexed[m.group(1)] - {m.group(2)}, key=int):
            yield (m.start(2), m.end(2), other,
                   "'%s[%s]' -> '%s[%s]'" % (m.group(1), m.group(2), m.group(1), other))
    # Two indices of one name on the line exchanged: sizes[2] % sizes[1].
    for n, m in enumerate(on_line):
        for o in on_line[n + 1:]:
            if o.group(1) == m.group(1) and o.group(2) != m.group(2):
                yield (m.start(2), o.end(2),
                       o.group(2) + (line or code)[m.end(2):o.start(2)] + m.group(2),
                       "'%s[%s]' and '%s[%s]' exchanged" % (m.group(1), m.group(2),
                                                            o.group(1), o.group(2)))
    names = sorted({m.group(1) for m in _NAME.finditer(context)} - keywords)
    for m in _NAME.finditer(code):
        name = m.group(1)
        if name in keywords or (language == "cpp" and _DECLARED.search(code[:m.start(1)])):
            continue
        for other in names:
            if _same_shape(name, other):
                yield m.start(1), m.end(1), other, "'%s' -> '%s'" % (name, other)


_CALL_KEYWORDS = {"if", "while", "for", "switch", "return", "sizeof", "catch", "elif",
                  "and", "or", "not", "in", "assert", "decltype", "alignof", "lambda", "print",
                  "static_assert", "defined"}
_CALL = re.compile(r"(?<![\w])([A-Za-z_][\w.:]*(?:->\w+)*)\s*(?:<[\w\s:,*]*>\s*)?\(")


def _arguments(code, open_at):
    """[(start, end)] of the top-level arguments of the call whose ( is at
    open_at, spaces left out; None when the call does not close on the
    line."""
    spans = []
    depth = 0
    start = open_at + 1
    for i in range(open_at + 1, len(code)):
        c = code[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                spans.append((start, i))
                break
            depth -= 1
        elif c == "," and depth == 0:
            spans.append((start, i))
            start = i + 1
    else:
        return None
    trimmed = []
    for a, b in spans:
        text = code[a:b]
        a += len(text) - len(text.lstrip())
        b -= len(text) - len(text.rstrip())
        trimmed.append((a, b))
    return trimmed


def arguments(code, language, line=None):
    """Two neighbouring arguments of a call swapped (not named ones, not in
    a declaration's list of parameters); line is the code's own text, whose
    strings the swapped arguments keep."""
    line = code if line is None else line
    for m in _CALL.finditer(code):
        name = m.group(1).split(".")[-1].split("::")[-1]
        if name in _CALL_KEYWORDS or name in _KEYWORDS[language]:
            continue
        before = code[:m.start()]
        if (language == "py" and re.search(r"\b(?:def|class)\s+$", before)) or \
                (language == "cpp" and _DECLARED.search(before)):
            continue  # a function defined or declared, or an object constructed
        spans = _arguments(code, m.end() - 1)
        if not spans or len(spans) < 2:
            continue
        for (a1, b1), (a2, b2) in zip(spans, spans[1:]):
            first, second = code[a1:b1], code[a2:b2]
            if not first or not second or first == second:
                continue
            if any(re.search(r"(?<![=!<>])=(?!=)", t) or t.startswith("*") for t in (first, second)):
                continue  # named or spread: swapping changes nothing, or nothing a caller writes
            if language == "cpp" and re.match(r"^(?:const\s+)?[\w:<>]+[\s*&]+\w+$", first):
                continue  # a parameter declared: "int a"
            first, second = line[a1:b1], line[a2:b2]
            yield a1, b2, "%s, %s" % (second, first), "arguments '%s' and '%s' swapped" % (
                first, second)


# A real number written with a point or an exponent (not hexadecimal), its
# suffix kept.
_REAL = re.compile(r"(?<![\w.])(\d+\.\d*(?:[eE][-+]?\d+)?|\.\d+(?:[eE][-+]?\d+)?"
                   r"|\d+[eE][-+]?\d+)([fFlL]?)(?![\w.])")


def _real_text(value, like):
    """value written as like is: a whole number with its point."""
    if value == int(value) and abs(value) < 1e15 and "e" not in like.lower():
        return "%d.0" % value if not like.endswith(".") else "%d." % value
    return repr(value)


def real(code, language):
    """A whole real one more or one less (4.0 to 3.0 or 5.0), another
    doubled (0.5 to 1.0)."""
    for m in _REAL.finditer(code):
        text = m.group(1)
        value = float(text)
        if value == int(value) and value < 1e15:
            changed = [value + 1] + ([value - 1] if value >= 1 else [])
        else:
            changed = [value * 2]
        for new in changed:
            new_text = _real_text(new, text)
            yield m.start(1), m.end(1), new_text, "'%s' -> '%s'" % (text, new_text)


def _balanced(text):
    depth = 0
    for c in text:
        depth += c in "([{"
        depth -= c in ")]}"
        if depth < 0:
            return False
    return depth == 0


def slips_of_line(line, code, language, next_code=None, previous_code=None):
    """Every slip of the line: (kind, new_line, what) in a fixed order, each
    new line different from the old. previous_code is the code of the line
    before (for the siblings a name may be confused with)."""
    found = []
    seen = set()
    for kind in KINDS:
        if kind == "statement":
            edits = statement(code, language, next_code)
        elif kind == "sibling":
            edits = sibling(code, language, previous_code, line)
        elif kind == "arguments":
            edits = arguments(code, language, line)
        else:
            edits = globals()[kind](code, language)
        for start, end, replacement, what in edits:
            if what is None:  # a drop, told in the line's own words
                what = "drop '%s'" % line[start:end].strip()
            new_line = line[:start] + replacement + line[end:]
            if new_line != line and new_line not in seen:
                seen.add(new_line)
                found.append((kind, new_line, what))
    return found
