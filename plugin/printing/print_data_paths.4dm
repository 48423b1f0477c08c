// The print settings commands on print data that a printer driver or the
// host has left incomplete: no BLOB variable, a variable holding no BLOB
// Handle, a print record without its Windows print data or its device mode,
// and blocks that cannot be locked.

C_BLOB($settings;$kept)
C_LONGINT($begun;$ended)
ASSERT(PrintSettingsToBlob($kept)=0)
ASSERT(BLOB size($kept)=290)

// No variable at all (a null address): -1.
HOST NULL ARGUMENT(1)
ASSERT(PrintSettingsToBlob($settings)=-1)
ASSERT(BLOB size($settings)=0;"nothing written")
// A variable that holds no Handle: saving makes one; restoring answers -109.
HOST NO HANDLE($settings)
ASSERT(PrintSettingsFromBlob($settings)=-109)
HOST NO HANDLE($settings)
ASSERT(PrintSettingsToBlob($settings)=0)
ASSERT(BLOB size($settings)=290)

// The Windows print data, or only its device-mode block, missing; or either
// block discarded so that it cannot be locked: -2 from both commands, and the
// BLOB and the print record stay as they were.
ARRAY TEXT($damage;4)
ARRAY TEXT($part;4)
$damage{1}:="HOST REMOVE PRINT DATA"
$part{1}:="print dialog"
$damage{2}:="HOST REMOVE PRINT DATA"
$part{2}:="device mode"
$damage{3}:="HOST FAIL PRINT DATA LOCK"
$part{3}:="print dialog"
$damage{4}:="HOST FAIL PRINT DATA LOCK"
$part{4}:="device mode"
C_LONGINT($i)
For ($i;1;4)
  HOST NEW PRINT RECORD
  ASSERT(PrintSetMargins(10;10;10;10)=0)
  If ($i<=2)
    HOST REMOVE PRINT DATA($part{$i})
  Else
    HOST FAIL PRINT DATA LOCK($part{$i})
  End if
  ASSERT(PrintSettingsToBlob($settings)=-2;$damage{$i}+" "+$part{$i})
  ASSERT(BLOB size($settings)=290)
  ASSERT(PrintSettingsFromBlob($kept)=-2;$damage{$i}+" "+$part{$i})
  ASSERT(HOST PRINT RECTANGLE("page")="0 0 736 556";"the record is left as it was")
  // Margins need no print data.
  ASSERT(PrintSetMargins(0;0;0;0)=0)
End for
// Every -2 left the printing bracket alone: only the margins validated.
HOST PRINTING CALLS($begun;$ended)
ASSERT(($begun=8) & ($ended=8))
// A record for the user's printer again: all is well.
HOST NEW PRINT RECORD
ASSERT(PrintSettingsFromBlob($kept)=0)
ASSERT(PrintSettingsToBlob($settings)=0)
ASSERT(BLOB size($settings)=290)
