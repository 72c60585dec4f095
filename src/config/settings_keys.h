#pragma once

#include <string_view>

// The names of the stored user settings, exactly as they are kept in the store.
namespace orvanta::SettingsKey {

inline constexpr std::string_view baseUrl = "BaseURL";
inline constexpr std::string_view downloadDir = "DownloadDir";
inline constexpr std::string_view downloadAsk = "DownloadAsk";
inline constexpr std::string_view notify = "Notify";
inline constexpr std::string_view inspectable = "Inspectable";
inline constexpr std::string_view traceOpen = "TraceOpen";
inline constexpr std::string_view openTimings = "OpenTimings";
inline constexpr std::string_view seenCases = "SeenCases";
inline constexpr std::string_view seenPrimed = "SeenPrimed";
inline constexpr std::string_view bankSync = "BankSync";

} // namespace orvanta::SettingsKey
