/*
 * Holds the whole help text as one constant, laid out by hand just as it is to appear. Nothing
 * ties it to the code it describes: option names, defaults, exit statuses and the export's screen
 * names are written out again here, so a change to the options or to the screen table in
 * export.cpp needs a matching change in this text. Including help.h is necessary too: a const
 * pointer at namespace scope is private to its source file unless an earlier extern declaration,
 * as in that header, makes it visible to others.
 */
#include "help.h"

namespace rastex::shot {

// A raw string literal, so line breaks, leading blanks and backslashes come out exactly as typed:
// the \n and \xHH under --answer appear as those characters and are not turned into control codes.
// The text starts right after the opening parenthesis, which avoids an empty first line, and ends
// with a newline. A closing parenthesis directly followed by a double quote would end the literal
// early, so that pair must not occur in the text; the reverse order, as in ("nativ"), does no
// harm. Indent with blanks to keep the columns aligned.
const char* const kHelp = R"(Usage: rastex-shot [OPTIONS] [--] SWITCHES...

Runs rastex without a screen: the keys of the script answer its waits one by one, in virtual
time. When the keys are used up and the program waits again, the screen is written to the
output file. The console transcript goes to stdout, followed by a last line "exit N" (the
program ended with code N) or "waiting" (it waits for input).

Options:
  --keys SCRIPT        steps separated by blanks, e.g. "F6 x", "AltT", "click:230,90",
                       "hold:230,90,500", "pause:350", "Alt+KP:120", "a&b" (typed together)
  --out FILE           where the screen goes: FILE.png (colours through the DAC) or FILE.raw
                       (width, height as 16-bit little-endian, then one index byte per pixel)
  --no-vesa            the emulated card has no VESA BIOS
  --no-mouse           no mouse driver
  --no-terminal        the console's input is no terminal (a launcher, a pipe): the program
                       asks no colour question
  --display LIST       sizes the display shows 1:1, e.g. 640x480,800x600 (default: 640x400,
                       640x480, 800x600, 1024x768, 1280x1024); "none" for no display. The
                       largest is the display's own size: the program offers it as "nativ"
                       (F12, /rnativ), and shows the default sizes that fit on it centred.
                       Without --display there is no "nativ"
  --answer BYTES       console input for the start-up questions; \n \r \t \\ \xHH allowed
  --date TIME          wall clock at start, YYYY-MM-DDTHH:MM:SS.hh (seconds optional)
  --seed N             seed of the random generator (default 1)
  --lang de|en         the user's language (default de; the switch /l of the program wins)
  --idle MS            when the keys are used up, let the program run on MS ms of virtual time
                       without input before the screen is taken (an animation goes on)
  --report-steps       before the end line, one line per step: "step N STEP ready MS", the
                       virtual ms from handing STEP over until the program next looked for
                       input, ready for another step ("step N STEP ended" when it ended first)
  --buttons            before the end line, the menu's hit table as it stands when the run
                       stops: "button NAME X0 Y0 X1 Y1" (frame pixels, corners included)
  --texts              before the end line, every text of the screen as drawn since it was
                       last cleared: "text X0 Y0 X1 Y1 in VX0 VY0 VX1 VY1 TEXT" (its box and
                       its viewport, frame pixels); with --all, beside each SCREEN-WxH.png
                       as SCREEN-WxH.texts
  --motion list        the motion patterns' names, one a line
  --motion NAME        run that motion pattern on a virtual display refreshing at --refresh HZ
                       (default 60) and write its first --frames N (default 1) frames as
                       DIR/NAME-0000.png ... into --out-dir DIR; with --display WxH at that
                       size (F12), else at 640x480
  --all DIR            export: every screen at every resolution as DIR/SCREEN-WxH.png (see
                       below); takes no --keys, --out, --idle or SWITCHES
  --size LIST          with --all: every screen at these sizes instead, e.g. 3840x2160 or
                       1920x1080,1080x1920 (640x480 up to 7680x4320, either way up, 9:16 to
                       32:9), each as the display's own size ("nativ")
  --edid FILE          the monitor's EDID, binary or as hex text (default: none)
  --monitors LIST      several monitors side by side, e.g. 3840x2160@dell.bin,1920x1080: each
                       a size and, after "@", its EDID file; the frame starts on the first,
                       /m2 ... chooses another
  --describe-edid FILE print what the EDID in FILE says as "key value" lines (manufacturer,
                       product, made, size, name, preferred, modes, then more) and exit: 0, or
                       2 when FILE cannot be read or holds no EDID
  --help               this text

SWITCHES are the program's own (/v256, /r800, /nologo, ...); the first argument that is not
an option starts them, "--" too.

Export (--all DIR): DIR is created if needed. Each screen is made by its own run of the
program with the keys that reach it, and each written file is named on a line of its own:
  title-WxH                  the title screen (640x480, 800x600 and 1024x768: /r800, /r1024)
  menu-WxH                   the menu
  testcard-neg|pos-WxH       the test card, negative or positive (AltP)
  testcard-text-neg|pos-WxH  the same with text (AltT)
  grid-WxH  moire-WxH        grid, moire image
  colourfields-white|red|green|blue-WxH   the four colour fields
  pump-bright|dark-WxH       one frame of each polarity of the pump image
  text-neg|pos-WxH           the text screen
  info-1|2|3-WxH             the three information pages
  monitor-WxH                the monitor page (AltM): what the EDID says, "--edid" to give one
  keys-WxH                   the key list (? or h at the menu)
  more-WxH                   the second panel (AltW) and its patterns, on an 8-bit DAC:
  pure-black|white|red|green|blue|cyan|magenta|yellow|grey-WxH   pure colour fields
  greys-grey|red|green|blue-WxH    grey steps and ramps in each primary
  levels-WxH  gamma-WxH      near-black and near-white steps, the gamma check
  clockphase-1..8-WxH        clock and phase lines at each pitch
  safearea-WxH               safe-area frames
  further-WxH                the third panel (AltW F7) and its patterns, on an 8-bit DAC:
  inversion-1..8-WxH         inversion patterns, each in its two phases
  uniformity-5|10|25|50|75-WxH     uniformity fields in grey
  channelsteps-red|green|blue-WxH  near-black and near-white steps in one primary
  videorange-WxH  viewingangle-WxH  sharpness-WxH  subpixel-WxH  chroma-WxH
  ramp-grey|red|green|blue|redblue|greenmagenta-WxH   banding ramps
  channelgamma-red|green|blue|srgb-WxH   gamma per channel and the sRGB field
  dimming-centre|corner-WxH  the local-dimming box in the middle and, larger, top left
  menu16-640x480             the menu in 16-colour operation (/v16; on this card the
                             same picture as menu-640x480)
at 640x480, 800x600, 1024x768 and 1280x1024 with 256 colours (with --size: at each size given,
reached with F12 and, for the title screen, /rnativ; no menu16). Each PNG carries text chunks:
program, version, screen, mode ("800x600, 256 colours"), switches, keys and, where used, idle.
The clock (2026-01-01 12:00:00 unless --date) and the random seed (1 unless --seed) are fixed,
so two exports are the same byte for byte. --no-vesa, --no-mouse, --display and --answer apply
to every run; a screen that cannot be reached with them is an error.

Exit status: 0 when the program ran (its own end is in the last line) or the export is
complete, 1 when the run or the output failed, 2 for a bad command line or when the export
directory cannot be created or written.
)";

}  // namespace rastex::shot
