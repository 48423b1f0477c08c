// Documents from a 4D method: create a tab-separated file, write lines and a
// text, reopen it, read the lines back, move around, read binary values, and
// choose files through the dialogs.
C_LONGINT($doc;$result;$position;$value)
C_TEXT($folder;$path;$line)
C_REAL($real)
C_STRING(80;$string)

$folder:=Temporary folder
$path:=$folder+"lathe-documents-script.txt"

// Mode 256: named by the full path in the fourth argument; 16 also ends each
// line with a line feed.
$result:=DocumentCreate($doc;"";256+16;$path)
ASSERT($result=0;"created")
ASSERT(Document=$path;"DOCUMENT names the new document")

ARRAY STRING(80;$fields;3)
$fields{1}:="name"
$fields{2}:="city"
$fields{3}:="age"
ASSERT(DocumentWriteLine($doc;$fields)=0)
ASSERT($fields{1}="";"written elements are emptied")
$fields{1}:="Ann"
$fields{2}:="Oslo"
$fields{3}:="41"
ASSERT(DocumentWriteLine($doc;$fields)=0)
ASSERT(DocumentWriteText($doc;"a text"+Char(10)+"line")=0)
ASSERT(DocumentClose($doc)=0)
ASSERT($doc=0;"closing clears the variable")
ASSERT(DocumentClose($doc)=-50;"closing twice")

// Reading back into an empty array: it takes the line's size.
ASSERT(DocumentOpen($doc;"";256;$path)=0)
ARRAY STRING(80;$read;0)
ASSERT(DocumentReadLine($doc;$read)=0)
ASSERT(Size of array($read)=3)
ASSERT($read{3}="age")
ASSERT(DocumentReadLineText($doc;$read;$line)=0)
ASSERT($read{1}="Ann")
ASSERT($line=("Ann"+Char(9)+"Oslo"+Char(9)+"41"))
ASSERT(DocumentGetPosition($doc;$position)=0)
ALERT("After two lines the position is "+String($position))
ASSERT(DocumentReadLine($doc;$read)=0)
ASSERT($read{1}="a textline";"line feeds inside a text were dropped")
ASSERT(DocumentReadLine($doc;$read)=-39;"the end of the file")
ASSERT(DocumentSetPosition($doc;0;0)=0)
// A field wider than the array is cut; the line itself comes whole.
ARRAY STRING(3;$narrow;0)
ASSERT(DocumentReadLineText($doc;$narrow;$line)=100002;"a field was cut")
ASSERT($narrow{2}="cit")
ASSERT($line=("name"+Char(9)+"city"+Char(9)+"age"))
ASSERT(DocumentSetPosition($doc;0;0)=0)
ASSERT(DocumentReadString($doc;$string;4)=0)
ASSERT($string="name")
ASSERT(DocumentClose($doc)=0)

// Binary values: a big-endian header written over the first bytes.
ASSERT(WriteFileHeaderLong($path;65538)=0)
ASSERT(DocumentOpen($doc;"";256;$path)=0)
ASSERT(DocumentReadInteger($doc;$value)=0)
ASSERT($value=1)
ASSERT(DocumentReadInteger($doc;$value)=0)
ASSERT($value=2)
ASSERT(DocumentClose($doc)=0)

// The dialogs: answered in advance, or cancelled.
HOST ANSWER DIALOG($path)
ASSERT(DocumentOpen($doc;"TEXT";0;"")=0)
ASSERT(Document=$path)
ASSERT(DocumentClose($doc)=0)
HOST CANCEL DIALOG
ASSERT(DocumentCreate($doc;"Untitled";0;"Save as")=100003;"cancelled")
ASSERT($doc=0)

// A folder by path as a reference-only document: DOCUMENT ends with a
// backslash, and documents are made beside its item with a suffix.
C_LONGINT($place;$beside)
ASSERT(DocumentCreate($place;"";256+8;$folder+"lathe-documents-set")=0)
$beside:=$place
ASSERT(DocumentCreateIn($beside;".tab";0)=0)
ASSERT(Document=($folder+"lathe-documents-set.tab"))
ASSERT(DocumentWriteText($beside;"1")=0)
ASSERT(DocumentClose($beside)=0)
ASSERT(DocumentClose($place)=0)
DELETE DOCUMENT($folder+"lathe-documents-set.tab")
DELETE DOCUMENT($path)
