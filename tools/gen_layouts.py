#!/usr/bin/env python3
"""Generates the effect-page layout files of the editor's resource archive.

Usage: gen_layouts.py [OUTPUT_FOLDER]

Reads
  src/model/ParamNameTables.cpp   the parameter-name tables (names and ids per effect type)
  tools/param_kinds.tsv           kind, control, caption and page of every parameter
  tools/layout_fixed.xml          the hand-placed pages (modifier, tuner, sequencer, ...), the
                                  parameters a block watches, hand placements of generated controls
                                  and the controls a generated page holds beside its parameters
  resources/app/__components.xml  the widths of the graph and meter templates, for the columns
                                  they take
and writes __block_layout.xml, __amp_layout.xml and __amp_layout_v08p00.xml into
OUTPUT_FOLDER (default: resources/app/ beside this tool).

Every other effect type gets pages laid out on the skin's page-layout grid: the
parameter area holds two rows of controls, the mixer area (where the block has
one) its mix, level, pan and bypass-mode controls, and the bypass, ignore-scene
and kill-dry buttons sit on the page layout's button positions. Knobs show
continuous values, drop-downs lists, toggles on/off values.
"""
import pathlib
import re
import sys
import xml.etree.ElementTree as ET

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent

# Page layouts of the skin: parameter origin and spacing, mixer origin and spacing
# (mixer x 0: none), and which button positions the layout has.
PAGE_LAYOUTS = {
    "LAYOUT_MIXER0":        dict(px=305, sx=85, mx=0,    mcols=0, buttons=False, killdry=False),
    "LAYOUT_MIXER1":        dict(px=305, sx=85, mx=1179, mcols=1, buttons=True,  killdry=False),
    "LAYOUT_MIXER2":        dict(px=305, sx=85, mx=1094, mcols=2, buttons=True,  killdry=False),
    "LAYOUT_MIXER3":        dict(px=305, sx=85, mx=1014, mcols=3, buttons=True,  killdry=False),
    "LAYOUT_MIXER3_XTRA":   dict(px=305, sx=85, mx=1014, mcols=3, buttons=True,  killdry=True,
                                 mixer_knob="knobCompact"),
    "LAYOUT_GEQ":           dict(px=305, sx=77, mx=1094, mcols=2, buttons=True,  killdry=False,
                                 knob="knobSmall"),
    "LAYOUT_AMP_MIXER2":    dict(px=305, sx=85, mx=1094, mcols=2, buttons=True,  killdry=False),
}
PARAM_AREA_RIGHT = 1271     # right edge of the editor's parameter field
DIVIDER_GAP = 12            # the mixer divider sits this far left of the mixer
ROWS = 2                    # rows of the parameter and mixer areas
MAX_PAGES = 10              # the editor has ten page tabs

# Block names of the layouts by effect type (the types that get generated pages).
BLOCKS = {
    1: "Global", 2: "Controllers", 5: "IRCapture", 7: "Compressor", 8: "GraphicEQ",
    9: "ParametricEQ", 10: "Amp", 11: "Cab", 12: "Reverb", 13: "Delay", 14: "MultiDelay",
    15: "PlexDelay", 16: "Chorus", 17: "Flanger", 18: "Rotary", 19: "Phaser", 20: "Wah",
    21: "Formant", 22: "Tremolo", 23: "Pitch", 24: "Filter", 25: "Drive", 26: "Enhancer",
    28: "Mixer", 29: "FeedbackSend", 30: "FeedbackReturn", 31: "Synth", 32: "Vocoder",
    33: "MegaTap", 34: "Crossover", 35: "GateExpander", 36: "RingMod", 37: "MultibandComp",
    38: "TenTapDelay", 39: "Resonator", 40: "VolPan", 41: "Input1/Instr", 42: "Input",
    46: "Output", 50: "Looper", 51: "EQMatch", 52: "RTA", 53: "MidiBlock", 54: "Multiplexer",
    55: "IRPlayer", 57: "PresetPB",
}
# Types that read their names from another type's table.
TABLE_OF = {42: 41}
EFFECT_NAME_TYPES = {"ID_GLOBAL": 1, "ID_CONTROL": 2, "ID_DISTORT1": 10, "ID_OUTPUT1": 46,
                     "ID_OUTPUT2": 47, "ID_FOOTCONTROLLER": 56, "ID_PRESET_PB": 57}
LAYOUT_OVERRIDE = {8: "LAYOUT_GEQ", 10: "LAYOUT_AMP_MIXER2"}
# Pages that leave room on the right for a panel the editor adds there.
PAGE_COLUMNS = {(1, "MIDI/Remote"): 6}

# Where a layout's grid is tighter than the 83 x 136 knob, its knobs take a smaller kind:
# the 77-pixel columns of the graphic EQ hold the 71-pixel small knob, and the mixer rows of
# LAYOUT_MIXER3_XTRA, 127 pixels apart, the 120-pixel compact knob.
DEFAULT_CONTROL = {"continuous": "knob", "list": "dropdown1", "toggle": "toggle", "meter": "meterGainVert"}
# Columns that the kinds wider than the 85-pixel grid take.
WIDE_CONTROLS = {"dropdownCabBank": 2, "dropdownCabVario": 2, "dropdown1p5": 2, "dropdown1p5Tight": 2,
                 "dropdown1p5Tight1Line": 2, "dropdown1p5ThinTight1Line": 2, "dropdown1p5NoLabel": 2,
                 "dropdown1p5Mini": 2, "dropdownPerform": 2, "knobMiniWide": 2, "dropdownExpert": 2,
                 "dropdownExpertSmall": 2, "dropdownLeftLabelShort": 2, "dropdownLeftLabel": 3,
                 "dropdownLeftLabelLong": 4, "readoutNameShort": 2, "readoutNameLong": 3}
BUTTON_CONTROL = {"BYPASS": "btnBypass", "SCENEIGNORE": "btnIgnoreScene", "KILLDRY": "btnKillDry"}
MIXER_ORDER = ["MIX", "LEVEL", "PAN", "BYPASSMODE"]
# Kinds whose columns follow their template's width in the skin: the graphs and the meter that
# runs across.
SKIN_SIZED = re.compile(r"^(graph|meterRelHorz)")


def skin_widths():
    """The widths of the skin's generic-control templates, by name."""
    root = ET.parse(ROOT / "resources/app/__components.xml").getroot()
    widths = {}
    for widget in root.find("GenericControls"):
        bounds = [int(v) for v in widget.get("bounds", "0,0,0,0").split(",")]
        widths[widget.get("name")] = bounds[2]
    return widths


TEMPLATE_WIDTHS = skin_widths()


def span_of(control, layout_name):
    """The columns of the page's grid that a control takes."""
    if SKIN_SIZED.match(control):
        spacing = PAGE_LAYOUTS[layout_name]["sx"]
        return -(-TEMPLATE_WIDTHS[control] // spacing)
    return WIDE_CONTROLS.get(control, 1)


# ---------------------------------------------------------------- inputs
def read_name_tables():
    tables = {}
    current = None
    for line in (ROOT / "src/model/ParamNameTables.cpp").read_text().splitlines():
        m = re.match(r"^// .* \(types? ([\d, ]+)\), \d+ rows", line)
        if m:
            current = {}
            for t in m.group(1).split(","):
                tables[int(t)] = current
            continue
        m = re.match(r'^    \{ (\d+), "([A-Z0-9_]+)" \},', line)
        if m and current is not None:
            current.setdefault(m.group(2), int(m.group(1)))
    return tables


def read_kinds():
    rows = {}
    for line in (HERE / "param_kinds.tsv").read_text().splitlines():
        if not line or line.startswith("#"):
            continue
        t, pid, name, kind, control, label, page = line.split("\t")
        row = None
        if "@" in page[1:]:
            page, row = page.rsplit("@", 1)
        rows.setdefault(int(t), []).append(dict(id=int(pid), name=name, kind=kind, control=control,
                                                label=label.replace("|", "\n"), page=page,
                                                row=int(row) if row is not None else None))
    return rows


# ---------------------------------------------------------------- writing
def esc(value):
    return (value.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;").replace("\n", "&#10;"))


def write_element(el, out, depth):
    pad = "  " * depth
    attrs = "".join(f' {k}="{esc(v)}"' for k, v in el.attrib.items())
    children = list(el)
    if not children:
        out.append(f"{pad}<{el.tag}{attrs}/>")
        return
    out.append(f"{pad}<{el.tag}{attrs}>")
    for child in children:
        write_element(child, out, depth + 1)
    out.append(f"{pad}</{el.tag}>")


def write_file(path, layouts):
    root = ET.Element("CONFIG", {"name": "TK7-Raze", "version": "1"})
    ET.SubElement(root, "Device", {"model": "17", "majorVersion": "1"})
    ET.SubElement(root, "ModifierAssignment")
    holder = ET.SubElement(root, "EffectLayouts")
    for layout in layouts:
        holder.append(layout)
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           "<!-- Generated by tools/gen_layouts.py from the parameter-name tables, tools/param_kinds.tsv",
           "     and tools/layout_fixed.xml; change those and run the tool again. -->"]
    write_element(root, out, 0)
    path.write_text("\n".join(out) + "\n", encoding="utf-8")


# ---------------------------------------------------------------- pages
def wrap(label):
    if "\n" in label or len(label) <= 11 or " " not in label:
        return label
    # Break at a blank, but never between a word and the number that follows it.
    spaces = [i for i, c in enumerate(label) if c == " " and not label[i + 1:].split(" ")[0].isdigit()]
    if not spaces:
        return label
    cut = min(spaces, key=lambda i: abs(i - len(label) / 2))
    return label[:cut] + "\n" + label[cut + 1:]


def control_of(row, layout_name=None, mixer=False):
    if row["control"]:
        return row["control"]
    control = DEFAULT_CONTROL.get(row["kind"])
    if control == "knob" and layout_name:
        control = PAGE_LAYOUTS[layout_name].get("mixer_knob" if mixer else "knob", control)
    return control


def suffix(name):
    for prefix in ("PRESET_PB_", "PB_PARAM_", "MIDIBLOCK_"):
        if name.startswith(prefix):
            return name[len(prefix):]
    return name.split("_", 1)[1]


def editor_control(name, control, parameter=None, **extra):
    attrs = {"name": name, "type": control}
    if parameter:
        attrs["parameterName"] = parameter
    attrs.update({k: str(v) for k, v in extra.items()})
    return ET.Element("EditorControl", attrs)


def columns_for(layout_name):
    g = PAGE_LAYOUTS[layout_name]
    right = (g["mx"] - DIVIDER_GAP) if g["mx"] else PARAM_AREA_RIGHT
    return (right - g["px"]) // g["sx"]


def choose_layout(t, mixer, buttons):
    if t in LAYOUT_OVERRIDE:
        return LAYOUT_OVERRIDE[t]
    if any(suffix(r["name"]) == "KILLDRY" for r in buttons):
        return "LAYOUT_MIXER3_XTRA"
    if not mixer and not buttons:
        return "LAYOUT_MIXER0"
    if len(mixer) <= 2:
        return "LAYOUT_MIXER1"
    if len(mixer) <= 4:
        return "LAYOUT_MIXER2"
    return "LAYOUT_MIXER3"


def chunk(items, capacity):
    """Splits a page group into as few pages as it needs, filled evenly."""
    count = (len(items) + capacity - 1) // capacity
    size = (len(items) + count - 1) // count
    return [items[i:i + size] for i in range(0, len(items), size)]


GENERIC_WORDS = {"Level", "Type", "Mode", "Time", "Freq", "Gain", "Q", "Pan", "Mix", "Depth", "Rate",
                 "Low", "High", "Master", "Input", "Start", "Stop", "Max", "Min", "Pre", "Env"}


def topic_of(items):
    """A tab text for an automatically filled page: the word most of its captions share."""
    counts = {}
    for item in items:
        words = [w for w in re.split(r"[\s/]+", item["label"]) if w and not w.isdigit()]
        for w in words[:2]:
            if w not in GENERIC_WORDS:
                counts[w] = counts.get(w, 0) + 1
                break
    if counts:
        word, count = max(counts.items(), key=lambda kv: kv[1])
        if count * 3 >= len(items):
            return word
    return "Advanced"


def page_element(name, number, layout_name, items, mixer_controls, columns, held=()):
    """A page of two rows of parameter controls. `held` are the page's own controls: one with a
    row takes the columns of that row from its column on, and the parameters fill the columns
    left; one with an exact position stands apart from the columns, in the first row."""
    page = ET.Element("Page", {"name": name, "pageNum": str(number), "layout": layout_name})
    params = ET.SubElement(page, "Parameters")
    in_rows = [h for h in held if h.get("row") is not None]
    apart = [h for h in held if h.get("row") is None]
    taken = [{} for _ in range(ROWS)]
    for h in in_rows:
        first = int(h.get("col", "0"))
        for c in range(first, first + span_of(h.get("type"), layout_name)):
            taken[int(h.get("row"))][c] = h
    if items and all(item["row"] is not None for item in items):
        by_row = [[item for item in items if item["row"] == r] for r in range(ROWS)]
    elif in_rows:
        # Row by row, as many as the columns the page's own controls leave.
        by_row, rest = [], list(items)
        for r in range(ROWS):
            free, row_items = columns - len(taken[r]), []
            while rest and span_of(control_of(rest[0], layout_name), layout_name) <= free:
                free -= span_of(control_of(rest[0], layout_name), layout_name)
                row_items.append(rest.pop(0))
            by_row.append(row_items)
        if rest:
            raise SystemExit(f"page {name}: {len(rest)} controls left over beside the page's own")
    else:
        per_row = min(columns, (len(items) + ROWS - 1) // ROWS) if items else 0
        by_row = [items[r * per_row:(r + 1) * per_row] for r in range(ROWS)]
    for r, row_items in enumerate(by_row):
        if len(row_items) > columns:
            raise SystemExit(f"page {name}: {len(row_items)} controls in a row of {columns}")
        if not row_items and not taken[r]:
            continue
        row = ET.SubElement(params, "Row")
        # Kinds wider than a column take the next one too; every control then names its column.
        controls = [control_of(item, layout_name) for item in row_items]
        spans = [span_of(c, layout_name) for c in controls]
        placed, col = [], 0
        for item, control, span in zip(row_items, controls, spans):
            while any(c in taken[r] for c in range(col, col + span)):
                col += 1
            placed.append((col, item, control))
            col += span
        if col > columns or any(c >= columns for c in taken[r]):
            raise SystemExit(f"page {name}: {max([col] + [c + 1 for c in taken[r]])} columns of controls in a row of {columns}")
        named = max(spans, default=1) > 1 or bool(taken[r])
        entries = [(c, editor_control(wrap(item["label"]), control, item["name"], **({"col": c} if named else {})))
                   for c, item, control in placed]
        for h in in_rows:
            if int(h.get("row")) == r:
                attrs = {k: v for k, v in h.attrib.items() if k != "row"}
                attrs["col"] = h.get("col", "0")
                entries.append((int(attrs["col"]), ET.Element("EditorControl", attrs)))
        for _, element in sorted(entries, key=lambda e: e[0]):
            row.append(element)
    if apart:
        rows = list(params)
        row = rows[0] if rows else ET.SubElement(params, "Row")
        for h in apart:
            row.append(ET.Element("EditorControl", dict(h.attrib)))
    if mixer_controls:
        mixer = ET.SubElement(page, "Mixer")
        for r in range(ROWS):
            if mixer_controls[r]:
                row = ET.SubElement(mixer, "Row")
                for control in mixer_controls[r]:
                    row.append(control)
    return page


def mixer_rows(mixer, buttons, layout_name):
    g = PAGE_LAYOUTS[layout_name]
    if len(mixer) > g["mcols"] * ROWS:
        raise SystemExit(f"{layout_name}: {len(mixer)} mixer controls do not fit")
    rows = [[] for _ in range(ROWS)]
    for k, item in enumerate(mixer):
        rows[k % ROWS].append(editor_control(wrap(item["label"]), control_of(item, layout_name, True), item["name"],
                                             col=k // ROWS))
    if g["buttons"]:
        for item in buttons:
            control = BUTTON_CONTROL[suffix(item["name"])]
            if control == "btnKillDry" and not g["killdry"]:
                continue
            rows[0].append(editor_control(item["label"], control, item["name"]))
    return rows


def placeable(row):
    # A block of parameters addressed by offset, or a text, has a control only where a row names one.
    return row["page"] not in ("-", "@header") and control_of(row) is not None \
        and (row["kind"] not in ("array", "text") or row["control"])


def page_controls(t, fixed):
    """The controls the block's generated pages hold beside their parameters, by page name."""
    out = {}
    for holder in fixed.findall("PageControls"):
        if holder.get("block") == BLOCKS[t]:
            out.setdefault(holder.get("page"), []).extend(list(holder))
    return out


def generate_pages(t, rows, fixed_numbers, held=None):
    header = [r for r in rows if r["page"] == "@header"]
    mixer = [r for r in rows if r["page"] == "@mixer"]
    mixer.sort(key=lambda r: MIXER_ORDER.index(suffix(r["name"])) if suffix(r["name"]) in MIXER_ORDER else 99)
    buttons = [r for r in rows if r["page"] == "@buttons"]
    layout_name = choose_layout(t, mixer, buttons)
    mixer_controls = mixer_rows(mixer, buttons, layout_name)
    if not any(mixer_controls):
        mixer_controls = None

    groups = []     # (page name or None for automatic, items), in order of first appearance
    for r in rows:
        if not placeable(r) or r["page"].startswith("@"):
            continue
        key = None if r["page"] == "auto" else r["page"]
        for g in groups:
            if g[0] == key:
                g[1].append(r)
                break
        else:
            groups.append((key, [r]))

    # The block's main controls come first, a page named Main before the automatic ones; the
    # other groups follow in table order.
    groups.sort(key=lambda g: 0 if g[0] == "Main" else 1 if g[0] is None else 2)
    held = held or {}
    pages = []
    for key, items in groups:
        columns = PAGE_COLUMNS.get((t, key), columns_for(layout_name))
        first_name = key if key is not None else "Main" if not pages else None
        own = held.get(first_name, [])
        if own:
            # The page's own controls take columns: it holds what the columns left take.
            free = columns * ROWS - sum(span_of(h.get("type"), layout_name) for h in own if h.get("row") is not None)
            count, width = 0, 0
            while count < len(items) and width + span_of(control_of(items[count], layout_name), layout_name) <= free:
                width += span_of(control_of(items[count], layout_name), layout_name)
                count += 1
            chunks = [items[:count]] + (chunk(items[count:], columns * ROWS) if items[count:] else [])
        else:
            chunks = chunk(items, columns * ROWS)
        for i, part in enumerate(chunks):
            if key is not None:
                name = key if i == 0 else f"{key} {i + 1}"
            else:
                name = "Main" if i == 0 and not pages else topic_of(part)
            pages.append((name, part, columns, own if i == 0 else ()))

    # Tab texts must tell the pages apart.
    seen = {}
    for k, (name, part, columns, own) in enumerate(pages):
        seen[name] = seen.get(name, 0) + 1
        if seen[name] > 1:
            pages[k] = (f"{name} {seen[name]}", part, columns, own)
    placed = {name for name, _, _, own in pages if own}
    for name in held:
        if name not in placed:
            raise SystemExit(f"type {t}: no generated page {name} for its own controls")

    numbers = (n for n in range(MAX_PAGES * 2) if n not in fixed_numbers)
    result = [page_element(name, next(numbers), layout_name, part, mixer_controls, columns, own)
              for name, part, columns, own in pages]
    if len(result) + len(fixed_numbers) > MAX_PAGES:
        raise SystemExit(f"type {t}: {len(result) + len(fixed_numbers)} pages, the editor shows {MAX_PAGES}")
    return result, [r["name"] for r in header]


def table_page(name, layout_name, number, tables, extras=()):
    """A page of control columns (tables); each table is (x, header, [controls])."""
    page = ET.Element("Page", {"name": name, "pageNum": str(number), "layout": layout_name})
    for x, header, _ in tables:
        if header:
            page.append(editor_control(header, "labelBold", positionExact=f"{x},22"))
    for control in extras:
        page.append(control)
    params = ET.SubElement(page, "Parameters")
    for x, _, controls in tables:
        table = ET.SubElement(params, "Table", {"position": f"{x},50", "vSpacing": "40"})
        for control in controls:
            table.append(control)
    return page


def scene_midi_pages():
    # Rows 40 pixels apart take the small drop-down, as tall as the number boxes beside it.
    columns = [(330, "TYPE", "CMD_TYPE_BEGIN", "dropdownMini"),
               (490, "CHANNEL", "CMD_CHAN_BEGIN", "dropdownMini"),
               (650, "NUMBER", "CMD_NUM_BEGIN", "readoutMidiBlock"),
               (810, "VALUE", "CMD_VAL_BEGIN", "readoutMidiBlock")]
    # Every row's controls share one middle line, 13 pixels below the row's top (the drop-downs'):
    # the 20-pixel labels move down 3, the 24-pixel boxes 1, the 34-pixel buttons up 4.
    centre = {"labelBold": 3, "readoutMidiBlock": 1, "btnSquare": -4}
    tables = [(305, "", [editor_control(str(i), "labelBold", offsetY=centre["labelBold"]) for i in range(1, 9)])]
    for x, header, base, control in columns:
        extra = {"offsetY": centre[control]} if control in centre else {}
        tables.append((x, header, [editor_control(str(i), control, "MIDIBLOCK_" + base, **extra) for i in range(1, 9)]))
    tables.append((970, "TEST", [editor_control("Test", "btnSquare", f"MIDIBLOCK_TEST_ROW{i}", offsetY=centre["btnSquare"])
                                 for i in range(1, 9)]))
    send = editor_control("Send", "btnRectangle", "MIDIBLOCK_SEND_MSG", positionExact="1080,50")
    return [table_page("Commands", "LAYOUT_MIXER0", 0, tables, [send])]


def preset_pb_pages():
    tables = [(305, "", [editor_control(f"Scene {s}", "labelBold") for s in range(1, 9)])]
    for c in range(1, 7):
        tables.append((390 + 128 * (c - 1), f"CS {c}",
                       [editor_control(f"Scene {s}", "dropdownNoLabel", f"PRESET_PB_SCENE{s}_CS{c}_MODE")
                        for s in range(1, 9)]))
    buttons = [editor_control("Set all Last", "btnRectangle", "PRESET_PB_SCENE_CS_RESET", positionExact="1170,50"),
               editor_control("Set all ON", "btnRectangle", "PRESET_PB_SCENE_CS_ALL_ON", positionExact="1170,100"),
               editor_control("Set all OFF", "btnRectangle", "PRESET_PB_SCENE_CS_ALL_OFF", positionExact="1170,150")]
    return [table_page("Control Switches", "LAYOUT_MIXER0", 0, tables, buttons)]


SPECIAL_PAGES = {53: scene_midi_pages, 57: preset_pb_pages}


def apply_placements(t, pages, fixed):
    """Places generated controls by hand: each Place of the block sets the attributes it names
    on the control of its parameter (an exact position replaces its column) and, with a row,
    moves the control to the end of that row of its page."""
    for holder in fixed.findall("Placements"):
        if holder.get("block") != BLOCKS[t]:
            continue
        for place in holder:
            name = place.get("parameterName")
            found = None
            for page in pages:
                for params in page.iter("Parameters"):
                    for row in params:
                        for control in row:
                            if found is None and control.get("parameterName") == name:
                                found = (params, row, control)
            if found is None:
                raise SystemExit(f"{BLOCKS[t]}: no generated control of {name} to place")
            params, row, control = found
            if place.get("positionExact") is not None:
                control.attrib.pop("col", None)
            for key, value in place.attrib.items():
                if key not in ("parameterName", "row"):
                    control.set(key, value)
            if place.get("row") is not None:
                row.remove(control)
                list(params)[int(place.get("row"))].append(control)
                if not list(row):
                    params.remove(row)


def watched_extras(t, fixed):
    """Parameters the block's layout watches beyond its header's: pages show what they need
    of them without a control of their own."""
    out = []
    for watch in fixed.findall("Watch"):
        if watch.get("block") == BLOCKS[t]:
            out += watch.get("parameters").split()
    return out


def expand_generated_rows(page):
    for params in page.iter("Parameters"):
        for row in list(params):
            if row.get("generate") == "sequencerSteps":
                del row.attrib["generate"]
                for i in range(1, 33):
                    row.append(editor_control(str(i), "sliderMiniA" if i % 2 else "sliderMiniB", f"CONTROLLERS_SEQ{i}"))


def build_layout(t, kinds, fixed, variant_name="Default", bounds=None):
    rows = kinds[TABLE_OF.get(t, t)]
    extra_pages = [p for e in fixed.findall("ExtraPages") if e.get("block") == BLOCKS[t] for p in e]
    for p in extra_pages:
        expand_generated_rows(p)
    fixed_numbers = {int(p.get("pageNum")) for p in extra_pages}

    if t in SPECIAL_PAGES:
        pages, watched = SPECIAL_PAGES[t](), []
    else:
        pages, watched = generate_pages(t, rows, fixed_numbers, page_controls(t, fixed))
    apply_placements(t, pages, fixed)
    watched = watched + watched_extras(t, fixed)
    pages = sorted(pages + extra_pages, key=lambda p: int(p.get("pageNum")))

    attrs = {"name": BLOCKS[t]}
    if watched:
        attrs["parameters"] = " ".join(watched)
    layout = ET.Element("EditorControls", attrs)
    variants = ET.SubElement(layout, "EffectVariants")
    variant = ET.SubElement(variants, "EffectVariant", {"name": variant_name, **(bounds or {})})
    for p in pages:
        variant.append(p)
    for e in fixed.findall("ExtraVariants"):
        if e.get("block") == BLOCKS[t]:
            for v in e:
                variants.append(v)
    return layout


# ---------------------------------------------------------------- checks
def check_names(layout, t, tables):
    """Every parameter name must resolve in the table of the block it addresses."""
    for name in layout.get("parameters", "").split():
        if name not in tables.get(t, {}):
            raise SystemExit(f"{layout.get('name')}: watched {name} is not a parameter of type {t}")
    def walk(el, block_type):
        for child in el:
            own_type = block_type
            if child.tag == "EditorControl":
                if child.get("effectName"):
                    own_type = EFFECT_NAME_TYPES[child.get("effectName")]
                for attr in ("parameterName", "modifierName", "secondaryParameterName", "controllingParamName",
                             "graphMarkerX", "graphMarkerY"):
                    name = child.get(attr)
                    if name and name not in tables.get(own_type, {}):
                        raise SystemExit(f"{layout.get('name')}: {name} is not a parameter of type {own_type}")
            walk(child, block_type)
    walk(layout, t)


def main():
    out_dir = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "resources" / "app"
    out_dir.mkdir(parents=True, exist_ok=True)
    tables = read_name_tables()
    kinds = read_kinds()
    fixed = ET.parse(HERE / "layout_fixed.xml").getroot()

    block = []
    for t in sorted(BLOCKS):
        if t == 10:
            continue
        layout = build_layout(t, kinds, fixed)
        check_names(layout, TABLE_OF.get(t, t), tables)
        block.append(layout)
    for el in fixed.findall("EditorControls"):
        check_names(el, {"Modifier": 3, "Tuner": 4, "FootController": 56}[el.get("name")], tables)
        block.append(el)
    write_file(out_dir / "__block_layout.xml", block)

    amp_old = build_layout(10, kinds, fixed, "Amp GTE 1.00 and LT 8.00", {"version_gtet": "1,00", "version_lt": "8,00"})
    amp_new = build_layout(10, kinds, fixed, "Amp GTE 8.00", {"version_gtet": "8,00"})
    for layout in (amp_old, amp_new):
        check_names(layout, 10, tables)
    write_file(out_dir / "__amp_layout.xml", [amp_old])
    write_file(out_dir / "__amp_layout_v08p00.xml", [amp_new])
    print(f"{out_dir}: {len(block)} block layouts, two amp layouts")


if __name__ == "__main__":
    main()
