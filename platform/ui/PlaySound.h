// Short sounds: a wave file or WAVE resource played on the default sound output through SDL2.
// Asynchronous plays return at once; with no sound device nothing plays and nothing is
// reported (FALSE). SND_NOWAIT gives up while a sound is still playing; otherwise a new
// sound replaces the one playing. Call on the user-interface thread only.
#pragma once

#include "platform/ui/UiTypes.h"

inline constexpr DWORD SND_SYNC = 0x00000000;
inline constexpr DWORD SND_ASYNC = 0x00000001;
inline constexpr DWORD SND_NODEFAULT = 0x00000002;
inline constexpr DWORD SND_NOWAIT = 0x00002000;
inline constexpr DWORD SND_FILENAME = 0x00020000;
inline constexpr DWORD SND_RESOURCE = 0x00040004;

// `name` is a file path (SND_FILENAME) or a resource number of `module` (SND_RESOURCE);
// null stops what plays. Missing sounds play nothing: there is no default sound.
BOOL PlaySoundA(LPCSTR name, HINSTANCE module, DWORD flags);
