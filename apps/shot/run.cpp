/*
 * Runs the program once on a scripted host and reports how it ended. RunOnce parses the keys, lets
 * the program run with observers for texts and buttons, and gathers everything the host recorded
 * into a RunResult. RunShot prints that result in a fixed order and writes the screen if the
 * program was still waiting. A program that exits by itself and one stopped by ProgramStop are
 * told apart by the waiting flag alone.
 */
#include "run.h"

#include <iomanip>
#include <iostream>
#include <sstream>

#include "idle_host.h"
#include "menu/run_program.h"
#include "platform/image/png_writer.h"
#include "platform/text/cp437.h"
#include "platform/text/printable.h"
#include "usage.h"

namespace rastex::shot {
namespace {

// Only the .raw ending is tested; any other path gets a PNG, as the command line lets no third
// ending through.
bool WriteScreen(const std::string& path, const RunResult& run, std::string* error) {
  if (run.frame.empty()) {
    *error = path + ": there is no screen, graphics mode was never opened";
    return false;
  }
  if (EndsWith(path, ".raw")) return rastex::WriteRawDumpFile(path, run.frame, error);
  return rastex::WritePngFile(path, run.frame, run.dac, {}, error);
}

// Steps are separated by blanks, so the script's words name them in order.
std::vector<std::string> ScriptWords(const std::string& keys) {
  std::vector<std::string> words;
  std::istringstream in(keys);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

void PrintStepReport(const std::string& keys, const std::vector<double>& ready_after_ms) {
  const std::vector<std::string> words = ScriptWords(keys);
  for (size_t i = 0; i < words.size(); ++i) {
    std::cout << "step " << i + 1 << ' ' << words[i];
    // The times belong to the words by position. With three words and two times, the third word is
    // reported as "ended".
    if (i < ready_after_ms.size()) {
      std::cout << " ready " << std::fixed << std::setprecision(1) << ready_after_ms[i];
    } else {
      std::cout << " ended";
    }
    std::cout << '\n';
  }
}

void PrintButtons(const std::vector<rastex::ButtonPlace>& buttons) {
  for (const rastex::ButtonPlace& b : buttons) {
    std::cout << "button " << b.name << ' ' << b.x0 << ' ' << b.y0 << ' ' << b.x1 << ' ' << b.y1
              << '\n';
  }
}

// Keeps the texts the screen shows: one painted over whole is gone.
class TextRecorder : public rastex::TextObserver {
 public:
  void Drawn(const rastex::DrawnText& text) override { texts_.push_back(text); }
  void Covered(int x1, int y1, int x2, int y2) override {
    // Only texts lying wholly inside the rectangle go, edges included. One that is partly covered
    // stays in the list.
    std::erase_if(texts_, [&](const rastex::DrawnText& t) {
      return t.x1 >= x1 && t.y1 >= y1 && t.x2 <= x2 && t.y2 <= y2;
    });
  }
  // Moves the list out, so it is meant for one call after the run.
  std::vector<rastex::DrawnText> Take() { return std::move(texts_); }

 private:
  std::vector<rastex::DrawnText> texts_;
};

}  // namespace

std::string TextLines(const std::vector<rastex::DrawnText>& texts) {
  std::ostringstream out;
  for (const rastex::DrawnText& t : texts) {
    const rastex::ViewPortType& v = t.viewport;
    out << "text " << t.x1 << ' ' << t.y1 << ' ' << t.x2 << ' ' << t.y2 << " in " << v.x1 << ' '
        << v.y1 << ' ' << v.x2 << ' ' << v.y2 << ' '
        << rastex::EscapeControls(rastex::Utf8FromCp437(t.cp437)) << '\n';
  }
  return out.str();
}

RunResult RunOnce(const RunRequest& request) {
  std::string error;
  auto steps = rastex::ParseScript(request.keys, &error);
  if (!steps) throw UsageError{"--keys: " + error};
  IdleHost host(request.host, std::move(*steps), request.idle_ms);
  RunResult result;
  TextRecorder texts;
  rastex::RunOptions options;
  options.text_observer = &texts;
  // The button places are worked out during the run, while the program and its menu can still be
  // asked, and kept in result.
  options.on_stop = [&result](const rastex::Program& p, const rastex::MenuState& menu) {
    result.buttons = rastex::ButtonPlaces(p, menu);
  };
  try {
    result.exit_code = rastex::RunProgram(request.switches, host, options);
  } catch (const rastex::ProgramStop&) {
    // ProgramStop means that the program had not exited by itself, so exit_code keeps its 0 and
    // has no meaning.
    result.waiting = true;
  }
  result.texts = texts.Take();
  result.ready_after_ms = host.ready_after_ms();
  result.frame = host.frame();
  result.dac = host.dac();
  result.console = host.console_transcript();
  result.errors = host.error_transcript();
  return result;
}

int RunShot(const ShotOptions& o) {
  RunResult run;
  try {
    run = RunOnce({o.keys, o.idle_ms, o.host, o.switches});
  } catch (const UsageError& e) {
    // UsageError is no std::exception, so Main's handler around this call would not catch it.
    Complain(e.message);
    return kUsageError;
  }
  std::cout << run.console;
  // Ends an unfinished last line of the transcript, so that the report begins on a line of its
  // own.
  if (!run.console.empty() && run.console.back() != '\n') std::cout << '\n';
  if (o.report_steps) PrintStepReport(o.keys, run.ready_after_ms);
  if (o.buttons) PrintButtons(run.buttons);
  if (o.texts) std::cout << TextLines(run.texts);
  // The end line comes last on stdout and is flushed before the errors go to stderr.
  std::cout << (run.waiting ? "waiting" : "exit " + std::to_string(run.exit_code)) << std::endl;
  std::cerr << run.errors;
  std::string error;
  // A program that exited leaves no picture, even with --out. Its exit code is only printed: this
  // function still returns 0.
  if (run.waiting && !o.out.empty() && !WriteScreen(o.out, run, &error)) {
    Complain("cannot write " + error);
    return kRunFailed;
  }
  return 0;
}

}  // namespace rastex::shot
