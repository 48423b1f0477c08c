// The project method PB_Activated of progress_area.4dm: a progress area
// calls it with the number of the process the area reports on ($1).
activatedFor:=$1
