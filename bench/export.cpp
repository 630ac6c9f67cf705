// Runs "&Save All As..." on an album as the viewer does, headless: the album
// opened through its temporary copy, the dialog answered with OUTPUT and
// FILTER (1 JPEG, 2 bitmap, 3 metafile). Prints the milliseconds the export
// itself took, from the menu command to its end (the album's opening, which
// the viewer does at its start, left out).
//
//   bench-export ALBUM OUTPUT FILTER
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/fake/fake_platform.h"
#include "window/album_form.h"

int main(int argc, char** argv) {
    using namespace pagefold;
    if (argc != 4) {
        std::fputs("usage: bench-export ALBUM OUTPUT FILTER\n", stderr);
        return 2;
    }
    FakePlatform platform;
    AlbumForm form(platform);
    form.ExecutablePath = argv[1];
    form.Create();
    platform.AnswerSaveDialog({SaveDialogResult{argv[2], std::atoi(argv[3])}, {}, 0});
    const auto start = std::chrono::steady_clock::now();
    form.Dispatch([&form] { form.SaveAllAs(); });
    std::printf("%.3f\n", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    form.Destroy();
    for (const std::string& report : platform.ErrorReports) std::fprintf(stderr, "%s\n", report.c_str());
    return platform.ErrorReports.empty() ? 0 : 1;
}
