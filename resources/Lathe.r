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
