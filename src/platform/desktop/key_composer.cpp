#include "platform/desktop/key_composer.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "platform/file/read_file.h"
#include "platform/text/notices.h"

namespace rastex {
namespace {

constexpr uint32_t kMultiKey = 0xFF20;
// The locales' largest tables are a few hundred kilobytes; a user's includes one and adds lines.
constexpr size_t kMaxTableBytes = 4 << 20;
// The dead keys' block of keysyms (dead_grave to dead_longsolidusoverlay, and the dead
// letters and currency after them).
constexpr uint32_t kFirstDeadKey = 0xFE50;
constexpr uint32_t kLastDeadKey = 0xFE93;

bool BeginsASequence(uint32_t keysym) {
  return keysym == kMultiKey || (keysym >= kFirstDeadKey && keysym <= kLastDeadKey);
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

struct KeyComposer::Xkb {
  xkb_context* context = nullptr;
  xkb_compose_table* table = nullptr;
  xkb_compose_state* state = nullptr;
  bool composing = false;

  ~Xkb() {
    xkb_compose_state_unref(state);
    xkb_compose_table_unref(table);
    xkb_context_unref(context);
  }
};

KeyComposer::KeyComposer(std::string locale) : locale_(std::move(locale)) {}
KeyComposer::~KeyComposer() = default;

std::string KeyComposer::LocaleFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != 0) return value;
  }
  return "C";
}

namespace {

// The user's own tables in the order xkbcommon looks for them, before the locale's.
std::vector<std::string> UserTablePaths() {
  std::vector<std::string> paths;
  const std::string named = Environment("XCOMPOSEFILE");
  if (!named.empty()) paths.push_back(named);
  const std::string home = Environment("HOME");
  const std::string config = Environment("XDG_CONFIG_HOME");
  if (!config.empty()) {
    paths.push_back(config + "/XCompose");
  } else if (!home.empty()) {
    paths.push_back(home + "/.config/XCompose");
  }
  if (!home.empty()) paths.push_back(home + "/.XCompose");
  return paths;
}

// The first user table there is, read here (the library would wait for ever in open() on a
// FIFO, and read a device without end); the locale's own table when there is none. A user's
// table that cannot be one leaves keys as they are, with `refusal` saying which and why.
xkb_compose_table* LoadTable(xkb_context* context, const std::string& locale,
                             std::string& refusal) {
  for (const std::string& path : UserTablePaths()) {
    FileProblem problem;
    const std::optional<std::string> text = ReadSmallFile(path, kMaxTableBytes, &problem);
    if (text) {
      return xkb_compose_table_new_from_buffer(context, text->data(), text->size(), locale.c_str(),
                                               XKB_COMPOSE_FORMAT_TEXT_V1,
                                               XKB_COMPOSE_COMPILE_NO_FLAGS);
    }
    if (problem.refusal == FileRefusal::kMissing) continue;
    refusal = notices::kComposeTableNotRead + FileProblemText(path, problem, Language::kGerman);
    return nullptr;
  }
  return xkb_compose_table_new_from_locale(context, locale.c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS);
}

}  // namespace

bool KeyComposer::Load(std::string& refusal) {
  if (xkb_) return true;
  if (load_failed_) return false;
  auto xkb = std::make_unique<Xkb>();
  xkb->context = xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES);
  if (xkb->context != nullptr) {
    // A table's own complaints (a legacy encoding, say) are no business of the user's terminal.
    xkb_context_set_log_level(xkb->context, XKB_LOG_LEVEL_CRITICAL);
    xkb->table = LoadTable(xkb->context, locale_, refusal);
  }
  if (xkb->table != nullptr)
    xkb->state = xkb_compose_state_new(xkb->table, XKB_COMPOSE_STATE_NO_FLAGS);
  if (xkb->state == nullptr) {
    load_failed_ = true;  // no table for the locale: keys type as they are, as under Xlib
    return false;
  }
  xkb_ = std::move(xkb);
  return true;
}

KeyComposer::Result KeyComposer::Feed(uint32_t keysym) {
  const bool composing = xkb_ && xkb_->composing;
  if (!composing && !BeginsASequence(keysym)) return {};
  std::string refusal;
  if (!Load(refusal)) return {Verdict::kPass, {}, refusal};
  if (xkb_compose_state_feed(xkb_->state, keysym) == XKB_COMPOSE_FEED_IGNORED) {
    return {composing ? Verdict::kSwallow : Verdict::kPass, {}};  // a modifier on its own
  }
  switch (xkb_compose_state_get_status(xkb_->state)) {
    case XKB_COMPOSE_COMPOSING:
      xkb_->composing = true;
      return {Verdict::kSwallow, {}};
    case XKB_COMPOSE_COMPOSED: {
      // A sequence whose result is a keysym only (a table in a legacy encoding) says it as UTF-8.
      char text[64] = {};
      xkb_compose_state_get_utf8(xkb_->state, text, sizeof text);
      Reset();
      return {Verdict::kComposed, text};
    }
    case XKB_COMPOSE_CANCELLED:
      // Like Xlib: the key that breaks a sequence types nothing either.
      Reset();
      return {Verdict::kSwallow, {}};
    case XKB_COMPOSE_NOTHING:
    default:
      Reset();
      return {};
  }
}

void KeyComposer::Reset() {
  if (!xkb_) return;
  xkb_compose_state_reset(xkb_->state);
  xkb_->composing = false;
}

}  // namespace rastex
