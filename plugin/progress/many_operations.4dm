// More host operations at once than the progress hook follows: it keeps 64.
// The 65th runs without a window, and its steps and end find nothing; once
// one of the 64 has ended, a new operation has a place again.

C_LONGINT($i;$n;$win)
C_TEXT($windows;$list)
ARRAY LONGINT($ops;66)
ASSERT(ProgressHookHost(1)=0)
$windows:=HOST WINDOW LIST
For ($i;1;65)
  $ops{$i}:=HOST BEGIN OPERATION("Operation "+String($i);1000;0)
End for
For ($i;1;64)
  ASSERT(HOST OPERATION WINDOW($ops{$i})#0;"operation "+String($i)+" has its window")
End for
ASSERT(HOST OPERATION WINDOW($ops{65})=0;"the 65th has none")
// Each default window is made in front of all, hidden: the newest first.
$list:=HOST WINDOW LIST
$n:=0
While (Position("\"Progress\" kind 8, hidden";$list)=1)
  $n:=$n+1
  $list:=Substring($list;Position(Char(13);$list+Char(13))+1)
End while
ASSERT($n=64;"64 hidden progress windows in front, got "+String($n))
ASSERT($list=$windows;"then the windows there were before")
// All of them step on, 2 ticks a step; in a second round each has run more
// than 90 ticks and shows. The 65th shows nothing.
For ($i;1;65)
  ASSERT(Not(HOST STEP OPERATION($ops{$i};100;2)))
End for
For ($i;1;65)
  ASSERT(Not(HOST STEP OPERATION($ops{$i};200)))
End for
ASSERT(HOST WINDOW VISIBLE(HOST OPERATION WINDOW($ops{1})))
ASSERT(HOST WINDOW VISIBLE(HOST OPERATION WINDOW($ops{64})))
HOST END OPERATION($ops{65})
// One ends: a new one has its place again.
$win:=HOST OPERATION WINDOW($ops{10})
HOST END OPERATION($ops{10})
$ops{10}:=HOST BEGIN OPERATION("Operation 66";1000;0)
ASSERT(HOST OPERATION WINDOW($ops{10})#0)
ASSERT(HOST STEP OPERATION($ops{10};100;100)=False)
ASSERT(HOST WINDOW TITLE(HOST OPERATION WINDOW($ops{10}))="Progress")
For ($i;1;64)
  HOST END OPERATION($ops{$i})
End for
ASSERT(HOST WINDOW LIST=$windows;"every window went with its operation")
ASSERT(ProgressHookHost(0)=0)
