// 4D's own long operations (sorting, searching, importing) shown by Lathe
// once ProgressHookHost has installed its display: in the default progress
// window, which appears after a second and a half unless the operation is
// nearly done; redirected into a progress area of another process through
// the process variable exProgress; or not at all (exProgress = -1).
// Snapshots go to the temporary folder.
//
// Run it: scripts/run examples/progress_hook.4dm

ASSERT(ProgressHookHost(1)=0)
ASSERT(ProgressHookHost(1)=0;"installing twice is harmless")

// 20 steps of 10 ticks: the window shows from the tenth step on.
HOST OPERATION SNAPSHOT(12;Temporary folder+"progress_window.png")
ASSERT(HOST LONG OPERATION("Sorting 20,000 records";20000;20;10;0)=0;"it ran to its end")
ASSERT(HOST OPERATION SHOWN)
// A short one never shows.
ASSERT(HOST LONG OPERATION("Searching";100;5;10;0)=0)
ASSERT(Not(HOST OPERATION SHOWN))
// A click on Stop (the window's content starts at 352, 100 on the screen;
// the button lies at 117 to 203, 54 to 74 in it) stops the operation.
ASSERT(HOST LONG OPERATION("Importing";1000;30;10;0;15;512;164)=15;"stopped at the click")

// A form with a progress area in this process; the operations run in another.
$w:=HOST OPEN FORM("Nightly import";320;200;33;area)
ASSERT(ProgressSetButtons(area;3)=0)
ASSERT(ProgressSetTitle(area;"Nightly import")=0)
ASSERT(ProgressSetValue(area;1;4)=0)
$area:=area
$worker:=HOST NEW PROCESS
HOST SET PROCESS($worker)
exProgress:=-1
ASSERT(HOST LONG OPERATION("Quiet sort";1000;20;10;0)=0)
ASSERT(Not(HOST OPERATION SHOWN);"exProgress = -1 shows nothing")
// Redirected: the area shows the operation's title and its bar in the time row.
exProgress:=$area
HOST OPERATION SNAPSHOT(10;Temporary folder+"progress_area_redirected.png";$w)
ASSERT(HOST LONG OPERATION("Sorting customers by name";5000;20;10;0)=0)
ASSERT(Not(HOST OPERATION SHOWN))
// A Stop click in the area also stops the host's operation, at its next step.
HOST SET PROCESS(1)
ASSERT(HOST CLICK($w;160;180))
ASSERT(ProgressStopRequested(area)=1)
HOST SET PROCESS($worker)
ASSERT(HOST LONG OPERATION("Sorting orders";5000;20;10;0)=1;"stopped at its first step")

HOST SET PROCESS(1)
HOST CLOSE FORM($w)

// A step at a time, with the method acting in between: the operation
// begins, each step gives its current value and the ticks it took, and the
// method reads the window and what it drew before it clicks Stop.
$op:=HOST BEGIN OPERATION("Indexing 1,200 records";1200;0)
$started:=HOST TICK COUNT
ASSERT(Not(HOST STEP OPERATION($op;300;100)))
ASSERT(HOST TICK COUNT=($started+100))
$win:=HOST OPERATION WINDOW($op)
ASSERT(HOST WINDOW VISIBLE($win))
ALERT("The default window at "+HOST WINDOW RECTANGLE($win)+" drew: "+HOST DRAWN TEXT($win))
ASSERT(HOST CLICK OPERATION($op;352+160;100+64);"Stop, in the middle of its button")
HOST END OPERATION($op)
ASSERT(ProgressHookHost(0)=0)
// Without the hook the host shows nothing of its own here.
ASSERT(HOST LONG OPERATION("Sorting";1000;20;10;0)=0)
ASSERT(Not(HOST OPERATION SHOWN))
