// The program's resources: its dialog templates, strings, icons, cursor and sound, handed to
// the dialog framework's catalog. Call InstallProgramResources on the user-interface thread before the
// first dialog is made; calling it again does nothing.
#pragma once

void InstallProgramResources();
