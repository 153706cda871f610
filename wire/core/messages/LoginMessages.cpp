/*
 * Maps the outcome of applying a creator code to fixed text in static storage.
 */
#include "wire/core/messages/LoginMessages.h"

namespace pitlune {

std::string_view DescriptionMessage(CodeApplicationResult result) {
    switch (result) {
        case CodeApplicationResult::Valid: return "Valid code applied.";
        case CodeApplicationResult::Invalid: return "Invalid code provided.";
        case CodeApplicationResult::DevadDisabled: return "Failure to reach Devad API.";
    }
    // Reached by values outside the three enumerators.
    return "Failure to apply code.";
}

}  // namespace pitlune
