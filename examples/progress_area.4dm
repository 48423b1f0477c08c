// A progress area on a form of its own, driven by a loop of work: the bar,
// the times, the texts and a note; a Pause and a Continue click, which
// suspend and resume the working process; a Stop click, which the loop sees
// through ProgressStopRequested; and a click of the developer's method
// PB_Activated (the file PB_Activated.4dm beside this one). Snapshots of the
// window go to the temporary folder.
//
// Run it: scripts/run examples/progress_area.4dm

// The form: a 320 x 200 window whose one area is the progress area (33).
// The area keeps its object in the process variable area.
$w:=HOST OPEN FORM("Importing";320;200;33;area)
ASSERT(HOST AREA ANSWER($w)=0;"the area was created")
ASSERT(ProgressSetProcess(area;Current process)=0)
ASSERT(ProgressSetButtons(area;3)=0;"Pause and Stop active, the clock running")
ASSERT(ProgressSetTitle(area;"Importing customers")=0)
$note:="The file is read in blocks of 50 records. Pause stops the import until Continue; Stop ends it after the current block."
ASSERT(ProgressSetDetails(area;"customers.txt, 1,200 records";$note)=0)

$total:=1200
$done:=0
$stopped:=False
While (($done<$total) & Not($stopped))
  $done:=$done+50
  ASSERT(ProgressSetValue(area;$done;$total)=0)
  ASSERT(ProgressSetMessage(area;"Record "+String($done)+" of "+String($total))=0)
  HOST ADVANCE TICKS(90)  // the work of one block, a second and a half
  If ($done=300)
    HOST SNAPSHOT($w;Temporary folder+"progress_area.png")
    // The user pauses: the process is suspended until Continue.
    ASSERT(HOST CLICK($w;40;180))
    ASSERT(HOST PROCESS STATE(Current process)="suspended")
    HOST ADVANCE TICKS(600)
    HOST SNAPSHOT($w;Temporary folder+"progress_area_paused.png")
    ASSERT(HOST CLICK($w;260;180))
    ASSERT(HOST PROCESS STATE(Current process)="running")
  End if
  If ($done=900)
    ASSERT(HOST CLICK($w;160;180);"the user clicks Stop")
  End if
  $stopped:=ProgressStopRequested(area)=1
End while
ASSERT($stopped;"the loop saw the stop request")
ASSERT($done=900)
ASSERT(ProgressSetMessage(area;"Stopped after "+String($done)+" records")=0)
HOST IDLE
HOST SNAPSHOT($w;Temporary folder+"progress_area_stopped.png")

// Event 21 runs the method PB_Activated with the area's process number.
$answer:=HOST AREA EVENT($w;21)
ASSERT(activatedFor=Current process;"PB_Activated ran with the process number")

HOST CLOSE FORM($w)
ASSERT(area=0;"closing the form disposes of the area")
