// String lists: 4D arrays kept as "STR#" resources in a resource file.
// ArrayToStringListResult saves an array as a list (-1 asks for a new ID),
// StringListToArrayResult loads a list back into an array, GetStringFromList
// fetches one string, FindResourceID finds a list's ID from its name. The
// last argument of each names the resource file; 0 means the plug-in's own.

// At start-up the host opens the plug-in's own resource file, Lathe.RSR; then
// it opens a resource file for this method (created fresh here), which goes
// on top of the resource chain and becomes current.
ASSERT(HOST START UP=1022)
C_TEXT($path)
$path:=Temporary folder+"lathe string lists.rsrc"
If (Test path name($path)=1)
  DELETE DOCUMENT($path)
End if
C_LONGINT($file)
$file:=HOST CREATE RESOURCE FILE($path)
ASSERT($file>0;"the host creates and opens the file")

// Integers and longints are saved as their decimal text.
ARRAY INTEGER($small;2)
$small{1}:=-5
$small{2}:=300
ASSERT(ArrayToStringListResult($small;500;$file)=0)
ARRAY INTEGER($smallBack;0)
ASSERT(StringListToArrayResult(500;$smallBack;$file)=0)
ASSERT(Size of array($smallBack)=2)
ASSERT($smallBack{1}=-5)
ASSERT($smallBack{2}=300)
ASSERT(GetStringFromList(500;1;$file)="-5")

ARRAY LONGINT($big;3)
$big{1}:=2147483647
$big{2}:=-2147483648
$big{3}:=0
ASSERT(ArrayToStringListResult($big;501;$file)=0)
ARRAY LONGINT($bigBack;0)
ASSERT(StringListToArrayResult(501;$bigBack;$file)=0)
ASSERT($bigBack{1}=2147483647)
ASSERT($bigBack{2}=-2147483648)

// Texts longer than 255 characters are cut: the answer 100002 says so.
ARRAY TEXT($texts;3)
$texts{1}:="first"
$texts{2}:=""
C_LONGINT($i)
For ($i;1;300)
  $texts{3}:=$texts{3}+"x"
End for
ASSERT(ArrayToStringListResult($texts;502;$file)=100002;"a text was cut")
ARRAY TEXT($textsBack;0)
ASSERT(StringListToArrayResult(502;$textsBack;$file)=0)
ASSERT(Size of array($textsBack)=3)
ASSERT($textsBack{1}="first")
ASSERT($textsBack{2}="")
ASSERT(Length($textsBack{3})=255)

// A string array takes what fits its width and says so.
ARRAY TEXT($words;3)
$words{1}:="short"
$words{2}:="exactly 10"
$words{3}:="longer than ten"
ASSERT(ArrayToStringListResult($words;503;$file)=0)
ARRAY STRING(10;$narrow;0)
ASSERT(StringListToArrayResult(503;$narrow;$file)=100002;"a string was cut")
ASSERT(Size of array($narrow)=3)
ASSERT($narrow{2}="exactly 10")
ASSERT($narrow{3}="longer tha")

// A new ID for each list saved with -1, and the name of a replaced list kept.
ASSERT(ArrayToStringListResult($small;-1;$file)=0)
C_INTEGER($id)
C_STRING(255;$name)
$name:="no such list"
ASSERT(FindResourceID("STR#";$name;$id;$file)=0)
ASSERT($id=129;"the next unused ID, after the 128 just taken")
ASSERT(GetStringFromList(128;2;$file)="300")

// Items that do not exist, and lists that do not exist.
ASSERT(GetStringFromList(500;0;$file)="")
ASSERT(GetStringFromList(500;3;$file)="")
ARRAY TEXT($nothing;2)
$nothing{1}:="will go"
ASSERT(StringListToArrayResult(999;$nothing;$file)=-192)
ASSERT(Size of array($nothing)=0;"a failed load leaves the array empty")

// The plug-in's own file holds its progress texts, and is for reading only.
ASSERT(GetStringFromList(16666;1;0)="Pause")
ASSERT(ArrayToStringListResult($small;600;0)=-61;"the plug-in's file is not written")
ASSERT(HOST CURRENT RESOURCE FILE=$file;"each command leaves the current file as it was")

// Closing writes the file; opening it again, the lists are there.
ASSERT(HOST CLOSE RESOURCE FILE($file)=0)
$file:=HOST OPEN RESOURCE FILE($path)
ASSERT($file>0)
ARRAY LONGINT($again;0)
ASSERT(StringListToArrayResult(501;$again;$file)=0)
ASSERT($again{2}=-2147483648)
ASSERT(HOST CLOSE RESOURCE FILE($file)=0)
DELETE DOCUMENT($path)
