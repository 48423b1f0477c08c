// Start-up and the commands the entry point answers itself, end to end:
// versions (66, 67), the reserved command 89, ClassifyReal (90), and the
// user events with the count GetUserCount (72) answers.
HOST SET VERSION(0x0650)
ASSERT(HOST START UP=1022)
// A second start-up while started changes nothing and leaves the result slot
// as the host preset it (0x5A5A5A5A, so an unwritten slot shows).
ASSERT(HOST START UP=0x5A5A5A5A;"a started plug-in does not start again")

ASSERT(GetVersion=100001)
ASSERT(GetVersion2=100001)
ASSERT(Reserved89=0)

C_REAL($r)
ARRAY REAL($values;7)
ARRAY LONGINT($expected;7)
$values{1}:=0
$expected{1}:=3
$values{2}:=-0
$expected{2}:=3
$values{3}:=1
$expected{3}:=4
$values{4}:=-123.5
$expected{4}:=4
$values{5}:=4.9406564584124654e-324
$expected{5}:=5
$values{6}:=1e308*10
$expected{6}:=2
$values{7}:=-1e308*10
$expected{7}:=2
For ($i;1;Size of array($values))
  $r:=$values{$i}
  ASSERT(ClassifyReal($r)=$expected{$i};"ClassifyReal of "+String($r))
End for
// An element and a literal go through temporary storage.
ASSERT(ClassifyReal($values{3})=4)
ASSERT(ClassifyReal(2.5)=4)

// Users: a stand-alone host counts itself. Arriving answers 1 in the result
// slot; leaving answers nothing.
ASSERT(GetUserCount=1)
ASSERT(HOST USER ARRIVES=1)
ASSERT(HOST USER ARRIVES=1)
ASSERT(GetUserCount=3)
ASSERT(HOST USER LEAVES=0x5A5A5A5A;"-202 leaves the slot alone")
ASSERT(GetUserCount=2)
HOST USER LEAVES
HOST USER LEAVES
HOST USER LEAVES
ASSERT(GetUserCount=-1;"the count has no lower bound")

// After shut-down the plug-in ignores commands until a new start-up.
HOST SHUT DOWN
ASSERT(GetVersion=0x5A5A5A5A;"no answer after shut-down")
ASSERT(HOST START UP=1022)
ASSERT(GetVersion=100001)
ASSERT(GetUserCount=1;"a new start-up counts afresh")

// A server does not count itself: its users arrive.
HOST SHUT DOWN
HOST SET FLAGS(0x02000000)
ASSERT(HOST START UP=1022)
ASSERT(GetUserCount=0)
HOST USER ARRIVES
ASSERT(GetUserCount=1)
