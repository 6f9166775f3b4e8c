#!/usr/bin/env python3
"""Writes the foot-controller function catalogue's constant tables as C++.

Input: a Markdown document holding the catalogue in a section whose heading
contains "Foot-controller function catalogue": the newest edition's table
(header "| Cat. | Fn | Function | Display modes | Parameters |"), the sentence
that defines the "Wrap" shorthand, the block list, and the paragraphs that
say how the two older editions differ. Output: a C++ source file defining
kFootControllerCategories and kFootControllerLabels, declared in
device/FootControllerCatalogue.h.

Table cells use these forms:
  display modes  "a", "b", ...  or  as C/F (the modes of function F of category C)
  parameters     none, or fields separated by ";", each one of
                   "Label": lo..hi numbers          (no value names)
                   "Label": lo..hi "a", "b" ...     (names; "x" ... "y" is a
                                                     run of numbers or letters,
                                                     (empty) an empty name)
                   "Label": lo..hi block list ...   (the block list, optionally
                                                     "with the entries ... empty")
                   "Label": [lo..hi] as in C/F      (the field of that label in C/F)
                   "Label": lo..hi                  (decimal names, or the names of
                                                     a trailing "(names ...)")
                   "Wrap"                           (the Wrap shorthand)
Every name list must hold exactly hi - lo + 1 names; the script stops with a
message at anything it does not understand.

Usage: gen_foot_controller_catalogue.py INPUT.md [-o src/device/FootControllerCatalogueTables.cpp]
"""

import argparse
import re
import sys

SECTION_TITLE = "Foot-controller function catalogue"
TABLE_HEADER = re.compile(r"^\|\s*Cat\.\s*\|\s*Fn\s*\|\s*Function\s*\|\s*Display modes\s*\|\s*Parameters\s*\|\s*$")
CATEGORY_COUNT = 14
MAX_FUNCTIONS = 6
MAX_FIELDS = 6
ELLIPSIS = "\u2026"
QUOTED = r'"[^"]*"'
QUOTED_LIST = rf"{QUOTED}(?:, {QUOTED})*"
NUMBER_WORDS = {"one": 1, "two": 2, "three": 3, "four": 4, "five": 5, "six": 6}


def fail(message):
    sys.exit(f"gen_foot_controller_catalogue: {message}")


class Field:
    def __init__(self, label, lo, hi, names):
        self.label, self.lo, self.hi, self.names = label, lo, hi, names

    def key(self):
        return (self.lo, self.hi, None if self.names is None else tuple(self.names))


class Function:
    def __init__(self, name, modes, fields):
        self.name, self.modes, self.fields = name, list(modes), list(fields)

    def copy(self):
        return Function(self.name, self.modes, [Field(f.label, f.lo, f.hi, f.names) for f in self.fields])


# ---------------------------------------------------------------------------- reading

def read_section(lines):
    start = None
    for i, line in enumerate(lines):
        if line.startswith("# ") and SECTION_TITLE in line:
            start = i + 1
            break
    if start is None:
        fail(f'no section titled "{SECTION_TITLE}"')
    end = len(lines)
    for i in range(start, len(lines)):
        if lines[i].startswith("# "):
            end = i
            break
    return [line.rstrip("\n") for line in lines[start:end]]


def quoted(text):
    return re.findall(r'"([^"]*)"', text)


def split_outside_quotes(text, separator):
    parts, current, inside = [], [], False
    for c in text:
        if c == '"':
            inside = not inside
        if c == separator and not inside:
            parts.append("".join(current))
            current = []
        else:
            current.append(c)
    parts.append("".join(current))
    return [p.strip() for p in parts]


def expand_run(first, last, where):
    """The names from `first` to `last`: numbers (with the sign style of the
    ends) or capital letters after a shared prefix."""
    a = re.fullmatch(r"(.*?)([+-]?\d+)", first)
    b = re.fullmatch(r"(.*?)([+-]?\d+)", last)
    if a and b and a.group(1) == b.group(1):
        x, y = int(a.group(2)), int(b.group(2))
        plus = a.group(2).startswith("+") or b.group(2).startswith("+")
        if x > y:
            fail(f"{where}: run {first} ... {last} runs backwards")
        return [a.group(1) + (f"+{n}" if plus and n > 0 else str(n)) for n in range(x, y + 1)]
    a = re.fullmatch(r"(.*?)([A-Z])", first)
    b = re.fullmatch(r"(.*?)([A-Z])", last)
    if a and b and a.group(1) == b.group(1) and a.group(2) <= b.group(2):
        return [a.group(1) + chr(c) for c in range(ord(a.group(2)), ord(b.group(2)) + 1)]
    fail(f"{where}: cannot expand the run {first} ... {last}")


def parse_names(text, where):
    names = []
    for token in split_outside_quotes(text, ","):
        if token == "(empty)":
            names.append("")
            continue
        run = re.fullmatch(rf'"([^"]*)"\s*{ELLIPSIS}\s*"([^"]*)"', token)
        if run:
            names += expand_run(run.group(1), run.group(2), where)
            continue
        single = re.fullmatch(r'"([^"]*)"', token)
        if not single:
            fail(f"{where}: not a value name: {token}")
        names.append(single.group(1))
    return names


def parse_index_list(text, where):
    """"6, 15, 16 and 33 to 36" -> [6, 15, 16, 33, 34, 35, 36]"""
    indexes = []
    for part in re.split(r",\s*|\s+and\s+", text):
        run = re.fullmatch(r"(\d+) to (\d+)", part)
        if run:
            indexes += range(int(run.group(1)), int(run.group(2)) + 1)
        elif re.fullmatch(r"\d+", part):
            indexes.append(int(part))
        else:
            fail(f"{where}: not an index: {part}")
    return indexes


class Catalogue:
    def __init__(self, section):
        self.section = section
        self.text = " ".join(section)
        self.blocks = self.read_block_list()
        self.wrap = self.read_wrap()
        self.functions = {}   # (category, function) -> Function
        self.read_table()

    def find_function(self, ref, where):
        c, f = (int(x) for x in ref.split("/"))
        if (c, f) not in self.functions:
            fail(f"{where}: {ref} is not an earlier function")
        return self.functions[(c, f)]

    def find_field(self, ref, label, where):
        for field in self.find_function(ref, where).fields:
            if field.label == label:
                return field
        fail(f'{where}: {ref} has no field "{label}"')

    def read_block_list(self):
        m = re.search(rf"The block list \((\d+) names, value (\d+) to (\d+)\): ({QUOTED_LIST})", self.text)
        if not m:
            fail("no block list")
        names = quoted(m.group(4))
        if len(names) != int(m.group(1)) or int(m.group(3)) - int(m.group(2)) + 1 != len(names):
            fail(f"the block list holds {len(names)} names, not {m.group(1)}")
        return names

    def read_wrap(self):
        m = re.search(rf'"Wrap" above stands for (-?\d+\.\.-?\d+ {QUOTED_LIST})', self.text)
        if not m:
            fail('no definition of the "Wrap" shorthand')
        return m.group(1)

    def read_table(self):
        rows = None
        for line in self.section:
            if rows is None:
                if TABLE_HEADER.match(line):
                    rows = []
                continue
            if re.match(r"^\|\s*-", line):
                continue
            if not line.startswith("|"):
                break
            rows.append(line)
        if not rows:
            fail("no catalogue table")
        for line in rows:
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if len(cells) != 5:
                fail(f"not a catalogue row: {line}")
            self.read_row(*cells)

    def read_row(self, cat, fn, name_cell, modes_cell, fields_cell):
        where = f"category {cat} function {fn}"
        category = int(cat)
        run = re.fullmatch(r"(\d+)(?: to (\d+))?", fn)
        if not run:
            fail(f"{where}: bad function number")
        first = int(run.group(1))
        last = int(run.group(2) or first)
        names = quoted(name_cell)
        if len(names) != last - first + 1:
            fail(f"{where}: {len(names)} function names for {last - first + 1} functions")

        ref = re.fullmatch(r"as (\d+/\d+)", modes_cell)
        modes = self.find_function(ref.group(1), where).modes if ref else parse_names(modes_cell, where)
        fields = self.read_fields(fields_cell, where)

        for number, name in zip(range(first, last + 1), names):
            if (category, number) in self.functions:
                fail(f"{where}: function {number} appears twice")
            expected = len([k for k in self.functions if k[0] == category])
            if number != expected:
                fail(f"{where}: function {number} out of order")
            self.functions[(category, number)] = Function(name, modes, fields)

    def read_fields(self, cell, where):
        if cell == "none":
            return []
        cell_names = None
        trailing = re.search(rf"\s*\(names ([^()]*)\)$", cell)
        if trailing:
            cell_names = parse_names(trailing.group(1), where)
            cell = cell[:trailing.start()]
        fields = [self.read_field(part, cell_names, where) for part in split_outside_quotes(cell, ";")]
        if len(fields) > MAX_FIELDS - 1:
            fail(f"{where}: more than {MAX_FIELDS - 1} value fields")
        return fields

    def read_field(self, part, cell_names, where):
        m = re.fullmatch(r'"([^"]*)"(?::\s*(.*))?', part)
        if not m:
            fail(f"{where}: not a value field: {part}")
        label, form = m.group(1), m.group(2)
        if form is None:
            if label != "Wrap":
                fail(f'{where}: field "{label}" has no range')
            form = self.wrap
        return self.read_form(label, form, cell_names, f'{where}, "{label}"')

    def read_form(self, label, form, cell_names, where):
        ref = re.fullmatch(r"as in (\d+/\d+)", form)
        if ref:
            source = self.find_field(ref.group(1), label, where)
            return Field(label, source.lo, source.hi, source.names)
        m = re.fullmatch(r"(-?\d+)\.\.(-?\d+)(?:\s+(.*))?", form)
        if not m:
            fail(f"{where}: not a range: {form}")
        lo, hi, rest = int(m.group(1)), int(m.group(2)), m.group(3)
        if lo > hi:
            fail(f"{where}: empty range")
        if rest is None:
            names = cell_names if cell_names is not None else [str(n) for n in range(lo, hi + 1)]
        elif rest == "numbers":
            names = None
        elif rest.startswith("as in "):
            source = self.find_field(rest[len("as in "):], label, where)
            if (source.lo, source.hi) != (lo, hi):
                fail(f"{where}: range differs from the field it refers to")
            names = source.names
        elif rest.startswith("block list"):
            names = list(self.blocks)
            empty = re.search(r"with the entries (.*) empty", rest)
            for index in parse_index_list(empty.group(1), where) if empty else []:
                names[index] = ""
        else:
            names = parse_names(rest, where)
        if names is not None and len(names) != hi - lo + 1:
            fail(f"{where}: {len(names)} names for the range {lo}..{hi}")
        return Field(label, lo, hi, names)

    # ------------------------------------------------------------------ editions

    def edition_c(self):
        categories = sorted({c for c, _ in self.functions})
        if categories != list(range(CATEGORY_COUNT)):
            fail(f"the table must hold categories 0 to {CATEGORY_COUNT - 1}")
        return {key: f.copy() for key, f in self.functions.items()}

    def edition_b(self, c):
        m = re.search(r"Edition B differs from edition C only in lacking categories (\d+) to (\d+)\.", self.text)
        if not m:
            fail("no description of edition B")
        lacking = range(int(m.group(1)), int(m.group(2)) + 1)
        return {key: f.copy() for key, f in c.items() if key[0] not in lacking}

    def edition_a(self, b):
        a = {key: f.copy() for key, f in b.items()}
        bullets = self.edition_a_points()
        handlers = [self.apply_on_off_names, self.apply_display_modes, self.apply_first_field_only,
                    self.apply_field_list]
        if len(bullets) != len(handlers):
            fail(f"edition A: expected {len(handlers)} points, found {len(bullets)}")
        for bullet, handler in zip(bullets, handlers):
            handler(a, bullet)
        return a

    def edition_a_points(self):
        points, inside = [], False
        for line in self.section:
            if line.startswith("Edition A differs from edition B"):
                inside = True
                continue
            if inside:
                if line.startswith("- "):
                    points.append(line[2:].strip())
                elif line.strip() or points:
                    break
        return points

    @staticmethod
    def function_at(functions, ref, where):
        key = tuple(int(x) for x in ref.split("/"))
        if key not in functions:
            fail(f"{where}: no function {ref}")
        return functions[key]

    def apply_on_off_names(self, a, point):
        m = re.fullmatch(rf"The on/off value names of (.*) are ({QUOTED_LIST}) instead of ({QUOTED_LIST})\.", point)
        if not m:
            fail(f"edition A: unexpected point: {point}")
        new, old = quoted(m.group(2)), quoted(m.group(3))
        targets = re.findall(r'"([^"]*)" \((\d+/\d+)\)', m.group(1))
        if not targets:
            fail(f"edition A: no fields in: {point}")
        for label, ref in targets:
            field = next((f for f in self.function_at(a, ref, "edition A").fields if f.label == label), None)
            if field is None or field.names != old:
                fail(f'edition A: {ref} has no field "{label}" named {old}')
            field.names = new

    def apply_display_modes(self, a, point):
        for clause in point.rstrip(".").split("; "):
            m = re.fullmatch(rf"((?:\d+/\d+)(?:(?:, | and )\d+/\d+)*) (?:has|have)(?: the display modes)? ({QUOTED_LIST})",
                             clause)
            if not m:
                fail(f"edition A: unexpected clause: {clause}")
            for ref in re.findall(r"\d+/\d+", m.group(1)):
                self.function_at(a, ref, "edition A").modes = quoted(m.group(2))

    def apply_first_field_only(self, a, point):
        m = re.fullmatch(r'(\d+/\d+) \("([^"]*)"\) has only its first parameter, labelled "([^"]*)"\.', point)
        if not m:
            fail(f"edition A: unexpected point: {point}")
        function = self.function_at(a, m.group(1), "edition A")
        if function.name != m.group(2) or not function.fields:
            fail(f"edition A: {m.group(1)} is not {m.group(2)}")
        function.fields = function.fields[:1]
        function.fields[0].label = m.group(3)

    def apply_field_list(self, a, point):
        m = re.fullmatch(r'(\d+/\d+) \("([^"]*)"\) has (\w+) parameters: (.*)\.', point)
        if not m or m.group(3) not in NUMBER_WORDS:
            fail(f"edition A: unexpected point: {point}")
        function = self.function_at(a, m.group(1), "edition A")
        if function.name != m.group(2):
            fail(f"edition A: {m.group(1)} is not {m.group(2)}")
        where = f"edition A {m.group(1)}"
        fields = []
        tokens = re.findall(rf'{QUOTED}|-?\d+\.\.-?\d+|:|,|\band\b|\S+', m.group(4))
        i = 0
        while i < len(tokens):
            token = tokens[i]
            if token in (",", "and"):
                i += 1
                continue
            if not token.startswith('"'):
                fail(f"{where}: unexpected {token}")
            label = token[1:-1]
            i += 1
            if i < len(tokens) and tokens[i] == ":":
                lo, hi = (int(x) for x in tokens[i + 1].split(".."))
                names = []
                i += 2
                while len(names) < hi - lo + 1:
                    if tokens[i] == ",":
                        i += 1
                        continue
                    if not tokens[i].startswith('"'):
                        fail(f"{where}: too few names for {label}")
                    names.append(tokens[i][1:-1])
                    i += 1
                fields.append(Field(label, lo, hi, names))
            else:
                source = next((f for f in function.fields if f.label == label), None)
                if source is None:
                    fail(f'{where}: no field "{label}" to keep')
                fields.append(source)
        if len(fields) != NUMBER_WORDS[m.group(3)]:
            fail(f"{where}: {len(fields)} fields, not {m.group(3)}")
        function.fields = fields


# ---------------------------------------------------------------------------- writing

def c_literal(text):
    if any(ord(c) < 0x20 or ord(c) > 0xFF for c in text):
        fail(f"the name {text!r} is not Latin-1 text")
    out = []
    for c in text:
        if c in '\\"':
            out.append("\\" + c)
        elif ord(c) > 0x7E:
            out.append(f"\\x{ord(c):02x}\"\"")
        else:
            out.append(c)
    return '"' + "".join(out) + '"'


def wrapped(prefix, items, suffix, indent="    ", width=112):
    one_line = prefix + ", ".join(items) + suffix
    if len(one_line) <= width:
        return [one_line]
    outer = prefix[:len(prefix) - len(prefix.lstrip())]
    lines, current = [prefix.rstrip()], indent
    for i, item in enumerate(items):
        chunk = item + ("," if i + 1 < len(items) else "")
        if len(current) + len(chunk) + 1 > width and current.strip():
            lines.append(current.rstrip())
            current = indent
        current += chunk + " "
    lines.append(current.rstrip())
    lines.append(outer + suffix.strip())
    return lines


class Writer:
    def __init__(self):
        self.pools = {}   # kind -> {content: name}
        self.lines = {}   # kind -> lines

    def pooled(self, kind, content, render, comment):
        pool = self.pools.setdefault(kind, {})
        if content not in pool:
            name = f"k{kind}{len(pool)}"
            pool[content] = name
            self.lines.setdefault(kind, []).extend(render(name, comment))
        return pool[content]

    def names(self, kind, names, comment):
        def render(name, note):
            return [f"// {note}"] + wrapped(f"const char* const {name}[] = {{ ",
                                            [c_literal(n) for n in names], " };")
        return self.pooled(kind, tuple(names), render, comment)

    def fields(self, fields, comment):
        if not fields:
            return "nullptr"
        rows = []
        for f in fields:
            names = "nullptr" if f.names is None else self.names("Names", f.names, f'{comment}: "{f.label}"')
            rows.append(f"{{ {f.lo}, {f.hi}, {names} }}")
        content = tuple(f.key() for f in fields)

        def render(name, note):
            return [f"const PB_VALUE_RANGE {name}[] = {{ {', '.join(rows)} }}; // {note}"]
        return self.pooled("Fields", content, render, comment)

    def category(self, number, functions, edition):
        where = f"category {number}, edition {edition}"
        infos = []
        for index, function in enumerate(functions):
            note = f"{number}/{index} {function.name} (edition {edition})"
            modes = self.names("Modes", function.modes, note)
            fields = self.fields(function.fields, note)
            infos.append(f"{{ {len(function.modes)}, {modes}, {fields}, {len(function.fields)} }}")
        names = self.names("FunctionNames", [f.name for f in functions], where)

        def render_functions(name, note):
            return [f"// {note}", f"const PB_FUNCTION_INFO {name}[] ="] + ["{"] + [f"    {row}," for row in infos] + ["};"]
        table = self.pooled("Functions", (number, tuple(infos)), render_functions, where)

        def render_category(name, note):
            return [f"const PB_FUNCTION_CATEGORY {name} = {{ {number}, {table}, {names}, {len(functions)} }}; // {note}"]
        return self.pooled("Category", (number, table, names), render_category, where)

    def labels(self, labels, comment):
        cells = [c_literal(label) for label in labels] + ["nullptr"] * (MAX_FIELDS - len(labels))

        def render(name, note):
            return [f"const char* const {name}[{MAX_FIELDS}] = {{ {', '.join(cells)} }}; // {note}"]
        return self.pooled("Labels", tuple(labels), render, comment)

    def category_labels(self, number, functions, edition):
        """The labels of a category's functions; None when none has any."""
        cells = []
        for index in range(MAX_FUNCTIONS):
            fields = functions[index].fields if index < len(functions) else []
            cells.append(self.labels([f.label for f in fields], f"{number}/{index} (edition {edition})")
                         if fields else "nullptr")
        if all(cell == "nullptr" for cell in cells):
            return None

        def render(name, note):
            return [f"const PB_CATEGORY_LABELS {name} = {{ {{ {', '.join(cells)} }} }}; // {note}"]
        return self.pooled("CategoryLabels", tuple(cells), render, f"category {number}, edition {edition}")


def render(editions):
    """`editions` in firmware order; the pools are filled newest first so that
    shared arrays are named after the current edition's rows."""
    writer = Writer()
    category_rows, label_rows = {}, {}
    for letter, functions in reversed(editions):
        categories, labels = [], []
        for category in range(CATEGORY_COUNT):
            members = [functions[(category, n)] for n in range(MAX_FUNCTIONS) if (category, n) in functions]
            if len([k for k in functions if k[0] == category]) != len(members):
                fail(f"edition {letter}: category {category} has more than {MAX_FUNCTIONS} functions")
            categories.append(writer.category(category, members, letter) if members else None)
            labels.append(writer.category_labels(category, members, letter))
        category_rows[letter] = categories
        label_rows[letter] = labels

    out = [
        "// Generated by tools/gen_foot_controller_catalogue.py from the catalogue text; do not edit by hand.",
        '#include "device/FootControllerCatalogue.h"',
        "",
        "// clang-format off",
        "namespace",
        "{",
    ]
    for kind in ("Names", "Modes", "Fields", "FunctionNames", "Functions", "Category", "Labels", "CategoryLabels"):
        out += writer.lines.get(kind, [])
        out.append("")
    out += ["} // namespace", ""]
    for declaration, rows, element in (
            ("const PB_FUNCTION_CATEGORY* const kFootControllerCategories", category_rows, "PB_FUNCTION_CATEGORY"),
            ("const PB_CATEGORY_LABELS* const kFootControllerLabels", label_rows, "PB_CATEGORY_LABELS")):
        out += [f"{declaration}[PB_EDITION_COUNT][kPbCategoryCount] =", "{"]
        for letter, _ in editions:
            cells = ["nullptr" if c is None else f"&{c}" for c in rows[letter]]
            out += wrapped("    { ", cells, f" }}, // edition {letter}", indent="        ")
        out += ["};", ""]
    out += ["// clang-format on", ""]
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("input", help="Markdown document holding the catalogue")
    parser.add_argument("-o", "--output", help="C++ file to write (default: standard output)")
    args = parser.parse_args()
    with open(args.input, encoding="utf-8") as f:
        catalogue = Catalogue(read_section(f.readlines()))
    c = catalogue.edition_c()
    b = catalogue.edition_b(c)
    a = catalogue.edition_a(b)
    text = render([("A", a), ("B", b), ("C", c)])
    if args.output:
        with open(args.output, "w", encoding="utf-8") as f:
            f.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
