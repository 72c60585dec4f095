#pragma once

#include "ports/contact_store.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

// A date of a card: 0 stands for a part the card leaves out.
struct CardDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const CardDate&) const = default;
};

// Reads a card's date as vCard writes it: "1980-07-04", "19800704" (a time after "T" is left
// aside), without a year "--07-04" or "--0704", and the partial forms "1980", "1980-07",
// "--07" and "---04". A year named as omitted (Apple's devices write a placeholder year and
// name it beside the date) counts as none. Nothing for a text that is no date, or a month or
// day out of range.
std::optional<CardDate> parseCardDate(std::string_view text, std::string_view omittedYear = {});

// The birthday as the service takes it: "1980-07-04", "0000-07-04" without a year; nothing
// (null) without a birthday, or when its month or its day is missing.
std::optional<std::string> birthdayText(const Contact& contact);

// Whether a phone number is a mobile one: its kinds include a mobile's (CELL, or IPHONE, which
// Apple's devices write). vCard's kinds are compared without regard to letter case.
bool isMobile(const ContactPhone& phone);

// The record of one contact the service takes, with exactly the members "id", "name", "emails",
// "phones", "mobiles", "company", "title", "birthday" and "urls"; nothing for a contact without
// an e-mail address, which is never sent.
std::optional<nlohmann::json> contactRecord(const Contact& contact);

} // namespace orvanta
