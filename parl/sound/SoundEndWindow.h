#pragma once

// The worker posts the end of a clip to the main window as the GUI thread
// named it when the request was accepted: the worker never reads the GUI
// thread's own MainWindow. RememberSoundEndWindow: GUI thread.
void RememberSoundEndWindow();
