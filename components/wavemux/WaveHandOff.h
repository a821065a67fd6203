// WaveHandOff: what the program tells the mux before each job, read from the per-user
// registry: the default values of the subkeys "OutputWMAName" (the .wma path) and
// "OUTPUTWAVE" ("1": pass the whole PCM downstream, anything else: the WAV header only) of
// HKEY_CURRENT_USER\Software\KORVANE\TESSARO. Plain value; read on the thread starting the graph.
#pragma once

#include "platform/system/WinTypes.h"

#include <string>

enum class WaveOutput {
    HeaderOnly, // a 44-byte WAV header describing the PCM that passed
    FullPcm,    // the header and every PCM byte, so downstream holds a complete WAV file
};

struct WaveHandOff {
    static constexpr const char* kKey = "Software\\KORVANE\\TESSARO";

    std::string outputPath;
    WaveOutput waveOutput = WaveOutput::HeaderOnly;

    // HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when the output path was never handed over,
    // HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND) when it is empty, HRESULT_FROM_WIN32(ERROR_BADKEY)
    // when a value is not text. A missing "OUTPUTWAVE" means the header only, which is what
    // the program always asks for.
    static HRESULT Read(WaveHandOff* handOff);
};
