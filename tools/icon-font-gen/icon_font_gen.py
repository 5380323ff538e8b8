#!/usr/bin/env python3
"""Builds the product's icon font from the Font Awesome font.

Copies the outlines named in the table to the private-use code points that
the user interface draws, renames the family and fixes every timestamp, so
that the same inputs always give the same bytes.

usage: icon_font_gen.py <fontawesome-webfont.ttf> <icons.tsv> <output.ttf>
"""

import logging
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "Corvana Icons"
STYLE = "Regular"
# 2026-01-01 00:00:00 UTC in the font's epoch (seconds since 1904-01-01).
FIXED_TIME = 3850070400


def read_table(path):
    rows = []
    with open(path, encoding="utf-8") as table:
        for line in table:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            target, source = line.split("\t")[:2]
            rows.append((int(target, 16), int(source, 16)))
    targets = [target for target, _ in rows]
    if len(set(targets)) != len(targets):
        sys.exit("icon table: a code point is listed twice")
    return rows


def build(source_path, table_path, output_path):
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    rows = read_table(table_path)
    font = TTFont(source_path, recalcTimestamp=False)
    source_cmap = font.getBestCmap()
    mapping = {}
    for target, source in rows:
        if source not in source_cmap:
            sys.exit("icon table: U+%04X is not in %s" % (source, source_path))
        mapping[target] = source_cmap[source]

    options = subset.Options()
    options.glyph_names = True
    options.notdef_outline = True
    options.name_IDs = []
    options.layout_features = []
    options.hinting = False
    options.drop_tables += ["FFTM"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(glyphs=sorted(set(mapping.values())))
    subsetter.subset(font)

    # Only the private-use code points, in both Unicode subtables.
    font["cmap"].tables = [t for t in font["cmap"].tables if t.isUnicode()]
    for table in font["cmap"].tables:
        table.cmap = dict(mapping)

    names = font["name"]
    names.names = []
    for name_id, text in (
        (1, FAMILY),
        (2, STYLE),
        (3, FAMILY + " " + STYLE),
        (4, FAMILY + " " + STYLE),
        (5, "Version 1.0"),
        (6, FAMILY.replace(" ", "") + "-" + STYLE),
    ):
        names.setName(text, name_id, 3, 1, 0x409)
        names.setName(text, name_id, 1, 0, 0)

    font["head"].created = FIXED_TIME
    font["head"].modified = FIXED_TIME
    os2 = font["OS/2"]
    codes = sorted(mapping)
    os2.usFirstCharIndex = codes[0]
    os2.usLastCharIndex = codes[-1]
    font.save(output_path, reorderTables=True)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    build(sys.argv[1], sys.argv[2], sys.argv[3])
