// Dead keys and the Compose key, composed from the same table as Xlib's own input method uses
// (the locale's, or the one $XCOMPOSEFILE or ~/.XCompose names), but read only when the first
// sequence begins: Xlib reads its half a megabyte when the display opens, a third of the time to
// the first frame, for keys most runs never press.
//
//   KeyComposer composer(locale);        // $LC_ALL, $LC_CTYPE or $LANG, as Xlib takes it
//   KeyComposer::Result r = composer.Feed(keysym);   // for every key press, in order
//   r.verdict: kPass      the key types what it types without composition
//              kSwallow   the key belongs to a sequence (begun, going on or broken): no text
//              kComposed  the sequence is complete: r.text (UTF-8) instead of the key's own
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace rastex {

class KeyComposer {
 public:
  enum class Verdict { kPass, kSwallow, kComposed };
  struct Result {
    Verdict verdict = Verdict::kPass;
    std::string text;
    // Once, on the key that would have begun the first sequence: the user's table that could
    // not be read, and why (a line without its line feed). Keys then pass as they are.
    std::string refusal = {};
  };

  explicit KeyComposer(std::string locale);
  ~KeyComposer();
  KeyComposer(const KeyComposer&) = delete;
  KeyComposer& operator=(const KeyComposer&) = delete;

  Result Feed(uint32_t keysym);
  // Forgets a sequence begun, as when the keyboard goes to another window.
  void Reset();
  // The locale Xlib would compose for, from the environment.
  static std::string LocaleFromEnvironment();

 private:
  bool Load(std::string& refusal);

  struct Xkb;
  std::string locale_;
  std::unique_ptr<Xkb> xkb_;
  bool load_failed_ = false;
};

}  // namespace rastex
