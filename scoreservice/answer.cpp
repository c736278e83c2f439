// The "OnlineScores" answer (see answer.h).
#include "scoreservice/answer.h"

#include <cstddef>

namespace scoreservice {

namespace {

// A name may hold "{" (the player can choose it); in the answer it would
// split the name into two fields and shift every field after it, so each
// "{" is shown as a space.
std::string AnswerName(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    if (c == '{') c = ' ';
  }
  return out;
}

}  // namespace

std::string FormatOnlineScores(const Board& board) {
  std::string out = "OnlineScores{";
  for (int b = 0; b < kGameTypes; ++b) {
    const std::vector<Place>& places = board[b];
    int filled = 0;
    for (int k = 0; k < kPlaces; ++k) {
      out += std::to_string(k + 1);
      out += '{';
      if (static_cast<std::size_t>(k) < places.size()) {
        const Place& place = places[k];
        out += AnswerName(place.name) + '{' + std::to_string(place.score) + '{' +
               std::to_string(place.events) + '{';
        ++filled;
      } else {
        out += "{0{0{";  // an empty place: no name, score 0
      }
    }
    out += std::to_string(b + 1) + '{' + std::to_string(filled) + '{';
  }
  return out;
}

}  // namespace scoreservice
