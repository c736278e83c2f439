// The request logic of the score service (see service.h).
#include "scoreservice/service.h"

#include "scoreservice/answer.h"

namespace scoreservice {

Reply ScoreService::HandleScores(std::string_view target) {
  const ParseResult parsed = ParseTarget(target, rules_);
  if (!parsed.submission) return Reply{400, "Error: " + parsed.error + "\n"};
  try {
    if (parsed.submission->kind == 0) store_.Record(*parsed.submission);
    return Reply{200, FormatOnlineScores(store_.Top(kPlaces))};
  } catch (const StoreError& error) {
    if (onStoreError_) onStoreError_(error.what());
    return Reply{503, "Error: score storage unavailable\n"};
  }
}

}  // namespace scoreservice
