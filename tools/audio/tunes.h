#pragma once

#include "song.h"

#include <vector>

namespace music {

// The title theme first, then the game's eight tracks "1.mid" to "8.mid".
std::vector<Song> all_songs();

}  // namespace music
