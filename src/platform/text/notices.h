// What the program says on stderr when it refuses something and goes on: one place for these
// texts, so that every language of the program has them side by side. UTF-8.
#pragma once

#include "platform/text/catalogue.h"

namespace rastex::notices {

// Followed by the file's name and why (FileProblemText).
inline constexpr const char* kPicturesNotRead = N_("rastex: Bilder nicht gelesen: ");
// Followed by the file's name and why; the screen then goes to the home folder.
inline constexpr const char* kUserDirsNotRead = N_("rastex: Bilderordner nicht gelesen: ");

// Followed by the compose table's name and why; dead keys then type as they are.
inline constexpr const char* kComposeTableNotRead =
    N_("rastex: Tabelle für Tottasten nicht gelesen: ");

// Followed by the kernel's EDID file and why; that connector then counts as without EDID.
inline constexpr const char* kEdidNotRead = N_("rastex: EDID nicht gelesen: ");

// No /v and no terminal to ask at: the colour depth taken.
inline constexpr const char* kNoTerminal256 =
    N_("rastex: kein Terminal für die Frage: 256 Farben (16 Farben mit /v16)");
inline constexpr const char* kNoTerminal16 =
    N_("rastex: kein Terminal für die Frage: 16 Farben, die Anzeige zeigt keine 256");

// A size whose frame does not fit in memory, followed by the card's words ("no memory for
// 7680x4320"); the program stays at the size it had.
inline constexpr const char* kSizeRefused = N_("rastex: Auflösung nicht gewechselt: ");

// The display changed while the program ran: the size on view that no longer fits, the size the
// menu comes back at.
inline constexpr const char* kDisplayNoLongerFits =
    N_("rastex: Anzeige geändert, {} passt nicht mehr: zurück zum Menü in {}");
// The same where none of the program's sizes fits: the size on view.
inline constexpr const char* kDisplayFitsNoSize =
    N_("rastex: Anzeige geändert, {} passt nicht mehr, und keine kleinere Auflösung passt");

// A parameter that changes nothing: the text, the parameter, kSeeHelp.
inline constexpr const char* kIgnoredParameter = N_("rastex: Parameter übergangen: ");
inline constexpr const char* kSeeHelp = N_(" (rastex --help zeigt alle)");
// A "--word" the program does not know, followed by it; then the usage line, exit code 2.
inline constexpr const char* kUnknownOption = N_("rastex: unbekannte Option: ");

}  // namespace rastex::notices
