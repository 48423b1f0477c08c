// A tour of Lathe for a 4D developer: the plug-in runs here in a stand-in 4D
// host, and this method calls it as one of your methods would.
//   scripts/run                 runs this tour
//   scripts/run FILE.4dm        runs any method of yours
// ALERT prints its text on one line; a failed ASSERT stops the run and names
// the line.

// 4D starts a plug-in up when it loads it. Here the host does so before the
// first plug-in command; HOST START UP does it explicitly and answers what the
// plug-in answered (1022 when it started).
C_LONGINT($answer)
$answer:=HOST START UP
ASSERT($answer=1022;"the plug-in starts up")

// The version of Lathe. Commands without arguments are called by their name.
C_LONGINT($version)
$version:=GetVersion
ALERT("Lathe version "+String($version))
ASSERT($version=100001)
ASSERT(GetVersion2=$version)

// ClassifyReal tells what kind of number a real is, without tripping over the
// values that make arithmetic fail: 1 not a number, 2 infinite, 3 zero,
// 4 a normal number, 5 a subnormal one (too small for full precision).
C_REAL($real)
ARRAY TEXT($kinds;5)
$kinds{1}:="not a number"
$kinds{2}:="infinite"
$kinds{3}:="zero"
$kinds{4}:="a normal number"
$kinds{5}:="a subnormal number"
$real:=1.5
ALERT(String($real)+" is "+$kinds{ClassifyReal($real)})
$real:=0
ALERT(String($real)+" is "+$kinds{ClassifyReal($real)})
$real:=1e-310
ALERT(String($real)+" is "+$kinds{ClassifyReal($real)})
$real:=1e308*10
ALERT(String($real)+" is "+$kinds{ClassifyReal($real)})
ASSERT(ClassifyReal($real)=2)

// Users: 4D tells the plug-in when a user arrives or leaves, and Lathe keeps
// the count that GetUserCount answers (on a client it asks the server). A
// stand-alone 4D counts its own user; the host here sends the same events
// as 4D does.
ALERT("Users: "+String(GetUserCount))
C_LONGINT($arrived)
$arrived:=HOST USER ARRIVES
ASSERT($arrived=1;"the plug-in acknowledges a user")
ALERT("A user arrives: "+String(GetUserCount))
HOST USER LEAVES
ALERT("A user leaves: "+String(GetUserCount))
ASSERT(GetUserCount=1)

// At the end the host shuts the plug-in down and checks that no memory
// block was left behind.
