/*
 * Lower-cases a script's error message, sorts the failure into one of three kinds and writes its
 * log line. classify and errorLine don't change the case themselves, so lowerCased has to run
 * first.
 */
#include "bridges/bank_errors.h"

#include <unicode/ucasemap.h>

#include <limits>
#include <memory>

namespace orvanta::Bank {

std::string lowerCased(std::string_view message)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", U_FOLD_CASE_DEFAULT, &status),
                                                             &ucasemap_close);
    // ICU takes lengths as int32_t. A quarter of that range leaves room for the spare bytes and
    // for letters that grow, as Ⱥ does from two bytes to three.
    if (U_FAILURE(status) || message.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 4)) {
        return std::string(message);
    }
    std::string lower(message.size() + 16, '\0');
    // When the first buffer is too small, ICU reports the full length needed, so the second pass
    // has exactly enough room.
    for (int attempt = 0; attempt < 2; ++attempt) {
        status = U_ZERO_ERROR;
        const int32_t length = ucasemap_utf8ToLower(map.get(), lower.data(), static_cast<int32_t>(lower.size()),
                                                    message.data(), static_cast<int32_t>(message.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            lower.assign(static_cast<size_t>(length), '\0');
            continue;
        }
        if (U_FAILURE(status)) return std::string(message);
        lower.resize(static_cast<size_t>(length));
        return lower;
    }
    return std::string(message);
}

ScriptFailure classify(std::int64_t number, std::string_view lowerMessage)
{
    // The number outranks the text: -1743 is Denied even when its message mentions a lock.
    if (number == notAuthorisedToSendEvents) return ScriptFailure::Denied;
    if (lowerMessage.find("lock") != std::string_view::npos ||
        lowerMessage.find("gesperrt") != std::string_view::npos) {
        return ScriptFailure::Locked;
    }
    return ScriptFailure::Failed;
}

std::string errorLine(std::int64_t number, std::string_view lowerMessage)
{
    std::string line = "Orvanta Kontoabgleich: AppleScript-Fehler ";
    line += std::to_string(number);
    line += ' ';
    line += lowerMessage;
    return line;
}

} // namespace orvanta::Bank
