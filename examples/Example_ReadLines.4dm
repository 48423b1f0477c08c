//%attributes = {"lang":"en"}
// Called by exported_method.4dm: reads the lines of the document at $1 into
// the text array $2 points to, and answers how many it read.
#DECLARE($path : Text; $into : Pointer)->$count : Integer
var $doc; $result : Integer
ARRAY STRING:C218(255;$fields;0)
$result:=DocumentOpen($doc;"";256;$path)
ASSERT:C1129($result=0;"DocumentOpen answered "+String:C10($result))
Repeat 
	$result:=DocumentReadLine($doc;$fields)
	If ($result=0)
		APPEND TO ARRAY:C911($into->;$fields{1})
		$count+=1
	End if 
Until ($result#0)
ASSERT:C1129($result=-39;"the end of the file is -39, got "+String:C10($result))
ASSERT:C1129(DocumentClose($doc)=0)
