/*
 * Parses, resolves and rebuilds absolute URLs with uriparser, and encodes or decodes query text.
 * Url::parse copies the parts out of the uriparser structure and keeps the input text beside them.
 * Url::resolve parses that text afresh, writes the merged result out and sends it through parse
 * again, so the new fields match the new text. The percent and query helpers work on plain strings
 * and need no Url.
 */
#include "config/url.h"

#include <uriparser/Uri.h>

#include <memory>

namespace orvanta {
namespace {

std::string text(const UriTextRangeA& range)
{
    if (range.first == nullptr || range.afterLast == nullptr) return {};
    return std::string(range.first, range.afterLast);
}

// Owns a parsed uriparser structure and frees it on every path out.
struct ParsedUri {
    // The text ranges in here point into the parsed characters, so those must outlive this
    // structure.
    UriUriA uri {};
    bool ok = false;
    ~ParsedUri()
    {
        if (ok) uriFreeUriMembersA(&uri);
    }
};

bool parseReference(std::string_view reference, ParsedUri& out)
{
    const char* errorPos = nullptr;
    const char* first = reference.data();
    const char* afterLast = reference.data() + reference.size();
    // An empty reference still needs a valid pointer pair.
    static const char empty[] = "";
    if (reference.empty()) first = afterLast = empty;
    out.ok = uriParseSingleUriExA(&out.uri, first, afterLast, &errorPos) == URI_SUCCESS;
    return out.ok;
}

std::optional<std::string> serialise(const UriUriA& uri)
{
    int chars = 0;
    if (uriToStringCharsRequiredA(&uri, &chars) != URI_SUCCESS) return std::nullopt;
    // The count leaves out the terminating zero, which uriToStringA includes in its limit: "a:b"
    // needs 3, gets a buffer of 4 and is cut back to 3.
    std::string out(static_cast<size_t>(chars) + 1, '\0');
    if (uriToStringA(out.data(), &uri, chars + 1, nullptr) != URI_SUCCESS) return std::nullopt;
    out.resize(static_cast<size_t>(chars));
    return out;
}

} // namespace

std::optional<Url> Url::parse(std::string_view input)
{
    ParsedUri parsed;
    if (!parseReference(input, parsed)) return std::nullopt;
    const UriUriA& uri = parsed.uri;
    if (uri.scheme.first == nullptr) return std::nullopt;

    Url url;
    url.text_ = std::string(input);
    url.scheme_ = text(uri.scheme);
    url.host_ = text(uri.hostText);
    url.port_ = text(uri.portText);
    if (uri.query.first != nullptr) url.query_ = text(uri.query);

    // The path is everything between the authority (or the scheme) and the query or fragment.
    std::string path;
    if (uri.absolutePath || uri.hostText.first != nullptr) {
        if (uri.pathHead != nullptr) path = "/";
    }
    for (const UriPathSegmentA* seg = uri.pathHead; seg != nullptr; seg = seg->next) {
        path += text(seg->text);
        if (seg->next != nullptr) path += "/";
    }
    url.path_ = std::move(path);
    // Whichever mark comes first ends the part that withQuery keeps; with neither, npos makes it
    // keep the whole text.
    url.queryStart_ = url.text_.find_first_of("?#");
    return url;
}

Url Url::withQuery(std::string_view query) const
{
    Url url = *this;
    url.text_ = text_.substr(0, queryStart_);
    url.queryStart_ = url.text_.size();
    url.text_ += '?';
    url.text_ += query;
    url.query_ = std::string(query);
    return url;
}

std::optional<Url> Url::resolve(std::string_view reference) const
{
    ParsedUri base;
    ParsedUri ref;
    if (!parseReference(text_, base) || !parseReference(reference, ref)) return std::nullopt;

    ParsedUri resolved;
    if (uriAddBaseUriA(&resolved.uri, &ref.uri, &base.uri) != URI_SUCCESS) return std::nullopt;
    resolved.ok = true;
    auto out = serialise(resolved.uri);
    if (!out) return std::nullopt;
    // On a base without a host ("mailto:", "urn:"), removing dot segments can leave a path that
    // begins with "//", which would read back as a host. "/." in front keeps it a path, as
    // browsers write it.
    const UriUriA& uri = resolved.uri;
    const bool hasHost = uri.hostText.first != nullptr || uri.hostData.ip4 != nullptr || uri.hostData.ip6 != nullptr ||
        uri.hostData.ipFuture.first != nullptr;
    const std::string schemePart = text(uri.scheme) + ":";
    if (!hasHost && out->starts_with(schemePart + "//")) out->insert(schemePart.size(), "/.");
    return parse(*out);
}

std::string percentEncode(std::string_view value)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() * 3);
    // Taken as unsigned, bytes from 0x80 up stay positive, so c >> 4 is an index from 0 to 15; the
    // byte 0xE9 gives "%E9".
    for (unsigned char c : value) {
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

std::string percentDecode(std::string_view text)
{
    const auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a trailing "%4" stays as it is. Decoded bytes
        // are not looked at again: "%2541" gives "%41", not "A".
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<QueryItem> queryItems(std::string_view query)
{
    std::vector<QueryItem> items;
    size_t start = 0;
    // The <= lets a trailing "&" yield a last item with an empty name: for "a&", start reaches 2,
    // the size, and one more round runs. An empty query gives no items.
    while (start <= query.size() && !query.empty()) {
        size_t end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        // Splitting comes before decoding, so "%26" and "%3D" in a name or value do not act as
        // separators. Only the first "=" divides: "a=b=c" gives "a" and "b=c".
        const std::string_view item = query.substr(start, end - start);
        const auto equals = item.find('=');
        if (equals == std::string_view::npos) {
            items.push_back({percentDecode(item), std::nullopt});
        } else {
            items.push_back({percentDecode(item.substr(0, equals)), percentDecode(item.substr(equals + 1))});
        }
        start = end + 1;
    }
    return items;
}

} // namespace orvanta
