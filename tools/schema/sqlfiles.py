"""Reading the isql scripts of db/: splitting them into statements as the loader does, and
telling what each statement defines, changes or reads. Shared by the consolidation tool
and the check over the SQL files; needs only the Python standard library."""

import os
import re

PSQL_KINDS = ("PROCEDURE", "TRIGGER", "FUNCTION", "EXECUTE BLOCK")
IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_$]*")


class Statement:
    """One statement of a script: its text without terminator, the comments and blank
    lines written before it (lead), the terminator in force and where it starts."""

    def __init__(self, text, lead, term, path, line):
        self.text = text
        self.lead = lead
        self.term = term
        self.path = path
        self.line = line
        self.info = classify(text)

    def __repr__(self):
        return "%s:%d %s" % (self.path, self.line, self.info)


def split(text, path="<text>"):
    """Statements of an isql script, as the loader splits them: terminators inside quotes
    and comments do not count, SET TERM changes the terminator, isql settings are dropped.
    The text between two statements (comments, blank lines, SET TERM lines) becomes the
    lead of the next one; the text after the last one is returned as the tail."""
    out = []
    term = ";"
    i = 0
    n = len(text)
    line = 1
    if text.startswith("\ufeff"):
        i = 1
    lead_start = i
    while True:
        # blanks and comments between statements
        while i < n:
            c = text[i]
            if c.isspace():
                if c == "\n":
                    line += 1
                i += 1
            elif text.startswith("--", i):
                j = text.find("\n", i)
                i = n if j < 0 else j
            elif text.startswith("/*", i):
                j = text.find("*/", i + 2)
                if j < 0:
                    raise ValueError("%s:%d: comentario /* sin cerrar" % (path, line))
                line += text.count("\n", i, j + 2)
                i = j + 2
            else:
                break
        if i >= n:
            break
        start = i
        start_line = line
        end = None
        while i < n:
            c = text[i]
            if text.startswith("--", i):
                j = text.find("\n", i)
                i = n if j < 0 else j
                continue
            if text.startswith("/*", i):
                j = text.find("*/", i + 2)
                if j < 0:
                    raise ValueError("%s:%d: comentario /* sin cerrar" % (path, line))
                line += text.count("\n", i, j + 2)
                i = j + 2
                continue
            if c in "'\"":
                j = i + 1
                while True:
                    k = text.find(c, j)
                    if k < 0:
                        raise ValueError("%s:%d: texto entre comillas sin cerrar" % (path, line))
                    if k + 1 < n and text[k + 1] == c:
                        j = k + 2
                        continue
                    break
                line += text.count("\n", i, k + 1)
                i = k + 1
                continue
            if text.startswith(term, i):
                end = i
                i += len(term)
                break
            if c == "\n":
                line += 1
            i += 1
        if end is None:
            end = i
        body = text[start:end].strip()
        lead = text[lead_start:start]
        m = re.match(r"SET\s+TERM(?:INATOR)?\s+(\S+)\s*$", body, re.I)
        if m:
            term = m.group(1)
            continue  # the lead stays pending for the next statement
        if re.match(r"SET\s+(SQL\s+DIALECT|NAMES|AUTODDL|AUTO|ECHO|BAIL|WARNINGS|WNG|LIST|HEADING|COUNT|STATS|"
                    r"PLAN|PLANONLY|BLOBDISPLAY|BLOB|ROWCOUNT|SQLDA_DISPLAY|EXPLAIN)\b", body, re.I):
            continue
        out.append(Statement(body, _clean_lead(lead), term, path, start_line))
        lead_start = i
    return out, _clean_lead(text[lead_start:])


def _clean_lead(lead):
    """The lead without SET TERM lines (they are written again where needed)."""
    lines = [l for l in lead.split("\n") if not re.match(r"\s*SET\s+TERM\b", l, re.I)]
    return "\n".join(lines)


def code_only(text):
    """The text with comments and quoted pieces blanked, so words can be searched."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("--", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "'":
            j = i + 1
            while True:
                k = text.find("'", j)
                if k < 0:
                    k = n - 1
                    break
                if k + 1 < n and text[k + 1] == "'":
                    j = k + 2
                    continue
                break
            out.append("'" + re.sub(r"[^\n]", " ", text[i + 1:k]) + "'")
            i = k + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def words(text):
    """Upper-case names a statement mentions: not after '.' or ':' (columns, variables),
    quoted identifiers included."""
    code = code_only(text)
    found = set()
    for m in re.finditer(r'"([^"]+)"', code):
        found.add(m.group(1))
    code = re.sub(r'"[^"]*"', " ", code)
    for m in IDENT.finditer(code):
        s = m.start()
        p = s - 1
        while p >= 0 and code[p] in " \t\r\n":
            p -= 1
        if p >= 0 and code[p] in ".:":
            continue
        found.add(m.group(0).upper())
    return found


TYPE_WORDS = (r"(SMALLINT|INTEGER|INT|BIGINT|NUMERIC|DECIMAL|FLOAT|DOUBLE|REAL|DATE|TIME|TIMESTAMP|CHAR|CHARACTER|"
              r"VARCHAR|BLOB|BOOLEAN|TYPE\s+OF|CURSOR)\b")


def declared(text):
    """Names a routine declares: its parameters, outputs, variables and cursors (they may
    share a name with a table without naming it)."""
    code = code_only(text)
    found = set()
    for m in re.finditer(r"\b([A-Za-z_][A-Za-z0-9_$]*)\s+" + TYPE_WORDS, code, re.I):
        found.add(m.group(1).upper())
    for m in re.finditer(r"\bDECLARE\s+(?:VARIABLE\s+)?([A-Za-z_][A-Za-z0-9_$]*)", code, re.I):
        found.add(m.group(1).upper())
    found -= {"DECLARE", "VARIABLE", "RETURNS", "AS"}
    # a declared name that is also read as a table, called or raised still names the object
    for name in list(found):
        n = re.escape(name)
        if re.search(r"\b(FROM|JOIN|INTO|UPDATE|PROCEDURE|EXCEPTION|GEN_ID\s*\()\s*" + n + r"\b|\b" + n + r"\s*\(",
                     code, re.I):
            found.discard(name)
    return found


def top_level_split(text, sep=","):
    """Pieces of text separated by sep outside parentheses, quotes and comments; each
    piece keeps its own text, comments included."""
    code = code_only(text)
    pieces = []
    depth = 0
    last = 0
    for i, c in enumerate(code):
        if c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
        elif c == sep and depth == 0:
            pieces.append(text[last:i])
            last = i + 1
    pieces.append(text[last:])
    return pieces


def matching_paren(text, open_pos):
    code = code_only(text)
    depth = 0
    for i in range(open_pos, len(code)):
        if code[i] == "(":
            depth += 1
        elif code[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    raise ValueError("paréntesis sin cerrar")


NAME = r'("[^"]+"|[A-Za-z_][A-Za-z0-9_$]*)'


def norm(name):
    return name[1:-1] if name.startswith('"') else name.upper()


class Info:
    """What a statement does: action (create, alter, drop, data, commit, set_generator,
    other), kind (TABLE, VIEW, PROCEDURE, ...), name, and for triggers and indexes the
    table they belong to."""

    def __init__(self, action, kind=None, name=None, table=None):
        self.action = action
        self.kind = kind
        self.name = name
        self.table = table

    def key(self):
        return (self.kind, self.name)

    def __repr__(self):
        return "%s %s %s%s" % (self.action, self.kind or "", self.name or "",
                               (" on " + self.table) if self.table else "")


def classify(text):
    code = code_only(text)
    flat = re.sub(r"\s+", " ", code).strip()
    u = flat.upper()
    m = re.match(r"(CREATE|RECREATE|CREATE OR ALTER|ALTER) (GLOBAL TEMPORARY TABLE|TABLE|VIEW|PROCEDURE|"
                 r"TRIGGER|FUNCTION|EXCEPTION|GENERATOR|SEQUENCE|DOMAIN) " + NAME, flat, re.I)
    if m:
        verb = m.group(1).upper()
        kind = m.group(2).upper()
        if kind == "GLOBAL TEMPORARY TABLE":
            kind = "TABLE"
        if kind == "SEQUENCE":
            kind = "GENERATOR"
        name = norm(m.group(3))
        table = None
        if kind == "TRIGGER":
            t = re.match(r".*? TRIGGER " + NAME + r" (?:FOR " + NAME + r"|.*? ON " + NAME + r")", flat, re.I)
            if t:
                table = norm(t.group(2) or t.group(3))
        if verb == "ALTER" and kind in ("TABLE", "DOMAIN", "GENERATOR", "TRIGGER", "PROCEDURE", "VIEW",
                                        "FUNCTION", "EXCEPTION"):
            return Info("alter", kind, name, table)
        return Info("create", kind, name, table)
    m = re.match(r"CREATE (?:UNIQUE )?(?:ASC |ASCENDING |DESC |DESCENDING )?INDEX " + NAME + r" ON " + NAME,
                 flat, re.I)
    if m:
        return Info("create", "INDEX", norm(m.group(1)), norm(m.group(2)))
    m = re.match(r"ALTER INDEX " + NAME, flat, re.I)
    if m:
        return Info("alter", "INDEX", norm(m.group(1)))
    m = re.match(r"DROP (TABLE|VIEW|PROCEDURE|TRIGGER|FUNCTION|EXCEPTION|GENERATOR|SEQUENCE|DOMAIN|INDEX) " + NAME,
                 flat, re.I)
    if m:
        kind = m.group(1).upper()
        return Info("drop", "GENERATOR" if kind == "SEQUENCE" else kind, norm(m.group(2)))
    m = re.match(r"SET GENERATOR " + NAME, flat, re.I)
    if m:
        return Info("set_generator", "GENERATOR", norm(m.group(1)))
    if re.match(r"(INSERT|UPDATE|DELETE|MERGE|EXECUTE BLOCK|EXECUTE PROCEDURE|SELECT)\b", u):
        return Info("data")
    if re.match(r"COMMIT( WORK)?$", u):
        return Info("commit")
    if re.match(r"(GRANT|REVOKE|COMMENT ON)\b", u):
        return Info("other")
    raise ValueError("sentencia desconocida: " + flat[:80])


def read_folder(folder):
    """Statements of every *.sql of a folder, files in name order (as the loader)."""
    out = []
    for f in sorted(os.listdir(folder)):
        if f.endswith(".sql"):
            path = os.path.join(folder, f)
            with open(path, encoding="utf-8") as fh:
                stmts, _ = split(fh.read(), path)
            out.extend(stmts)
    return out


def load_order(folder):
    """The folders of a database in load order: the subfolders a folder's load-order file
    lists, or the folder itself when it has none."""
    listing = os.path.join(folder, "load-order")
    if not os.path.exists(listing):
        return [folder]
    with open(listing, encoding="utf-8") as fh:
        names = [l.split("#", 1)[0].strip() for l in fh]
    return [os.path.join(folder, n) for n in names if n]
