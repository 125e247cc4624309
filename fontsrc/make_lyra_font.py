# Builds the music font "Lyrabellum" (Lyra.ttf) from the Emmentaler glyphs of LilyPond's font
# files, which are under the SIL Open Font License (see OFL.txt beside this script).
#
# Run by the build with FontForge's own Python:
#     fontforge -quiet -lang=py -script make_lyra_font.py EMMENTALER.otf OUT.ttf
#
# Every notation symbol of the editor is one character of this font, drawn as text with the
# top-left corner of its text cell given. The metrics below are designed for that:
#
# * 1000 units per em; ascent and descent are both 1200 units (hhea, OS/2 typo and win
#   values alike, no line gap). The text cell is therefore symmetric around the baseline, and
#   a drawing call that puts the cell's top at y - round(h / 2) puts the baseline on y. Each
#   symbol is drawn with its reference point (the centre of a note head, the G line of the
#   treble clef, the F line of the bass clef, ...) on the baseline, unless said otherwise.
# * Character sizes are in points at 96 pixels per inch, so the em is 4/3 of the point size in
#   pixels: 19 pt = 25 px, 20 pt = 27 px, 21 pt = 28 px, 23 pt = 31 px, 28 pt = 37 px. The
#   screen staff has lines 7 px apart. Emmentaler's em is four staff spaces (250 units a
#   space), so at 21 pt (28 px) its glyphs fit the screen staff at scale 1.
# * Flags are placed by the drawing code a few pixels higher or lower per flag count; their
#   attachment point (the stem end) is moved here by the same amount, so that every flag
#   meets the end of its stem.
# * Horizontal: symbols written at a left edge start their ink at x = 0 and their advance ends
#   at their ink (so "ends 2 mm left of" on paper measures the ink); symbols centred by their
#   text width (time-signature digits, tremolo slashes) have their ink centred in the advance.
#
# Shapes that Emmentaler does not have (tremolo slashes, the open and half-open hi-hat heads as
# one character, the wide vibrato) are drawn or combined here.

import sys
import fontforge
import psMat

SOURCE, TARGET = sys.argv[1], sys.argv[2]

EM = 1000
ASCENT = 1200          # also the descent: the cell is symmetric around the baseline
SPACE = 250            # one Emmentaler staff space in its own units

src = fontforge.open(SOURCE)

font = fontforge.font()
font.encoding = "UnicodeBmp"
font.em = EM
font.ascent = 800
font.descent = 200
font.fontname = "Lyrabellum"
font.familyname = "Lyrabellum"
font.fullname = "Lyrabellum"
font.weight = "Regular"
font.version = "1.0"
font.copyright = ("Glyph outlines derived from the Emmentaler music font of LilyPond, "
                  "copyright 1996-2017 The LilyPond authors, licensed under the SIL Open Font "
                  "License 1.1 with Reserved Font Names \"Emmentaler\" and \"Feta\". "
                  "Lyrabellum is a modified version under the same license.")
font.appendSFNTName("English (US)", "License",
                    "This Font Software is licensed under the SIL Open Font License, "
                    "Version 1.1.")
font.appendSFNTName("English (US)", "License URL", "https://openfontlicense.org")

for attr, value in (("os2_winascent", ASCENT), ("os2_windescent", ASCENT),
                    ("os2_typoascent", ASCENT), ("os2_typodescent", -ASCENT),
                    ("os2_typolinegap", 0), ("hhea_ascent", ASCENT),
                    ("hhea_descent", -ASCENT), ("hhea_linegap", 0)):
    setattr(font, attr, value)
for attr in ("os2_winascent_add", "os2_windescent_add", "os2_typoascent_add",
             "os2_typodescent_add", "hhea_ascent_add", "hhea_descent_add"):
    setattr(font, attr, False)
font.os2_use_typo_metrics = True
font.os2_vendor = "LYRA"
font.os2_fstype = 0          # installable: the licence allows any embedding


def px(pixels, em_px):
    """Units of this font for a distance in pixels at an em of em_px pixels."""
    return pixels * EM / em_px


def source_layer(name, sx, sy):
    """The outline of an Emmentaler glyph scaled by (sx, sy) about its own origin."""
    layer = src[name].foreground.dup()
    layer.transform(psMat.scale(sx, sy))
    return layer


def bounds(layer):
    return layer.boundingBox()   # (xmin, ymin, xmax, ymax)


def put(char, layer, left_bearing=0, right_bearing=0, width=None):
    """Stores layer as the glyph of char, its ink moved to start at left_bearing.

    The advance is the ink width plus both bearings unless width is given; vertical positions
    are taken as they are."""
    xmin, _, xmax, _ = bounds(layer)
    layer.transform(psMat.translate(left_bearing - xmin, 0))
    glyph = font.createChar(ord(char), fontforge.nameFromUnicode(ord(char)))
    glyph.foreground = layer
    glyph.width = int(round(width if width is not None
                            else left_bearing + (xmax - xmin) + right_bearing))
    return glyph


def put_keep_x(char, layer, width):
    """Stores layer as the glyph of char with its horizontal position as it is."""
    glyph = font.createChar(ord(char), fontforge.nameFromUnicode(ord(char)))
    glyph.foreground = layer
    glyph.width = int(round(width))
    return glyph


def shift(layer, dy):
    layer.transform(psMat.translate(0, dy))
    return layer


def centre_vertically(layer, at=0):
    _, ymin, _, ymax = bounds(layer)
    return shift(layer, at - (ymin + ymax) / 2)


def polygon(points):
    contour = fontforge.contour()
    contour.moveTo(*points[0])
    for point in points[1:]:
        contour.lineTo(*point)
    contour.closed = True
    layer = fontforge.layer()
    layer += contour
    return layer


# ---------------------------------------------------------------------------------------------
# Time-signature digits "0" .. "9" (23 pt on screen, centred on the quarter lines of the
# tablature; on paper centred the same way). 0.62 em high, centred on the baseline and in
# their advance.
DIGIT_HEIGHT = 620
for digit, name in enumerate(("zero", "one", "two", "three", "four",
                              "five", "six", "seven", "eight", "nine")):
    scale = DIGIT_HEIGHT / (2 * SPACE)
    layer = centre_vertically(source_layer(name, scale, scale))
    put(str(digit), layer, left_bearing=20, right_bearing=20)

# ---------------------------------------------------------------------------------------------
# Clefs (23 pt = 31 px em, staff space 7 px = 226 units). Written with the cell centred on the
# clef's line: the treble clef's origin is its G line, the bass clef's its F line, the
# percussion clef's the middle line. Ink starts at the left edge.
CLEF_SCALE = px(7, 31) / SPACE
put(":", source_layer("clefs.G", CLEF_SCALE, CLEF_SCALE))
put(";", source_layer("clefs.F", CLEF_SCALE, CLEF_SCALE))
put("]", source_layer("clefs.percussion", CLEF_SCALE, CLEF_SCALE))

# ---------------------------------------------------------------------------------------------
# Accidentals "D" sharp, "E" flat, "F" natural (19 pt = 25 px em). Key signatures step them
# 6 px apart, so they are drawn narrower than engraving size (a sharp 5.5 px wide). The
# reference (centre of the sharp and the natural, the bowl line of the flat) is on the
# baseline; ink runs from the left edge to the advance.
ACCIDENTAL_SCALE = 0.8
for char, name in (("D", "accidentals.sharp"), ("E", "accidentals.flat"),
                   ("F", "accidentals.natural")):
    put(char, source_layer(name, ACCIDENTAL_SCALE, ACCIDENTAL_SCALE))

# ---------------------------------------------------------------------------------------------
# Note heads (21 pt = 28 px em). A black head is 7 px wide: written 6 px left of the stem, it
# ends on the stem's column. Heads are centred on the baseline.
HEAD_WIDTH = px(7, 28)
HEAD_ASPECT = 1.108   # vertical over horizontal scale: heads a little rounder than engraved


def head_layer(name, width=HEAD_WIDTH, reference=None):
    sx = width / src[reference or name].width
    return centre_vertically(source_layer(name, sx, sx * HEAD_ASPECT))


NORMAL_HEAD_SCALE = HEAD_WIDTH / src["noteheads.s2"].width
put("B", head_layer("noteheads.s2"))
put("A", centre_vertically(source_layer("noteheads.s1", NORMAL_HEAD_SCALE,
                                        NORMAL_HEAD_SCALE * HEAD_ASPECT)))
put("=", centre_vertically(source_layer("noteheads.s0", NORMAL_HEAD_SCALE,
                                        NORMAL_HEAD_SCALE * HEAD_ASPECT)))
put("C", head_layer("noteheads.s2cross"))
# Harmonics: "U" the hollow diamond (harmonic head on the staff, mark of the non-natural
# harmonics on the tablature), "V" the filled diamond (mark of a natural harmonic).
put("U", head_layer("noteheads.s0harmonic"))
put("V", head_layer("noteheads.s2harmonic"))

# Percussion heads: "^" cross, "_" circled cross, "`" diamond, "." triangle (21 pt), "a" and
# "b" (20 pt = 27 px em, written 2 px higher than the others, so their head is centred 1.5 px
# below the baseline): the cross with the open or the half-open mark above it.
put("^", head_layer("noteheads.s2cross"))
put("_", head_layer("noteheads.s2xcircle"))
put("`", head_layer("noteheads.s2diamond"))
put(".", head_layer("noteheads.s2triangle"))


def hi_hat(mark_name, mark_scale):
    centre_y = -px(1.5, 27)
    cross = centre_vertically(
        source_layer("noteheads.s2cross", px(7, 27) / src["noteheads.s2cross"].width,
                     px(7, 27) / src["noteheads.s2cross"].width * HEAD_ASPECT), centre_y)
    xmin, _, xmax, ymax = bounds(cross)
    mark = source_layer(mark_name, mark_scale, mark_scale)
    mxmin, mymin, mxmax, _ = bounds(mark)
    mark.transform(psMat.translate((xmin + xmax) / 2 - (mxmin + mxmax) / 2,
                                   ymax + px(1.5, 27) - mymin))
    cross += mark
    return cross


put("a", hi_hat("scripts.open", 0.55))
put("b", hi_hat("scripts.halfopen", 0.45))

# Grace-note head "G" (28 pt = 37 px em on screen, 22 pt on paper): a small black head about
# 5.5 px wide on screen, centred on the baseline.
GRACE_SCALE = 150 / src["noteheads.s2"].width
put("G", centre_vertically(source_layer("noteheads.s2", GRACE_SCALE, GRACE_SCALE)))

# ---------------------------------------------------------------------------------------------
# Flags (21 pt = 28 px em). For d flags (1 to 4) the drawing code writes an upward-stem flag
# with its cell 3d px higher than the stem end, a downward-stem flag 3d px lower than 5 px
# above the stem end. So the stem end lies 3d px below the baseline for "H" .. "K" and 3d - 5
# px above it for "L" .. "O". Emmentaler's flag origin is the stem end; the flags are shortened
# so that each fits along the 22 px screen stem.
FLAG_LENGTHS_PX = (16, 18, 19, 20)
FLAG_X_SCALE = 0.8
for d in range(1, 5):
    up = src["flags.u%d" % (d + 2)]
    down = src["flags.d%d" % (d + 2)]
    length = px(FLAG_LENGTHS_PX[d - 1], 28)
    up_layer = source_layer(up.glyphname, FLAG_X_SCALE, length / -bounds(up.foreground)[1])
    put("HIJK"[d - 1], shift(up_layer, -px(3 * d, 28)))
    down_layer = source_layer(down.glyphname, FLAG_X_SCALE,
                              length / bounds(down.foreground)[3])
    put("LMNO"[d - 1], shift(down_layer, px(3 * d - 5, 28)))

# ---------------------------------------------------------------------------------------------
# Rests, used on paper. Their left edge is written at the beat; the cell is centred above the
# staff's middle line: the quarter rest "P" (22 pt, 2 staff spaces of 2 mm to the em of
# 7.76 mm) 2 mm above it, the rests "Q" .. "T" of 1 to 4 flags (18 pt, em 6.35 mm) 1.5 mm plus
# 2/3 mm per flag above it. Emmentaler's rest origin is the middle line, so each rest is moved
# down by that distance.
MM_PER_PT = 25.4 / 72
quarter_em_mm = 22 * MM_PER_PT
quarter_scale = (2 / quarter_em_mm * EM) / SPACE
put("P", shift(source_layer("rests.2", quarter_scale, quarter_scale), -2 / quarter_em_mm * EM))
short_em_mm = 18 * MM_PER_PT
short_scale = (2 / short_em_mm * EM) / SPACE
for d in range(1, 5):
    drop = (1.5 + 2 * d / 3) / short_em_mm * EM
    put("QRST"[d - 1], shift(source_layer("rests.%d" % (d + 2), short_scale, short_scale),
                             -drop))

# ---------------------------------------------------------------------------------------------
# Tremolo-picking slashes, on paper at 20 pt (em 7.06 mm): "Y" one, "X" two, "W" three
# slashes, each 2 mm wide, 0.5 mm thick and rising 0.8 mm, 1 mm apart; centred on the
# baseline and in the advance.
MM = EM / (20 * MM_PER_PT)
SLASH_WIDTH, SLASH_THICK, SLASH_RISE, SLASH_PITCH = 2 * MM, 0.5 * MM, 0.8 * MM, 1 * MM
for count, char in ((1, "Y"), (2, "X"), (3, "W")):
    layer = fontforge.layer()
    for k in range(count):
        y = (k - (count - 1) / 2) * SLASH_PITCH
        layer += polygon([(0, y - SLASH_RISE / 2 - SLASH_THICK / 2),
                          (0, y - SLASH_RISE / 2 + SLASH_THICK / 2),
                          (SLASH_WIDTH, y + SLASH_RISE / 2 + SLASH_THICK / 2),
                          (SLASH_WIDTH, y + SLASH_RISE / 2 - SLASH_THICK / 2)])[0]
    put(char, layer, left_bearing=30, right_bearing=30)

# ---------------------------------------------------------------------------------------------
# Wavy lines, on paper at 20 pt, repeated side by side: "Z" vibrato and trill line, "[" wide
# vibrato (the same wave half as large again), "\" the trill sign "tr" written before a trill
# line. Waves keep Emmentaler's overlap beyond the advance so that repeated characters join.
wave = centre_vertically(source_layer("scripts.trill_element", 1, 1))
put_keep_x("Z", wave, src["scripts.trill_element"].width)
wide = centre_vertically(source_layer("scripts.trill_element", 1.6, 1.6))
put_keep_x("[", wide, src["scripts.trill_element"].width * 1.6)
put("\\", centre_vertically(source_layer("scripts.trill", 0.8, 0.8)),
    left_bearing=20, right_bearing=20)

# ---------------------------------------------------------------------------------------------
space = font.createChar(32, "space")
space.width = SPACE
notdef = font.createChar(-1, ".notdef")
notdef.width = SPACE

for glyph in font.glyphs():
    glyph.removeOverlap()
    glyph.correctDirection()
    glyph.round()

font.generate(TARGET, flags=("opentype",))
