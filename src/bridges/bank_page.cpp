#include "bridges/bank_page.h"

#include "config/contract.h"

namespace orvanta::BankPage {

std::string uploadScript()
{
    // The body goes in as an argument, never into the text, so nothing of an export can become
    // script. A failed batch counts nothing: the script falls back to 0 for an answer that is
    // not JSON, whatever its status. Only numbers come back: the service's answer is read in the
    // page, and what the application takes in from it stays two numbers however long the answer.
    std::string script = "const m = document.querySelector('meta[name=";
    script += Contract::csrfMeta;
    script += "]');\nconst r = await fetch('";
    script += Contract::bankEndpoint;
    script += "', { method: 'POST', credentials: 'same-origin', headers: { 'content-type': 'application/json', '";
    script += Contract::csrfHeader;
    script += "': m ? m.content : '' }, body });\n"
              "const j = await r.json().catch(() => ({}));\n"
              "const n = (v) => typeof v === 'number' ? v : 0;\n"
              "return [n(j.received), n(j.matched)];";
    return script;
}

std::string doneScript(const nlohmann::json& payload)
{
    // The payload is ours alone (counts, a flag and fixed words), written as JSON, which is a
    // script expression of its own.
    // Whatever the hook returns stays in the page.
    const std::string hook = "window." + std::string(Contract::bankDoneHook);
    return "void (" + hook + " && " + hook + "(" + payload.dump() + "))";
}

} // namespace orvanta::BankPage
