#ifndef E2E_REFERENCE_H
#define E2E_REFERENCE_H

#include "screen.h"

#include <optional>
#include <string>

// What the screen should show, drawn in the test process with the game library itself
// (started without a display).
namespace e2e {

// The picture file decoded by the library, each pixel in its palette entry's colour as
// shown on the display.
std::optional<Image> picture_as_shown(const std::string &pcx_file);

// The score bar: each player's name, with the label beside it, in white on black.
Image score_bar(const std::string &player1_label, const std::string &player2_label);

}  // namespace e2e

#endif
