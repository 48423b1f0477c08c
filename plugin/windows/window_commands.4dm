// The window commands as a 4D method uses them: fitting a window rectangle
// back onto the screens, and hiding, showing and selecting windows by their
// references, with host windows of kind 14 passed over.

// The standard desktop: one 1024 x 768 screen under a 20-pixel menu bar.
C_INTEGER($left;$top;$right;$bottom)
$left:=100
$top:=100
$right:=300
$bottom:=300
WindowRectOnScreen($left;$top;$right;$bottom)
ASSERT(($left=100) & ($top=100) & ($right=300) & ($bottom=300);"on the screen: unchanged")

// Left of the screen: moved right, its left edge 4 pixels beyond the screen's.
$left:=-500
$right:=-400
WindowRectOnScreen($left;$top;$right;$bottom)
ASSERT(($left=-4) & ($right=96);"moved right: "+String($left))
ASSERT(($top=100) & ($bottom=300);"not moved vertically")

// Under the menu bar: moved down to just below it, less the margin.
$left:=100
$top:=0
$right:=300
$bottom:=16
WindowRectOnScreen($left;$top;$right;$bottom)
ASSERT(($top=16) & ($bottom=32);"moved below the menu bar: "+String($top))

// A second screen below the main one: a rectangle in the margin along their
// right edges, more beside the second screen, is fitted to the second one.
HOST SET SCREENS(1;20;0;0;1024;768;0;768;1024;1536)
$left:=1019
$top:=700
$right:=1219
$bottom:=1100
WindowRectOnScreen($left;$top;$right;$bottom)
ASSERT(($top=764) & ($bottom=1164);"fitted to the second screen: "+String($top))
ASSERT(($left=1019) & ($right=1219))
HOST SET SCREENS(1;20;0;0;1024;768)

// Windows: a document window and a palette of kind 14 in front of it.
C_LONGINT($document;$palette;$hidden)
$document:=HOST OPEN WINDOW("Document";40;60;400;300)
$palette:=HOST OPEN WINDOW("Palette";420;60;520;300;14)
$hidden:=HOST OPEN WINDOW("Hidden";40;320;400;500;8;False)

// 0 hides the frontmost window that is not of kind 14.
WindowHide(0)
ASSERT(Not(HOST WINDOW VISIBLE($document));"the document window is hidden")
ASSERT(HOST WINDOW VISIBLE($palette);"the palette stays")

WindowShow($document)
ASSERT(HOST WINDOW VISIBLE($document))
WindowShow($hidden)
ASSERT(HOST WINDOW VISIBLE($hidden))
WindowHide($hidden)
ASSERT(Not(HOST WINDOW VISIBLE($hidden)))

// Selecting brings a window to the front and makes it the active one.
WindowSelect($document)
ASSERT(HOST FRONT WINDOW=$document)
ASSERT(HOST WINDOW HIGHLIGHTED($document))
ASSERT(Not(HOST WINDOW HIGHLIGHTED($palette)))

// References that name no window are ignored: 0 for show and select, a
// closed window's old reference, and any other value.
C_LONGINT($closed)
$closed:=HOST OPEN WINDOW("Closed";0;0;10;10;8;False)
HOST CLOSE WINDOW($closed)
C_TEXT($before)
$before:=HOST WINDOW LIST
WindowShow(0)
WindowSelect(0)
WindowShow($closed)
WindowSelect($closed)
WindowHide($closed)
WindowHide(-1)
WindowSelect(12345678)
ASSERT(HOST WINDOW LIST=$before;"nothing changed")
ASSERT(Position("\"Document\" kind 8, visible, highlighted, host";HOST WINDOW LIST)=1;HOST WINDOW LIST)

// A snapshot of a window is a PNG file, and reads back as a picture.
C_TEXT($snapshot)
C_BLOB($file)
C_PICTURE($picture;$none)
$snapshot:=Temporary folder+"lathe_window_commands.png"
HOST SNAPSHOT($document;$snapshot)
DOCUMENT TO BLOB($snapshot;$file)
ASSERT(BLOB to longint($file;1;0)=0x89504E47;"the file starts as a PNG does")
HOST READ PICTURE($snapshot;$picture)
ASSERT($picture#$none;"the picture holds the window's pixels")
DELETE DOCUMENT($snapshot)
