// The request logic of the score service (see service.h).
#include "scoreservice/service.h"

#include "scoreservice/answer.h"

namespace scoreservice {

Reply ScoreService::HandleScores(std::string_view target) {
  const ParseResult parsed = ParseTarget(target, rules_);
  if (!parsed.submission) return Reply{400, "Error: " + parsed.error + "\n"};
  try {
    // Other valid kinds pass nullptr, so nothing is filed for them, yet the reply still carries
    // the tables.
    const Submission* filed = parsed.submission->kind == 0 ? &*parsed.submission : nullptr;
    return Reply{200, FormatOnlineScores(*commit_.Submit(filed))};
  } catch (const StoreError& error) {
    if (onStoreError_) onStoreError_(error.what());
    return Reply{503, "Error: score storage unavailable\n"};
  }
}

}  // namespace scoreservice
