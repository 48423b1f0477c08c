// Documents: writing a file of tab-separated lines, reading it back, and the
// character sets. Keep each document's reference in a longint; close every
// document you open.
//
// Mode bits (add them): 1, 2, 4 trim and collapse spaces; 8 a reference to a
// folder or file only (no stream); 16 end lines with a line feed; 32 append;
// 64 no carriage return; 128 convert accented characters (the document is
// Windows text); 256 the last argument is a full path, not a dialog prompt;
// 512 write each line to disk at once.
C_LONGINT($doc;$result)
C_TEXT($path;$line)
$path:=Temporary folder+"Lathe café.txt"

// Create (or empty) the document named by its full path (256). 128: the
// host's texts are in 4D's own character set, and a document for other
// Windows programs needs its accented characters converted.
$result:=DocumentCreate($doc;"";256+128;$path)
ASSERT($result=0;"DocumentCreate answered "+String($result))
ALERT("Created "+Document)

// One line from the elements of a string array, separated by tabs. The
// elements are emptied once written.
ARRAY STRING(80;$fields;3)
$fields{1}:="Renée"
$fields{2}:="Zürich"
$fields{3}:="crème brûlée"
ASSERT(DocumentWriteLine($doc;$fields)=0)
ASSERT(DocumentWriteText($doc;"one text, one line")=0)
ASSERT(DocumentClose($doc)=0)
ASSERT($doc=0;"closing clears the variable")

// In the file the accented characters are Windows text: "é" is the byte 233
// there, while 4D's own code for it is 142. Lines end with a carriage return.
C_BLOB($bytes)
DOCUMENT TO BLOB($path;$bytes)
ASSERT(BLOB size($bytes)=45)
ASSERT(Character code(BLOB to text($bytes;3;3;1))=233)
ASSERT(Character code("é")=142)

// Reading it back with the same bit 128 gives the same texts. An empty array
// takes as many elements as the line has fields.
ASSERT(DocumentOpen($doc;"";256+128;$path)=0)
ARRAY STRING(80;$read;0)
ASSERT(DocumentReadLineText($doc;$read;$line)=0)
ASSERT(Size of array($read)=3)
ALERT("Read back: "+$read{1}+", "+$read{2}+", "+$read{3})
ASSERT($read{3}="crème brûlée";"accented text read back intact")
ASSERT(DocumentReadLine($doc;$read)=0)
ASSERT($read{1}="one text, one line")
// -39 is the end of the file: loop on DocumentReadLine until it answers -39.
ASSERT(DocumentReadLine($doc;$read)=-39)

// Positions are bytes from the start; fixed-length fields read as strings.
C_STRING(5;$first)
ASSERT(DocumentSetPosition($doc;0;0)=0)
ASSERT(DocumentReadString($doc;$first;5)=0)
ASSERT($first="Renée")
ASSERT(DocumentClose($doc)=0)

// Without a path (no bit 256), DocumentOpen shows the open dialog: its second
// argument lists the file types ("TEXT"), and a cancelled dialog answers
// 100003. This run answers the dialog itself.
HOST ANSWER DIALOG($path)
ASSERT(DocumentOpen($doc;"TEXT";0;"")=0)
ASSERT(Document=$path;"DOCUMENT names the chosen document")
ASSERT(DocumentClose($doc)=0)
HOST CANCEL DIALOG
ASSERT(DocumentOpen($doc;"TEXT";0;"")=100003;"cancelled")
DELETE DOCUMENT($path)
