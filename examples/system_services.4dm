// Operating-system services: running a command with an input text and its
// output captured, and keeping a log file.

// RunCommand(command; services; input; output; errors; no wait) runs the
// command through the Windows command interpreter. Services: 1 feeds the
// input text to the command's standard input, 2 captures its output, 4 its
// errors. The answer is the command's exit code.
C_TEXT($input;$output;$errors)
C_LONGINT($exit)
// "set /p" reads a line of the standard input; "call" expands the variable
// once it is set.
$input:="café"+Char(13)+Char(10)
$exit:=RunCommand("set /p word=& call echo got %word%";1+2;$input;$output;$errors;0)
ALERT("The command answered: "+$output)
ASSERT($exit=0;"the exit code is the answer")
// Characters are converted both ways, and line ends come back as line feeds.
ASSERT($output=("got café"+Char(10));"the input reached the command")

$exit:=RunCommand("echo trouble>&2& exit 3";4;$input;$output;$errors;0)
ASSERT($exit=3;"the exit code is the answer")
ASSERT($errors=("trouble"+Char(10)))

// Without services the no-wait argument decides: 1 answers 0 at once.
ASSERT(RunCommand("exit 5";0;$input;$output;$errors;1)=0)
ASSERT(RunCommand("";2;$input;$output;$errors;0)=-50;"no command")

// A log file: LogOpen(path; options; reserved), LogWrite(text; flags) with
// flag 1 for a time stamp, LogClose.
C_TEXT($log)
C_BLOB($blob)
$log:=Temporary folder+"lathe-example.log"
If (Test path name($log)=1)
  DELETE DOCUMENT($log)
End if
ASSERT(LogOpen($log;0;0)=0;"the log opens")
LogWrite("started";1)
LogWrite("plain line";0)
LogClose
LogWrite("not written: the log is closed";0)
ASSERT(LogOpen($log;0;0)=0;"reopening keeps the old lines")
LogWrite("reopened";0)
LogClose

DOCUMENT TO BLOB($log;$blob)
C_TEXT($content)
$content:=BLOB to text($blob;3)
ALERT("The log holds: "+$content)
// "YYYY-MM-DD hh:mm:ss" and a tab, then the text and a line feed.
ASSERT(Length($content)=(20+7+1+11+9))
ASSERT(Substring($content;5;1)="-")
ASSERT(Substring($content;20;1)=Char(9))
ASSERT(Substring($content;21)=("started"+Char(10)+"plain line"+Char(10)+"reopened"+Char(10)))
DELETE DOCUMENT($log)
ASSERT(LogOpen($log;1;0)=-4;"option 1 refuses the open")
