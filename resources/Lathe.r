# Lathe's own resources, built into Lathe.RSR beside Lathe.4DX.
# Compiled by lathe-rescomp; see tools/rescomp/description.h for the items.

# Texts of the progress display: the area's three buttons, then the default
# progress window's title and its Stop button.
resource "STR#" 16666 "Progress texts" purgeable
    strings
        "Pause"
        "Stop"
        "Continue"
        "Progress"
        "Stop"
    end
end

# Character maps for the codes 128-255: the reading map takes Windows text
# into the host's character set, the writing map takes it back out.
resource "MapC" 128 "Reading map" purgeable
    charmap windows-to-host
end

resource "MapC" 129 "Writing map" purgeable
    charmap host-to-windows
end

# Window templates: the default progress window (320 × 84, its content laid
# out for the title, the bar and the Stop button), and the placeholder window
# of a host operation shown in a progress area (1 × 1, no frame). Both start
# hidden and have no close box. Layout: content rectangle (top, left, bottom,
# right, global), procID, visible, close box, reference value, title.
resource "WIND" 16666 "Progress window" purgeable
    int16be 100 352 184 672
    int16be 4 0 0
    int32be 0
    pstring "Progress"
end

resource "WIND" 16667 "Progress placeholder" purgeable
    int16be 21 0 22 1
    int16be 2 0 0
    int32be 0
    pstring ""
end

# Colour patterns of the progress bars. The done part is blue: an 8 × 8
# one-bit colour pattern of one colour (the pattern record, its pixel map at
# 28, the pixels at 78, the colour table at 94). The remaining part is white:
# a plain 8 × 8 pattern with no bit set.
resource "ppat" 16666 "Bar done" purgeable
    int16be 1
    int32be 28 78 0
    int16be -1
    int32be 0
    hex 00 00 00 00 00 00 00 00
    int32be 0
    int16be 0x8002 0 0 8 8 0 0
    int32be 0 0x00480000 0x00480000
    int16be 0 1 1 1
    int32be 0 94 0
    hex 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
    int32be 0
    int16be 0 0
    int16be 0 0x3333 0x6666 0xCCCC
end

resource "ppat" 16667 "Bar remaining" purgeable
    int16be 0
    int32be 0 0 0
    int16be -1
    int32be 0
    hex 00 00 00 00 00 00 00 00
end
