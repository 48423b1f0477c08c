// A tour of Lathe: every feature once, as your own methods would call it.
// Here the plug-in runs in a stand-in 4D host; `scripts/run` runs this tour,
// `scripts/run FILE.4dm` any method of yours. ALERT prints its text; a failed
// ASSERT stops the run and names the line. Each example in examples/ shows
// one of these features at more length; docs/commands.md has every command.
C_LONGINT($err;$i)
C_TEXT($folder)
$folder:=Temporary folder
ALERT("Lathe "+String(GetVersion)+", in a stand-in 4D host.")

// -- Documents --------------------------------------------------------------
// Texts in 4D are in its own character set; mode bit 128 makes the document
// Windows text, and reading it back the same way gives the same texts.
ALERT("")
ALERT("1. Documents")
C_LONGINT($doc)
C_TEXT($path;$line)
$path:=$folder+"Lathe tour café.txt"
ARRAY STRING(80;$fields;3)
$fields{1}:="Renée"
$fields{2}:="Zürich"
$fields{3}:="crème brûlée"
ASSERT(DocumentCreate($doc;"";256+128;$path)=0)
ASSERT(DocumentWriteLine($doc;$fields)=0)
ASSERT(DocumentClose($doc)=0)
ALERT("   wrote a tab-separated line to "+Document)
ASSERT(DocumentOpen($doc;"";256+128;$path)=0)
ARRAY STRING(80;$read;0)
ASSERT(DocumentReadLineText($doc;$read;$line)=0)
ASSERT(DocumentReadLine($doc;$read)=-39;"-39: the end of the file")
ASSERT(DocumentClose($doc)=0)
ALERT("   read back "+String(Size of array($read))+" fields: "+$read{1}+" / "+$read{2}+" / "+$read{3})
ASSERT($read{3}="crème brûlée";"accented text comes back intact")
DELETE DOCUMENT($path)

// -- String lists -----------------------------------------------------------
ALERT("")
ALERT("2. String lists")
C_TEXT($rsrc)
C_LONGINT($file)
$rsrc:=$folder+"lathe tour.rsrc"
If (Test path name($rsrc)=1)
  DELETE DOCUMENT($rsrc)
End if
$file:=HOST CREATE RESOURCE FILE($rsrc)
ARRAY TEXT($tools;3)
$tools{1}:="chisel"
$tools{2}:="mallet"
$tools{3}:="gouge"
ASSERT(ArrayToStringListResult($tools;500;$file)=0)
ARRAY TEXT($back;0)
ASSERT(StringListToArrayResult(500;$back;$file)=0)
ALERT("   an array of "+String(Size of array($back))+" texts saved as STR# 500 and loaded back; item 2 is "+GetStringFromList(500;2;$file))
ASSERT(HOST CLOSE RESOURCE FILE($file)=0)
DELETE DOCUMENT($rsrc)

// -- Cipher and random ------------------------------------------------------
ALERT("")
ALERT("3. Cipher and random numbers")
C_BLOB($context)
C_TEXT($secret)
$secret:="Meet me at the lathe at 5."
ASSERT(CipherNew($context;"sesame")=0)
CipherApplyText($context;$secret)
ASSERT($secret#"Meet me at the lathe at 5.")
ASSERT(CipherNew($context;"sesame")=0)
CipherApplyText($context;$secret)
CipherDispose($context)
ALERT("   enciphered and deciphered with the key: "+$secret)
C_TEXT($draws)
RandomSeed(2026;12)
For ($i;1;6)
  $draws:=$draws+" "+String(RandomBelow(49)+1)
End for
RandomSeed(2026;12)
ASSERT(RandomBelow(49)+1=Num(Substring($draws;2;2));"the same seed, the same sequence")
ALERT("   six draws from seed 2026, 12:"+$draws+" (the same on every run)")

// -- Transfer sets ----------------------------------------------------------
ALERT("")
ALERT("4. A transfer set, checked by transfer-check")
C_TEXT($set;$checker;$report;$none)
C_LONGINT($context2)
$set:=$folder+"lathe tour set"
CREATE FOLDER($set)
ASSERT(TransferOpen($context2;"ACM---STORE01PARIS0001";$set)=0)
ASSERT(TransferBeginFile($context2;"INVCLINES-2026-XX4WEEK")=0)
ASSERT(TransferAddRecord($context2;"0001 chisel      12")=0)
ASSERT(TransferAddRecord($context2;"0002 mallet       3")=0)
ASSERT(TransferEndFile($context2)=0)
ASSERT(TransferClose($context2)=0)
$checker:=GetPluginPath
$checker:=Substring($checker;1;Length($checker)-Length("Lathe.4DX"))+"transfer-check.exe"
// The command interpreter drops the outer pair of quotes.
$err:=RunCommand("\"\""+$checker+"\" --quiet \""+$set+"\"\"";2;$none;$report;$none;0)
ASSERT($err=0;"transfer-check: "+$report)
ALERT("   DV01 and DE001 written; transfer-check answers:")
ALERT($report)
DELETE DOCUMENT($set+"\\DV01")
DELETE DOCUMENT($set+"\\DE001")
DELETE FOLDER($set)

// -- Operating system -------------------------------------------------------
ALERT("")
ALERT("5. A command run with input and captured output, a log, a UUID")
C_TEXT($input;$output;$errors)
$input:="café"+Char(13)+Char(10)
$err:=RunCommand("set /p word=& call echo the command read: %word%";1+2;$input;$output;$errors;0)
ASSERT($err=0)
ALERT("   "+$output)
C_TEXT($log;$content)
C_BLOB($bytes)
$log:=$folder+"lathe tour.log"
If (Test path name($log)=1)
  DELETE DOCUMENT($log)
End if
ASSERT(LogOpen($log;0;0)=0)
LogWrite("the tour was here";1)
LogClose
DOCUMENT TO BLOB($log;$bytes)
$content:=BLOB to text($bytes;3)
ALERT("   the log holds a time-stamped line: "+Substring($content;21))
DELETE DOCUMENT($log)
C_TEXT($uuid)
$uuid:=NewUUID(1)
ASSERT(Length($uuid)=36)
ALERT("   a new UUID: "+$uuid)

// -- Windows ----------------------------------------------------------------
ALERT("")
ALERT("6. Windows")
C_INTEGER($left;$top;$right;$bottom)
$left:=-500
$top:=100
$right:=-300
$bottom:=250
WindowRectOnScreen($left;$top;$right;$bottom)
ALERT("   a window saved at -500, 100 comes back on the screen at "+String($left)+", "+String($top))
C_LONGINT($window)
$window:=HOST OPEN WINDOW("Invoices";40;60;400;300)
WindowHide($window)
ASSERT(Not(HOST WINDOW VISIBLE($window)))
WindowShow($window)
WindowSelect($window)
ASSERT(HOST FRONT WINDOW=$window)
ALERT("   hidden, shown and brought to the front: "+Substring(HOST WINDOW LIST;1;Position(Char(13);HOST WINDOW LIST+Char(13))-1))
HOST CLOSE WINDOW($window)

// -- Progress ---------------------------------------------------------------
// 4D shows a progress area on a form of its own; a working process drives it.
ALERT("")
ALERT("7. A progress area")
C_LONGINT($form;progress)
C_TEXT($png)
$form:=HOST OPEN FORM("Working";320;200;33;progress)
ASSERT(ProgressSetTitle(progress;"Importing invoices")=0)
ASSERT(ProgressSetMessage(progress;"Invoice 50 of 100")=0)
ASSERT(ProgressSetValue(progress;50;100)=0)
ASSERT(ProgressSetButtons(progress;1+2)=0)
HOST IDLE
$png:=$folder+"lathe tour progress.png"
HOST SNAPSHOT($form;$png)
ALERT("   half done, with Pause and Stop active; a snapshot: "+$png)
ASSERT(ProgressStopRequested(progress)=0)
HOST CLOSE FORM($form)
DELETE DOCUMENT($png)
// 4D's own long operations (a sort here) show in Lathe's progress window once
// ProgressHookHost has installed it; operations under 1.5 s show nothing.
ASSERT(ProgressHookHost(1)=0)
ASSERT(HOST LONG OPERATION("Sorting 20,000 records";20000;20;10;0)=0)
ASSERT(HOST OPERATION SHOWN)
ALERT("   4D's sort of 20,000 records showed in Lathe's progress window")
ASSERT(ProgressHookHost(0)=0)

// -- Print settings ---------------------------------------------------------
ALERT("")
ALERT("8. Print settings")
C_BLOB($settings)
ASSERT(PrintSettingsToBlob($settings)=0)
ASSERT(PrintSetMargins(36;36;36;36)=0)
ALERT("   saved ("+String(BLOB size($settings))+" bytes), then half-inch margins: the page is "+HOST PRINT RECTANGLE("page"))
ASSERT(PrintSettingsFromBlob($settings)=0)
ALERT("   and restored: "+HOST PRINT RECTANGLE("page"))

// -- Picture area -----------------------------------------------------------
// A plug-in area of command 57 scrolls a picture up through itself, one pixel
// a step; a click starts and stops it. The picture here is made as a small
// BMP file of coloured bands (in a database it comes from a picture field).
ALERT("")
ALERT("9. A scrolling picture area")
C_LONGINT(pictureArea;$at;$x;$y)
C_BLOB($bmp)
C_PICTURE($picture)
C_TEXT($bmpPath)
$at:=0
INTEGER TO BLOB(0x4D42;$bmp;2;$at)          // "BM"
LONGINT TO BLOB(54+(4*40*30);$bmp;2;$at)    // the file's size
LONGINT TO BLOB(0;$bmp;2;$at)
LONGINT TO BLOB(54;$bmp;2;$at)              // where the pixels start
LONGINT TO BLOB(40;$bmp;2;$at)              // the header's size
LONGINT TO BLOB(40;$bmp;2;$at)              // 40 pixels wide
LONGINT TO BLOB(-30;$bmp;2;$at)             // 30 rows, top row first
INTEGER TO BLOB(1;$bmp;2;$at)
INTEGER TO BLOB(32;$bmp;2;$at)              // 32 bits a pixel
For ($i;1;6)
  LONGINT TO BLOB(0;$bmp;2;$at)
End for
For ($y;0;29)
  For ($x;0;39)
    If ($y<15)
      LONGINT TO BLOB(0x4080E0;$bmp;2;$at)
    Else
      LONGINT TO BLOB(0xF0A030;$bmp;2;$at)
    End if
  End for
End for
$bmpPath:=$folder+"lathe tour picture.bmp"
BLOB TO DOCUMENT($bmpPath;$bmp)
HOST READ PICTURE($bmpPath;$picture)
DELETE DOCUMENT($bmpPath)
$form:=HOST OPEN FORM("Pictures";80;60;57;pictureArea)
ASSERT(PictureAreaSetPicture(pictureArea;$picture;0)=0)
HOST IDLE
ASSERT(HOST CLICK($form;40;30);"the click lands in the area")
For ($i;1;45)
  HOST IDLE
End for
$png:=$folder+"lathe tour picture area.png"
HOST SNAPSHOT($form;$png)
ALERT("   the picture scrolled 45 pixels up from the bottom edge; a snapshot: "+$png)
ASSERT(HOST CLICK($form;40;30))
ALERT("   a second click stopped it")
HOST CLOSE FORM($form)
DELETE DOCUMENT($png)

// -- Host and server --------------------------------------------------------
ALERT("")
ALERT("10. Host and server")
HOST USER ARRIVES
ALERT("   users: "+String(GetUserCount)+"; the plug-in answers on the server: "+String(ServerPluginPresent))
ALERT("")
ALERT("The tour is over: the host shuts the plug-in down and checks that nothing was left behind.")
