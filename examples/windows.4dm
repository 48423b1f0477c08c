// Windows: keeping a window rectangle on the screens, and hiding, showing and
// selecting windows by the references 4D gives you. The stand-in host has one
// 1024 x 768 screen under a 20-pixel menu bar; HOST OPEN WINDOW opens windows
// as 4D's own would be.

// WindowRectOnScreen(left;top;right;bottom) moves a rectangle that a saved
// window position would put off the screens back onto them (the size stays).
C_INTEGER($left;$top;$right;$bottom)
$left:=-500
$top:=0
$right:=-300
$bottom:=200
WindowRectOnScreen($left;$top;$right;$bottom)
ALERT("Moved onto the screen: "+String($left)+", "+String($top)+", "+String($right)+", "+String($bottom))
ASSERT(($right-$left)=200;"the width is kept")
ASSERT($top>=16;"below the menu bar")

// Hide, show and select take a window reference; 0 hides the frontmost
// window that is not a floating palette (kind 14).
C_LONGINT($document;$palette)
$document:=HOST OPEN WINDOW("Invoices";40;60;400;300)
$palette:=HOST OPEN WINDOW("Tools";420;60;520;300;14)
WindowHide(0)
ASSERT(Not(HOST WINDOW VISIBLE($document));"the document window is hidden")
ASSERT(HOST WINDOW VISIBLE($palette);"the palette stays")
WindowShow($document)
WindowSelect($document)
ASSERT(HOST FRONT WINDOW=$document;"selected: in front and active")
// A reference that names no window is ignored.
WindowSelect(12345678)

// A snapshot of a window's pixels, as a PNG file.
C_TEXT($png)
$png:=Temporary folder+"lathe windows example.png"
HOST SNAPSHOT($document;$png)
ASSERT(Test path name($png)=1)
ALERT("Snapshot of the window: "+$png)
DELETE DOCUMENT($png)
