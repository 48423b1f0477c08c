//%attributes = {"lang":"en"}
// A method as 4D exports it (tokens after command and constant names, tabs,
// Case of, pointers, var): it writes a document of lines through Lathe and
// reads it back with the project method Example_ReadLines, the file
// Example_ReadLines.4dm beside this one. Check such methods without running
// them: lathe-run --check Sources/Methods/
var $doc; $result : Integer
var $path : Text
C_POINTER:C301($lines)
ARRAY TEXT:C222($written;0)
APPEND TO ARRAY:C911($written;"first")
APPEND TO ARRAY:C911($written;"second")
$path:=Temporary folder:C486+"exported_method.txt"
$result:=DocumentCreate($doc;"";256;$path)
ASSERT:C1129($result=0;"DocumentCreate answered "+String:C10($result))
For ($i;1;Size of array:C274($written))
	$result:=DocumentWriteText($doc;$written{$i})
	Case of 
		: ($result=0)
		: ($result=-39)
			ALERT:C41("the disk is full")
		Else 
			ASSERT:C1129(False:C215;"DocumentWriteText answered "+String:C10($result))
	End case 
End for 
ASSERT:C1129(DocumentClose($doc)=0)

// The second method fills the array it is given a pointer to, and answers
// how many lines it read.
ARRAY TEXT:C222($read;0)
$lines:=->$read
$count:=Example_ReadLines($path;$lines)
ASSERT:C1129(($count=2) & ($read{2}="second");"read "+String:C10($count)+" lines")
If (Test path name:C476($path)=Is a document:K24:1)
	DELETE DOCUMENT:C159($path)
End if 
ALERT:C41(String:C10($count)+" lines, the last: "+$read{Size of array:C274($read)})
