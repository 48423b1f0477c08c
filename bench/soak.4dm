// The soak: a long mixed workload in one run of the host, as a 4D application
// spends its day with Lathe. Each round writes a document and reads it back,
// saves and loads string lists, enciphers and deciphers, saves and restores
// the random state, writes a transfer set and checks it with transfer-check,
// runs a command with input and captured output, writes log lines, and opens,
// moves and closes a window; every answer is checked, and after each round
// the memory manager holds exactly the blocks it held after the first, and
// the process's private bytes are at most 512 KB above what they were after
// the first (a warm-up round: it loads what stays loaded for the run). The
// bound is above the figure's own swing, about 300 KB as the system's heaps
// grow and give back, and below what a few bytes kept per command add up
// to in a long soak (30 bytes per command over 2,500 rounds: 1.7 MB).
// scripts/soak [ROUNDS] runs it (in a test run: scramble mode on), with
// LATHE_SOAK_ROUNDS giving the number of rounds (default 20).
C_LONGINT($rounds;$round;$i;$blocks;$doc;$set;$file;$result)
C_TEXT($folder;$path;$lists;$log;$text;$original;$checker;$command;$input;$report;$errors)
C_BLOB($context;$blob;$state;$bytes)
C_REAL($next;$private;$grown;$mostGrown;$privateBound)
C_LONGINT($window)
C_INTEGER($left;$top;$right;$bottom)
$privateBound:=512*1024
$mostGrown:=0
$rounds:=Num(HOST ENVIRONMENT("LATHE_SOAK_ROUNDS"))
If ($rounds<1)
  $rounds:=20
End if
ASSERT(HOST START UP=1022)
$folder:=Temporary folder+"lathe soak"
CREATE FOLDER($folder)
$path:=$folder+"\\document.txt"
$lists:=$folder+"\\lists.rsrc"
$log:=$folder+"\\soak.log"
$checker:=GetPluginPath
$checker:=Substring($checker;1;Length($checker)-Length("Lathe.4DX"))+"transfer-check.exe"
ARRAY STRING(40;$line;3)
ARRAY STRING(40;$read;0)
ARRAY LONGINT($numbers;50)
ARRAY LONGINT($numbersBack;0)
ARRAY TEXT($texts;20)
ARRAY TEXT($textsBack;0)
$original:="Meet me at the lathe at 5, café crème."

For ($round;1;$rounds)
  // A document written with conversion and read back.
  $line{1}:="round "+String($round)
  $line{2}:="café"
  $line{3}:="crème brûlée"
  ASSERT(DocumentCreate($doc;"";256+128;$path)=0;"DocumentCreate")
  For ($i;1;20)
    ASSERT(DocumentWriteLine($doc;$line)=0;"DocumentWriteLine")
    $line{1}:="round "+String($round)
    $line{2}:="café"
    $line{3}:="crème brûlée"
  End for
  ASSERT(DocumentClose($doc)=0;"DocumentClose after writing")
  ASSERT(DocumentOpen($doc;"";256+128;$path)=0;"DocumentOpen")
  For ($i;1;20)
    ASSERT(DocumentReadLine($doc;$read)=0;"DocumentReadLine")
    ASSERT($read{3}="crème brûlée";"the line reads back")
  End for
  ASSERT(DocumentReadLine($doc;$read)=-39;"the end of the document")
  ASSERT(DocumentClose($doc)=0;"DocumentClose after reading")

  // String lists saved and loaded.
  $file:=HOST CREATE RESOURCE FILE($lists)
  ASSERT($file>0)
  For ($i;1;50)
    $numbers{$i}:=$i*$round
  End for
  For ($i;1;20)
    $texts{$i}:="text "+String($i)+" of round "+String($round)
  End for
  ASSERT(ArrayToStringListResult($numbers;600;$file)=0)
  ASSERT(ArrayToStringListResult($texts;601;$file)=0)
  ASSERT(StringListToArrayResult(600;$numbersBack;$file)=0)
  ASSERT(StringListToArrayResult(601;$textsBack;$file)=0)
  ASSERT($numbersBack{50}=(50*$round))
  ASSERT($textsBack{20}=$texts{20})
  ASSERT(GetStringFromList(601;3;$file)=$texts{3})
  ASSERT(HOST CLOSE RESOURCE FILE($file)=0)
  DELETE DOCUMENT($lists)

  // The cipher both ways, on a text and a BLOB.
  $text:=$original
  ASSERT(CipherNew($context;"sesame "+String($round))=0)
  CipherApplyText($context;$text)
  ASSERT($text#$original)
  ASSERT(CipherNew($context;"sesame "+String($round))=0)
  CipherApplyText($context;$text)
  ASSERT($text=$original)
  TEXT TO BLOB($original;$blob;3)
  ASSERT(CipherNew($context;"blob key")=0)
  CipherApplyBlob($context;$blob)
  ASSERT(CipherNew($context;"blob key")=0)
  CipherApplyBlob($context;$blob)
  ASSERT(BLOB to text($blob;3)=$original)
  CipherDispose($context)

  // The random state saved and restored.
  RandomSeed($round;7)
  ASSERT(RandomSaveState($state)=0)
  $next:=RandomReal
  $i:=RandomBelow(1000)
  ASSERT(RandomRestoreState($state)=0)
  ASSERT(RandomReal=$next)
  ASSERT(RandomBelow(1000)=$i)

  // A transfer set written and checked by the receiver's rules.
  ASSERT(TransferOpen($set;"ACM---STORE01PARIS0001";$folder)=0;"TransferOpen")
  ASSERT(TransferBeginFile($set;"INVCLINES-2026-XX4WEEK")=0)
  For ($i;1;30)
    ASSERT(TransferAddRecord($set;"line "+String($i)+" of round "+String($round))=0)
  End for
  ASSERT(TransferEndFile($set)=0)
  ASSERT(TransferBeginSumFile($set;"TOTLAMOUNTS-2026XX-----------6ABCD")=0)
  ASSERT(TransferAddSumRecord($set;String($round)+".25 deposit")=0)
  ASSERT(TransferEndSumFile($set)=0)
  ASSERT(TransferClose($set)=0)
  $command:="\"\""+$checker+"\" --quiet \""+$folder+"\"\""
  ASSERT(RunCommand($command;2;$input;$report;$errors;0)=0;"transfer-check: "+$report)
  ASSERT(Position("The set is sound: 2 data file(s).";$report)>0;$report)
  DELETE DOCUMENT($folder+"\\DV01")
  DELETE DOCUMENT($folder+"\\DE001")
  DELETE DOCUMENT($folder+"\\DE002")

  // A command run with input and captured output.
  $input:="café "+String($round)+Char(13)+Char(10)
  ASSERT(RunCommand("set /p word=& call echo got %word%";1+2;$input;$report;$errors;0)=0)
  ASSERT($report=("got café "+String($round)+Char(10));"the input reached the command")

  // Log lines.
  ASSERT(LogOpen($log;0;0)=0)
  LogWrite("round "+String($round);1)
  LogWrite("plain line";0)
  LogClose

  // A window opened, kept on the screens, shown, selected and closed.
  $window:=HOST OPEN WINDOW("Round "+String($round);40;60;400;300)
  $left:=-500
  $top:=0
  $right:=-300
  $bottom:=200
  WindowRectOnScreen($left;$top;$right;$bottom)
  ASSERT(($right-$left)=200;"moved onto the screen, its width kept")
  ASSERT($top>=16;"below the menu bar")
  WindowHide($window)
  WindowShow($window)
  WindowSelect($window)
  ASSERT(HOST FRONT WINDOW=$window)
  HOST CLOSE WINDOW($window)

  // The first round loads what stays loaded for the run (resources the
  // commands read, the host's window records); from then on each round
  // gives back every block it takes.
  If ($round=1)
    $blocks:=HOST LIVE BLOCKS
    $private:=HOST PRIVATE BYTES
  Else
    ASSERT(HOST LIVE BLOCKS=$blocks;"round "+String($round)+" left "+String(HOST LIVE BLOCKS-$blocks)+" block(s) behind")
    $grown:=HOST PRIVATE BYTES-$private
    If ($grown>$mostGrown)
      $mostGrown:=$grown
    End if
    ASSERT($grown<=$privateBound;"after round "+String($round)+" the process holds "+String($grown)+" private bytes more than after the first (bound "+String($privateBound)+")")
  End if
End for
DELETE DOCUMENT($path)
DELETE DOCUMENT($log)
ALERT(String($rounds)+" rounds")
ALERT("memory manager: "+String($blocks)+" live blocks after the first round and after every round since")
ALERT("private bytes: "+String($private)+" after the first round, at most "+String($mostGrown)+" more after the others (bound "+String($privateBound)+")")
