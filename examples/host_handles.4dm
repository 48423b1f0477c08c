// Handing a BLOB to the host and taking it back: PutHostHandle (61) lends
// the BLOB's Handle (it stays the method's), GetHostHandle (60) fills a BLOB
// with a fresh Handle of the host's.
C_BLOB($out;$in)
TEXT TO BLOB("kept by the host";$out;3)
ASSERT(PutHostHandle(7;$out)=0)
ASSERT(BLOB to text($out;3)="kept by the host";"the lent BLOB is unchanged")
ASSERT(GetHostHandle(7;$in)=0)
ASSERT(BLOB to text($in;3)="kept by the host")
ASSERT(GetHostHandle(9;$in)=-1;"nothing stored under 9")
