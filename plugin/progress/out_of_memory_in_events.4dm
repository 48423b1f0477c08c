// Allocation failures inside the entries the host makes into the plug-in
// that no method command makes: the progress area's creation event, and the
// host progress callback at an operation's start.

C_LONGINT(area;$w;$n;$answer;$lost;$made;$before;$op)
C_TEXT($windows)

// A whole area first: the resources it reads stay loaded from then on.
$w:=HOST OPEN FORM("Import";320;200;33;area)
ASSERT(ProgressSetValue(area;1;2)=0)
HOST CLOSE FORM($w)

// The creation event's first allocation is the area's 414-byte block: no
// area, and the event answers 0.
HOST FAIL ALLOCATION(1)
$w:=HOST OPEN FORM("Import";320;200;33;area)
ASSERT(area=0;"no block, no area")
ASSERT(HOST AREA ANSWER($w)=0)
ASSERT(ProgressSetValue(area;1;2)=-50)
HOST IDLE
HOST CLOSE FORM($w)

// Each later allocation of the creation in turn: either the area is made
// whole (a string lookup that failed leaves a label empty), or a button could
// not be made, and then the event answers the memory error and the area is
// gone with everything it had made.
$lost:=0
$made:=0
For ($n;2;40)
  $before:=HOST LIVE BLOCKS
  HOST FAIL ALLOCATION($n)
  $w:=HOST OPEN FORM("Import";320;200;33;area)
  $answer:=HOST AREA ANSWER($w)
  If (area=0)
    ASSERT($answer=-108;"a button that cannot be made answers the memory error, got "+String($answer))
    $lost:=$lost+1
  Else
    ASSERT($answer=0)
    ASSERT(ProgressSetValue(area;1;2)=0;"a whole area")
    $made:=$made+1
  End if
  HOST IDLE
  HOST CLOSE FORM($w)
  ASSERT(HOST LIVE BLOCKS=$before;"nothing of the area stays, at allocation "+String($n))
End for
ASSERT($lost=3;"each of the three buttons, got "+String($lost))
ASSERT($made>0)

// The failure counts inside idle events and clicks too: an area that meets
// it there goes on working.
$w:=HOST OPEN FORM("Import";320;200;33;area)
ASSERT(ProgressSetButtons(area;3)=0)
For ($n;1;3)
  HOST FAIL ALLOCATION($n)
  HOST IDLE
  HOST FAIL ALLOCATION($n)
  ASSERT(HOST CLICK($w;50;180))
  ASSERT(ProgressSetButtons(area;3)=0)
End for
HOST CLOSE FORM($w)

// The host progress callback: without memory for the operation's record at
// its start, the operation runs without a window, and its later events find
// nothing.
ASSERT(ProgressHookHost(1)=0)
$op:=HOST BEGIN OPERATION("Sorting";1000;0)
ASSERT(HOST STEP OPERATION($op;100;100)=False)
ASSERT(HOST WINDOW VISIBLE(HOST OPERATION WINDOW($op)))
HOST END OPERATION($op)
$windows:=HOST WINDOW LIST
HOST FAIL ALLOCATION(1)
$op:=HOST BEGIN OPERATION("Sorting";1000;0)
ASSERT(HOST OPERATION WINDOW($op)=0;"no record, no window")
ASSERT(HOST WINDOW LIST=$windows)
ASSERT(Not(HOST STEP OPERATION($op;100;100)))
ASSERT(Not(HOST STEP OPERATION($op;200;100)))
ASSERT(HOST OPERATION WINDOW($op)=0)
HOST END OPERATION($op)
// Any later allocation of the start in turn (the window, its title, its
// Stop button): the operation has its window or none at all, and its end
// leaves no window behind.
For ($n;2;12)
  HOST FAIL ALLOCATION($n)
  $op:=HOST BEGIN OPERATION("Sorting";1000;0)
  If (HOST OPERATION WINDOW($op)=0)
    ASSERT(HOST WINDOW LIST=$windows;"a window made in vain is gone, at allocation "+String($n))
  End if
  ASSERT(Not(HOST STEP OPERATION($op;100;100)))
  HOST END OPERATION($op)
  ASSERT(HOST WINDOW LIST=$windows;"the end leaves no window, at allocation "+String($n))
End for
// A failure at a step, after the window was made: the step draws what it can.
$op:=HOST BEGIN OPERATION("Sorting";1000;0)
For ($n;1;4)
  HOST FAIL ALLOCATION($n)
  ASSERT(Not(HOST STEP OPERATION($op;100*$n;100)))
End for
ASSERT(HOST WINDOW VISIBLE(HOST OPERATION WINDOW($op)))
HOST END OPERATION($op)
ASSERT(HOST WINDOW LIST=$windows)
ASSERT(ProgressHookHost(0)=0)
