#!/bin/sh
# Runs drive_kinds_test.exe in a Wine prefix of its own in which D: is a
# CD-ROM drive, E: a floppy (removable) drive and N: a network drive. Wine
# learns drive kinds from the links under dosdevices/ and the values under
# HKEY_LOCAL_MACHINE\Software\Wine\Drives when its wineserver starts, so they
# are set before the prefix's first process. The prefix is made anew from
# the tests' prefix on every run: its registry is copied, its drive_c
# hard-linked (nothing here writes over an existing file of it).
set -eu
test_exe=$1
bin=$(cd "$(dirname "$test_exe")" && pwd)
base=${LATHE_WINEPREFIX:-$bin/../wine}
prefix=$bin/../wine-drives

WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
rm -rf "$prefix"
mkdir -p "$prefix/dosdevices" "$prefix/cdrom" "$prefix/floppy" "$prefix/share"
cp "$base/system.reg" "$base/user.reg" "$base/userdef.reg" "$base/.update-timestamp" "$prefix/"
# Files that other tests remove while this copies are not missed.
cp -al "$base/drive_c" "$prefix/drive_c" 2>/dev/null || true
ln -s ../drive_c "$prefix/dosdevices/c:"
ln -s / "$prefix/dosdevices/z:"
ln -s ../cdrom "$prefix/dosdevices/d:"
ln -s ../floppy "$prefix/dosdevices/e:"
ln -s ../share "$prefix/dosdevices/n:"
cat > "$prefix/drives.reg" <<'REG'
REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Wine\Drives]
"d:"="cdrom"
"e:"="floppy"
"n:"="network"
REG

export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all
wine regedit /S 'Z:'"$(echo "$prefix/drives.reg" | sed 's|/|\\|g')" </dev/null >/dev/null 2>&1
# The kinds take effect with the next wineserver.
wineserver -k 2>/dev/null || true
wineserver -w
status=0
wine "$test_exe" --gtest_brief=1 </dev/null || status=$?
wineserver -k 2>/dev/null || true
rm -rf "$prefix"
exit $status
