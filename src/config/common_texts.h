#pragma once

#include "config/bilingual.h"

// The buttons that dialogs of every part of the application share, written once.
namespace orvanta::CommonTexts {

inline constexpr Bilingual ok {"OK", "OK"};
inline constexpr Bilingual allow {"Erlauben", "Allow"};
inline constexpr Bilingual deny {"Nicht erlauben", "Don\u2019t Allow"};

} // namespace orvanta::CommonTexts
