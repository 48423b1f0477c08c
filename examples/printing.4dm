// Print settings: a method keeps the user's printer set-up in a BLOB (in a
// record, say) and brings it back before printing, and gives the page
// margins of its own. The stand-in host keeps one current print record, made
// for a stand-in printer whose device-mode block is 156 bytes long, at 72
// dots per inch, on letter paper.
C_BLOB($settings;$again)
C_LONGINT($err;$begun;$ended)

// PrintSettingsToBlob saves the record, the Windows print dialog's page and
// copy fields and the device-mode block: 120 + 14 + 156 bytes.
$err:=PrintSettingsToBlob($settings)
ASSERT($err=0)
ASSERT(BLOB size($settings)=290)
ALERT("Saved print settings: "+String(BLOB size($settings))+" bytes")

// PrintSetMargins(top;left;bottom;right) takes margins off the page; the paper
// moves up and left with the top and left margins. Each call adds to the
// last. The printer then validates the record: 0 when it kept it as it is.
ASSERT(HOST PRINT RECTANGLE("page")="0 0 756 576")
$err:=PrintSetMargins(36;36;36;36)
ASSERT($err=0)
ALERT("Page after 36-point margins: "+HOST PRINT RECTANGLE("page"))
ASSERT(HOST PRINT RECTANGLE("page")="0 0 684 504")
ASSERT(HOST PRINT RECTANGLE("page copy")="0 0 684 504")
ASSERT(HOST PRINT RECTANGLE("paper")="-54 -54 738 558")
// Each validation is bracketed by the host's printing calls -104 and -105.
HOST PRINTING CALLS($begun;$ended)
ASSERT(($begun=1) & ($ended=1))

// PrintSettingsFromBlob brings the saved settings back, margins and all, but
// keeps the copy count (and the rest of the job under way) of the current
// record.
HOST SET PRINT COPIES(3)
$err:=PrintSettingsFromBlob($settings)
ASSERT($err=0)
ASSERT(HOST PRINT RECTANGLE("page")="0 0 756 576")
ASSERT(HOST PRINT COPIES=3;"the job's copy count stays")
$err:=PrintSettingsToBlob($again)
ASSERT(BLOB size($again)=BLOB size($settings))

// The user picks a printer at 300 dots per inch: the saved settings still
// fit its device-mode block, and validation adapts the record (answer 1).
HOST SET PRINTER(156;0;300;0)
$err:=PrintSettingsFromBlob($settings)
ALERT("Restored on a 300-dpi printer: "+String($err)+", page "+HOST PRINT RECTANGLE("page"))
ASSERT($err=1)

// A printer with a larger device-mode block cannot take the saved block:
// -3, and nothing is changed.
HOST SET PRINTER(148;1200;72;0)
HOST NEW PRINT RECORD
$err:=PrintSettingsFromBlob($settings)
ALERT("Restored for another printer driver: "+String($err))
ASSERT($err=-3)

// An empty BLOB holds no settings for this printer either: -3.
C_BLOB($none)
ASSERT(PrintSettingsFromBlob($none)=-3)
// A host that has no print record to give: -109.
HOST REFUSE PRINT RECORD(0)
ASSERT(PrintSettingsToBlob($again)=-109)
ASSERT(PrintSetMargins(0;0;0;0)=-109)
HOST NEW PRINT RECORD
// The printing layer's own error passes through, still inside the bracket.
HOST SET PRINTER(148;1200;72;-4101)
ASSERT(PrintSetMargins(0;0;0;0)=-4101)
HOST PRINTING CALLS($begun;$ended)
ASSERT($begun=$ended)
