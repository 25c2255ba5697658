#!/usr/bin/python3
"""Writes the game's main font, assets/Fonts/FontMain-CN.ttf, and its licence, FontMain-CN.LICENSE.txt.

The font is a subset of Noto Sans CJK SC (face 2 of NotoSansCJK-Regular.ttc from Debian's fonts-noto-cjk)
with its CFF outlines converted to TrueType (quadratic glyf) outlines and renamed "Velora Main CN". It
covers every character the game shows:

  * printable ASCII, CJK symbols and punctuation (U+3000-U+303F), the full-width forms (U+FF01-U+FF60,
    U+FFE0-U+FFE6) and the few general punctuation marks Chinese text uses (see EXTRA_PUNCTUATION);
  * the GB2312 level-1 hanzi (3,755 common simplified characters, rows 16-55), decoded with Python's
    gb2312 codec;
  * every non-ASCII character in the text files under config/ and assets/: dictionaries (*.xml, numeric
    character references included), tables (*.txt) and JSON texts (*.json, \\u escapes included). Hangul
    syllables used in config/ come in this way too.

Re-run it whenever a text under config/ or assets/ changes, then commit the two written files:

    /usr/bin/python3 scripts/make-font.py

It needs fontTools (Debian: python3-fonttools) and the source font (Debian: fonts-noto-cjk). The output is
deterministic: the same texts and the same source font give the same bytes (characters and files are
sorted, the head timestamps are those of the source font, nothing depends on the clock). It prints the
character count, the file size and every wanted character the source font lacks, then reopens the font
and checks it.
"""
import argparse
import io
import json
import os
import re
import subprocess
import sys
import unicodedata

from fontTools import subset
from fontTools.pens.areaPen import AreaPen
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
SOURCE_FACE = 2  # "Noto Sans CJK SC"
SOURCE_PACKAGE = "fonts-noto-cjk"
OUTPUT = os.path.join(ROOT, "assets", "Fonts", "FontMain-CN.ttf")
LICENSE = os.path.join(ROOT, "assets", "Fonts", "FontMain-CN.LICENSE.txt")

FAMILY = "Velora Main CN"
STYLE = "Regular"
POSTSCRIPT_NAME = "VeloraMainCN-Regular"

# Where the texts live and which files count as texts.
TEXT_DIRS = ("config", "assets")
TEXT_SUFFIXES = (".xml", ".txt", ".json")

# Largest distance, in font units (1000 per em), between a cubic curve and its quadratic replacement.
MAX_ERROR = 1.0

# Fixed extra characters, beyond the ranges below and the GB2312 level-1 hanzi.
EXTRA_PUNCTUATION = (
    "\u00a0"  # no-break space
    "\u00b0"  # degree sign
    "\u00b7"  # middle dot (between the parts of a foreign name)
    "\u00d7\u00f7"  # multiplication and division signs
    "\u2014\u2015"  # em dash, horizontal bar (the Chinese dash is two of them)
    "\u2018\u2019\u201c\u201d"  # curly quotes
    "\u2026"  # ellipsis
    "\u2030"  # per mille
    "\u203b"  # reference mark
    "\u2103"  # degree Celsius
)
FIXED_RANGES = (
    (0x0020, 0x007E),  # printable ASCII
    (0x3000, 0x303F),  # CJK symbols and punctuation
    (0xFF01, 0xFF60),  # full-width ASCII forms and full-width brackets
    (0xFFE0, 0xFFE6),  # full-width signs
)

# Name records rewritten for the new family, and those dropped because they name the source family.
NAME_RECORDS_DROPPED = (16, 17, 18, 21, 22, 25)

LICENSE_TEXT = """\
SIL OPEN FONT LICENSE Version 1.1 - 26 February 2007

PREAMBLE
The goals of the Open Font License (OFL) are to stimulate worldwide
development of collaborative font projects, to support the font creation
efforts of academic and linguistic communities, and to provide a free and
open framework in which fonts may be shared and improved in partnership
with others.

The OFL allows the licensed fonts to be used, studied, modified and
redistributed freely as long as they are not sold by themselves. The
fonts, including any derivative works, can be bundled, embedded,
redistributed and/or sold with any software provided that any reserved
names are not used by derivative works. The fonts and derivatives,
however, cannot be released under any other type of license. The
requirement for fonts to remain under this license does not apply
to any document created using the fonts or their derivatives.

DEFINITIONS
"Font Software" refers to the set of files released by the Copyright
Holder(s) under this license and clearly marked as such. This may
include source files, build scripts and documentation.

"Reserved Font Name" refers to any names specified as such after the
copyright statement(s).

"Original Version" refers to the collection of Font Software components as
distributed by the Copyright Holder(s).

"Modified Version" refers to any derivative made by adding to, deleting,
or substituting -- in part or in whole -- any of the components of the
Original Version, by changing formats or by porting the Font Software to a
new environment.

"Author" refers to any designer, engineer, programmer, technical
writer or other person who contributed to the Font Software.

PERMISSION & CONDITIONS
Permission is hereby granted, free of charge, to any person obtaining
a copy of the Font Software, to use, study, copy, merge, embed, modify,
redistribute, and sell modified and unmodified copies of the Font
Software, subject to the following conditions:

1) Neither the Font Software nor any of its individual components,
in Original or Modified Versions, may be sold by itself.

2) Original or Modified Versions of the Font Software may be bundled,
redistributed and/or sold with any software, provided that each copy
contains the above copyright notice and this license. These can be
included either as stand-alone text files, human-readable headers or
in the appropriate machine-readable metadata fields within text or
binary files as long as those fields can be easily viewed by the user.

3) No Modified Version of the Font Software may use the Reserved Font
Name(s) unless explicit written permission is granted by the corresponding
Copyright Holder. This restriction only applies to the primary font name as
presented to the users.

4) The name(s) of the Copyright Holder(s) or the Author(s) of the Font
Software shall not be used to promote, endorse or advertise any
Modified Version, except to acknowledge the contribution(s) of the
Copyright Holder(s) and the Author(s) or with their explicit written
permission.

5) The Font Software, modified or unmodified, in part or in whole,
must be distributed entirely under this license, and must not be
distributed under any other license. The requirement for fonts to
remain under this license does not apply to any document created
using the Font Software.

TERMINATION
This license becomes null and void if any of the above conditions are
not met.

DISCLAIMER
THE FONT SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND,
EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED TO ANY WARRANTIES OF
MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT
OF COPYRIGHT, PATENT, TRADEMARK, OR OTHER RIGHT. IN NO EVENT SHALL THE
COPYRIGHT HOLDER BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY,
INCLUDING ANY GENERAL, SPECIAL, INDIRECT, INCIDENTAL, OR CONSEQUENTIAL
DAMAGES, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING
FROM, OUT OF THE USE OR INABILITY TO USE THE FONT SOFTWARE OR FROM
OTHER DEALINGS IN THE FONT SOFTWARE.
"""


def gb2312_level1():
    """The GB2312 level-1 hanzi: rows 16-55 (lead bytes 0xB0-0xD7, trail bytes 0xA1-0xFE), invalid cells skipped."""
    chars = []
    for lead in range(0xB0, 0xD8):
        for trail in range(0xA1, 0xFF):
            try:
                chars.append(bytes((lead, trail)).decode("gb2312"))
            except UnicodeDecodeError:
                pass  # the unused tail of row 55 (0xD7FA-0xD7FE)
    return chars


def fixed_characters():
    chars = set()
    for first, last in FIXED_RANGES:
        chars.update(range(first, last + 1))
    chars.update(ord(c) for c in EXTRA_PUNCTUATION)
    chars.update(ord(c) for c in gb2312_level1())
    return chars


def text_files():
    """Every text file under TEXT_DIRS, sorted, leaving out the files this script writes."""
    written = {os.path.normcase(os.path.abspath(p)) for p in (OUTPUT, LICENSE)}
    found = []
    for top in TEXT_DIRS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(ROOT, top)):
            dirnames.sort()
            for name in sorted(filenames):
                path = os.path.join(dirpath, name)
                if name.lower().endswith(TEXT_SUFFIXES) and os.path.normcase(os.path.abspath(path)) not in written:
                    found.append(path)
    return sorted(found, key=lambda p: os.path.relpath(p, ROOT))


def decode_text(path, data):
    if data.startswith((b"\xff\xfe", b"\xfe\xff")):
        return data.decode("utf-16")
    try:
        return data.decode("utf-8-sig")
    except UnicodeDecodeError as error:
        sys.exit(f"make-font: {os.path.relpath(path, ROOT)} is not UTF-8 or UTF-16 text ({error})")


def json_strings(value):
    """All keys and string values of a parsed JSON document, so that \\u escapes count too."""
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for key, item in value.items():
            yield key
            yield from json_strings(item)
    elif isinstance(value, list):
        for item in value:
            yield from json_strings(item)


XML_CHAR_REF = re.compile(r"&#(?:x([0-9A-Fa-f]+)|([0-9]+));")


def characters_of(path):
    with open(path, "rb") as stream:
        text = decode_text(path, stream.read())
    pieces = [text]
    lower = path.lower()
    if lower.endswith(".json"):
        try:
            pieces.extend(json_strings(json.loads(text)))
        except ValueError:
            pass  # not strict JSON: the raw text above is all there is to read
    elif lower.endswith(".xml"):
        for hexa, decimal in XML_CHAR_REF.findall(text):
            code = int(hexa, 16) if hexa else int(decimal)
            if code <= 0x10FFFF:
                pieces.append(chr(code))
    return {ord(c) for piece in pieces for c in piece}


def shown(code):
    """Whether a character found in a text is one the font should draw (controls and the BOM are not)."""
    return code > 0x7F and code != 0xFEFF and unicodedata.category(chr(code)) not in ("Cc", "Cs")


def text_characters():
    chars = set()
    per_file = {}
    for path in text_files():
        found = {c for c in characters_of(path) if shown(c)}
        per_file[os.path.relpath(path, ROOT)] = found
        chars |= found
    return chars, per_file


def source_version():
    """The Debian version of the source font package, for the licence notice ('' when dpkg is absent)."""
    try:
        result = subprocess.run(["dpkg-query", "-W", "-f=${Version}", SOURCE_PACKAGE],
                                capture_output=True, text=True, check=False)
    except OSError:
        return ""
    return result.stdout.strip() if result.returncode == 0 else ""


def subset_font(source, unicodes):
    options = subset.Options()
    options.font_number = SOURCE_FACE
    options.hinting = False
    options.desubroutinize = True
    options.notdef_outline = True  # a missing character shows as a box rather than nothing
    options.layout_features = []  # the game lays text out itself: no substitutions or positioning
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "BASE", "JSTF", "VORG", "vhea", "vmtx"]
    options.name_IDs = ["*"]
    options.name_legacy = False
    options.name_languages = [0x0409]
    options.legacy_cmap = False
    options.recalc_timestamp = False
    options.canonical_order = True
    font = TTFont(source, fontNumber=SOURCE_FACE, recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(unicodes))
    subsetter.subset(font)
    return font


def to_truetype(font):
    """Replaces the CFF outlines with quadratic glyf outlines (clockwise, as TrueType expects)."""
    order = font.getGlyphOrder()
    glyph_set = font.getGlyphSet()
    glyphs = {}
    for name in order:
        pen = TTGlyphPen(None)
        glyph_set[name].draw(Cu2QuPen(pen, MAX_ERROR, reverse_direction=True))
        glyphs[name] = pen.glyph()

    font["loca"] = newTable("loca")
    glyf = font["glyf"] = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = glyphs
    del font["CFF "]
    if "VORG" in font:
        del font["VORG"]

    # TrueType rasterisers expect each left side bearing to equal the glyph's xMin.
    hmtx = font["hmtx"]
    for name in order:
        glyph = glyphs[name]
        glyph.recalcBounds(glyf)
        advance, _ = hmtx[name]
        hmtx[name] = (advance, glyph.xMin if glyph.numberOfContours else 0)

    maxp = font["maxp"] = newTable("maxp")
    maxp.tableVersion = 0x00010000
    maxp.numGlyphs = len(order)
    maxp.maxZones = 1
    for field in ("maxPoints", "maxContours", "maxCompositePoints", "maxCompositeContours",
                  "maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs",
                  "maxStackElements", "maxSizeOfInstructions", "maxComponentElements",
                  "maxComponentDepth"):
        setattr(maxp, field, 0)  # the point and contour counts are recalculated from glyf on save

    # Compiling glyf lays out loca; short (16-bit, halved) offsets only fit a small glyf of even offsets.
    glyf.compile(font)
    locations = font["loca"].locations
    head = font["head"]
    head.glyphDataFormat = 0
    head.indexToLocFormat = 0 if max(locations) < 0x20000 and all(o % 2 == 0 for o in locations) else 1

    post = font["post"]
    post.formatType = 3.0  # no glyph names: nothing looks glyphs up by name
    post.extraNames = []
    post.mapping = {}

    font.sfntVersion = "\x00\x01\x00\x00"


def rename(font, description):
    name = font["name"]
    name.names = [n for n in name.names if n.nameID not in NAME_RECORDS_DROPPED]
    version = font["head"].fontRevision
    for name_id, value in (
        (1, FAMILY),
        (2, STYLE),
        (3, f"{version:.3f};VELORA;{POSTSCRIPT_NAME}"),
        (4, FAMILY),
        (6, POSTSCRIPT_NAME),
        (10, description),
    ):
        name.removeNames(nameID=name_id)
        name.setName(value, name_id, 3, 1, 0x0409)
    name.names.sort()


def fix_timestamps(font, source_head):
    head = font["head"]
    head.created = source_head.created
    head.modified = source_head.modified


def license_text(font, source_name, package_version):
    names = font["name"]
    copyright_notice = names.getDebugName(0) or ""
    trademark = names.getDebugName(7) or ""
    package = f"{SOURCE_PACKAGE} {package_version}".strip()
    return (
        f"{os.path.basename(OUTPUT)} (font family \"{FAMILY}\")\n"
        "\n"
        f"This font is a Modified Version of {source_name}, face {SOURCE_FACE} of\n"
        f"{os.path.basename(SOURCE)} from the Debian package {package}\n"
        "(upstream: https://github.com/googlefonts/noto-cjk). It was made by\n"
        "scripts/make-font.py, which keeps only the characters the game shows,\n"
        "converts the CFF outlines to TrueType outlines, removes hinting, layout and\n"
        f"vertical-metrics tables, and renames the family to \"{FAMILY}\".\n"
        "It does not use the Reserved Font Name \"Source\" nor the name \"Noto\".\n"
        "\n"
        "Copyright notices of the source font:\n"
        f"  {copyright_notice} (the font's name table)\n"
        "  Copyright 2014-2021 Adobe (http://www.adobe.com/), with Reserved Font\n"
        "  Name 'Source'. (the upstream licence file)\n"
        "  Copyright 2010-2012, Google Corporation. (Debian's copyright file)\n"
        f"  {trademark}\n"
        "\n"
        "This Font Software is licensed under the SIL Open Font License, Version 1.1,\n"
        "reproduced below and also available with a FAQ at: https://openfontlicense.org\n"
        "\n"
        "-----------------------------------------------------------\n"
        + LICENSE_TEXT
    )


def write_atomically(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temporary = path + ".tmp"
    with open(temporary, "wb") as stream:
        stream.write(data)
    os.replace(temporary, path)


def outline_area(glyph_set, name):
    pen = AreaPen(glyph_set)
    glyph_set[name].draw(pen)
    return pen.value


def outline_bounds(glyph_set, name):
    pen = BoundsPen(glyph_set)
    glyph_set[name].draw(pen)
    return pen.bounds


def verify(path, wanted_present, hangul, source_font):
    """Reopens the written font and checks its tables, its names, its cmap and a few outlines."""
    problems = []
    font = TTFont(path)
    if font.sfntVersion != "\x00\x01\x00\x00":
        problems.append(f"sfntVersion is {font.sfntVersion!r}")
    for tag in ("glyf", "loca", "cmap", "name", "OS/2", "head", "hhea", "hmtx", "maxp", "post"):
        if tag not in font:
            problems.append(f"table {tag} is missing")
    for tag in ("CFF ", "CFF2", "VORG", "fpgm", "prep", "cvt ", "hdmx"):
        if tag in font:
            problems.append(f"table {tag!r} is still there")
    if font["maxp"].tableVersion != 0x00010000:
        problems.append("maxp is not version 1.0")
    if font["head"].indexToLocFormat not in (0, 1):
        problems.append("head.indexToLocFormat is invalid")
    if font["name"].getDebugName(1) != FAMILY:
        problems.append(f"family name is {font['name'].getDebugName(1)!r}")

    cmap = font.getBestCmap()
    absent = sorted(c for c in wanted_present if c not in cmap)
    if absent:
        problems.append("not in the cmap: " + " ".join(f"U+{c:04X}" for c in absent[:20]))
    probes = ["\u9752", "A"] + ([chr(min(hangul))] if hangul else [])
    glyph_set = font.getGlyphSet()
    source_cmap = source_font.getBestCmap()
    source_glyphs = source_font.getGlyphSet()
    for probe in probes:
        name = cmap.get(ord(probe))
        if name is None:
            problems.append(f"{probe!r} (U+{ord(probe):04X}) is not in the cmap")
            continue
        # The quadratic outline must cover the cubic one: same bounds within the error, the same area
        # within a percent, and the opposite winding (TrueType contours run clockwise).
        source_name = source_cmap[ord(probe)]
        new_area, old_area = outline_area(glyph_set, name), outline_area(source_glyphs, source_name)
        new_box, old_box = outline_bounds(glyph_set, name), outline_bounds(source_glyphs, source_name)
        if not new_box or any(abs(a - b) > MAX_ERROR + 1 for a, b in zip(new_box, old_box)):
            problems.append(f"{probe!r}: bounds {new_box} differ from the source's {old_box}")
        if new_area * old_area >= 0 or abs(abs(new_area) - abs(old_area)) > 0.01 * abs(old_area):
            problems.append(f"{probe!r}: area {new_area:.0f} against the source's {old_area:.0f}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--source", default=SOURCE, help="the Noto Sans CJK collection (default: %(default)s)")
    args = parser.parse_args()
    if not os.path.exists(args.source):
        sys.exit(f"make-font: {args.source} is missing (Debian package {SOURCE_PACKAGE})")

    from_texts, per_file = text_characters()
    wanted = fixed_characters() | from_texts
    hangul = {c for c in wanted if 0xAC00 <= c <= 0xD7A3}

    source_font = TTFont(args.source, fontNumber=SOURCE_FACE, lazy=True)
    source_cmap = source_font.getBestCmap()
    source_name = source_font["name"].getDebugName(1)
    missing = sorted(c for c in wanted if c not in source_cmap)
    present = sorted(c for c in wanted if c in source_cmap)

    font = subset_font(args.source, present)
    to_truetype(font)
    rename(font, f"{FAMILY}: the characters shown by Velora, taken from {source_name} "
                 f"({SOURCE_PACKAGE}) and converted to TrueType outlines. "
                 "Licensed under the SIL Open Font License 1.1.")
    fix_timestamps(font, source_font["head"])
    font.recalcTimestamp = False

    buffer = io.BytesIO()
    font.save(buffer, reorderTables=True)
    data = buffer.getvalue()
    write_atomically(OUTPUT, data)
    write_atomically(LICENSE, license_text(font, source_name, source_version()).encode("utf-8"))

    print(f"texts read: {len(per_file)} file(s), {len(from_texts)} non-ASCII character(s)")
    for rel, found in per_file.items():
        if found:
            print(f"  {rel}: {len(found)}")
    print(f"characters: {len(present)} ({len(hangul)} Hangul syllable(s)), glyphs: {len(font.getGlyphOrder())}")
    print(f"size: {len(data)} bytes ({len(data) / 1024 / 1024:.2f} MiB) -> {os.path.relpath(OUTPUT, ROOT)}")
    if missing:
        print(f"missing from {source_name}: {len(missing)}")
        for code in missing:
            print(f"  U+{code:04X} {chr(code)} {unicodedata.name(chr(code), '')}")
    else:
        print(f"missing from {source_name}: none")

    problems = verify(OUTPUT, present, hangul, source_font)
    if problems:
        for problem in problems:
            print(f"make-font: check failed: {problem}", file=sys.stderr)
        sys.exit(1)
    print("check: opens with fontTools; cmap has " + ", ".join(
        ["\u9752", "A"] + ([chr(min(hangul))] if hangul else [])) + "; outlines match the source")


if __name__ == "__main__":
    main()
