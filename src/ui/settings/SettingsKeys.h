// The program's settings: every section and value name it reads or writes through the
// application's profile functions, in one place. Constant data; any thread may read it.
#pragma once

namespace settings {

inline constexpr const char* kSettingsSection = "Settings";
inline constexpr const char* kOutputName = "OutputName";
inline constexpr const char* kOutputWidth = "OutputWidth";
inline constexpr const char* kOutputHeight = "OutputHigh";
inline constexpr const char* kOutputFrameRateIndex = "OutputFrameRateIndex";
inline constexpr const char* kOutputFrameRate = "OutputFrameRate";
// 1 when a join evens out the items' loudness, 0 (the default) when not.
inline constexpr const char* kEvenLoudness = "EvenLoudness";

inline constexpr const char* kVideoCompressSection = "DexVideoCompress";
inline constexpr const char* kAudioCompressSection = "DexAudioCompress";
inline constexpr const char* kCompressorNumber = "CompressorNumber";

inline constexpr const char* kTransitionSection = "TransitionSettings";
inline constexpr const char* kTransitionDuration = "TransitionDuration";
inline constexpr const char* kTransitionType = "TransitionType";
inline constexpr const char* kTransitionName = "TransitionName";

inline constexpr const char* kOptionSection = "Option";
inline constexpr const char* kLastPhotoFolder = "LastPhotoFolder";

} // namespace settings
