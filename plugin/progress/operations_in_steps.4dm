// 4D's own long operations a step at a time, with the method acting in
// between: the default progress window's appearance, place and Stop button;
// an operation redirected into a progress area that is stopped by the area's
// Stop button or by ProgressStop, or whose area goes while it runs; key-downs
// of the user's own; and what the windows drew, read back as text.

C_LONGINT(area;$area;$w;$op;$second;$win;$worker;$placeholder)
C_TEXT($windows;$drawn)
ASSERT(ProgressHookHost(1)=0)
$windows:=HOST WINDOW LIST

// The default window is made hidden in front of all windows, and shows once
// the operation has run 90 ticks without being 80 per cent done.
$op:=HOST BEGIN OPERATION("Sorting 1200 records";1200;0)
$win:=HOST OPERATION WINDOW($op)
ASSERT($win#0)
ASSERT(HOST WINDOW TITLE($win)="Progress")
ASSERT(Position("\"Progress\" kind 8, hidden";HOST WINDOW LIST)=1;HOST WINDOW LIST)
ASSERT(Not(HOST STEP OPERATION($op;100;60)))
ASSERT(Not(HOST WINDOW VISIBLE($win));"60 ticks: still hidden")
ASSERT(Not(HOST STEP OPERATION($op;300;30)))
ASSERT(HOST WINDOW VISIBLE($win);"90 ticks at 25 per cent: shown")
ASSERT(Position("\"Progress\" kind 8, visible, highlighted";HOST WINDOW LIST)=1;HOST WINDOW LIST)
// Its content, on the main screen, and what it drew: the title centred in
// 10 to 310, the percentage inside the bar, the Stop button's label.
ASSERT(HOST WINDOW RECTANGLE($win)="352 100 672 184";HOST WINDOW RECTANGLE($win))
$drawn:=HOST DRAWN TEXT($win)
ASSERT(Position("110 20 Sorting 1200 records";$drawn)>0;$drawn)
ASSERT(Position("146 42  25% ";$drawn)>0;$drawn)
ASSERT(Position("147 68 Stop";$drawn)>0;$drawn)
// A step that does not change the bar's length draws nothing.
ASSERT(Not(HOST STEP OPERATION($op;301;1)))
ASSERT(HOST DRAWN TEXT($win)="")
ASSERT(Not(HOST STEP OPERATION($op;600;1)))
ASSERT(Position(" 50% ";HOST DRAWN TEXT($win))>0)
// A key-down of the user's own does not stop it; a click beside the Stop
// button, or one released outside it, does not either.
HOST POST KEY DOWN(0x41)
ASSERT(Not(HOST STEP OPERATION($op;700;1)))
ASSERT(Not(HOST CLICK OPERATION($op;352+100;100+64)))
ASSERT(Not(HOST CLICK OPERATION($op;352+160;100+64;False)))
// The Stop button lies at 117, 54 to 203, 74 in the window: 160, 64 is its middle.
ASSERT(HOST CLICK OPERATION($op;352+160;100+64))
HOST END OPERATION($op)
ASSERT(HOST WINDOW LIST=$windows;"the end takes its window")

// A form with a progress area in this process; the operations run in another.
$w:=HOST OPEN FORM("Nightly import";320;200;33;area)
ASSERT(ProgressSetButtons(area;3)=0)
ASSERT(ProgressSetValue(area;300;1200)=0)
ASSERT(ProgressSetMessage(area;"Record 300 of 1200")=0)
HOST IDLE
ASSERT(Position("113 88 Record 300 of 1200";HOST DRAWN TEXT($w))>0)
$area:=area  // process variables are the process's own: the worker gets the area's value
$worker:=HOST NEW PROCESS
HOST SET PROCESS($worker)
exProgress:=$area

// Redirected: a placeholder window behind all windows, hidden, and the area
// shows the operation's title in its message row until the operation ends.
$op:=HOST BEGIN OPERATION("Sorting customers";5000;0)
$placeholder:=HOST OPERATION WINDOW($op)
ASSERT(Not(HOST WINDOW VISIBLE($placeholder)))
ASSERT(Not(HOST STEP OPERATION($op;1000;10)))
ASSERT(Not(HOST STEP OPERATION($op;2000;200)))
ASSERT(Not(HOST WINDOW VISIBLE($placeholder));"a placeholder stays hidden")
$drawn:=HOST DRAWN TEXT($w)
ASSERT(Position("Sorting customers";$drawn)>0;$drawn)
// Two operations at once: the second, of the method's own process, shows
// the default window; its key-downs and clicks do not reach the first.
HOST SET PROCESS(1)
$second:=HOST BEGIN OPERATION("Searching";100;0)
HOST SET PROCESS($worker)
// A key-down while the operation is redirected stops it.
HOST POST KEY DOWN(0x41)
ASSERT(HOST STEP OPERATION($op;2500;1);"a key-down stops a redirected operation")
HOST END OPERATION($op)
HOST IDLE
ASSERT(Position("Record 300 of 1200";HOST DRAWN TEXT($w))>0;"the area's own message is back")
ASSERT(Not(HOST STEP OPERATION($second;10;100)))
ASSERT(HOST WINDOW VISIBLE(HOST OPERATION WINDOW($second)))
HOST END OPERATION($second)

// The area's Stop button during a redirected operation: at the next step the
// placeholder is shown in front and a key-down posted, which stops it.
$op:=HOST BEGIN OPERATION("Importing orders";5000;0)
$placeholder:=HOST OPERATION WINDOW($op)
ASSERT(Not(HOST STEP OPERATION($op;500;10)))
HOST SET PROCESS(1)
ASSERT(HOST CLICK($w;160;180);"the Stop button of the area")
ASSERT(ProgressStopRequested(area)=1)
HOST SET PROCESS($worker)
ASSERT(HOST STEP OPERATION($op;600;10);"stopped at its next step")
ASSERT(HOST WINDOW VISIBLE($placeholder))
ASSERT(HOST FRONT WINDOW=$placeholder)
HOST END OPERATION($op)
HOST SET PROCESS(1)
HOST CLOSE FORM($w)

// ProgressStop in the area's own process does the same.
$w:=HOST OPEN FORM("Nightly import";320;200;33;area)
$area:=area
HOST SET PROCESS($worker)
exProgress:=$area
$op:=HOST BEGIN OPERATION("Importing orders";5000;0)
ASSERT(Not(HOST STEP OPERATION($op;500;10)))
HOST SET PROCESS(1)
ASSERT(ProgressStop(area)=0)
HOST SET PROCESS($worker)
ASSERT(HOST STEP OPERATION($op;600;10))
HOST END OPERATION($op)

// The area goes (its form closes) while the operation runs: the operation
// goes on without display and ends without a word. (A stop request stays
// for the life of the area: a new area, a new request.)
HOST SET PROCESS(1)
HOST CLOSE FORM($w)
$w:=HOST OPEN FORM("Nightly import";320;200;33;area)
$area:=area
HOST SET PROCESS($worker)
exProgress:=$area
$op:=HOST BEGIN OPERATION("Importing invoices";5000;0)
ASSERT(Not(HOST STEP OPERATION($op;500;10)))
HOST SET PROCESS(1)
HOST CLOSE FORM($w)
HOST SET PROCESS($worker)
ASSERT(Not(HOST STEP OPERATION($op;1000;100)))
HOST POST KEY DOWN(0x41)
ASSERT(Not(HOST STEP OPERATION($op;2000;100));"no area: a key-down no longer stops it")
ASSERT(Not(HOST WINDOW VISIBLE(HOST OPERATION WINDOW($op))))
HOST END OPERATION($op)
HOST SET PROCESS(1)
ASSERT(HOST WINDOW LIST=$windows)
ASSERT(ProgressHookHost(0)=0)
