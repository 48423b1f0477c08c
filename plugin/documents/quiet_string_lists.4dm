// The string-list commands that answer nothing: a method sees only what they
// leave, so the fail sweeps hold it against what they leave without a
// failure (StringListToArray empties the array first).
ASSERT(HOST START UP=1022)
C_TEXT($path)
$path:=Temporary folder+"lathe quiet string lists.rsrc"
If (Test path name($path)=1)
  DELETE DOCUMENT($path)
End if
C_LONGINT($file)
$file:=HOST CREATE RESOURCE FILE($path)
ASSERT($file>0)

ARRAY TEXT($words;3)
$words{1}:="one"
$words{2}:="two"
$words{3}:="three"
ArrayToStringList($words;600;$file)
ARRAY TEXT($back;1)
$back{1}:="replaced"
StringListToArray(600;$back;$file)
ASSERT(Size of array($back)=3)
ASSERT($back{3}="three")

ARRAY LONGINT($numbers;2)
$numbers{1}:=7
$numbers{2}:=-2147483648
ArrayToStringList($numbers;601;$file)
ARRAY STRING(20;$texts;0)
StringListToArray(601;$texts;$file)
ASSERT($texts{2}="-2147483648")

ASSERT(HOST CLOSE RESOURCE FILE($file)=0)
DELETE DOCUMENT($path)
