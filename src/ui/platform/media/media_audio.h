#pragma once

// The media stack's side of the game's audio, built as a module of its own
// (sect_media_audio) that QtAudioBackend loads at the first sound: linked into
// the program, Qt Multimedia would load its two dozen libraries before main.
// Paths are Qt resource paths (":/assets/..."); warnings go to `warn`.

#include "common/platform.h"

extern "C" {
using SectMediaWarnFn = void (*)(const char* text);
using SectCreateMediaAudioFn = AudioBackend* (*)(SectMediaWarnFn warn);
// Named by SECT_MEDIA_AUDIO_ENTRY.
AudioBackend* sect_create_media_audio(SectMediaWarnFn warn);
}

inline constexpr const char* SECT_MEDIA_AUDIO_ENTRY = "sect_create_media_audio";
