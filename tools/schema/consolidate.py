#!/usr/bin/env python3
"""Rewrites the flat folder of company scripts (db/company/NNN_*.sql, loaded in name order,
later files replacing what earlier ones defined) as one folder per subsystem in which every
object is defined once, with its final text.

    python3 tools/schema/consolidate.py [--source DIR] [--target DIR] [--report FILE]

A one-off tool: the build never runs it. Run on a flat tree (a checkout of the history
before the change), it writes the subsystem folders and db/company/load-order into the
target (default: the source itself, whose flat files it removes). What is decided by hand
lives in rules.py beside it; everything else follows from the scripts:

* a table is created where it was first created, with every column, constraint and index
  later files added (columns in the order the engine had them);
* a procedure, trigger, view, function or exception keeps its last text, written in the
  first file that defined it where everything that text needs already exists, else in the
  first later file where it does;
* data statements stay in their file, in their order;
* statements that only moved an earlier schema to a later one (rules.DROP) are left out.
"""

import argparse
import collections
import heapq
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rules  # noqa: E402
from sqlfiles import (PSQL_KINDS, code_only, declared, matching_paren, norm, split, top_level_split,  # noqa: E402
                      words)

ROUTINES = ("PROCEDURE", "TRIGGER", "VIEW", "FUNCTION", "EXCEPTION", "DOMAIN")


class Fail(Exception):
    pass


# ---------------------------------------------------------------------------------- tables

class Element:
    """A column or a constraint in a table's body, with the comment lines written above it
    and a comment at the end of its line."""

    def __init__(self, text, above="", after=""):
        self.text = text.strip()
        self.above = above
        self.after = after
        m = re.match(r"CONSTRAINT\s+(\S+)", self.text, re.I)
        if m:
            self.constraint = norm(m.group(1))
            self.column = None
        elif re.match(r"(PRIMARY\s+KEY|UNIQUE|FOREIGN\s+KEY|CHECK)\b", self.text, re.I):
            self.constraint = "<unnamed>"
            self.column = None
        else:
            self.constraint = None
            self.column = norm(re.match(r'("[^"]+"|\S+)', self.text).group(1))


def split_elements(body):
    """The elements of a table's body; comment lines go with the element below them, a
    comment after an element's comma on its line goes with it."""
    pieces = top_level_split(body)
    elements = []
    carry = ""
    for k, piece in enumerate(pieces):
        text = carry + piece
        carry = ""
        # a comment right after the comma, on the same line, belongs to this element
        if k + 1 < len(pieces):
            nxt = pieces[k + 1]
            m = re.match(r"[ \t]*(--[^\n]*)", nxt)
            if m:
                pieces[k + 1] = nxt[m.end():]
                text = text + " " + m.group(1)
        lines = text.split("\n")
        above = []
        rest = []
        for line in lines:
            if not rest and (line.strip().startswith("--") or not line.strip()):
                if line.strip():
                    above.append(line.strip())
                continue
            rest.append(line)
        joined = "\n".join(rest)
        after = ""
        code = code_only(joined)
        idx = code.rfind("--")
        if idx >= 0 and "\n" not in joined[idx:]:
            after = joined[idx:].strip()
            joined = joined[:idx]
        if not joined.strip():
            # comments after the last element: kept as the table's closing comment
            elements.append(Element("", "\n".join(above), after))
            continue
        elements.append(Element(_dedent(joined), "\n".join(above), after))
    return elements


def _dedent(text):
    lines = text.strip("\n").split("\n")
    first = lines[0].strip()
    rest = lines[1:]
    return "\n".join([first] + [l.rstrip() for l in rest])


class Table:
    def __init__(self, stmt):
        self.create = stmt
        text = stmt.text
        open_pos = text.index("(")
        close_pos = matching_paren(text, open_pos)
        self.head = text[:open_pos].rstrip()
        self.tail = text[close_pos + 1:]
        self.elements = [e for e in split_elements(text[open_pos + 1:close_pos])]
        self.indexes = []          # statements, in creation order
        self.alters = []           # statements merged
        self.added_notes = []

    def columns(self):
        return [e for e in self.elements if e.column]

    def find_constraint(self, name):
        for i, e in enumerate(self.elements):
            if e.constraint == name:
                return i
        return -1

    def apply_alter(self, stmt):
        code = code_only(stmt.text)
        m = re.match(r"\s*ALTER\s+TABLE\s+\S+\s+", code, re.I)
        actions = top_level_split(stmt.text[m.end():])
        note = _comment_text(stmt.lead)
        first_added = True
        for action in actions:
            a = action.strip()
            flat = re.sub(r"\s+", " ", code_only(a)).strip()
            mm = re.match(r"ADD (CONSTRAINT \S+ .*|PRIMARY KEY.*|UNIQUE.*|FOREIGN KEY.*|CHECK.*)$", flat, re.I)
            if mm:
                el = Element(re.sub(r"^ADD\s+", "", a, flags=re.I), note if first_added else "")
                first_added = False
                pos = self._dropped_slot(el.constraint)
                if pos is not None:
                    el.above = el.above or self.elements[pos].above
                    self.elements[pos] = el
                else:
                    self.elements.append(el)
                continue
            mm = re.match(r"ADD (\S+) ", flat, re.I)
            if mm:
                el = Element(re.sub(r"^ADD\s+", "", a, flags=re.I), note if first_added else "")
                first_added = False
                last_col = max(i for i, e in enumerate(self.elements) if e.column)
                self.elements.insert(last_col + 1, el)
                continue
            mm = re.match(r"DROP CONSTRAINT (\S+)$", flat, re.I)
            if mm:
                i = self.find_constraint(norm(mm.group(1)))
                if i < 0:
                    raise Fail("%s: no existe la restricción %s" % (stmt, mm.group(1)))
                self.elements[i].dropped = True
                continue
            mm = re.match(r"ALTER (?:COLUMN )?(\S+) TYPE (.+)$", flat, re.I)
            if mm:
                col = norm(mm.group(1))
                for e in self.elements:
                    if e.column == col:
                        e.text = _retype(e.text, mm.group(2).strip())
                        break
                else:
                    raise Fail("%s: no existe la columna %s" % (stmt, col))
                continue
            mm = re.match(r"DROP (\S+)$", flat, re.I)
            if mm:
                col = norm(mm.group(1))
                self.elements = [e for e in self.elements if e.column != col]
                continue
            raise Fail("%s: cambio de tabla que no se sabe unir: %s" % (stmt, flat))
        self.elements = [e for e in self.elements if not getattr(e, "dropped", False) or e is None]
        self.alters.append(stmt)

    def _dropped_slot(self, name):
        for i, e in enumerate(self.elements):
            if e.constraint == name and getattr(e, "dropped", False):
                e.dropped = False
                return i
        return None

    def text(self):
        els = [e for e in self.elements if e.text]
        closing = [e for e in self.elements if not e.text]
        lines = [self.head + " ("]
        width = max((len(e.text.split("\n")[-1]) for e in els), default=0) + 1
        for k, e in enumerate(els):
            if e.above:
                for l in e.above.split("\n"):
                    lines.append("  " + l)
            body = e.text.split("\n")
            last = body[-1] + ("," if k + 1 < len(els) else "")
            if e.after:
                last = last.ljust(width) + " " + e.after
            for l in body[:-1]:
                lines.append("  " + l if not l.startswith(" ") else l)
            lines.append(("  " + last) if len(body) == 1 or not last.startswith(" ") else last)
        for e in closing:
            for l in (e.above + ("\n" + e.after if e.after else "")).strip().split("\n"):
                if l:
                    lines.append("  " + l)
        return "\n".join(lines) + "\n)" + self.tail


def _retype(coltext, newtype):
    m = re.match(r'("[^"]+"|\S+)(\s+)', coltext)
    name, space = m.group(1), m.group(2)
    rest = coltext[m.end():]
    stop = re.search(r"\s+(DEFAULT|NOT\s+NULL|CONSTRAINT|CHECK|COLLATE|REFERENCES|PRIMARY|UNIQUE|COMPUTED|"
                     r"GENERATED)\b|\s*--", rest, re.I)
    tail = rest[stop.start():] if stop else ""
    return name + space + newtype + tail


def _comment_text(lead):
    """The comment lines written right above a statement (after its last blank line)."""
    lines = lead.rstrip().split("\n")
    block = []
    for l in reversed(lines):
        if l.strip().startswith("--"):
            block.append(l.strip())
        else:
            break
    return "\n".join(reversed(block))


def split_lead(lead):
    """A statement's lead as (section, own): own is the comment block right above it,
    section whatever comes before a blank line above that block."""
    lines = lead.split("\n")
    while lines and not lines[-1].strip():
        lines.pop()
    k = len(lines)
    while k > 0 and lines[k - 1].strip().startswith("--"):
        k -= 1
    own = "\n".join(l.rstrip() for l in lines[k:])
    section = "\n".join(l.rstrip() for l in lines[:k]).strip("\n")
    return section, own


# ---------------------------------------------------------------------------------- model

class Obj:
    def __init__(self, kind, name):
        self.kind = kind
        self.name = name
        self.defs = []          # statements that create or replace it
        self.table = None       # Table, for tables
        self.owner = None       # table of a trigger or an index
        self.dropped = False
        self.deps = set()
        self.file = None        # where it is written
        self.anchor = None      # statement it is written in place of

    @property
    def key(self):
        return (self.kind, self.name)

    def final(self):
        return self.defs[-1]

    def __repr__(self):
        return "%s %s" % (self.kind, self.name)


class Model:
    def __init__(self, stmts):
        self.stmts = stmts
        self.objs = collections.OrderedDict()
        self.data = []              # statements kept in place
        self.dropped_stmts = []     # (statement, why)
        for i, s in enumerate(stmts):
            s.seq = i
        for s in stmts:
            self._take(s)
        self._resolve_deps()

    def get(self, kind, name):
        return self.objs.get((kind, name))

    def _new(self, kind, name, stmt):
        o = self.get(kind, name)
        if o is None:
            o = Obj(kind, name)
            self.objs[(kind, name)] = o
        elif o.dropped:
            # created again after a drop: the same object with a later text
            o.dropped = False
        o.defs.append(stmt)
        return o

    def _take(self, s):
        info = s.info
        why = rules.dropped(s)
        if why:
            self.dropped_stmts.append((s, why))
            return
        if info.action == "create":
            if info.kind == "TABLE":
                o = self.get("TABLE", info.name)
                if o and not o.dropped:
                    raise Fail("%s: la tabla %s ya existe" % (s, info.name))
                o = self._new("TABLE", info.name, s)
                o.table = Table(s)
            elif info.kind == "INDEX":
                o = self._new("INDEX", info.name, s)
                o.owner = info.table
                t = self.get("TABLE", info.table)
                if t is None:
                    raise Fail("%s: no existe la tabla %s" % (s, info.table))
            elif info.kind == "GENERATOR":
                if self.get("GENERATOR", info.name) and not self.get("GENERATOR", info.name).dropped:
                    raise Fail("%s: el generador %s ya existe" % (s, info.name))
                self._new("GENERATOR", info.name, s)
            else:
                o = self._new(info.kind, info.name, s)
                if info.kind == "TRIGGER":
                    o.owner = info.table
        elif info.action == "alter":
            if info.kind == "TABLE":
                o = self.get("TABLE", info.name)
                if o is None:
                    raise Fail("%s: no existe la tabla %s" % (s, info.name))
                o.table.apply_alter(s)
            elif info.kind in ("PROCEDURE", "TRIGGER", "VIEW", "FUNCTION", "EXCEPTION"):
                o = self.get(info.kind, info.name)
                if o is None:
                    raise Fail("%s: no existe %s" % (s, info.name))
                if info.kind == "TRIGGER" and not re.search(r"\bAS\b", code_only(s.text), re.I):
                    raise Fail("%s: ALTER TRIGGER sin cuerpo: regla necesaria" % s)
                o.defs.append(s)
            else:
                raise Fail("%s: cambio que no se sabe unir" % s)
        elif info.action == "drop":
            o = self.get(info.kind, info.name)
            if o is None:
                raise Fail("%s: no existe %s %s" % (s, info.kind, info.name))
            o.dropped = True
            o.dropped_by = s
            if info.kind == "TABLE":
                for x in self.objs.values():
                    if x.owner == info.name and x.kind in ("INDEX", "TRIGGER"):
                        x.dropped = True
                        x.dropped_by = s
        else:
            # data, set generator, commit, grants: kept where they are
            self.data.append(s)

    def _resolve_deps(self):
        names = {}
        for o in self.objs.values():
            if not o.dropped:
                names.setdefault(o.name, []).append(o)
        self.names = names
        for o in self.objs.values():
            if o.dropped:
                continue
            if o.kind == "TABLE":
                texts = [o.table.text()]
            else:
                texts = [o.final().text]
            found = set()
            for t in texts:
                found |= words(t)
            if o.kind in ("PROCEDURE", "FUNCTION", "TRIGGER"):
                found -= declared(texts[0])
            found.discard(o.name)
            deps = set()
            for w in found:
                for x in names.get(w, []):
                    if x is not o:
                        deps.add(x.key)
            if o.owner:
                deps.add(("TABLE", o.owner))
            if o.kind == "TABLE":
                # a table needs only what its columns and constraints name
                deps = {d for d in deps if d[0] in ("TABLE", "FUNCTION", "DOMAIN", "GENERATOR")}
            if o.kind == "INDEX":
                deps = {d for d in deps if d[0] in ("TABLE", "FUNCTION")}
            deps = {d for d in deps if d[0] != "INDEX" or o.kind in ("PROCEDURE", "TRIGGER", "VIEW", "FUNCTION")}
            o.deps = deps
        for s in self.data:
            deps = set()
            for w in words(s.text):
                for x in names.get(w, []):
                    if x.kind in ("TABLE", "VIEW", "PROCEDURE", "FUNCTION", "GENERATOR"):
                        deps.add(x.key)
            s.deps = deps


# ---------------------------------------------------------------------------------- layout

def new_path(old):
    base = os.path.basename(old)
    target = rules.target_file(base)
    if target is None:
        raise Fail("%s: no hay regla para este archivo (rules.FILES o rules.RANGES)" % base)
    return target


def load_rank(folder_order):
    """Where a new file loads: folders in their order, each folder's files in name order
    (as the loader does)."""
    def rank(path):
        folder, name = path.split("/")
        return (folder_order.index(folder), name)
    return rank


class _End:
    """The place of an object written after everything else of its file."""

    def __init__(self, obj):
        self.seq = 10 ** 9 + obj.defs[0].seq


def place(model, folder_order):
    """Chooses the file of every object and orders each file's statements."""
    file_rank = load_rank(folder_order)

    objs = [o for o in model.objs.values() if not o.dropped]
    by_key = {o.key: o for o in objs}
    # dependency order: an object after what it names (ties: where first defined)
    indeg = {o.key: 0 for o in objs}
    users = collections.defaultdict(list)
    for o in objs:
        for d in o.deps:
            if d in by_key and d != o.key:
                indeg[o.key] += 1
                users[d].append(o.key)
    heap = [(by_key[k].defs[0].seq, k) for k, n in indeg.items() if n == 0]
    heapq.heapify(heap)
    order = []
    while heap:
        _, k = heapq.heappop(heap)
        order.append(by_key[k])
        for u in users[k]:
            indeg[u] -= 1
            if indeg[u] == 0:
                heapq.heappush(heap, (by_key[u].defs[0].seq, u))
    if len(order) != len(objs):
        cyc = [o for o in objs if indeg[o.key] > 0]
        raise Fail("dependencias circulares: %s" % ", ".join(map(str, cyc[:20])))

    moves = []
    for o in order:
        need = None   # (rank, seq) that must come before
        for d in o.deps:
            x = by_key.get(d)
            if x is None:
                continue
            r = (file_rank(x.file), x.anchor.seq)
            if need is None or r > need:
                need = r
        forced = rules.forced_file(o)
        candidates = [o.defs[0]] if o.kind in ("TABLE", "INDEX", "GENERATOR") else o.defs
        if o.kind == "TABLE":
            candidates = [o.defs[0]] + o.table.alters
        if o.kind == "INDEX":
            # an index is written with its table
            t = by_key[("TABLE", o.owner)]
            o.file = t.file
            o.anchor = t.anchor
            continue
        chosen = None
        if forced:
            chosen = (forced, _End(o))
        else:
            # statements of one file are ordered by what they need, so a file is fit when
            # everything needed is in it or in an earlier one
            for c in candidates:
                f = new_path(c.path)
                if need is None or file_rank(f) >= need[0]:
                    chosen = (f, c)
                    break
        if chosen is None:
            # at the end of the file of the last thing it needs
            dep = max((by_key[d] for d in o.deps if d in by_key),
                      key=lambda x: (file_rank(x.file), x.anchor.seq))
            chosen = (dep.file, _End(o))
            moves.append((o, "con %s, que necesita" % dep))
        o.file, o.anchor = chosen
        if o.file != new_path(o.defs[0].path):
            if not any(m[0] is o for m in moves):
                moves.append((o, "regla" if forced else "definición posterior"))
    return moves


# ---------------------------------------------------------------------------------- writing

def file_header(stmts_of_file):
    """The opening comment of an old file: the first statement's lead up to the comment
    block written right above that statement, or all of it when no blank line separates
    them."""
    if not stmts_of_file:
        return ""
    section, own = split_lead(stmts_of_file[0].lead)
    return section if section else own


class Item:
    def __init__(self, seq, kind, payload, lead, text, term):
        self.seq = seq
        self.kind = kind          # "object" or "data"
        self.payload = payload
        self.lead = lead
        self.text = text
        self.term = term
        self.deps = set()


def psql(text):
    code = re.sub(r"\s+", " ", code_only(text)).strip().upper()
    return bool(re.match(r"(CREATE |CREATE OR ALTER |RECREATE |ALTER )(PROCEDURE|TRIGGER|FUNCTION)\b|EXECUTE BLOCK\b",
                         code))


def object_lead(o, header_owner):
    """Comments written above an object: the section comment of its first definition, then
    the comment block right above the text it keeps (the later definition's when it has one:
    it describes that text; else the first one's)."""
    first = o.defs[0]
    final = o.final() if o.kind != "TABLE" else first

    def lead_of(s):
        section, own = split_lead(s.lead)
        if s is header_owner.get(s.path):
            own = "" if not section else own
            section = ""
        return section, own

    section, own = lead_of(first)
    if final is not first:
        own = lead_of(final)[1] or own
    parts = [p for p in (section, own) if p.strip() and rules.keep_comment(o, first)]
    return "\n\n".join(parts)


def build(model, source_files):
    first_of_file = {}
    for s in model.stmts:
        first_of_file.setdefault(s.path, s)
    headers = collections.OrderedDict()
    by_old = collections.defaultdict(list)
    for s in model.stmts:
        by_old[s.path].append(s)
    for f in source_files:
        headers[f] = file_header(by_old[f])

    items = collections.defaultdict(list)
    for o in model.objs.values():
        if o.dropped or o.kind == "INDEX":
            continue
        if o.kind == "TABLE":
            parts = [o.table.text()]
            ixs = [x for x in model.objs.values()
                   if x.kind == "INDEX" and x.owner == o.name and not x.dropped]
            text = o.table.text()
            extra = []
            for x in ixs:
                lead = object_lead(x, first_of_file)
                extra.append((lead, x.final().text))
            it = Item(o.anchor.seq, "object", o, object_lead(o, first_of_file), text, ";")
            it.indexes = extra
            it.index_keys = [x.key for x in ixs]
        else:
            it = Item(o.anchor.seq, "object", o, object_lead(o, first_of_file), o.final().text,
                      "^" if psql(o.final().text) else ";")
        it.deps = set(o.deps)
        items[o.file].append(it)
    for s in model.data:
        f = rules.data_file(s) or new_path(s.path)
        section, own = split_lead(s.lead)
        if s is first_of_file.get(s.path):
            own = "" if not section else own
            section = ""
        lead = "\n\n".join(p for p in (section, own) if p.strip())
        it = Item(s.seq, "data", s, lead, s.text, "^" if psql(s.text) else ";")
        it.deps = set(getattr(s, "deps", set()))
        items[f].append(it)
    return headers, items


def order_items(its):
    """Statements of one file: in their old order, each after what it needs."""
    by_key = {}
    for it in its:
        if it.kind == "object":
            by_key[it.payload.key] = it
            for x in getattr(it, "index_keys", []):
                by_key[x] = it
    indeg = {id(it): 0 for it in its}
    users = collections.defaultdict(list)
    for it in its:
        for d in it.deps:
            x = by_key.get(d)
            if x is not None and x is not it:
                indeg[id(it)] += 1
                users[id(x)].append(it)
    heap = [(it.seq, id(it), it) for it in its if indeg[id(it)] == 0]
    heapq.heapify(heap)
    out = []
    while heap:
        _, _, it = heapq.heappop(heap)
        out.append(it)
        for u in users[id(it)]:
            indeg[id(u)] -= 1
            if indeg[id(u)] == 0:
                heapq.heappush(heap, (u.seq, id(u), u))
    if len(out) != len(its):
        raise Fail("dependencias circulares dentro de un archivo")
    return out


def render(header, its):
    out = []
    if header.strip():
        out.append(header.rstrip() + "\n")
    term = ";"
    pending_data = False
    for it in its:
        text = it.text
        if it.kind == "data" and it.payload.info.action == "commit":
            if not pending_data:
                continue
            pending_data = False
        elif it.kind == "data":
            pending_data = True
        want = it.term
        block = []
        if want != term:
            block.append("SET TERM %s %s\n\n" % (want, term))
            term = want
        lead = it.lead.strip("\n")
        if lead:
            block.append(lead + "\n")
        block.append(text + term + "\n")
        for ilead, itext in getattr(it, "indexes", []):
            if ilead.strip():
                block.append(ilead.strip("\n") + "\n")
            block.append(itext + ";\n")
        attached = not lead and it.kind == "data" and out and getattr(render, "_last_data", False)
        if out and not attached:
            out.append("\n")
        out.append("".join(block))
        render._last_data = it.kind == "data" and not lead
    if pending_data:
        out.append("\nCOMMIT" + term + "\n" if term == ";" else "\nCOMMIT" + term + "\n")
    if term != ";":
        out.append("\nSET TERM ; %s\n" % term)
    return "".join(out)


def write_tree(model, source_files, target, folder_order):
    headers, items = build(model, source_files)
    by_new = collections.defaultdict(list)
    for f in source_files:
        by_new[new_path(f)].append(f)
    written = []
    for path in sorted(items, key=load_rank(folder_order)):
        its = order_items(items[path])
        olds = by_new.get(path, [])
        header = "\n\n".join(h.rstrip() for h in (headers.get(o, "") for o in olds) if h.strip())
        header = rules.header(path, header)
        text = render(header, its)
        full = os.path.join(target, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as fh:
            fh.write(text)
        written.append(path)
    with open(os.path.join(target, "load-order"), "w", encoding="utf-8") as fh:
        fh.write(rules.LOAD_ORDER_HEADER)
        for f in folder_order:
            fh.write(f + "\n")
    return written


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", default="db/company")
    ap.add_argument("--target")
    ap.add_argument("--report")
    args = ap.parse_args()
    if os.path.exists(os.path.join(args.source, "load-order")):
        raise Fail("%s ya está dividido por subsistemas" % args.source)
    files = sorted(f for f in os.listdir(args.source) if f.endswith(".sql"))
    stmts = []
    for f in files:
        with open(os.path.join(args.source, f), encoding="utf-8") as fh:
            ss, tail = split(fh.read(), f)
        if tail.strip():
            raise Fail("%s: comentarios tras la última sentencia" % f)
        stmts.extend(ss)
    model = Model(stmts)
    moves = place(model, rules.FOLDERS)
    lines = []
    for o, why in moves:
        lines.append("%-45s %-40s -> %s (%s)" % (o, o.defs[0].path, o.file, why))
    for o in model.objs.values():
        if not o.dropped and o.kind not in ("TABLE", "INDEX", "GENERATOR") and len(o.defs) > 1:
            lines.append("texto de %s %s tomado de %s (definido en %s)" % (
                o.kind, o.name, o.final().path, ", ".join(d.path for d in o.defs)))
    for s, why in model.dropped_stmts:
        lines.append("omitida %s: %s" % (s, why))
    target = args.target or args.source
    if args.target is None:
        for f in files:
            os.remove(os.path.join(args.source, f))
    write_tree(model, files, target, rules.FOLDERS)
    report = "\n".join(lines) + "\n"
    if args.report:
        with open(args.report, "w", encoding="utf-8") as fh:
            fh.write(report)
    else:
        sys.stdout.write(report)


if __name__ == "__main__":
    try:
        main()
    except Fail as e:
        sys.stderr.write(str(e) + "\n")
        sys.exit(1)
