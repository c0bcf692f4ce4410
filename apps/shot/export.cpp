/*
 * Builds a list of jobs, one per PNG, then runs the program afresh for each and writes the screen
 * it stops on. A job is a screen name joined with a resolution: the key that selects the
 * resolution comes first, then the keys that lead to the screen. Without given sizes the classic
 * resolutions are used, otherwise each size is set up as the display's own. ExportAll carries the
 * jobs out in list order, checks each run before its file is written, and stops at the first
 * failure, leaving the files already written in place.
 */
#include "export.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "frame/resolutions.h"
#include "platform/image/png_writer.h"
#include "platform/image/screen_png_text.h"
#include "platform/text/printable.h"
#include "run.h"
#include "usage.h"

namespace rastex::shot {
namespace {

// Negative because 0 is a real colour index: the pump-dark row expects black there.
constexpr int kNoProbe = -1;

// One row per screen reached from the menu. Its name becomes the start of the file name and the
// screen name in the PNG text, so two rows must not share one, or the later file would replace the
// earlier. The probe is for screens where a run could stop on a wrong frame of the right size.
struct ExportScreen {
  const char* name;
  const char* keys;  // after the key that selects the resolution
  int idle_ms;
  int probe_colour;  // colour index expected at (0, 0), or kNoProbe
};

// The pump's two frames differ at (0, 0), outside the border: white (15) on the bright one,
// black (0) on the dark one. The program looks for input only after the dark frame of a pair,
// so the bright one is caught 25 ms after the keys ran out, half-way through the next one.
constexpr ExportScreen kMenuScreens[] = {
    {"menu", "", 0, kNoProbe},
    {"testcard-neg", "F5", 0, kNoProbe},
    {"testcard-pos", "AltP F5", 0, kNoProbe},
    {"testcard-text-neg", "AltT F5", 0, kNoProbe},
    {"testcard-text-pos", "AltT AltP F5", 0, kNoProbe},
    {"grid", "F6", 0, kNoProbe},
    {"colourfields-white", "F7", 0, kNoProbe},
    {"colourfields-red", "F7 Space", 0, kNoProbe},
    {"colourfields-green", "F7 Space Space", 0, kNoProbe},
    {"colourfields-blue", "F7 Space Space Space", 0, kNoProbe},
    {"pump-bright", "F8", 25, 15},
    {"pump-dark", "F8", 0, 0},
    {"moire", "F9", 0, kNoProbe},
    {"text-neg", "F10", 0, kNoProbe},
    {"text-pos", "AltP F10", 0, kNoProbe},
    {"info-1", "F11", 0, kNoProbe},
    {"info-2", "F11 Right", 0, kNoProbe},
    {"info-3", "F11 Right Right", 0, kNoProbe},
    {"monitor", "AltM", 0, kNoProbe},
    {"keys", "?", 0, kNoProbe},
    {"more", "AltW", 0, kNoProbe},
    {"pure-black", "AltW F1", 0, kNoProbe},
    {"pure-white", "AltW F1 Space", 0, kNoProbe},
    {"pure-red", "AltW F1 Space Space", 0, kNoProbe},
    {"pure-green", "AltW F1 Space Space Space", 0, kNoProbe},
    {"pure-blue", "AltW F1 Space Space Space Space", 0, kNoProbe},
    {"pure-cyan", "AltW F1 Space Space Space Space Space", 0, kNoProbe},
    {"pure-magenta", "AltW F1 Space Space Space Space Space Space", 0, kNoProbe},
    {"pure-yellow", "AltW F1 Space Space Space Space Space Space Space", 0, kNoProbe},
    {"pure-grey", "AltW F1 Space Space Space Space Space Space Space Space", 0, kNoProbe},
    {"greys-grey", "AltW F2", 0, kNoProbe},
    {"greys-red", "AltW F2 Space", 0, kNoProbe},
    {"greys-green", "AltW F2 Space Space", 0, kNoProbe},
    {"greys-blue", "AltW F2 Space Space Space", 0, kNoProbe},
    {"levels", "AltW F3", 0, kNoProbe},
    {"gamma", "AltW F4", 0, kNoProbe},
    {"clockphase-1", "AltW F5", 0, kNoProbe},
    {"clockphase-2", "AltW F5 Right", 0, kNoProbe},
    {"clockphase-3", "AltW F5 Right Right", 0, kNoProbe},
    {"clockphase-4", "AltW F5 Right Right Right", 0, kNoProbe},
    {"clockphase-5", "AltW F5 Right Right Right Right", 0, kNoProbe},
    {"clockphase-6", "AltW F5 Right Right Right Right Right", 0, kNoProbe},
    {"clockphase-7", "AltW F5 Right Right Right Right Right Right", 0, kNoProbe},
    {"clockphase-8", "AltW F5 Right Right Right Right Right Right Right", 0, kNoProbe},
    {"safearea", "AltW F6", 0, kNoProbe},
    {"further", "AltW F7", 0, kNoProbe},
    {"inversion-1", "AltW F7 F1", 0, kNoProbe},
    {"inversion-2", "AltW F7 F1 Space", 0, kNoProbe},
    {"inversion-3", "AltW F7 F1 Space Space", 0, kNoProbe},
    {"inversion-4", "AltW F7 F1 Space Space Space", 0, kNoProbe},
    {"inversion-5", "AltW F7 F1 Space Space Space Space", 0, kNoProbe},
    {"inversion-6", "AltW F7 F1 Space Space Space Space Space", 0, kNoProbe},
    {"inversion-7", "AltW F7 F1 Space Space Space Space Space Space", 0, kNoProbe},
    {"inversion-8", "AltW F7 F1 Space Space Space Space Space Space Space", 0, kNoProbe},
    {"uniformity-5", "AltW F7 F2", 0, kNoProbe},
    {"uniformity-10", "AltW F7 F2 Space", 0, kNoProbe},
    {"uniformity-25", "AltW F7 F2 Space Space", 0, kNoProbe},
    {"uniformity-50", "AltW F7 F2 Space Space Space", 0, kNoProbe},
    {"uniformity-75", "AltW F7 F2 Space Space Space Space", 0, kNoProbe},
    {"channelsteps-red", "AltW F7 F3", 0, kNoProbe},
    {"channelsteps-green", "AltW F7 F3 Space", 0, kNoProbe},
    {"channelsteps-blue", "AltW F7 F3 Space Space", 0, kNoProbe},
    {"videorange", "AltW F7 F4", 0, kNoProbe},
    {"ramp-grey", "AltW F7 F5", 0, kNoProbe},
    {"ramp-red", "AltW F7 F5 Space", 0, kNoProbe},
    {"ramp-green", "AltW F7 F5 Space Space", 0, kNoProbe},
    {"ramp-blue", "AltW F7 F5 Space Space Space", 0, kNoProbe},
    {"ramp-redblue", "AltW F7 F5 Space Space Space Space", 0, kNoProbe},
    {"ramp-greenmagenta", "AltW F7 F5 Space Space Space Space Space", 0, kNoProbe},
    {"viewingangle", "AltW F7 F6", 0, kNoProbe},
    {"sharpness", "AltW F7 F7", 0, kNoProbe},
    {"subpixel", "AltW F7 F8", 0, kNoProbe},
    {"channelgamma-red", "AltW F7 F9", 0, kNoProbe},
    {"channelgamma-green", "AltW F7 F9 Space", 0, kNoProbe},
    {"channelgamma-blue", "AltW F7 F9 Space Space", 0, kNoProbe},
    {"channelgamma-srgb", "AltW F7 F9 Space Space Space", 0, kNoProbe},
    {"dimming-centre", "AltW F7 F10", 0, kNoProbe},
    {"dimming-corner", "AltW F7 F10 Up Up Left Left +", 0, kNoProbe},
    {"chroma", "AltW F7 F11", 0, kNoProbe},
    // The motion panel, and each motion pattern's first frame (at the virtual 60 Hz).
    {"motion", "AltW F8", 0, kNoProbe},
    {"motion-object", "AltW F8 F1", 0, kNoProbe},
    {"motion-ghosting", "AltW F8 F2", 0, kNoProbe},
    {"motion-pursuit", "AltW F8 F3", 0, kNoProbe},
    {"motion-sequence", "AltW F8 F4", 0, kNoProbe},
    {"motion-counter", "AltW F8 F5", 0, kNoProbe},
    {"motion-gratings", "AltW F8 F6", 0, kNoProbe},
};

// A resolution as the jobs need it: how to reach it by key from the menu and how to start in it by
// switch. The two ways are separate because the title screen comes before the menu, where no key
// has been pressed yet.
struct ExportResolution {
  int width, height;
  std::string menu_key;      // selects it at the menu ("" for the start resolution)
  std::string start_switch;  // starts the program in it, for the title screen ("" for none)
  bool title;                // the title screen can be shown in it
};

// A row of the program's resolutions at `width` x `height` (the display's own size for its row).
ExportResolution ExportOf(const rastex::Resolution& r, int width, int height) {
  // The start resolution needs neither key nor switch, so its key stays empty and its title can
  // still be shown. Another row can show the title only if it has a start switch: "800" gives
  // "/r800" and title true, an empty one gives title false.
  const bool start = r.mode == rastex::kStartMode;
  const std::string start_switch =
      *r.start_switch != '\0' ? "/r" + std::string(r.start_switch) : "";
  return {width, height, start ? "" : r.key_label, start_switch, start || !start_switch.empty()};
}

// The classic sizes, each as the menu reaches it.
std::vector<ExportResolution> ClassicResolutions() {
  std::vector<ExportResolution> out;
  for (const rastex::Resolution& r : rastex::kResolutions) {
    // The table's order is kept, and ExportJobs relies on it when it takes the first entry for the
    // 16-colour menu.
    if (r.classic != rastex::ClassicSize::kNone) out.push_back(ExportOf(r, r.width, r.height));
  }
  return out;
}

// One file of the export: the run that makes it and what it must show.
struct ExportJob {
  std::string file;
  std::string screen;
  int width = 0, height = 0;
  // Goes into the PNG text only; the colour depth of the run itself comes from its switches. The
  // pointer is not owned, so it has to point at something lasting, such as a literal.
  const char* depth = "256 colours";
  RunRequest run;
  int probe_colour = kNoProbe;
};

// Joins with single blanks and skips empty words, so an empty resolution key leaves no blank in
// front: {"", "F5"} gives "F5", and {"F12", "AltP F5"} gives "F12 AltP F5".
std::string Join(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& w : words) {
    if (!w.empty()) text += (text.empty() ? "" : " ") + w;
  }
  return text;
}

std::string SizeName(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// Fills in what all jobs have in common. The depth, idle time and probe colour keep their
// defaults, and callers set them afterwards where a screen needs others.
ExportJob MakeJob(std::string screen, const ExportResolution& r, std::string keys,
                  std::vector<std::string> switches, const rastex::ScriptedHostConfig& host) {
  ExportJob job;
  // The file name has to be built before the next line moves `screen` away. "menu" at 800 by 600
  // becomes "menu-800x600.png".
  job.file = screen + "-" + SizeName(r.width, r.height) + ".png";
  job.screen = std::move(screen);
  job.width = r.width;
  job.height = r.height;
  job.run.keys = std::move(keys);
  job.run.switches = std::move(switches);
  job.run.host = host;
  return job;
}

// Every screen reached from the menu, at resolution `r`.
void AddMenuScreenJobs(const ExportResolution& r, const rastex::ScriptedHostConfig& host,
                       std::vector<ExportJob>& jobs) {
  for (const ExportScreen& s : kMenuScreens) {
    // With /nologo the run begins at the menu, so the first key already goes there. The title jobs
    // leave the switch out and send no keys, which keeps them on the title screen.
    ExportJob job = MakeJob(s.name, r, Join({r.menu_key, s.keys}), {"/v256", "/nologo"}, host);
    job.run.idle_ms = s.idle_ms;
    job.probe_colour = s.probe_colour;
    jobs.push_back(std::move(job));
  }
}

// Every screen at one size, shown as the display's own size.
void AddNativeJobs(rastex::DisplaySize size, rastex::ScriptedHostConfig host,
                   std::vector<ExportJob>& jobs) {
  // `host` is this function's own copy, so the display set here does not carry over to the next
  // size. It must be set before the jobs are made, since each job copies the host.
  rastex::SetScriptedDisplay(host, {size}, size);
  const ExportResolution r =
      ExportOf(rastex::ResolutionOf(rastex::ResolutionId::kNative), size.width, size.height);
  jobs.push_back(MakeJob("title", r, "", {"/v256", r.start_switch}, host));
  AddMenuScreenJobs(r, host, jobs);
}

// Given sizes replace the classic set entirely: each gets its title and then its menu screens, and
// there is no 16-colour menu. Otherwise all titles come first, then the menu screens resolution by
// resolution, then the 16-colour menu.
std::vector<ExportJob> ExportJobs(const rastex::ScriptedHostConfig& host,
                                  const std::vector<rastex::DisplaySize>& sizes) {
  std::vector<ExportJob> jobs;
  if (!sizes.empty()) {
    for (const rastex::DisplaySize size : sizes) AddNativeJobs(size, host, jobs);
    return jobs;
  }
  const std::vector<ExportResolution> resolutions = ClassicResolutions();
  for (const ExportResolution& r : resolutions) {
    // A resolution that is neither the start one nor has a start switch cannot be in force before
    // the menu, so it gets no title job.
    if (!r.title) continue;
    std::vector<std::string> switches = {"/v256"};
    if (!r.start_switch.empty()) switches.push_back(r.start_switch);
    jobs.push_back(MakeJob("title", r, "", switches, host));
  }
  for (const ExportResolution& r : resolutions) AddMenuScreenJobs(r, host, jobs);
  // No key is sent, so the run stays in the start resolution. The first classic row must therefore
  // be that one, or the size check fails the job; the list must also not be empty. The name
  // "menu16" keeps the file apart from the 256-colour menu of the same size.
  ExportJob menu16 = MakeJob("menu16", resolutions[0], "", {"/v16", "/nologo"}, host);
  menu16.depth = "16-colour operation";
  jobs.push_back(std::move(menu16));
  return jobs;
}

// Records in the PNG how its screen was reached, so that the run can be repeated by hand. The idle
// time is added only where one was used, rounded to whole milliseconds.
std::vector<rastex::PngText> ExportText(const ExportJob& job) {
  std::vector<rastex::PngText> text =
      rastex::ScreenPngText(job.screen, job.width, job.height, job.depth);
  text.push_back({"switches", Join(job.run.switches)});
  text.push_back({"keys", job.run.keys});
  if (job.run.idle_ms > 0)
    text.push_back({"idle", std::to_string(std::lround(job.run.idle_ms)) + " ms"});
  return text;
}

// Why the run did not end on the screen the job names; empty when it did.
std::string CheckExportRun(const ExportJob& job, const RunResult& run) {
  // This check comes first because a program that has ended is no longer showing the screen the
  // job asked for, whatever size or colour its frame has.
  if (!run.waiting) {
    // The error output explains an early end best; the console text stands in when there is none.
    // Blanks and newlines are trimmed at both ends so that the text fits inside the quotes of a
    // one-line message.
    std::string said = run.errors.empty() ? run.console : run.errors;
    while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
    said.erase(0, said.find_first_not_of("\n "));
    return "the program ended with exit code " + std::to_string(run.exit_code) +
           (said.empty() ? "" : " (\"" + said + "\")");
  }
  // A key or switch for a resolution the display lacks can leave the program waiting in another
  // one, which only the frame's size gives away.
  if (run.frame.width() != job.width || run.frame.height() != job.height) {
    return "the screen is " + SizeName(run.frame.width(), run.frame.height()) + ", not " +
           SizeName(job.width, job.height) + " (is the resolution on the display?)";
  }
  // Catches a run that stopped on the other half of an alternating image: pump-bright expects 15
  // at the corner, so a frame with 0 there is refused.
  if (job.probe_colour != kNoProbe && run.frame.At(0, 0) != job.probe_colour) {
    return "caught the wrong frame: colour " + std::to_string(run.frame.At(0, 0)) +
           " at (0, 0), expected " + std::to_string(job.probe_colour);
  }
  return {};
}

// SCREEN-WxH.texts beside SCREEN-WxH.png.
bool WriteTexts(std::filesystem::path png, const RunResult& run, std::string* error) {
  // replace_extension changes the path in place, which is why `png` is taken by value.
  const std::filesystem::path path = png.replace_extension(".texts");
  std::ofstream out(path);
  out << TextLines(run.texts);
  // A stream that failed to open or to write stays failed, so this one test after the flush covers
  // opening, writing and flushing.
  if (out.flush()) return true;
  *error = rastex::EscapeControls(path.string()) + ": not written";
  return false;
}

}  // namespace

int ExportAll(const ShotOptions& o) {
  const std::filesystem::path dir = o.export_dir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // A directory that already exists is no error, so an export can be repeated into the same place;
  // files of the same name are then written again.
  if (ec || !std::filesystem::is_directory(dir)) {
    Complain("cannot create the export directory " + dir.string() + ": " +
             (ec ? ec.message() : "not a directory"));
    return kUsageError;
  }
  rastex::ScriptedHostConfig host = o.host;
  // A fixed clock and seed make two exports alike. Values given by the user are kept, and both
  // must be settled before ExportJobs copies the host into the jobs.
  if (!o.date_given) host.wall_clock_start = {2026, 1, 1, 4, 12, 0, 0, 0};
  if (!o.seed_given) host.random_seed = 1;
  for (const ExportJob& job : ExportJobs(host, o.export_sizes)) {
    const RunResult run = RunOnce(job.run);
    // Checked before anything is written, so a wrong screen never ends up under the job's file
    // name. The message gives switches and keys, enough to start the same run again.
    if (const std::string why = CheckExportRun(job, run); !why.empty()) {
      Complain(job.file + " (rastex " + Join(job.run.switches) + ", keys \"" + job.run.keys +
               "\"): " + why);
      return kRunFailed;
    }
    const std::string path = (dir / job.file).string();
    std::string error;
    if (!rastex::WritePngFile(path, run.frame, run.dac, ExportText(job), &error)) {
      Complain("cannot write into the export directory: " + error);
      return kUsageError;
    }
    if (o.texts && !WriteTexts(dir / job.file, run, &error)) {
      Complain("cannot write into the export directory: " + error);
      return kUsageError;
    }
    // Named only once the PNG and, if asked for, its texts are written. endl flushes, so a reader
    // of the output sees each name before the next run begins.
    std::cout << rastex::EscapeControls(path) << std::endl;
  }
  return 0;
}

}  // namespace rastex::shot
