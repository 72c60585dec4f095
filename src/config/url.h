#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// An absolute URL as RFC 3986 reads it. The text is kept exactly as given: nothing is normalised,
// so host comparisons stay exact and case-sensitive.
class Url {
public:
    // Accepts only a complete absolute URL (with a scheme) that parses without any change.
    static std::optional<Url> parse(std::string_view text);

    // Resolves a relative reference against this URL by RFC 3986, section 5.2. Returns nothing
    // when the reference does not parse.
    std::optional<Url> resolve(std::string_view reference) const;

    // This URL without its query and fragment, followed by "?" and `query` as given. The query
    // is not checked, so a caller can write names exactly as the service expects them.
    Url withQuery(std::string_view query) const;

    const std::string& str() const { return text_; }
    const std::string& scheme() const { return scheme_; }
    const std::string& host() const { return host_; }
    const std::string& port() const { return port_; }
    const std::string& path() const { return path_; }
    // The query without its "?", or nothing when the URL has none.
    const std::optional<std::string>& query() const { return query_; }

    bool operator==(const Url& other) const { return text_ == other.text_; }

private:
    Url() = default;

    std::string text_;
    std::string scheme_;
    std::string host_;
    std::string port_;
    std::string path_;
    std::optional<std::string> query_;
    size_t queryStart_ = std::string::npos; // where "?" or "#" starts in text_
};

// Percent-encodes every byte outside the unreserved set of RFC 3986 (letters, digits, "-", ".",
// "_", "~") as "%" and two upper-case hexadecimal digits.
std::string percentEncode(std::string_view value);

// Replaces each "%" followed by two hexadecimal digits by the byte they give; anything else stays.
std::string percentDecode(std::string_view text);

// The name-value items of a query, in order; a name without "=" has no value.
struct QueryItem {
    std::string name;
    std::optional<std::string> value;
};
std::vector<QueryItem> queryItems(std::string_view query);

} // namespace orvanta
