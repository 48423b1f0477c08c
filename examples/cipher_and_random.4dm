// The cipher and the random generator. The cipher enciphers a text or a BLOB
// in place with a key; the same key deciphers. The random generator gives a
// sequence that a seed makes reproducible, and its state can be kept in a
// BLOB and restored.

// CipherNew makes a cipher context in a BLOB from a key; each use moves the
// context on, so decipher with a fresh context made from the same key.
C_BLOB($context)
C_TEXT($message;$original)
$original:="Meet me at the lathe at 5."
$message:=$original
ASSERT(CipherNew($context;"sesame")=0)
CipherApplyText($context;$message)
ASSERT($message#$original;"enciphered, in place, at the same length")
ASSERT(CipherNew($context;"sesame")=0)
CipherApplyText($context;$message)
ASSERT($message=$original;"the same key deciphers")
ALERT("Deciphered: "+$message)

// BLOBs work the same way; CipherDispose empties the context.
C_BLOB($blob)
TEXT TO BLOB($original;$blob;3)
ASSERT(CipherNew($context;"sesame")=0)
CipherApplyBlob($context;$blob)
ASSERT(CipherNew($context;"sesame")=0)
CipherApplyBlob($context;$blob)
ASSERT(BLOB to text($blob;3)=$original)
CipherDispose($context)

// A seed (two longints) fixes the sequence: the same seed, the same draws.
// RandomBelow(n) draws 0 to n-1, RandomReal a real in [0, 1).
C_LONGINT($i)
ARRAY LONGINT($draws;5)
RandomSeed(20261220;7)
For ($i;1;5)
  $draws{$i}:=RandomBelow(100)
End for
ALERT("Five draws below 100: "+String($draws{1})+" "+String($draws{2})+" "+String($draws{3})+" "+String($draws{4})+" "+String($draws{5}))
RandomSeed(20261220;7)
For ($i;1;5)
  ASSERT(RandomBelow(100)=$draws{$i};"the seed repeats the sequence")
End for

// RandomSaveState keeps the generator's state in a BLOB; RandomRestoreState
// goes back to it, so what follows repeats.
C_BLOB($state)
C_REAL($next)
ASSERT(RandomSaveState($state)=0)
$next:=RandomReal
ASSERT(RandomRestoreState($state)=0)
ASSERT(RandomReal=$next;"the restored state repeats the next draw")
// A BLOB that holds no saved state is refused with -50.
SET BLOB SIZE($state;10)
ASSERT(RandomRestoreState($state)=-50)
