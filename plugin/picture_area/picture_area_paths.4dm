// The picture area where memory runs short and pictures are purged: an
// off-screen world that cannot be made at an idle event is tried again at
// the next one; a picture whose Handle was purged cannot be copied unless it
// is a resource, which is loaded again from its file; the area's creation
// without memory answers the memory error.

C_LONGINT(pictureArea;$form;$i;$answer)
C_PICTURE($picture;$copy;$resource)
C_BLOB($bmp)
C_LONGINT($at;$x;$y;$resources)
C_TEXT($file;$path)

// A 16 by 8 picture, red, written as a BMP file and read as 4D reads one.
$at:=0
INTEGER TO BLOB(0x4D42;$bmp;2;$at)
LONGINT TO BLOB(54+(4*16*8);$bmp;2;$at)
LONGINT TO BLOB(0;$bmp;2;$at)
LONGINT TO BLOB(54;$bmp;2;$at)
LONGINT TO BLOB(40;$bmp;2;$at)
LONGINT TO BLOB(16;$bmp;2;$at)
LONGINT TO BLOB(-8;$bmp;2;$at)
INTEGER TO BLOB(1;$bmp;2;$at)
INTEGER TO BLOB(32;$bmp;2;$at)
For ($i;1;6)
  LONGINT TO BLOB(0;$bmp;2;$at)
End for
For ($i;1;16*8)
  LONGINT TO BLOB(0xE00000;$bmp;2;$at)
End for
$file:=Temporary folder+"lathe picture area paths.bmp"
BLOB TO DOCUMENT($file;$bmp)
HOST READ PICTURE($file;$picture)
DELETE DOCUMENT($file)

// No memory for the area at its creation: the memory error, and no area.
HOST FAIL ALLOCATION(1)
$form:=HOST OPEN FORM("Pictures";40;30;57;pictureArea)
ASSERT(HOST AREA ANSWER($form)=-108)
ASSERT(pictureArea=0)
ASSERT(PictureAreaSetPicture(pictureArea;$picture;0)=-50)
HOST CLOSE FORM($form)

$form:=HOST OPEN FORM("Pictures";40;30;57;pictureArea)
ASSERT(HOST AREA ANSWER($form)=0)
ASSERT(PictureAreaSetPicture(pictureArea;$picture;0)=0)
// The idle event's off-screen world cannot be made: nothing is rendered, the
// picture waits, and a click does nothing.
HOST FAIL ALLOCATION(1)
HOST IDLE
ASSERT(HOST CLICK($form;20;15))
// The next idle event tries again and renders it; the area then waits, still,
// for a click: the bottom row stays as the form's ground.
For ($i;1;5)
  HOST IDLE
End for
ASSERT(HOST PIXEL($form;2;29)=0xFFFFFF;"nothing drawn: "+String(HOST PIXEL($form;2;29)))
// A click starts it, and it rises from the bottom edge.
ASSERT(HOST CLICK($form;20;15))
For ($i;1;5)
  HOST IDLE
End for
ASSERT(HOST PIXEL($form;2;29)=0xE00000;"the picture's first rows: "+String(HOST PIXEL($form;2;29)))
ASSERT(HOST PIXEL($form;20;29)=0xFFFFFF;"only as wide as the picture")

// A purged picture: its data cannot be loaded again, so it cannot be
// copied: -109, and the area is left empty.
$copy:=$picture
HOST PURGE($copy)
ASSERT(PictureAreaSetPicture(pictureArea;$copy;0)=-109)
HOST IDLE
ASSERT(HOST CLICK($form;20;15))
For ($i;1;40)
  HOST IDLE
End for
// The picture as it was last drawn stays; nothing moves any more.
$answer:=HOST PIXEL($form;2;29)
HOST IDLE
ASSERT(HOST PIXEL($form;2;29)=$answer)
// Without memory for the copy of a whole picture: the memory error.
HOST FAIL ALLOCATION(1)
ASSERT(PictureAreaSetPicture(pictureArea;$picture;0)=-108)
ASSERT(PictureAreaSetPicture(pictureArea;$picture;0)=0)
HOST CLOSE FORM($form)

// A picture resource: the variable refers to the resource's Handle, which
// its file owns, and which a purge empties until it is loaded again.
$path:=Temporary folder+"lathe picture area paths.rsrc"
If (Test path name($path)=1)
  DELETE DOCUMENT($path)  // left by a run that stopped half-way
End if
$resources:=HOST CREATE RESOURCE FILE($path)
ASSERT($resources>0;"resource file: "+String($resources))
ASSERT(HOST ADD PICTURE RESOURCE($resources;128;$picture)=0)
ASSERT(HOST GET PICTURE RESOURCE($resources;129;$resource)=-192)
ASSERT(HOST GET PICTURE RESOURCE($resources;128;$resource)=0)
ASSERT($resource=$picture)
// Purged, it is loaded again from its file and copied: a new area shows it,
// rising from the bottom edge once clicked.
$form:=HOST OPEN FORM("Pictures";40;30;57;pictureArea)
HOST PURGE($resource)
ASSERT(PictureAreaSetPicture(pictureArea;$resource;0)=0)
HOST IDLE
ASSERT(HOST PIXEL($form;2;29)=0xFFFFFF;"nothing drawn before the click: "+String(HOST PIXEL($form;2;29)))
ASSERT(HOST CLICK($form;20;15))
For ($i;1;5)
  HOST IDLE
End for
ASSERT(HOST PIXEL($form;2;29)=0xE00000;"the reloaded picture's first rows: "+String(HOST PIXEL($form;2;29)))
// No memory to load it again: the memory error, and the area is left empty.
HOST PURGE($resource)
HOST FAIL ALLOCATION(1)
ASSERT(PictureAreaSetPicture(pictureArea;$resource;0)=-108)
HOST IDLE
ASSERT(HOST CLICK($form;20;15))
$answer:=HOST PIXEL($form;2;29)
For ($i;1;5)
  HOST IDLE
End for
ASSERT(HOST PIXEL($form;2;29)=$answer;"nothing moves")
// Loaded again, but no memory for its copy: the memory error too.
HOST PURGE($resource)
HOST FAIL ALLOCATION(2)
ASSERT(PictureAreaSetPicture(pictureArea;$resource;0)=-108)
// With memory, the next try loads and copies it.
HOST PURGE($resource)
ASSERT(PictureAreaSetPicture(pictureArea;$resource;0)=0)
// The resource gone with its file's close: the variable holds a Handle that
// is no more, and the area stays empty.
ASSERT(HOST CLOSE RESOURCE FILE($resources)=0)
ASSERT(PictureAreaSetPicture(pictureArea;$resource;0)=-109)
// Assigned, the variable has a picture of its own again.
$resource:=$picture
ASSERT(PictureAreaSetPicture(pictureArea;$resource;0)=0)
DELETE DOCUMENT($path)
HOST CLOSE FORM($form)
