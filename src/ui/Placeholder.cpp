// The user interface library: the main window, the tray and the application
// shell are built here.
