#include "bridges/bank_page.h"

#include "config/contract.h"

namespace orvanta::BankPage {

std::string uploadScript()
{
    // The body goes in as an argument, never into the text, so nothing of an export can become
    // script. A failed batch counts nothing: the script falls back to 0 for an answer that is
    // not JSON, whatever its status.
    std::string script = "const m = document.querySelector('meta[name=";
    script += Contract::csrfMeta;
    script += "]');\nconst r = await fetch('";
    script += Contract::bankEndpoint;
    script += "', { method: 'POST', credentials: 'same-origin', headers: { 'content-type': 'application/json', '";
    script += Contract::csrfHeader;
    script += "': m ? m.content : '' }, body });\n"
              "const j = await r.json().catch(() => ({}));\n"
              "return [j.received || 0, j.matched || 0];";
    return script;
}

std::string doneScript(const nlohmann::json& payload)
{
    // The payload is ours alone (counts, a flag and fixed words), written as JSON, which is a
    // script expression of its own.
    const std::string hook = "window." + std::string(Contract::bankDoneHook);
    return hook + " && " + hook + "(" + payload.dump() + ")";
}

} // namespace orvanta::BankPage
