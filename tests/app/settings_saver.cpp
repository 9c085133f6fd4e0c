// Saves the settings over and over into FOLDER, alternating two sets of values,
// until it is killed. Says "saving" once the first save is done.
//
//   settings-saver FOLDER

#include <cstdio>

#include "core/state.h"

using namespace lirabel;

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: settings-saver FOLDER\n");
        return 2;
    }
    ManualClock clock;
    RecordingSoundPlayer sound;
    ScriptedRandom random;
    SharedState s({clock, sound, random}, QStringLiteral("/nonexistent"), QString::fromLocal8Bit(argv[1]));
    for (unsigned long i = 0;; ++i) {
        // Every record differs between the two, and so does the file's length.
        const bool second = i % 2 != 0;
        s.ShuffleOn = !second;
        s.CaptionsOn = !second;
        s.PuzzlePieces = second ? 3 : 5;
        s.SnapPictures = second ? 12 : 7;
        s.SnapInterval = second ? -20000 : 1500;
        s.SceneNumber = second ? 6 : 2;
        s.ShowRecorder = second;
        s.FitToScreen = second;
        s.SaveSettings();
        if (i == 0) {
            std::puts("saving");
            std::fflush(stdout);
        }
    }
}
