// Writing a transfer set for a receiving system: a summary file DV01 and the
// data files DE001, DE002, ... in one folder. A plain data file holds text
// records packed into 256-byte blocks; a summed one also carries the sum of
// the numbers its records begin with. The method then reads the files back
// and checks what the receiver relies on.
C_TEXT($folder)
$folder:=Temporary folder+"lathe transfer set"
CREATE FOLDER($folder)

// TransferOpen makes the context (keep it in a longint) and DV01. The head
// text is read by position: characters 1-3, 7-13 and 14-22.
C_LONGINT($set;$result)
$result:=TransferOpen($set;"ACM---STORE01PARIS0001";$folder)
ASSERT($result=0;"the set opens")
ASSERT($set#0)
ASSERT(DOCUMENT=($folder+"\\DV01");"DOCUMENT names the summary file")

// A plain data file: begin it with its file text, add records, end it. The
// file text too is read by position: characters 1-4, 5-15 and 19-22 are
// copied, character 18 must be a digit (DV01 keeps its value).
$result:=TransferBeginFile($set;"INVCLINES-2026X--4WEEK")
ASSERT($result=0)
ASSERT(DOCUMENT=($folder+"\\DE001"))
ARRAY TEXT($lines;3)
$lines{1}:="0001 chisel      12"
$lines{2}:="0002 mallet       3"
$lines{3}:="0003 gouge set    1"
For ($i;1;Size of array($lines))
  ASSERT(TransferAddRecord($set;$lines{$i})=0)
End for
ASSERT(TransferEndFile($set)=0)
// Records go only to a file that is open: the state is checked.
ASSERT(TransferAddRecord($set;"too late")=-50;"no plain data file is open")

// A summed data file, open beside a second plain one; its file text's
// character 30 is the digit. Each record's leading
// number goes into the sum: 12.25 - 3 + 0 = 9.25, written rounded as 9.
$result:=TransferBeginSumFile($set;"TOTLAMOUNTS-2026XX-----------6ABCD")
ASSERT($result=0)
ASSERT(TransferBeginFile($set;"NOTEFREE-TEXT----1")=0)
ASSERT(TransferAddSumRecord($set;"12.25 deposit")=0)
ASSERT(TransferAddRecord($set;"a note beside the sums")=0)
ASSERT(TransferAddSumRecord($set;"-3 refund")=0)
ASSERT(TransferAddSumRecord($set;"abc counts as 0")=0)
ASSERT(TransferEndSumFile($set)=0)
ASSERT(TransferEndFile($set)=0)

// TransferClose writes the three summary records and disposes of the context.
ASSERT(TransferClose($set)=0)
ASSERT($set=0;"the variable is cleared")
ASSERT(TransferClose($set)=-50;"a closed set is gone")

// Reading the set back. DV01: 192 bytes, the head record with the file
// counter (3) and its copy, then the records of the last plain file (DE003)
// and of the summed file (DE002).
C_BLOB($dv01;$file)
DOCUMENT TO BLOB($folder+"\\DV01";$dv01)
ASSERT(BLOB size($dv01)=192)
ASSERT(BLOB to text($dv01;3;0;23)="ACM   STORE01PARIS0001 ";"head text by position, open mark gone")
ASSERT(BLOB to integer($dv01;2;23)=3;"the file counter")
ASSERT(BLOB to integer($dv01;2;25)=3;"and its copy")
ASSERT(BLOB to text($dv01;3;64;1)="V")
ASSERT(BLOB to integer($dv01;2;65)=3;"record 2: the last plain file, DE003")
ASSERT(BLOB to integer($dv01;2;129)=2;"record 3: the summed file, DE002")

// Every data file is whole blocks, its head ends with "y", its last trailer
// byte is where its summary record says.
DOCUMENT TO BLOB($folder+"\\DE001";$file)
ASSERT(BLOB size($file)=256)
ASSERT(BLOB to text($file;3;3;3)="ACM")
ASSERT(BLOB to text($file;3;64;59)=("y"+$lines{1}+$lines{2}+$lines{3}+"z"))

DOCUMENT TO BLOB($folder+"\\DE002";$file)
ASSERT(BLOB size($file)=256)
ASSERT(BLOB to text($file;3;79;1)="y")
C_TEXT($records)
$records:="12.25 deposit"+"-3 refund"+"abc counts as 0"
ASSERT(BLOB to text($file;3;80;Length($records)+15)=($records+"x000000000009yz");"the sum trailer")
ASSERT(BLOB to integer($dv01;2;128+48)=1;"one block")
ASSERT(BLOB to integer($dv01;2;128+50)=(80+Length($records)+14);"the offset of the trailer's last byte")

DOCUMENT TO BLOB($folder+"\\DE003";$file)
ASSERT(BLOB size($file)=256)
ASSERT(BLOB to text($file;3;65;23)="a note beside the sumsz")
ASSERT(BLOB to integer($dv01;2;64+48)=1)
ASSERT(BLOB to integer($dv01;2;64+50)=(65+22))

// Before sending a set, run the checker that comes with the plug-in: it reads
// the folder as the receiver would and exits with 0 when every rule holds.
C_TEXT($checker;$command;$input;$report;$errors)
$checker:=GetPluginPath
$checker:=Substring($checker;1;Length($checker)-Length("Lathe.4DX"))+"transfer-check.exe"
// The command interpreter drops the outer pair of quotes.
$command:="\"\""+$checker+"\" --quiet \""+$folder+"\"\""
$result:=RunCommand($command;2;$input;$report;$errors;0)
ASSERT($result=0;"transfer-check: "+$report)
ASSERT(Position("The set is sound: 3 data file(s).";$report)>0)
ALERT("Transfer set written and checked in "+$folder)

DELETE DOCUMENT($folder+"\\DV01")
DELETE DOCUMENT($folder+"\\DE001")
DELETE DOCUMENT($folder+"\\DE002")
DELETE DOCUMENT($folder+"\\DE003")
DELETE FOLDER($folder)
