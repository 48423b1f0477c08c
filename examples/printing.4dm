// Print settings and the picture area.
//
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

// The picture area: a plug-in area of command 57 on a form scrolls a picture
// up through it, one pixel a step, with three seconds between passes; a
// click starts and stops it. The form here is 160 pixels wide and 150 high,
// its area the whole of it, and its variable the process variable pictureArea.
C_LONGINT(pictureArea;$form;$i)
$form:=HOST OPEN FORM("Pictures";160;150;57;pictureArea)

// A picture 120 wide and 60 high: coloured bands crossed by dark stripes.
// The method writes it as a BMP file and reads it as 4D would read a picture
// file; in a database it would come from a picture field.
C_BLOB($bmp)
C_PICTURE($picture)
C_LONGINT($at;$x;$y;$colour)
C_TEXT($file)
ARRAY LONGINT($bands;6)
$bands{1}:=0xE04040
$bands{2}:=0xF0A030
$bands{3}:=0xE0D040
$bands{4}:=0x50B050
$bands{5}:=0x4080E0
$bands{6}:=0x9050C0
$at:=0
INTEGER TO BLOB(0x4D42;$bmp;2;$at)          // "BM"
LONGINT TO BLOB(54+(4*120*60);$bmp;2;$at)   // the file's size
LONGINT TO BLOB(0;$bmp;2;$at)
LONGINT TO BLOB(54;$bmp;2;$at)              // where the pixels start
LONGINT TO BLOB(40;$bmp;2;$at)              // the header's size
LONGINT TO BLOB(120;$bmp;2;$at)
LONGINT TO BLOB(-60;$bmp;2;$at)             // 60 rows, top row first
INTEGER TO BLOB(1;$bmp;2;$at)
INTEGER TO BLOB(32;$bmp;2;$at)              // 32 bits a pixel
For ($i;1;6)
  LONGINT TO BLOB(0;$bmp;2;$at)
End for
For ($y;0;59)
  For ($x;0;119)
    $colour:=$bands{($y\10)+1}
    If ((($x+$y)%24)<4)
      $colour:=0x202020
    End if
    LONGINT TO BLOB($colour;$bmp;2;$at)
  End for
End for
$file:=Temporary folder+"lathe picture area example.bmp"
BLOB TO DOCUMENT($file;$bmp)
HOST READ PICTURE($file;$picture)
DELETE DOCUMENT($file)

// Before it has a picture, the area stays empty and clicks do nothing.
ASSERT(PictureAreaSetPicture(pictureArea;$picture;0)=0)
// The area keeps its own copy of the picture. It draws it off screen at the
// next idle event, then waits for a click.
HOST IDLE
ASSERT(HOST CLICK($form;80;75);"the click lands in the area")

// Each turn of the event loop moves the picture up by one pixel: the first
// 60 steps bring it in from the bottom edge. Snapshots at three moments of
// the pass: the README shows them (docs/images/picture_area_1.png to 3).
C_TEXT($snapshots)
$snapshots:=Temporary folder
For ($i;2;210)
  HOST IDLE
  If ($i=40)
    HOST SNAPSHOT($form;$snapshots+"lathe picture area 1.png")
  End if
  If ($i=110)
    HOST SNAPSHOT($form;$snapshots+"lathe picture area 2.png")
  End if
  If ($i=180)
    HOST SNAPSHOT($form;$snapshots+"lathe picture area 3.png")
  End if
End for
ALERT("Picture area snapshots: "+$snapshots+"lathe picture area 1.png ... 3.png")
// Step 211 ends the pass: the picture has left through the top. The next
// one begins three seconds later.
HOST IDLE
HOST ADVANCE TICKS(180)
For ($i;1;100)
  HOST IDLE
End for

// A click stops it; another starts a new pass from the bottom.
ASSERT(HOST CLICK($form;80;75))
HOST IDLE
ASSERT(HOST CLICK($form;80;75))
HOST IDLE

// A new picture stops the scrolling; it shows after a further click. An
// empty picture empties the area.
C_PICTURE($empty)
ASSERT(PictureAreaSetPicture(pictureArea;$empty;0)=0)
HOST IDLE
ASSERT(HOST CLICK($form;80;75))
// A variable that holds no picture area: -50.
C_LONGINT($noArea)
ASSERT(PictureAreaSetPicture($noArea;$picture;0)=-50)
HOST CLOSE FORM($form)
ASSERT(PictureAreaSetPicture(pictureArea;$picture;0)=-50;"the area went with its form")
For ($i;1;3)
  DELETE DOCUMENT($snapshots+"lathe picture area "+String($i)+".png")
End for
