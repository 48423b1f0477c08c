// The blob cipher and the random number commands, as a 4D method uses them:
// enciphering and deciphering a text and a BLOB, saving and restoring the
// random state, and reproducing a seeded sequence.

// A text enciphered in place with a key, and deciphered with a fresh context
// made from the same key.
C_BLOB($context)
C_TEXT($message;$original)
$original:="Meet me at the lathe at 5, bring the 4,099 bolts."
$message:=$original
ASSERT(CipherNew($context;"sesame")=0)
CipherApplyText($context;$message)
ASSERT($message#$original;"the text is enciphered")
ASSERT(Length($message)=Length($original);"in place, at its length")
CipherDispose($context)
ASSERT(BLOB size($context)=0;"the context is gone")
ASSERT(CipherNew($context;"sesame")=0)
CipherApplyText($context;$message)
ASSERT($message=$original;"a fresh context from the same key deciphers")

// The same bytes in a BLOB give the same enciphered bytes.
C_BLOB($blob)
C_TEXT($enciphered)
TEXT TO BLOB($original;$blob;3)
ASSERT(CipherNew($context;"sesame")=0;"a context re-keyed in place")
CipherApplyBlob($context;$blob)
$enciphered:=$original
ASSERT(CipherNew($context;"sesame")=0)
CipherApplyText($context;$enciphered)
ASSERT(BLOB to text($blob;3)=$enciphered;"text and BLOB agree")
ASSERT(CipherNew($context;"sesame")=0)
CipherApplyBlob($context;$blob)
ASSERT(BLOB to text($blob;3)=$original;"the BLOB is deciphered")

// Another key gives other bytes; a disposed context changes nothing.
ASSERT(CipherNew($context;"Sesame")=0)
CipherApplyBlob($context;$blob)
ASSERT(BLOB to text($blob;3)#$enciphered;"the key matters")
CipherDispose($context)
TEXT TO BLOB($original;$blob;3)
CipherApplyBlob($context;$blob)
ASSERT(BLOB to text($blob;3)=$original;"no context, no change")

// A fresh start draws the sequence of seed words 0 and 0.
C_LONGINT($i;$draw)
ARRAY LONGINT($first;10)
ARRAY REAL($reals;10)
For ($i;1;10)
  $first{$i}:=RandomBelow(1000)
  $reals{$i}:=RandomReal
  ASSERT(($first{$i}>=0) & ($first{$i}<1000);"RandomBelow stays below its bound")
  ASSERT(($reals{$i}>=0) & ($reals{$i}<1);"RandomReal stays in [0, 1)")
End for
RandomSeed(0;0)
For ($i;1;10)
  ASSERT(RandomBelow(1000)=$first{$i};"seed words 0 and 0 repeat the start-up sequence")
  ASSERT(RandomReal=$reals{$i})
End for

// Saving the state and restoring it repeats what follows.
C_BLOB($saved)
ASSERT(RandomSaveState($saved)=0)
ASSERT(BLOB size($saved)=2078)
For ($i;1;10)
  $first{$i}:=RandomBelow(1000000)
End for
ASSERT(RandomStep(3)=32;"RandomStep answers 35 - n")
$draw:=RandomBelow(1000000)
ASSERT(RandomRestoreState($saved)=0)
For ($i;1;10)
  ASSERT(RandomBelow(1000000)=$first{$i};"the restored state repeats the sequence")
End for
RandomStep(0)
ASSERT(RandomBelow(1000000)=$draw;"a step moves the sequence like a draw")

// A seeded sequence is reproduced whatever came before.
RandomSeed(20261220;-7)
For ($i;1;10)
  $first{$i}:=RandomBelow(-1)
End for
RandomReal
RandomSeed(20261220;-7)
For ($i;1;10)
  ASSERT(RandomBelow(-1)=$first{$i};"the same seed words give the same sequence")
End for

// What is no saved state is refused and leaves the sequence alone.
C_BLOB($wrong)
SET BLOB SIZE($wrong;2077)
ASSERT(RandomRestoreState($wrong)=-50;"wrong size")
SET BLOB SIZE($wrong;2078)
ASSERT(RandomRestoreState($wrong)=-50;"no signature")
CipherDispose($saved)
ASSERT(RandomRestoreState($saved)=-109;"no BLOB at all")
