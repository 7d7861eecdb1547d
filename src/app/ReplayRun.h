#pragma once
// Playing a recorded run from the command line (--replay, --benchmark): the
// recording decides the scene, vehicle, seed, frame time and input.

#include <string>

#include "app/Options.h"
#include "platform/RunRecording.h"

namespace app {

// The class-wide field naming the chosen vehicle.
inline constexpr const char* kVehicleField = "Onbtnclick.selectedbike";
// The benchmark's drive, relative to the asset folder.
inline constexpr const char* kBenchmarkDrive = "bench/VelkLevel-10.drive.txt";
inline constexpr const char* kBenchmarkScene = "VelkLevel-10";

bool knownVehicle(const std::string& name);

// A script's input lines as a recording of `scene` made by this build
// (what is not input, such as quit, is left out; the run ends a frame after
// the script's last line).
bool recordingFromScript(const std::string& scriptText, const std::string& scene, sy::RunRecording& out,
                         std::string& error);

// Reads the recording to play (the --replay file, or the benchmark drive)
// and checks it against the scenes there are. A refused --replay file is
// renamed aside; `error` says why and where it went.
bool loadReplay(const Options& o, sy::RunRecording& out, std::string& error);

// The recording's input as script text.
std::string inputText(const sy::RunRecording& r);

}  // namespace app
